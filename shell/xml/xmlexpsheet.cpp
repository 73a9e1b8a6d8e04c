/*
 * Ties the export pages into one wizard and carries their choices to and from the album. Install
 * hooks OnXmlExport into the document class; it builds the sheet on the stack, fills the pages
 * with starting values and runs it modally. The pages reach each other and the album through the
 * sheet, so m_pDoc and the values must be set before DoModal. ApplyToDocument is the one step here
 * that writes the choices to the album and the setting.
 */
#include "xmlexpsheet.h"

#include "xmlkoujiinfoform.h"

#include "shell/common/appshell.h"

#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlstandard.h"

namespace {
enum {
    IDS_PROGRAM_NAME = 57344,        // "Ruvo11"
    IDS_XML_EXPORT_FOLDER = 2304,    // "XmlExportFolder"
};
} // namespace

CXmlExpSheet::CXmlExpSheet(int captionId, QWidget* parent, int firstPage)
    : CXmlExpSheet(Strings::get(captionId), parent, firstPage) {}

CXmlExpSheet::CXmlExpSheet(const QString& caption, QWidget* parent, int firstPage)
    : WizardSheet(caption, parent, firstPage) {
    addPages();
}

// A Qt parent deletes its children, but these pages are part of the sheet object and must never be
// deleted on their own.
CXmlExpSheet::~CXmlExpSheet() {
    // The pages are members: take them out of the sheet before the members go.
    for (WizardPage* page : {static_cast<WizardPage*>(&m_progressPage), static_cast<WizardPage*>(&m_dividePage),
                             static_cast<WizardPage*>(&m_folderPage), static_cast<WizardPage*>(&m_koujiPage),
                             static_cast<WizardPage*>(&m_standardPage)})
        page->setParent(nullptr);
}

// The order here is the order of Next and Back. CXmlExpSelectFolder::OnWizardBack relies on the
// construction page standing directly before the folder page.
void CXmlExpSheet::addPages() {
    AddPage(&m_standardPage);
    AddPage(&m_koujiPage);
    AddPage(&m_folderPage);
    AddPage(&m_dividePage);
    AddPage(&m_progressPage);
}

int CXmlExpSheet::DtdVersion() const { return XmlStandard::dtdVersion(StandardIndex()); }

void CXmlExpSheet::ApplyToDocument() {
    CRuvo11Doc* doc = m_pDoc;
    // Without an album the output folder is not stored either.
    if (!doc) return;
    const int index = StandardIndex();
    doc->m_nXmlStandard = index;
    doc->m_nXmlDtdVersion = DtdVersion();
    doc->m_bXmlIncludeDtd = m_folderPage.m_bDtd;
    doc->m_strXmlMediaRemark = m_folderPage.m_strRemark;  // kept while the album is open, never stored
    // The construction strings are stored only for standard index 1 and only with m_bChecked set;
    // otherwise the album keeps those it has.
    if (index == 1 && m_koujiPage.m_bChecked) CXmlKoujiInfoForm::Store(doc, m_koujiPage.m_strings);
    RegistryStore::instance().setString(QString(), Strings::get(IDS_XML_EXPORT_FOLDER), m_folderPage.m_strFolder);
}

// A stored folder is returned as it is, without a test that it still exists; the folder page does
// the checking.
QString CXmlExpSheet::InitialFolder() {
    if (const auto stored = RegistryStore::instance().string(QString(), Strings::get(IDS_XML_EXPORT_FOLDER)))
        return *stored;
    const QString base = AppShell().m_strBaseFolder;
    // Avoids a double slash: the bases "/data" and "/data/" both give "/data/XmlSave".
    return GetLastChar(base) == U'/' ? base + QStringLiteral("XmlSave") : base + QStringLiteral("/XmlSave");
}

// doc must not be null, because its remark is read before the wizard opens.
void CXmlExpSheet::OnXmlExport(CRuvo11Doc* doc) {
    // Over the main window, so that it never opens behind it.
    CXmlExpSheet sheet(IDS_PROGRAM_NAME, AppShell().MainWindow(), 0);
    sheet.m_pDoc = doc;
    sheet.m_standardPage.m_nStandard = 6;
    sheet.m_folderPage.m_bDtd = true;
    sheet.m_folderPage.m_strFolder = InitialFolder();
    sheet.m_folderPage.m_strRemark = doc->m_strXmlMediaRemark;
    sheet.m_dividePage.m_bDivide = false;
    sheet.m_dividePage.m_strSize.clear();
    sheet.m_dividePage.m_nPreset = 0;
    sheet.DoModal();
}

void CXmlExpSheet::Install() { CRuvo11Doc::s_runXmlExport = &CXmlExpSheet::OnXmlExport; }
