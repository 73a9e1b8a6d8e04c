// Shared state whose classes belong to other parts of the program: the registered parts, the
// print list and the attribute sheet. Until the parts and the sheet exist nothing can fill their
// list or open the sheet, so there is nothing to free; each function is completed where its class
// lands.
#include "ruvo11app.h"

bool CRuvo11App::LoadStockedObjects() {
    // The registered-parts file "StockedObject.obl" is read once the part class exists; until
    // then the list stays empty, as on a first start without the file.
    return false;
}

void CRuvo11App::FreeStockedObjects() { m_stockedObjects.clear(); }

void CRuvo11App::FreePrintList() {
    m_print.FreePrintList();
    m_nPrintItemCount = 0;
}

void CRuvo11App::DestroyAttributeSheet() { m_pZokuseiSheet = nullptr; }
