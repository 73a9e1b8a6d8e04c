/*
 * Runs the slide show settings as a copy in and a copy out: OnSlideShowSetting loads the
 * application's settings into the dialog's members, OnInitDialog puts the members into the
 * controls, accept checks the interval and puts the controls back into the members, and only an OK
 * carries them to the application and saves them. DoModal is the call to use, since exec alone
 * would show controls that were never filled.
 */
#include "slideshowsetdlg.h"

#include "shell/controls/filedialogex.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/okcancelbuttons.h"
#include "shell/common/appshell.h"

#include "framework/prompt.h"
#include "framework/strings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
enum { IDS_CAPTION = 2000, IDS_INTEGER_RANGE = 11940 };
}

CSlideShowSetDlg::CSlideShowSetDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ｽﾗｲﾄﾞｼｮｰの設定"));
    auto* layout = new QVBoxLayout(this);

    m_autoPage = new QCheckBox(QStringLiteral("自動ｽﾗｲﾄﾞｼｮｰ"), this);
    layout->addWidget(m_autoPage);
    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("表示間隔："), this));
    m_editInterval = new CFilterEdit(this);
    m_editInterval->setMaximumWidth(80);
    interval->addWidget(m_editInterval);
    interval->addWidget(new QLabel(QStringLiteral("秒"), this));
    interval->addStretch();
    layout->addLayout(interval);
    m_repeat = new QCheckBox(QStringLiteral("ｽﾗｲﾄﾞｼｮｰを繰り返す"), this);
    layout->addWidget(m_repeat);
    m_subFolder = new QCheckBox(QStringLiteral("ｻﾌﾞﾌｫﾙﾀﾞも対象とする"), this);
    layout->addWidget(m_subFolder);

    auto* style = new QGroupBox(QStringLiteral("ｳｨﾝﾄﾞｳ形式"), this);
    auto* styleRow = new QHBoxLayout(style);
    m_fullScreen = new QRadioButton(QStringLiteral("ﾌﾙｽｸﾘｰﾝ"), style);
    m_window = new QRadioButton(QStringLiteral("ｳｨﾝﾄﾞｳ"), style);
    styleRow->addWidget(m_fullScreen);
    styleRow->addWidget(m_window);
    styleRow->addStretch();
    layout->addWidget(style);

    auto* music = new QGroupBox(QStringLiteral("ｽﾗｲﾄﾞｼｮｰ全体のBGM"), this);
    auto* musicBox = new QVBoxLayout(music);
    m_useBGM = new QCheckBox(QStringLiteral("BGMを使用する"), music);
    musicBox->addWidget(m_useBGM);
    auto* pathRow = new QHBoxLayout;
    m_editBGMPath = new CFilterEdit(music);
    m_editBGMPath->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("参照"), music);
    pathRow->addWidget(m_editBGMPath, 1);
    pathRow->addWidget(m_browse);
    musicBox->addLayout(pathRow);
    layout->addWidget(music);
    layout->addWidget(OkCancelButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked comes only from the user's click and not from setChecked, which is why OnInitDialog
    // calls OnUseBGM itself.
    connect(m_useBGM, &QCheckBox::clicked, this, [this] { OnUseBGM(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowseBGM(); });
    m_chooseFile = [this](const QString& fileName) {
        CFileDialogEx dlg(true, QStringLiteral(".wav"), fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          QStringLiteral("ｻｳﾝﾄﾞ ﾌｧｲﾙ (*.wav)|*.wav|All Files (*.*)|*.*||"), this);
        return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
    };
}

QWidget* CSlideShowSetDlg::GetDlgItem(int id) const
{
    // An id without a control here gives nullptr, so the caller has to test the result.
    switch (id) {
    case IDC_AUTOPAGE: return m_autoPage;
    case IDC_INTERVAL: return m_editInterval;
    case IDC_REPEAT: return m_repeat;
    case IDC_SUBFOLDER: return m_subFolder;
    case IDC_FULLSCREEN: return m_fullScreen;
    case IDC_WINDOW: return m_window;
    case IDC_USE_BGM: return m_useBGM;
    case IDC_BGM_PATH: return m_editBGMPath;
    case IDC_BROWSE: return m_browse;
    default: return nullptr;
    }
}

bool CSlideShowSetDlg::OnInitDialog()
{
    // The path takes any character a path may hold; the interval digits only.
    m_editBGMPath->SetInputMode(FILTER_PATH, QString(), 0, true);
    m_editInterval->SetInputMode(FILTER_DIGIT, QString(), 0, true);
    m_autoPage->setChecked(m_bAutoPage);
    m_editInterval->setText(m_strInterval);
    m_repeat->setChecked(m_bRepeat);
    m_subFolder->setChecked(m_bSubFolder);
    // Each button has its own test: the default -1 matches neither, so a new dialog given no style
    // opens with both off.
    m_fullScreen->setChecked(m_nScreenStyle == 0);
    m_window->setChecked(m_nScreenStyle == 1);
    m_useBGM->setChecked(m_bUseBGM);
    m_editBGMPath->setText(m_strBGMPath);
    OnUseBGM();
    return true;
}

int CSlideShowSetDlg::DoModal()
{
    OnInitDialog();
    // Every way of closing other than OK comes back as IDCANCEL, and the members then keep the
    // values they were given.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSlideShowSetDlg::OnUseBGM()
{
    // The path is only disabled, not cleared: switching the music off and on again keeps the text,
    // and accept stores it either way.
    const bool on = m_useBGM->isChecked();
    m_editBGMPath->setEnabled(on);
    m_browse->setEnabled(on);
}

void CSlideShowSetDlg::OnBrowseBGM()
{
    // The dialog starts from the path the dialog was given, not from what the edit holds now.
    const QString chosen = m_chooseFile ? m_chooseFile(m_strBGMPath) : QString();
    // A cancelled choice is empty and leaves the edit as it was. m_strBGMPath itself changes only
    // in accept, so a second browse starts from the same path as the first.
    if (!chosen.isEmpty()) m_editBGMPath->setText(chosen);
}

void CSlideShowSetDlg::accept()
{
    const QString interval = m_editInterval->text().trimmed();
    // Digits only (the field admits nothing else); a number past 65535 is refused, not wrapped.
    bool ok = true;
    // An empty field counts as 0. "65535" passes and "65536" is refused by the comparison below; a
    // run of digits too long for 64 bits sets ok to false and is refused the same way.
    const qulonglong seconds = interval.isEmpty() ? 0 : interval.toULongLong(&ok);
    if (!ok || seconds > qulonglong(kMaxDisplayTime)) {
        Prompt::instance().message(this, FormatText(Strings::get(IDS_INTEGER_RANGE), {QStringLiteral("0"), QString::number(kMaxDisplayTime)}),
                                   Strings::get(IDS_CAPTION), Prompt::Warning, Prompt::Ok);
        // The dialog stays open, because QDialog::accept is not reached, and the selected text is
        // replaced by the next digits typed.
        m_editInterval->setFocus();
        m_editInterval->selectAll();
        return;
    }
    // The members are written only after the check has passed, so a refused OK followed by Cancel
    // leaves them as they were.
    m_bAutoPage = m_autoPage->isChecked();
    m_strInterval = interval;
    m_bRepeat = m_repeat->isChecked();
    m_bSubFolder = m_subFolder->isChecked();
    // With neither button on, the style that was given stays: -1 remains -1 instead of turning
    // into full screen.
    m_nScreenStyle = m_window->isChecked() ? 1 : m_fullScreen->isChecked() ? 0 : m_nScreenStyle;
    m_bUseBGM = m_useBGM->isChecked();
    m_strBGMPath = m_editBGMPath->text();
    QDialog::accept();
}

void CSlideShowSetDlg::OnSlideShowSetting(QWidget* parent)
{
    CSlideShowSetDlg dlg(parent);
    dlg.m_strBGMPath = AppShell().m_strBGMPath;
    dlg.m_bUseBGM = AppShell().m_bUseBGM;
    // The time travels through the dialog as text: 5 becomes "5" here and comes back through
    // toUInt after OK.
    dlg.m_strInterval = QString::asprintf("%d", int(AppShell().m_nDisplayTime));
    dlg.m_bRepeat = AppShell().m_bRepeat;
    dlg.m_bSubFolder = AppShell().m_bSearchSubFolder;
    dlg.m_bAutoPage = AppShell().m_bAutoPage;
    dlg.m_nScreenStyle = AppShell().m_nScreenStyle;
    if (dlg.DoModal() != IDOK) return;
    AppShell().m_strBGMPath = dlg.m_strBGMPath;
    AppShell().m_bUseBGM = dlg.m_bUseBGM;
    // accept has limited the number to 65535, so the narrowing to 16 bits loses nothing. An empty
    // text gives 0.
    AppShell().m_nDisplayTime = quint16(dlg.m_strInterval.toUInt());
    AppShell().m_bRepeat = dlg.m_bRepeat;
    AppShell().m_bSearchSubFolder = dlg.m_bSubFolder;
    AppShell().m_bAutoPage = dlg.m_bAutoPage;
    AppShell().m_nScreenStyle = qint16(dlg.m_nScreenStyle);
    // Called last, so that the application already holds all the new values when they are saved.
    AppShell().SaveSettings();
}
