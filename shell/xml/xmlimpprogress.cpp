#include "xmlimpprogress.h"

#include "xmlimpsheet.h"

#include "shell/common/appshell.h"

#include "framework/strings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

namespace {
enum { IDS_NOT_ALL_READ = 2512 };  // "XMLの読み出しは、一部を読み込めずに終了しました。"
constexpr int kRepaintMs = 50;
constexpr int kBarLimit = 10000;
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

CXmlImpProgress::CXmlImpProgress() : WizardPage(IDD, QStringLiteral("XML読込みの進捗状況")) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("XML読込み結果"), this), 0, 0, 1, 2);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(m_log, 1, 0, 1, 2);
    m_mediaCaption = new QLabel(QStringLiteral("全体の進捗"), this);
    m_mediaCount = new QLabel(this);
    m_mediaBar = new QProgressBar(this);
    m_photoCaption = new QLabel(QStringLiteral("ディレクトリごとの進捗"), this);
    m_photoCount = new QLabel(this);
    m_photoBar = new QProgressBar(this);
    int row = 2;
    for (auto [caption, count, bar] : {std::tuple{m_mediaCaption, m_mediaCount, m_mediaBar},
                                       std::tuple{m_photoCaption, m_photoCount, m_photoBar}}) {
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for the counts from the start: the page is only repainted while a medium is
        // read, not laid out again, so a count growing past its first width would be cut.
        count->setMinimumWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("0000000/0000000")));
        bar->setTextVisible(false);
        grid->addWidget(caption, row, 0);
        grid->addWidget(count, row++, 1);
        grid->addWidget(bar, row++, 0, 1, 2);
    }
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
}

CXmlImpSheet* CXmlImpProgress::sheet() const { return static_cast<CXmlImpSheet*>(GetSheet()); }

QWidget* CXmlImpProgress::Owner() const { return GetSheet(); }

QWidget* CXmlImpProgress::GetDlgItem(int id) const {
    switch (id) {
    case IDC_LOG: return m_log;
    case IDC_MEDIA_BAR: return m_mediaBar;
    case IDC_PHOTO_BAR: return m_photoBar;
    case IDC_MEDIA_COUNT: return m_mediaCount;
    case IDC_PHOTO_COUNT: return m_photoCount;
    case IDC_PHOTO_CAPTION: return m_photoCaption;
    case IDC_MEDIA_CAPTION: return m_mediaCaption;
    default: return nullptr;
    }
}

void CXmlImpProgress::setMediaBar() {
    const CXmlImpSheet* s = sheet();
    if (s->m_nMediaCount > kBarLimit) {
        m_mediaBar->setRange(0, kBarLimit);
        m_mediaBar->setValue(int(qint64(s->m_nMedium) * kBarLimit / s->m_nMediaCount));
    } else {
        SetMediaBarRange(s->m_nMediaCount);
        m_mediaBar->setValue(qMin(s->m_nMedium, s->m_nMediaCount));
    }
}

bool CXmlImpProgress::OnSetActive() {
    CXmlImpSheet* s = sheet();
    m_nRunState = Idle;
    s->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_FINISH);
    s->GetButton(WizardSheet::ID_WIZBACK)->show();
    QPushButton* finish = s->GetButton(WizardSheet::ID_WIZFINISH);
    m_strFinishCaption = finish->text();
    finish->setText(QStringLiteral("XML読込み"));

    m_strLog.clear();
    m_log->clear();
    for (QLabel* l : {m_mediaCount, m_photoCount, m_mediaCaption, m_photoCaption}) l->clear();
    const quint32 total = s->m_nPhotoTotal;
    m_photoBar->setRange(0, total == 0 ? 100 : total > kBarLimit ? kBarLimit : int(total));
    m_photoBar->setValue(0);
    setMediaBar();
    AppendLog(QStringLiteral("XMLファイルの読み込み: ") + s->m_strPath);
    AppendLog(FormatText(QStringLiteral("%d 枚目の記録媒体: "), {s->m_nMedium}));
    repaintNow();
    finish->setFocus();
    return true;
}

bool CXmlImpProgress::OnKillActive() {
    if (!m_strFinishCaption.isEmpty()) GetSheet()->GetButton(WizardSheet::ID_WIZFINISH)->setText(m_strFinishCaption);
    return true;
}

int CXmlImpProgress::OnWizardBack() {
    // The album page is not shown again once the album exists.
    return sheet()->m_pNewDoc ? int(CXmlImpSelectFile::IDD) : 0;
}

