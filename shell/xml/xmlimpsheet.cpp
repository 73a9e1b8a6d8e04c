#include "xmlimpsheet.h"

#include "xmlimportalbum.h"

#include "shell/common/appshell.h"

#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "xmlstd/xmlimportengine.h"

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
    return withSlash(AppShell().m_strBaseFolder) + QStringLiteral("PHOTO.XML");
}

bool CXmlImpSheet::ImportMedium(CRuvo11Doc* doc, int medium, const XmlTagTables& tables) {
    CXmlImportAlbum album(doc);
    CXmlImportEngine engine(*this, tables, album, m_pageProgress);
    return engine.ImportPhotoXml(doc, medium);
}
