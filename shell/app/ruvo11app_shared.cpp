// Shared state whose classes belong to other parts of the program: the registered parts, the
// print list and the attribute sheet.
#include "shell/app/ruvo11app.h"

#include "shell/app/mainframe.h"
#include "shell/photo/zokuseisheet.h"

#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/strings.h"

namespace {

enum { IDS_PARTS_SAVE_FAILED = 17100, IDS_PARTS_DAMAGED = 17101 };

} // namespace

bool CRuvo11App::LoadStockedObjects() {
    const QString path = ProgramFolder::filePath(CDrawingState::PartsFileName());
    const QString damaged = ProgramFolder::filePath(CDrawingState::PartsDamagedName());
    switch (m_drawing.LoadStockedObjects(path, damaged)) {
    case CDrawingState::PartsLoad::Loaded:
        return true;
    case CDrawingState::PartsLoad::NoFile:
        return false;  // a first start has no parts file
    case CDrawingState::PartsLoad::Damaged:
        // Kept aside before the next save rewrites it; said once, at this start.
        Prompt::warn(FormatText(Strings::get(IDS_PARTS_DAMAGED), {path, damaged}), m_pMainWnd);
        return false;
    }
    return false;
}

bool CRuvo11App::SaveStockedObjects(QWidget* owner) {
    const QString path = ProgramFolder::filePath(CDrawingState::PartsFileName());
    QString error;
    if (m_drawing.SaveStockedObjects(path, &error)) return true;
    Prompt::warn(FormatText(Strings::get(IDS_PARTS_SAVE_FAILED), {path, error}), owner ? owner : static_cast<QWidget*>(m_pMainWnd));
    return false;
}

void CRuvo11App::FreeStockedObjects() { m_drawing.FreeStockedObjects(); }

void CRuvo11App::FreePrintList() {
    m_print.FreePrintList();
    m_nPrintItemCount = 0;
}

void CRuvo11App::DestroyAttributeSheet() {
    CZokuseiPropertySheet* sheet = m_pZokuseiSheet;
    m_pZokuseiSheet = nullptr;
    delete sheet;
}
