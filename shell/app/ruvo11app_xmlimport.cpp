// The application's side of the XML import: the command, the album an import creates and the
// import of one medium into it.
#include "shell/app/mainframe.h"
#include "shell/app/ruvo11app.h"
#include "shell/xml/xmlimpsheet.h"

#include "xmlstd/xmlimportfile.h"

namespace {
enum { IDS_APP_TITLE = 57344 };  // "Ruvo11"
} // namespace

void CRuvo11App::OnXmlImport() {
    CXmlImpSheet sheet(int(IDS_APP_TITLE), m_pMainWnd);
    sheet.m_strPath = CXmlImpSheet::InitialPath();
    sheet.DoModal();
}

bool CRuvo11App::LoadXmlFile(const QString& path, CQumaString& text, QString& error) {
    return XmlImportFile::LoadXmlFile(path, text, error);
}

bool CRuvo11App::CreateAlbumForXmlImport(CXmlImpCreateAlbum* page) {
    return page->CreateAlbum(*this);
}

bool CRuvo11App::ImportPhotoXml(CRuvo11Doc* doc, CXmlImpSheet* sheet, int medium) {
    return sheet->ImportMedium(doc, medium, m_xmlTags);
}