bool CXmlImpProgress::OnWizardFinish() {
    CXmlImpSheet* s = sheet();
    QPushButton* finish = s->GetButton(WizardSheet::ID_WIZFINISH);
    if (m_nRunState == Done) {
        if (s->m_nMedium >= s->m_nMediaCount) return true;
        // The next medium's PHOTO.XML is asked for on the file page.
        ++s->m_nMedium;
        s->SetActivePage(s->GetPageIndex(&s->m_pageFile));
        return false;
    }
    if (m_nRunState != Idle) return false;

    s->GetButton(WizardSheet::ID_WIZBACK)->hide();
    s->GetButton(WizardSheet::IDCANCEL)->hide();
    s->SetCloseEnabled(false);
    m_nRunState = Started;
    finish->setEnabled(false);
    repaintNow();
    m_nRunState = Running;
    const bool ok = AppShell().ImportPhotoXml(s->m_pNewDoc, s, s->m_nMedium);
    // A medium walked to its end with photos, figures or values left out does not read as whole.
    AppendLog(!ok               ? QStringLiteral("XMLの読み出しは中断されました。")
              : s->m_nNotRead ? Strings::get(IDS_NOT_ALL_READ)
                              : QStringLiteral("XMLの読み出しは、正常終了しました。"));
    // Back leads to the file page again after a failure, and when pictures of this medium were not
    // found (most often the PHOTO.XML of another medium was named): the medium can be read again.
    if (!ok || s->m_nPicturesMissing) s->GetButton(WizardSheet::ID_WIZBACK)->show();

    const quint32 total = s->m_nPhotoTotal;
    m_mediaCaption->setText(FormatText(QStringLiteral("%lu 枚目の媒体の読み出しが完了しました。"), {s->m_nMedium}));
    m_mediaCount->setText(s->m_nMediaCount ? FormatText(QStringLiteral("%lu/%lu"), {s->m_nMedium, s->m_nMediaCount})
                                           : FormatText(QStringLiteral("%lu/?"), {s->m_nMedium}));
    setMediaBar();
    m_photoCount->setText(FormatText(QStringLiteral("%lu/%lu"), {total, total}));
    m_photoCaption->setText(QStringLiteral("写真ファイルをすべて読み出しました。"));
    const int full = total > kBarLimit ? kBarLimit : int(total);
    m_photoBar->setRange(0, full);
    m_photoBar->setValue(full);
    repaintNow();

    // Clicks made while the medium was read reach the disabled buttons now, and are lost.
    WizardSheet::FlushInputWhileDisabled();
    finish->setEnabled(true);
    finish->setText(s->m_nMedium < s->m_nMediaCount ? QStringLiteral("次の媒体") : QStringLiteral("閉じる"));
    s->SetCloseEnabled(true);
    s->GetButton(WizardSheet::IDCANCEL)->show();
    repaintNow();
    m_nRunState = Done;
    return false;
}

void CXmlImpProgress::AppendLog(const QString& line) {
    m_strLog += line + kCrLf;
    m_log->appendPlainText(line);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void CXmlImpProgress::SetMediaBarRange(int maximum) {
    // While the count of media is unknown (0) the bar stays empty: a range of 0 to 0 would make it
    // a busy indicator, as if something were running.
    m_mediaBar->setRange(0, qMax(maximum, 1));
}
void CXmlImpProgress::SetMediaCounter(const QString& text) { m_mediaCount->setText(text); }
void CXmlImpProgress::SetMediumLine(const QString& text) { m_mediaCaption->setText(text); }
void CXmlImpProgress::StepPhotoBar() {
    if (m_photoBar->value() < m_photoBar->maximum()) m_photoBar->setValue(m_photoBar->value() + 1);
}
void CXmlImpProgress::SetPhotoBarPos(int pos) { m_photoBar->setValue(pos); }
void CXmlImpProgress::SetPhotoCounter(const QString& text) { m_photoCount->setText(text); }
void CXmlImpProgress::SetPhotoLine(const QString& text) { m_photoCaption->setText(text); }

void CXmlImpProgress::Repaint() {
    // At most every 50 ms: painting the sheet costs more than a photo's element.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintMs) return;
    repaintNow();
}

void CXmlImpProgress::repaintNow() {
    if (WizardSheet* s = GetSheet()) s->RepaintNow();
    m_sinceRepaint.start();
}
