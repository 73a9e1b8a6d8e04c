#include "framework/printjob.h"

#include "framework/fileutil.h"
#include "framework/paintmap.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <memory>

#include <unistd.h>

namespace PrintJob {

namespace {

enum {
    IDS_PRINTER_FAILED = 9740,
    IDS_PRINTING = 9741,
    IDS_PRINT_STOP = 9742,
    IDS_PDF_FAILED = 9752,
};

std::function<QPrinter*()>& printerProvider()
{
    static std::function<QPrinter*()> p;
    return p;
}

DialogRunner& dialogRunner()
{
    static DialogRunner r;
    return r;
}

OutputFileChooser& outputFileChooser()
{
    static OutputFileChooser c;
    return c;
}

bool g_showProgress = true;

// Qt's print dialog tries its output file before it closes and turns a name the file system
// cannot keep away as "not writable"; the program's own message comes first here, and the dialog
// stays open with the text.
void refuseLongOutputNames(QPrintDialog& dlg)
{
    auto* buttons = dlg.findChild<QDialogButtonBox*>();
    auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !file) return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dlg, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg, file] {
        if (file->isEnabled() && !FileUtil::pathNamesFit(file->text())) {
            Prompt::warn(FileUtil::longNameMessage(), &dlg);
            file->setFocus();
            return;
        }
        // Qt's own checks of the output, then its accept.
        if (!QMetaObject::invokeMethod(&dlg, "_q_checkFields")) dlg.accept();
    });
}

// The print dialog's output file shows its whole path: when the dialog shows (collapsed or not),
// and whenever the path is set from outside the line (its browse button), the dialog grows until
// the path fits, as far as the screen allows. A path longer than that shows its end, the file
// name. The whole path is always the line's tool tip.
class WholeOutputName : public QObject {
public:
    WholeOutputName(QDialog* dialog, QLineEdit* file) : QObject(dialog), m_dialog(dialog), m_file(file)
    {
        dialog->installEventFilter(this);
        connect(file, &QLineEdit::textChanged, this, [this] {
            m_file->setToolTip(m_file->text());
            if (!m_file->hasFocus()) fit();
        });
        m_file->setToolTip(m_file->text());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) fit();
        return false;
    }

private:
    void fit()
    {
        if (!m_dialog->isVisible() || !m_file->isVisible()) return;
        // The room the text has in the line: its contents less the text margins and the cursor.
        const QMargins margins = m_file->textMargins();
        const int room = m_file->contentsRect().width() - margins.left() - margins.right() - 8;
        const int grow = m_file->fontMetrics().horizontalAdvance(m_file->text()) - room;
        if (grow > 0) {
            const QScreen* screen = m_dialog->screen();
            const int widest = screen ? screen->availableGeometry().width() - 40 : m_dialog->width() + grow;
            const int width = qMin(m_dialog->width() + grow, qMax(widest, m_dialog->width()));
            if (width > m_dialog->width()) {
                // It grows to both sides, so it stays centred where it stood, and on the screen.
                QRect frame = m_dialog->frameGeometry();
                frame.setLeft(frame.left() - (width - m_dialog->width()) / 2);
                frame.setWidth(frame.width() + width - m_dialog->width());
                if (screen) {
                    const QRect area = screen->availableGeometry();
                    frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width())));
                }
                m_dialog->resize(width, m_dialog->height());
                m_dialog->move(frame.topLeft());
            }
        }
        m_file->setCursorPosition(int(m_file->text().size()));
    }

    QDialog* m_dialog;
    QLineEdit* m_file;
};

// The "…" beside the output file opens the program's file window in place of Qt's: a file chosen
// there goes into the line, and the output becomes the PDF file (the printer list's last entry), as
// Qt's own button does.
void browseWithOwnFileWindow(QPrintDialog& dlg)
{
    auto* browse = dlg.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!outputFileChooser() || !browse || !file || !printers) return;
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dlg, [&dlg, file, printers] {
        const QString chosen = outputFileChooser()(&dlg, file->text());
        if (chosen.isEmpty()) return;
        file->setText(chosen);
        printers->setCurrentIndex(printers->count() - 1);
    });
}

bool outputNameFits(const QPrinter* printer)
{
    return !printsToFile(printer) || FileUtil::pathNamesFit(printer->outputFileName());
}

bool runPrintDialog(QWidget* parent, QPrinter* printer, CPrintInfo* info)
{
    QPrintDialog dlg(printer, parent);
    refuseLongOutputNames(dlg);
    browseWithOwnFileWindow(dlg);
    if (auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"))) new WholeOutputName(&dlg, file);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                       | QAbstractPrintDialog::PrintShowPageSize;
    if (!info->m_bNoPageNums) {
        options |= QAbstractPrintDialog::PrintPageRange;
        dlg.setMinMax(info->GetMinPage(), info->GetMaxPage());
        dlg.setFromTo(info->GetMinPage(), info->GetMaxPage());
    }
    dlg.setOptions(options);
    dlg.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dlg.exec() != QDialog::Accepted) return false;
    if (!info->m_bNoPageNums && dlg.printRange() == QAbstractPrintDialog::PageRange && dlg.fromPage() > 0)
        info->SetFromToPages(dlg.fromPage(), dlg.toPage());
    else
        info->SetFromToPages(0, 0);
    return true;
}

