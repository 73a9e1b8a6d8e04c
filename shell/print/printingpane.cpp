/*
 * Runs the album print commands of a pane, from the choice of a form to the release of the page
 * breaks. OnPrintKind fixes the kind beforehand, while a plain print or preview lets
 * OnPreparePrinting ask for it. OnPreparePrinting then collects the records, sets paper and page
 * range and builds the page breaks; OnPrepareDC and OnPrint serve the single pages, and
 * OnEndPrinting frees the breaks. Kind, item count and print list are shared through AppShell, so
 * the later steps depend on what the preparation left there.
 */
#include "printingpane.h"

#include "printformatdlg.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"

#include <QGuiApplication>

namespace {

enum { IDS_NOTHING_TO_PRINT = 2123 };

struct KindCommand {
    int id;
    int kind;
};
const KindCommand kKindCommands[] = {
    {ID_PRINT_ALBUM, PRINT_ALBUM}, {ID_PRINT_ALBUM_ALL, PRINT_ALBUM_ALL}, {ID_PRINT_CARD, PRINT_CARD},
    {ID_PRINT_SNAP, PRINT_SNAP},   {ID_PRINT_INDEX, PRINT_INDEX},         {ID_PRINT_COMPLETION, PRINT_COMPLETION},
};

} // namespace

CPrintingPane::CPrintingPane(PaneKind kind, QWidget* parent) : View(parent), m_paneKind(kind)
{
    // A kind without a page printer gets no command here, just as CPrintFormatDlg disables its
    // radio button.
    for (const KindCommand& c : kKindCommands)
        if (CAlbumPrintEngine::HasPagePrinter(c.kind)) addCommand(c.id, [this, k = c.kind] { OnPrintKind(k); });
    addCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    addCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    addCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CRuvo11Doc* CPrintingPane::printAlbum() const
{
    return dynamic_cast<CRuvo11Doc*>(GetDocument());
}

// Makes a new engine at each call, over the same album and AppShell().m_print. OnPreparePrinting
// builds the page breaks through one engine and OnEndPrinting frees them through another, so
// nothing may depend on keeping the returned object.
CAlbumPrintEngine CPrintingPane::engine() const
{
    CAlbumPrintEngine e(printAlbum(), AppShell().m_print);
    e.SetOwner(window());
    return e;
}

void CPrintingPane::OnPrintKind(int kind)
{
    m_bPrintPreset = true;
    AppShell().m_nPrintKind = kind;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
        OnFilePrintPreview();
    else
        OnFilePrint();
}

bool CPrintingPane::OnPreparePrinting(CPrintInfo* pInfo)
{
    CRuvo11Doc* doc = printAlbum();
    if (!doc || !pInfo) return false;
    if (!m_bPrintPreset) {
        CPrintFormatDlg dlg(this);
        dlg.m_nFormat = 0;
        if (m_paneKind == TreePane && PrintContextIsXml()) dlg.m_nMode = 1;
        if (dlg.DoModal() != CPrintFormatDlg::IDOK) return false;
        // Stored only after OK; a cancelled dialog leaves the earlier kind in place.
        AppShell().m_nPrintKind = CPrintFormatDlg::KindFromFormat(dlg.m_nFormat);
    }
    // Cleared for the next job, so that a plain print asks for the form again.
    m_bPrintPreset = false;
    AppShell().m_nPrintItemCount = 0;

    CAlbumPrintEngine print = engine();
    const int kind = AppShell().m_nPrintKind;
    const int layout = AppShell().m_print.layout();
    int count = 0;
    switch (kind) {
    case PRINT_ALBUM:
    case PRINT_CARD:
    case PRINT_SNAP:
    case PRINT_COMPLETION:
        // The tree prints the whole right-hand pane; the list and thumbnail panes their selection.
        count = print.CollectPrintItemsFromView(m_paneKind != TreePane);
        break;
    case PRINT_ALBUM_ALL:
        count = print.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_DPX);
        break;
    case PRINT_INDEX:
        count = print.CollectPrintItemsFromFolder(doc->m_bXmlFolder ? CAlbumPrintEngine::FILTER_DPD
                                                                     : CAlbumPrintEngine::FILTER_DPX);
        break;
    default:
        return false;
    }
    AppShell().m_nPrintItemCount = count;
    if (kind == PRINT_ALBUM || kind == PRINT_ALBUM_ALL)
        AppShell().SetPrinterPaper(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
    else if (kind == PRINT_INDEX)
        AppShell().SetPrinterPaper(9, 1);
    else
        AppShell().SetPrinterPaper(9, 2);
    // The index gets no page count here; OnPrepareDC finds its end page by page.
    if (kind == PRINT_INDEX)
        pInfo->m_bNoPageNums = true;
    else
        pInfo->SetMaxPage(print.GetPrintPageCount(kind, pInfo));

    if (AppShell().m_printList.isEmpty()) {
        Prompt::warn(Strings::get(IDS_NOTHING_TO_PRINT), this);
        return false;
    }
    if (!print.BuildAlbumPageBreaks(pInfo)) return false;
    // The job ends on this failure, so the breaks just built are freed here and not left to
    // OnEndPrinting.
    if (!DoPreparePrinting(pInfo)) {
        print.FreeAlbumPageBreaks();
        return false;
    }
    return true;
}

void CPrintingPane::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
    if (!pInfo) return;
    PrintJob::SetMapModeHiEnglish(dc);
    View::OnPrepareDC(dc, pInfo);
    const int kind = AppShell().m_nPrintKind;
    // Set after the base call, so that the index's own answer is the one that stays. Both kinds
    // are tested because OnPrint can turn PRINT_INDEX into PRINT_INDEX_XML between two pages.
    if (kind == PRINT_INDEX || kind == PRINT_INDEX_XML) pInfo->m_bContinuePrinting = engine().HasIndexPrintPage(dc, pInfo);
}

void CPrintingPane::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
    // An index started from the tree on the XML folder lists the XML records.
    if (m_paneKind == TreePane && AppShell().m_nPrintKind == PRINT_INDEX && PrintContextIsXml())
        AppShell().m_nPrintKind = PRINT_INDEX_XML;
    engine().PrintPage(dc, pInfo);
}

void CPrintingPane::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
    m_previewWindow.Begin(pInfo);
    View::OnBeginPrinting(dc, pInfo);
}

void CPrintingPane::OnEndPrinting(QPainter*, CPrintInfo* pInfo)
{
    m_previewWindow.End(pInfo);
    engine().FreeAlbumPageBreaks();
}

void CPrintingPane::OnPreviewPrint()
{
    // With the flag set, OnPreparePrinting shows no form dialog and takes the kind already in
    // m_nPrintKind.
    m_bPrintPreset = true;
    OnFilePrint();
}
