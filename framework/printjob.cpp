#include "framework/printjob.h"

#include "framework/fileutil.h"
#include "framework/paintmap.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <memory>

namespace PrintJob {

namespace {

enum {
    IDS_PRINTER_FAILED = 9740,
    IDS_PRINTING = 9741,
    IDS_PRINT_STOP = 9742,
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

bool outputNameFits(const QPrinter* printer)
{
    return !printsToFile(printer) || FileUtil::pathNamesFit(printer->outputFileName());
}

bool runPrintDialog(QWidget* parent, QPrinter* printer, CPrintInfo* info)
{
    QPrintDialog dlg(printer, parent);
    refuseLongOutputNames(dlg);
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

    QPainter painter;
    if (!outputNameFits(printer)) {
        Prompt::warn(FileUtil::longNameMessage(), owner ? owner : view);
        view->OnEndPrinting(nullptr, info);
        return -1;
    }
    if (!painter.begin(printer)) {
        Prompt::warn(Strings::get(IDS_PRINTER_FAILED), owner ? owner : view);
        // The view still ends its job (it frees what it prepared).
        view->OnEndPrinting(nullptr, info);
        return -1;
    }

    // The progress window stays on top of the program while the pages go out; only its 中止 button
    // takes input, between pages.
    std::unique_ptr<QProgressDialog> progress;
    if (g_showProgress && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progress = std::make_unique<QProgressDialog>(owner ? owner : view->window());
        progress->setWindowTitle(AppCaption());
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
    const int last = qMin(info->GetToPage(), int(CPrintInfo::kOpenEnded));
    for (int page = info->GetFromPage(); page <= last; ++page) {
        if (progress) {
            if (progress->wasCanceled()) break;
            progress->setLabelText(FormatText(Strings::get(IDS_PRINTING), {page}));
            progress->setValue(printed);
            QCoreApplication::processEvents();
            if (progress->wasCanceled() || !alive) break;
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
            break;
        }
        view->OnPrint(&painter, info);
        painter.restore();
        ++printed;
    }
    if (alive) view->OnEndPrinting(&painter, info);
    painter.end();
    return printed;
}

} // namespace PrintJob