// A print to a PDF file is written under a temporary name of the program beside the file the user
// chose, and takes that name only once its last page is out and the file is whole on the disk. A
// job that is stopped (中止) or fails, or a run that ends, leaves the chosen file as it was (or
// absent), never a truncated PDF that reads as a shorter album; an ended run's leftover is known
// by its name, and the next print into that folder removes it. The rename replaces the chosen
// name itself: where that is a link, the link goes and what it led to is left alone.
class FileOutput {
public:
    explicit FileOutput(QPrinter* printer) : m_printer(printer), m_target(printer->outputFileName()) {}
    ~FileOutput()
    {
        discard();
        restore();
    }
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    QString target() const { return m_target; }

    // Makes the temporary file (with the mode the user's new files get) and points the printer
    // at it. False when it cannot be made. What a print cut off by the end of its run left in
    // the folder goes first.
    bool begin()
    {
        const QString folder = QFileInfo(m_target).absolutePath() + u'/';
        for (const QString& name : FileUtil::endedRunTemporaries(folder, FileUtil::TempWrite, FileUtil::Files))
            QFile::remove(folder + name);
        m_temp = FileUtil::writeReplacementFile(m_target, [](QIODevice&) { return true; });
        if (m_temp.isEmpty()) return false;
        m_printer->setOutputFileName(m_temp);
        return true;
    }
    // The printer offers the user's name again (the dialog shows it next time).
    void restore()
    {
        if (!m_printer->paintingActive() && m_printer->outputFileName() != m_target)
            m_printer->setOutputFileName(m_target);
    }
    // The job is complete and the painter ended: the file, whole and on the disk, takes the name.
    // False, with the chosen file as it was, when it is not whole or the rename fails.
    bool commit()
    {
        restore();
        if (m_temp.isEmpty() || !isWholePdf(m_temp) || !FileUtil::replaceWith(m_temp, m_target)) return false;
        m_temp.clear();
        return true;
    }
    void discard()
    {
        if (!m_temp.isEmpty()) QFile::remove(m_temp);
        m_temp.clear();
    }

private:
    // On the disk, and ended by the trailer a PDF writer puts last: a write that failed on the way
    // (a full disk) leaves a file without it.
    static bool isWholePdf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0) return false;
        const qint64 size = file.size();
        if (size < 16 || !file.seek(size - 16)) return false;
        return file.read(16).trimmed().endsWith("%%EOF");
    }

    QPrinter* m_printer;
    QString m_target;
    QString m_temp;
};

// The width a window needs for its title to show whole in the window manager's title bar, beside
// the window's icon and its buttons: the title in a bold face a little larger than the program's
// (title bars are usually drawn so), with room of four bar heights for icon and buttons.
int titledWindowWidth(const QWidget* window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(qMax(font.pointSizeF(), window->font().pointSizeF()) * 1.1);
    const QFontMetrics metrics(font);
    const int bar = qMax(metrics.height() + 8, window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * bar;
}

int toThousandths(double mm)
{
    // Truncated, as the page sizes the layouts were made for.
    return int(mm * 1000.0 / 25.4);
}

} // namespace

QPrinter* printer()
{
    if (printerProvider())
        if (QPrinter* p = printerProvider()()) return p;
    static std::unique_ptr<QPrinter> own;
    if (!own) own = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return own.get();
}

void installPrinter(std::function<QPrinter*()> provider)
{
    printerProvider() = std::move(provider);
}

