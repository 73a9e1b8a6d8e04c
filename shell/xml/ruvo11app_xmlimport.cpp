// The application's side of the XML import: the command, the album an import creates and the
// import of one medium into it.
#include "shell/app/mainframe.h"
#include "shell/app/ruvo11app.h"

#include "xmlimpsheet.h"
#include "xmlimportalbum.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/filehelpers.h"
#include "model/ruvo11doc.h"
#include "xmlstd/xmlimportengine.h"
#include "xmlstd/xmlimportfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
enum {
    IDS_APP_TITLE = 57344,  // "Ruvo11"
    IDS_NO_ALBUM = 2138,    // "アルバムの作成に失敗しました。"
};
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
    auto* sheet = static_cast<CXmlImpSheet*>(page->GetSheet());
    CRuvo11Doc* doc = CreateNewAlbum(page->m_info.m_strTitle, page->m_info.m_strKoujiInfo);
    if (!doc) {
        // The album file was made but could not be opened as an album (a failure to make it was
        // told already).
        const QString folder = withSlash(m_strBaseFolder);
        const QString album = folder + page->m_info.m_strKoujiInfo[3] + QStringLiteral(".dpa");
        if (QFileInfo::exists(album)) {
            Prompt::warn(Strings::get(IDS_NO_ALBUM), sheet);
            // What was made for it is empty: it goes, so that the name can be used again.
            if (QFileInfo(album).size() == 0) QFile::remove(album);
            QDir(folder).rmdir(QStringLiteral("Photo/") + page->m_info.m_strKoujiInfo[3]);
        }
        return false;
    }
    if (sheet) sheet->m_pNewDoc = doc;
    return true;
}

bool CRuvo11App::ImportPhotoXml(CRuvo11Doc* doc, CXmlImpSheet* sheet, int medium) {
    CXmlImportAlbum album(doc);
    CXmlImportEngine engine(*sheet, m_xmlTags, album, sheet->m_pageProgress);
    return engine.ImportPhotoXml(doc, medium);
}
