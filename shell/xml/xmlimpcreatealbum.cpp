#include "xmlimpcreatealbum.h"

#include "shell/album/albuminfofields.h"
#include "shell/album/albumname.h"
#include "shell/album/createalbumdlg.h"
#include "shell/app/ruvo11app.h"

#include "framework/prompt.h"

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
        m_szTitleItem[i] = theApp.m_szTitleItem[i].isEmpty() ? CCreateAlbumDlg::DefaultTitleItems()[i] : theApp.m_szTitleItem[i];
    AlbumInfoFields::Initialize(m_controls, 254);
    setWindowTitle(QStringLiteral("新規作成"));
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
    const QString refusal = AlbumName::Refusal(m_info.m_strKoujiInfo[3], NameCaption(), theApp.m_strBaseFolder);
    if (!refusal.isEmpty()) {
        Prompt::warn(refusal, GetSheet());
        GetDlgItem(IDC_NAME)->setFocus();
        return -1;
    }
    AlbumInfoFields::SaveHistories(m_controls);
    return theApp.CreateAlbumForXmlImport(this) ? 0 : -1;
}
