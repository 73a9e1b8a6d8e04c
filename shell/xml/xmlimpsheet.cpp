#include "xmlimpsheet.h"

#include "shell/app/ruvo11app.h"

#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/filehelpers.h"

namespace {
enum { IDS_XML_IMPORT_FILE = 2305 };  // "XmlImportFile"
} // namespace

CXmlImpSheet::CXmlImpSheet(int captionId, QWidget* parent, int firstPage)
    : WizardSheet(Strings::get(captionId), parent, firstPage) {
    addPages();
}

CXmlImpSheet::CXmlImpSheet(const QString& caption, QWidget* parent, int firstPage)
    : WizardSheet(caption, parent, firstPage) {
    addPages();
}

CXmlImpSheet::~CXmlImpSheet() = default;

void CXmlImpSheet::addPages() {
    AddPage(&m_pageFile);
    AddPage(&m_pageAlbum);
    AddPage(&m_pageProgress);
}

QString CXmlImpSheet::InitialPath() {
    if (const auto stored = RegistryStore::instance().string(QString(), Strings::get(IDS_XML_IMPORT_FILE)))
        return *stored;
    QString folder = theApp.m_strBaseFolder;
    if (GetLastChar(folder) != U'/') folder += u'/';
    return folder + QStringLiteral("PHOTO.XML");
}
