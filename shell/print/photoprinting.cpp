/*
 * Prints a single photo through the print state shared in AppShell. OnPrintKind stores the kind
 * and starts the view's print or preview. PrepareRecord, meant for the view's preparation step,
 * then puts the one record on the print list and sets page and paper.
 */
#include "photoprinting.h"

#include "shell/common/appshell.h"

#include "framework/printinfo.h"
#include "framework/view.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/printsettings.h"

#include <QGuiApplication>

void CPhotoPrinting::OnPrintKind(View* view, int kind)
{
    m_bPrintPreset = true;
    AppShell().m_nPrintKind = kind;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
        view->OnFilePrintPreview();
    else
        view->OnFilePrint();
}

void CPhotoPrinting::SetSingleRecord(CRuvo11Doc* album, const QString& recordPath)
{
    AppShell().m_nPrintItemCount = 0;
    AppShell().m_print.FreePrintList();
    auto* item = new CPrintFileItem;
    item->m_strPath = recordPath;
    // Without an album, a shown list or an entry in it, the item keeps the page-break mark it was
    // created with.
    if (const CRuvoFileInfoDoc* list = album ? album->m_pCurFileInfoDoc : nullptr)
        if (const CFileInfoItem2* entry = list->FindItemByPath(recordPath)) item->m_bPageBreak = entry->m_bPageBreak;
    AppShell().m_printList.append(item);
    AppShell().m_nPrintItemCount = 1;
}

bool CPhotoPrinting::PrepareRecord(View* view, CRuvo11Doc* album, const QString& recordPath, CPrintInfo* pInfo)
{
    // Cleared before the checks, so a refused job does not leave the flag set for the next print.
    m_bPrintPreset = false;
    if (!view || !pInfo || !album || recordPath.isEmpty()) return false;
    SetSingleRecord(album, recordPath);
    // The card, snap or completion drawing of the first (and only) record.
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(1);
    AppShell().SetPrinterPaper(9, 2);
    return view->DoPreparePrinting(pInfo);
}