void installDialog(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void installOutputFileChooser(OutputFileChooser chooser)
{
    outputFileChooser() = std::move(chooser);
}

bool hasOutputFileChooser()
{
    return bool(outputFileChooser());
}

bool runDialog(QWidget* parent, QPrinter* printer, CPrintInfo* info)
{
    if (!printer || !info) return false;
    for (;;) {
        const bool ok = dialogRunner() ? dialogRunner()(parent, printer, info) : runPrintDialog(parent, printer, info);
        if (!ok) return false;
        if (outputNameFits(printer)) return true;
        // A file the file system cannot name: refused, and the dialog comes back with it.
        Prompt::warn(FileUtil::longNameMessage(), parent);
    }
}

void setShowProgress(bool show)
{
    g_showProgress = show;
}

bool printsToFile(const QPrinter* printer)
{
    return printer && printer->outputFormat() == QPrinter::PdfFormat;
}

QRectF sheetMM(const QPrinter* printer)
{
    if (!printer) return {};
    return printer->pageLayout().fullRect(QPageLayout::Millimeter);
}

QRectF printableAreaMM(const QPrinter* printer)
{
    if (!printer) return {};
    const QPageLayout layout = printer->pageLayout();
    if (printsToFile(printer) || printer->fullPage()) return layout.fullRect(QPageLayout::Millimeter);
    return layout.paintRect(QPageLayout::Millimeter);
}

PrintRect drawRectFor(const QPrinter* printer)
{
    const QRectF area = printableAreaMM(printer);
    return PrintRect{0, 0, toThousandths(area.width()), -toThousandths(area.height())};
}

void SetMapModeHiEnglish(QPainter* painter)
{
    if (!painter || !painter->device()) return;
    PaintMap::forDevice(painter->device()).apply(painter);
}

int Print(View* view, QPrinter* printer, CPrintInfo* info, QWidget* owner)
{
    if (!view || !printer || !info) return -1;
    // A PDF file takes the whole sheet; a printer prints inside what it can reach.
    printer->setFullPage(printsToFile(printer));
    if (const Document* doc = view->GetDocument()) printer->setDocName(doc->GetTitle());
    info->m_bPreview = false;
    info->m_rectDraw = drawRectFor(printer);
    const QPointer<QWidget> messageOwner = owner ? owner : view;

    QPainter painter;
    if (!outputNameFits(printer)) {
        Prompt::warn(FileUtil::longNameMessage(), messageOwner.data());
        view->OnEndPrinting(nullptr, info);
        return -1;
    }
    std::unique_ptr<FileOutput> file;
    if (printsToFile(printer)) {
        file = std::make_unique<FileOutput>(printer);
        if (!file->begin()) {
            Prompt::warn(FormatText(Strings::get(IDS_PDF_FAILED), {file->target()}), messageOwner.data());
            view->OnEndPrinting(nullptr, info);
            return -1;
        }
    }
    if (!painter.begin(printer)) {
        file.reset();
        Prompt::warn(Strings::get(IDS_PRINTER_FAILED), messageOwner.data());
        // The view still ends its job (it frees what it prepared).
        view->OnEndPrinting(nullptr, info);
        return -1;
    }

    // The progress window stays on top of the program while the pages go out; only its 中止 button
    // takes input, between pages. It is as wide as its title, which would otherwise be cut. It is
    // a child of the window it stands over, which may go while the pages go out (the program
    // ended by a signal), and it with it.
    QPointer<QProgressDialog> progress;
    if (g_showProgress && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progress = new QProgressDialog(owner ? owner : view->window());
        progress->setObjectName(QStringLiteral("printProgress"));
        progress->setWindowTitle(AppCaption());
        progress->setMinimumWidth(titledWindowWidth(progress.data()));
        progress->setCancelButtonText(Strings::get(IDS_PRINT_STOP));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        const int last = info->GetToPage();
        progress->setRange(0, last >= CPrintInfo::kOpenEnded ? 0 : qMax(0, last - info->GetFromPage() + 1));
        progress->setLabelText(FormatText(Strings::get(IDS_PRINTING), {info->GetFromPage()}));
        progress->show();
        QCoreApplication::processEvents();
    }

    QPointer<View> alive(view);
    view->OnBeginPrinting(&painter, info);
    int printed = 0;
    bool stopped = false;  // 中止
    bool failed = false;   // the view went, or a page could not start
    const int last = qMin(info->GetToPage(), int(CPrintInfo::kOpenEnded));
    for (int page = info->GetFromPage(); page <= last; ++page) {
        if (progress) {
            if (!progress->wasCanceled()) {
                progress->setLabelText(FormatText(Strings::get(IDS_PRINTING), {page}));
                progress->setValue(printed);
                QCoreApplication::processEvents();
            }
            if (progress && progress->wasCanceled()) {
                stopped = true;
                break;
            }
        }
        if (!alive) {
            failed = true;
            break;
        }
        info->m_nCurPage = page;
        info->m_bContinuePrinting = true;
        painter.save();
        view->OnPrepareDC(&painter, info);
        if (!info->m_bContinuePrinting) {
            painter.restore();
            break;
        }
        // The page is known to exist only now: the sheet of the page before is closed here.
        if (printed > 0 && !printer->newPage()) {
            painter.restore();
            failed = true;
            break;
        }
        view->OnPrint(&painter, info);
        painter.restore();
        ++printed;
    }
    if (alive) view->OnEndPrinting(&painter, info);
    if (!painter.end()) failed = true;
    // The window goes before any message about the job.
    delete progress.data();
    if (!file) return printed;

    // A print to a file is there whole under its name, or not at all.
    if (!stopped && !failed && file->commit()) return printed;
    file.reset();
    if (stopped) return 0;
    Prompt::warn(FormatText(Strings::get(IDS_PDF_FAILED), {printer->outputFileName()}), messageOwner.data());
    return -1;
}

} // namespace PrintJob
