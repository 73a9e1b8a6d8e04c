/*
 * Shows what the export will do, runs it on Finish and follows it with a log and two progress
 * bars. OnSetActive sets the page to Idle and writes the summary; OnWizardFinish asks about
 * lacking data and then runs DoExport, which gives the exporter this page to report to.
 * m_nRunState passes from Idle through Started and Running to Done, and so lets the same button
 * first start the export and later close the wizard. The export runs inside the button's call, so
 * painting is forced through Repaint instead of being left to the event loop.
 */
#include "xmlexpprogress.h"

#include "xmlexpsheet.h"

#include "framework/fieldsplit.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlcheckreport.h"
#include "xmlstd/xmlstandard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

namespace {
constexpr int kRepaintMs = 50;
constexpr int kListedRecords = 10;  // records named in the question; the rest are counted
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

CXmlExpProgress::CXmlExpProgress() : WizardPage(IDD, QStringLiteral("XML出力の進捗状況")) {
    auto* grid = new QGridLayout(this);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    // A multi-line edit with only a vertical scroll bar: long lines wrap.
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    grid->addWidget(m_log, 0, 0, 1, 2);
    const QString initial[2] = {QStringLiteral("全体の進捗"), QStringLiteral("ディレクトリごとの進捗")};
    for (int bar = 0; bar < 2; ++bar) {
        m_captions[bar] = new QLabel(initial[bar], this);
        m_counts[bar] = new QLabel(this);
        m_counts[bar]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_bars[bar] = new QProgressBar(this);
        m_bars[bar]->setTextVisible(false);
        // The log has row 0. Bar 0 takes rows 1 and 2, bar 1 rows 3 and 4, each with its caption
        // and count above the bar.
        grid->addWidget(m_captions[bar], 1 + 2 * bar, 0);
        grid->addWidget(m_counts[bar], 1 + 2 * bar, 1);
        grid->addWidget(m_bars[bar], 2 + 2 * bar, 0, 1, 2);
    }
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

CXmlExpSheet* CXmlExpProgress::sheet() const { return static_cast<CXmlExpSheet*>(GetSheet()); }

QWidget* CXmlExpProgress::MessageOwner() { return GetSheet(); }

QWidget* CXmlExpProgress::GetDlgItem(int id) const {
    switch (id) {
    case IDC_LOG: return m_log;
    case IDC_OVERALL_BAR: return m_bars[Overall];
    case IDC_FOLDER_BAR: return m_bars[Folder];
    case IDC_OVERALL_COUNT: return m_counts[Overall];
    case IDC_FOLDER_COUNT: return m_counts[Folder];
    case IDC_OVERALL_CAPTION: return m_captions[Overall];
    case IDC_FOLDER_CAPTION: return m_captions[Folder];
    default: return nullptr;
    }
}

QString CXmlExpProgress::StandardText(int index) {
    static const char16_t* const texts[XmlStandard::Count] = {
        u"電子納品対象工事 - 平成 14 年 7 月 国土交通省 デジタル写真管理情報基準(案)",
        u"デジタル写真のみ納品 - 平成 14 年 7 月 国土交通省 デジタル写真管理情報基準(案)",
        u"平成 16 年 6 月 国土交通省 デジタル写真管理情報基準(案)",
        u"平成 18 年 1 月 国土交通省 デジタル写真管理情報基準(案)",
        u"平成 17 年 4 月 農林水産省 電子化写真データの作成要領(案)",
        u"平成 20 年 5 月 国土交通省 デジタル写真管理情報基準(案)",
        u"平成 22 年 9 月 国土交通省 デジタル写真管理情報基準",
    };
    // An index out of range shows the text of the default standard instead of reading past the
    // table.
    return QString::fromUtf16(texts[index >= 0 && index < XmlStandard::Count ? index : XmlStandard::Default]);
}

bool CXmlExpProgress::OnSetActive() {
    const CXmlExpSheet* s = sheet();
    m_nRunState = Idle;
    // The size is given in megabytes and kept in bytes: 650 becomes 681574400. A negative number
    // counts as 0. The cast comes before the multiplication, so 4096 gives 4294967296 instead of
    // overflowing an int.
    m_nDivideSize = s->m_dividePage.m_bDivide
                        ? quint64(qMax(0, FieldSplit::toInt(s->m_dividePage.m_strSize.toLatin1()))) * 1048576
                        : 0;
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_FINISH);
    QPushButton* finish = GetSheet()->GetButton(WizardSheet::ID_WIZFINISH);
    // Saved before it is replaced, so that OnKillActive can give the shared button its caption
    // back. Each activation needs its OnKillActive before the next one, or the replaced caption
    // would be saved as the original.
    m_strFinishCaption = finish->text();
    finish->setText(QStringLiteral("XML出力"));

    m_strLog.clear();
    m_log->clear();
    for (int bar = 0; bar < 2; ++bar) {
        m_counts[bar]->clear();
        m_captions[bar]->clear();
        m_bars[bar]->setRange(0, 10000);
        m_bars[bar]->setValue(0);
        // The bars, counts and captions are shown again because OnWizardFinish hides them after a
        // run.
        m_bars[bar]->show();
        m_counts[bar]->show();
        m_captions[bar]->show();
    }

    // The summary of what Finish will do.
    const int version = s->DtdVersion();
    QString summary = QStringLiteral("XMLの出力形式: ") + StandardText(s->StandardIndex()) + kCrLf;
    summary += QStringLiteral("XMLファイルの出力先: ") + s->m_folderPage.m_strFolder + kCrLf;
    summary += XmlStandard::dtdFileName(version) + QStringLiteral(": ") +
               (s->m_folderPage.m_bDtd ? QStringLiteral("作成する") : QStringLiteral("作成しない"));
    if (version == 2) summary += kCrLf + QStringLiteral("媒体情報予備: ") + s->m_folderPage.m_strRemark;
    summary += kCrLf + QStringLiteral("分割保存: ") +
               (s->m_dividePage.m_bDivide ? QStringLiteral("サイズを指定して分割") : QStringLiteral("分割しない")) + kCrLf;
    if (s->m_dividePage.m_bDivide)
        summary += QStringLiteral("分割サイズ: ") + s->m_dividePage.m_strSize + QStringLiteral(" メガバイト") + kCrLf;
    m_strLog = summary;
    showLog();
    GetSheet()->RepaintNow();
    finish->setFocus();
    return true;
}

bool CXmlExpProgress::OnKillActive() {
    // An empty string means that OnSetActive has not saved a caption, and the button is left
    // alone.
    if (!m_strFinishCaption.isEmpty()) GetSheet()->GetButton(WizardSheet::ID_WIZFINISH)->setText(m_strFinishCaption);
    return true;
}

// Returns true when the export may go on, which includes the case where there is nothing to ask.
// Without a document it also returns true; DoExport then fails and the log says that the output
// was broken off.
bool CXmlExpProgress::ConfirmDelivery() {
    const CXmlExpSheet* s = sheet();
    if (!s->m_pDoc) return true;
    const XmlCheckReport::RequiredElements found =
        XmlCheckReport::CheckRequiredElements(*s->m_pDoc, s->m_pDoc->m_nCurCategory);
    const QString dtd = XmlStandard::dtdFileName(s->DtdVersion());
    QString text;
    if (found.records == 0) {
        text = FormatText(QStringLiteral("選択したフォルダには写真情報ファイルがありません。"
                                         "写真情報のないPHOTO.XMLは、%sに適合しません。"), {dtd});
    } else if (!found.lacking.isEmpty()) {
        // With 13 lacking records the question names the first ten and ends the list with a line
        // counting the other 3.
        QStringList named = found.lacking.mid(0, kListedRecords);
        if (found.lacking.size() > kListedRecords)
            named << FormatText(QStringLiteral("ほか %d 件"), {found.lacking.size() - kListedRecords});
        text = FormatText(QStringLiteral("次の写真情報ファイルには撮影年月日が入力されていないため、"
                                         "PHOTO.XMLは%sに適合しません。\n%s"), {dtd, named.join(u'\n')});
    }
    return text.isEmpty() || Prompt::askYesNo(text + QStringLiteral("\n\nこのまま出力しますか？"), GetSheet());
}

bool CXmlExpProgress::OnWizardFinish() {
    // The question is put only before the first run, and before the back and cancel buttons are
    // hidden, since nothing further down shows them again.
    if (m_nRunState == Idle && !ConfirmDelivery()) return false;  // nothing written, the page as it was
    WizardSheet* s = GetSheet();
    s->GetButton(WizardSheet::ID_WIZBACK)->hide();
    s->GetButton(WizardSheet::IDCANCEL)->hide();
    s->SetCloseEnabled(false);
    // The click that starts the export ends in false, which keeps the wizard open with its log.
    // The next click finds Done and returns true.
    if (m_nRunState == Done) return true;
    // A call that arrives while an export is under way is turned away here, so that a second one
    // cannot start inside the first.
    if (m_nRunState != Idle) return false;

    QPushButton* finish = s->GetButton(WizardSheet::ID_WIZFINISH);
    m_nRunState = Started;
    finish->setEnabled(false);
    finish->setText(QStringLiteral("閉じる"));
    m_nRunState = Running;
    const bool ok = DoExport();
    AppendLog(ok ? QStringLiteral("XMLの出力は、正常終了しました。") : QStringLiteral("XMLの出力は中断されました。"));
    for (int bar = 0; bar < 2; ++bar) {
        m_bars[bar]->hide();
        m_counts[bar]->hide();
        m_captions[bar]->hide();
    }
    s->RepaintNow();
    // Clicks made while the export ran reach the disabled button now, and are lost.
    WizardSheet::FlushInputWhileDisabled();
    s->SetCloseEnabled(true);
    // Enabled only after the flush, or a click queued during the export would close the wizard
    // before the result could be read.
    finish->setEnabled(true);
    finish->setDefault(true);
    finish->setFocus();
    m_nRunState = Done;
    return false;
}

bool CXmlExpProgress::DoExport() {
    CXmlExpSheet* s = sheet();
    if (!s->m_pDoc) return false;
    // The wizard's choices go into the document before the exporter is made on it.
    s->ApplyToDocument();
    CXmlExporter exporter(s->m_pDoc, this);
    exporter.m_strOutputFolder = s->m_folderPage.m_strFolder;
    exporter.m_bDivide = s->m_dividePage.m_bDivide;
    exporter.m_nDivideSize = m_nDivideSize;
    // Started here, so that the first unforced Repaint of the run draws no sooner than 50 ms from
    // now.
    m_sinceRepaint.start();
    return exporter.DoExport();
}

void CXmlExpProgress::showLog() {
    // The log keeps CR LF; the edit shows plain line ends.
    QString shown = m_strLog;
    shown.replace(kCrLf, QStringLiteral("\n"));
    // The summary and every appended line end with a line break; the last one is dropped so that
    // the edit does not show an empty line at the bottom.
    if (shown.endsWith(u'\n')) shown.chop(1);
    m_log->setPlainText(shown);
    // Setting the whole text anew takes the view back to the top, so cursor and scroll bar are
    // moved to the end to keep the newest line in sight.
    m_log->moveCursor(QTextCursor::End);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void CXmlExpProgress::AppendLog(const QString& text) {
    m_strLog += text + kCrLf;
    showLog();
}

// The range has to be set before the positions: QProgressBar ignores a value outside it, so 12
// with a maximum of 10 leaves the bar where it was. A range of 0 to 0 turns it into a busy
// indicator.
void CXmlExpProgress::SetBarRange(Bar bar, int maximum) { m_bars[bar]->setRange(0, maximum); }
void CXmlExpProgress::SetBarPos(Bar bar, int pos) { m_bars[bar]->setValue(pos); }
void CXmlExpProgress::SetCount(Bar bar, const QString& text) { m_counts[bar]->setText(text); }
void CXmlExpProgress::SetCaption(Bar bar, const QString& text) { m_captions[bar]->setText(text); }

// Limits the painting, which would otherwise slow the export. Of unforced calls 20, 45 and 70 ms
// after the last painting, only the third draws. A forced call always draws, and so does one made
// before the timer was ever started; either way the interval begins again.
void CXmlExpProgress::Repaint(bool force) {
    if (!force && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintMs) return;
    m_sinceRepaint.start();
    GetSheet()->RepaintNow();
}
