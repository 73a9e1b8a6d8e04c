// The print hooks of every view and the three print commands that run them: print (with the print
// dialog), direct print (without it) and print preview.
#include "framework/printjob.h"
#include "framework/printpreview.h"
#include "framework/document.h"
#include "framework/view.h"

#include <QFileInfo>
#include <QPointer>
#include <QPrinter>

bool View::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

bool View::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo) return false;
    QPrinter* printer = PrintJob::printer();
    pInfo->m_rectDraw = PrintJob::drawRectFor(printer);
    if (pInfo->m_bPreview || pInfo->m_bDirect) return true;
    if (const Document* doc = GetDocument()) {
        printer->setDocName(doc->GetTitle());
        // Without a printer the job goes to a PDF file: named after the document, beside it.
        if (PrintJob::printsToFile(printer) && printer->outputFileName().isEmpty() && !doc->GetPathName().isEmpty()) {
            const QFileInfo file(doc->GetPathName());
            printer->setOutputFileName(file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral(".pdf"));
        }
    }
    if (!PrintJob::runDialog(this, printer, pInfo)) return false;
    pInfo->m_rectDraw = PrintJob::drawRectFor(printer);
    return true;
}

void View::OnBeginPrinting(QPainter*, CPrintInfo*) {}

void View::OnEndPrinting(QPainter*, CPrintInfo*) {}

void View::OnPrepareDC(QPainter*, CPrintInfo* pInfo)
{
    // Without a known length only the first page prints.
    if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != CPrintInfo::kOpenEnded || pInfo->m_nCurPage == 1;
}

void View::OnPrint(QPainter*, CPrintInfo*) {}

void View::OnPreviewPrint()
{
    OnFilePrint();
}

namespace {

void runPrint(View* view, bool direct)
{
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!view->OnPreparePrinting(&info)) return;
    PrintJob::Print(view, PrintJob::printer(), &info, view);
}

} // namespace

void View::OnFilePrint()
{
    runPrint(this, false);
}

void View::OnFilePrintDirect()
{
    runPrint(this, true);
}

void View::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info)) return;
    QPrinter* printer = PrintJob::printer();
    QPointer<View> self(this);
    OnBeginPrinting(nullptr, &info);
    bool print = false;
    {
        CPrintPreviewWnd preview(this, &info, printer, window());
        preview.exec();
        print = preview.printRequested();
    }
    if (!self) return;
    OnEndPrinting(nullptr, &info);
    if (print) OnPreviewPrint();
}
