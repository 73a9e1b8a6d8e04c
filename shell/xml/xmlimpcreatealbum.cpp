/*
 * Moves the cover title and construction strings between m_info and the page's controls, and turns
 * them into an album. m_info may be filled before the controls are initialised; OnInitDialog then
 * shows what is there. OnWizardNext reads the controls back, has the name checked and asks the
 * application for the album. CreateAlbum makes it and leaves the document in the sheet, where the
 * other pages look for it.
 */
#include "xmlimpcreatealbum.h"

#include "shell/album/albuminfofields.h"
#include "shell/album/albumname.h"
#include "shell/album/createalbumdlg.h"
#include "shell/common/appshell.h"
#include "xmlimpsheet.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/albumnames.h"
#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"
#include "model/album/ruvo11doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QGridLayout>

CXmlImpCreateAlbum::CXmlImpCreateAlbum() : WizardPage(IDD, QStringLiteral("新規アルバム作成")) {
    m_info.m_strTitle = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
    buildControls();
}

void CXmlImpCreateAlbum::buildControls() {
    auto* grid = new QGridLayout(this);
    AlbumInfoFields::Build(this, grid, 0, m_controls);
    grid->setColumnStretch(1, 1);
}

bool CXmlImpCreateAlbum::OnInitDialog() {
    for (int i = 0; i < 16; ++i)
        m_szTitleItem[i] = AppShell().m_szTitleItem[i].isEmpty() ? CCreateAlbumDlg::DefaultTitleItems()[i] : AppShell().m_szTitleItem[i];
    AlbumInfoFields::Initialize(m_controls, 254);
    setWindowTitle(QStringLiteral("新規作成"));
    // Must be set before PutStrings, which does nothing while it is false. Strings the file page
    // put into m_info before this point reach the controls here.
    m_bControlsReady = true;
    PutStrings();
    AlbumInfoFields::SetLabels(m_controls, m_szTitleItem);
    return false;  // the focus is on 施工年度 already
}

bool CXmlImpCreateAlbum::OnSetActive() {
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_NEXT);
    return true;
}

void CXmlImpCreateAlbum::PutStrings() {
    if (m_bControlsReady) AlbumInfoFields::Put(m_controls, m_info.m_strTitle, m_info.m_strKoujiInfo);
}

void CXmlImpCreateAlbum::TakeStrings() {
    if (m_bControlsReady) AlbumInfoFields::Take(m_controls, &m_info.m_strTitle, m_info.m_strKoujiInfo);
}

QString CXmlImpCreateAlbum::NameCaption() const { return m_szTitleItem[3]; }

int CXmlImpCreateAlbum::OnWizardNext() {
    TakeStrings();
    // Checked before anything is saved: a refused name leaves the histories as they were, and -1
    // keeps the wizard on this page.
    const QString refusal = AlbumName::Refusal(m_info.m_strKoujiInfo[3], NameCaption(), AppShell().m_strBaseFolder);
    if (!refusal.isEmpty()) {
        Prompt::warn(refusal, GetSheet());
        GetDlgItem(IDC_NAME)->setFocus();
        return -1;
    }
    AlbumInfoFields::SaveHistories(m_controls);
    // The album is made under the name its file gives back (〜 becomes ～).
    m_info.m_strKoujiInfo[3] = AlbumNames::FromUser(m_info.m_strKoujiInfo[3]).name;
    return AppShell().CreateAlbumForXmlImport(this) ? 0 : -1;
}

bool CXmlImpCreateAlbum::CreateAlbum(CAppShell& app) {
    enum { IDS_NO_ALBUM = 2138 };  // "アルバムの作成に失敗しました。"
    auto* sheet = static_cast<CXmlImpSheet*>(GetSheet());
    CRuvo11Doc* doc = app.CreateNewAlbum(m_info.m_strTitle, m_info.m_strKoujiInfo);
    if (!doc) {
        // The album file was made but could not be opened as an album (a failure to make it was
        // told already).
        const QString folder = withSlash(app.m_strBaseFolder);
        // For the base folder D:/Album/ and the name A this is D:/Album/A.dpa, and the photo
        // folder below is D:/Album/Photo/A.
        const QString album = folder + m_info.m_strKoujiInfo[3] + QStringLiteral(".dpa");
        if (QFileInfo::exists(album)) {
            // Only a file of zero bytes is removed; one with content stays even though it did not
            // open.
            Prompt::warn(Strings::get(IDS_NO_ALBUM), sheet);
            // What was made for it is empty: it goes, so that the name can be used again.
            if (QFileInfo(album).size() == 0) FileOps::RemoveFile(album);
            FileOps::RemoveEmptyFolder(folder + QStringLiteral("Photo/") + m_info.m_strKoujiInfo[3]);
        }
        return false;
    }
    // From here on the file page skips this page, and Back on the progress page leads to the file
    // page.
    if (sheet) sheet->m_pNewDoc = doc;
    return true;
}
