/*
 * Carries out the attribute, part, close-up and alignment commands for the view that derives from
 * it, working on that view's drawing through sheetEditor(). The views share one attribute sheet,
 * held in AppShell(), whose owner pointer moves to the view being activated. UpdateAttrSheet fills
 * the sheet from the editor, while OnApplyAttributes hands the editor a copy of
 * AppShell().m_defaultStroke. The part and close-up commands take their input from a dialog, or
 * from the function set in its place, and a cancelled one changes nothing.
 */
#include "attrsheetowner.h"

#include "closeupdlg.h"
#include "stockeddlgs.h"
#include "zokuseisheet.h"

#include "shell/common/appshell.h"

#include "drawing/drawingcommands.h"
#include "drawing/stockedstroke.h"
#include "framework/cmdtarget.h"
#include "framework/paintmap.h"
#include "framework/view.h"

// UpdateSheetCommand has a case for each of these ids; an id added only here would fall to its
// default, which leaves the command's state untouched.
const int CAttrSheetOwner::kCommands[6] = {ID_SHAPE_ATTRIBUTES, ID_PART_REGISTER, ID_PART_CALL,
                                           ID_PARTIAL_ZOOM,     ID_SHAPE_ALIGN_LEFT, ID_SHAPE_ALIGN_TOP};

CAttrSheetOwner::~CAttrSheetOwner() = default;

namespace {

QWidget* dialogParent(View* view)
{
    if (QWidget* main = AppShell().MainWindow()) return main;
    return view ? view->window() : nullptr;
}

} // namespace

void CAttrSheetOwner::OnShapeAttributes()
{
    if (AppShell().m_pZokuseiSheet) return;
    // The main window's sheet: it outlives the view that opened it.
    auto* sheet = new CZokuseiPropertySheet(QStringLiteral("図形の属性"), AppShell().MainWindow(), 0);
    AppShell().m_pZokuseiSheet = sheet;
    sheet->m_pOwnerView = sheetOwnerView();
    sheet->PlaceOnScreen(AppShell().MainWindow());
    sheet->show();
    UpdateAttrSheet();
}

void CAttrSheetOwner::UpdateAttrSheet()
{
    CZokuseiPropertySheet* sheet = AppShell().m_pZokuseiSheet;
    if (!sheet) return;
    sheetEditor().FillAttributeRecord(&sheet->m_stroke);
    sheet->m_nGrid = qint16(AppShell().m_nGridSize);
    sheet->UpdateActivePage();
}

void CAttrSheetOwner::OnApplyAttributes()
{
    CStroke attrs;
    attrs.Copy(AppShell().m_defaultStroke);
    sheetEditor().ApplyAttributes(attrs);
}

// Going from view A to view B works in both orders. If B is activated first, the owner is already
// B when A is deactivated, so A leaves the sheet visible; if A goes first, it hides the sheet and
// B shows it again. A null owner also lets the sheet be hidden.
void CAttrSheetOwner::ActivateAttrSheet(bool activate)
{
    CZokuseiPropertySheet* sheet = AppShell().m_pZokuseiSheet;
    if (!sheet) return;
    // Windows report their activation in either order: a new photo window (or the other one of an
    // album/card switch) is activated when it is made, and the window it replaces is deactivated
    // only afterwards. A view that no longer owns the sheet leaves it to the view that does.
    if (activate) {
        sheet->m_pOwnerView = sheetOwnerView();
        sheet->show();
    } else if (!sheet->m_pOwnerView || sheet->m_pOwnerView == sheetOwnerView()) {
        sheet->m_pOwnerView = nullptr;
        sheet->hide();
    }
}

void CAttrSheetOwner::UpdateSheetCommand(int id, CmdUI& ui)
{
    const bool selection = !sheetEditor().m_selection.isEmpty();
    switch (id) {
    case ID_SHAPE_ATTRIBUTES: ui.Enable(AppShell().m_pZokuseiSheet == nullptr); break;
    case ID_PART_REGISTER: ui.Enable(selection); break;
    case ID_PART_CALL: ui.Enable(drawCommandsEnabled()); break;
    case ID_PARTIAL_ZOOM: ui.Enable(true); break;
    case ID_SHAPE_ALIGN_LEFT:
    case ID_SHAPE_ALIGN_TOP: ui.Enable(selection && drawCommandsEnabled()); break;
    default: break;
    }
}

void CAttrSheetOwner::OnRegisterPart()
{
    DrawingEditor& editor = sheetEditor();
    if (editor.m_selection.isEmpty()) return;
    QString name;
    if (m_runPartEntry) {
        if (!m_runPartEntry(&name)) return;
    } else {
        CStockedObjectEntryDlg dlg(dialogParent(sheetOwnerView()));
        if (dlg.exec() != QDialog::Accepted) return;
        name = dlg.m_strName;
    }
    if (name.isEmpty()) return;
    CStockedStroke* part = editor.CreatePart(name);
    if (!part) return;
    // Appended before the save, so that the list being saved already holds the new part.
    AppShell().m_stockedObjects.append(part);
    // A failed save has been reported; the part stays for this run.
    AppShell().SaveStockedObjects(dialogParent(sheetOwnerView()));
}

void CAttrSheetOwner::OnCallPart()
{
    if (!drawCommandsEnabled()) return;
    int index = -1;
    if (m_runPartSelect) {
        index = m_runPartSelect();
    } else {
        CStockedObjectSelectDlg dlg(dialogParent(sheetOwnerView()));
        if (dlg.exec() != QDialog::Accepted) return;
        index = dlg.m_nSelected;
    }
    // Turns away the -1 of a cancelled selection as well as an index past the end of the list.
    if (index < 0 || index >= AppShell().m_stockedObjects.size()) return;
    auto* s = new CStroke;
    // The page gets its own stroke, so the registered part stays in the list for further calls.
    s->Copy(AppShell().m_stockedObjects[index]->m_stroke);
    sheetEditor().InsertAtWindowOffset(s);
}

// A range of 96 x 48 pixels at m = 2 covers 192 x 96 screen pixels, which gives {0, 0, 2000,
// -1000}; the height is negated because the box extends downwards.
StrokeRect CAttrSheetOwner::CloseUpRect(int cx, int cy, int m)
{
    const int w = ScreenPixelsToThousandths(cx * m);
    const int h = ScreenPixelsToThousandths(cy * m);
    return StrokeRect{0, 0, w, -h};
}

void CAttrSheetOwner::OnPartialZoom()
{
    const QString record = closeUpRecordPath();
    QRect range;
    int zoomIndex = 0;
    if (m_runCloseUp) {
        if (!m_runCloseUp(record, &range, &zoomIndex)) return;
    } else {
        CCloseUpDlg dlg(dialogParent(sheetOwnerView()));
        dlg.m_strPath = record;
        if (dlg.exec() != QDialog::Accepted) return;
        range = dlg.range();
        zoomIndex = dlg.m_nZoom;
    }
    if (range.isEmpty()) return;
    // Index 0 to 2 becomes magnification 1 to 3; an index outside that range is clamped, so 5
    // gives 3 and -1 gives 1.
    const int m = qBound(0, zoomIndex, 2) + 1;
    auto* s = new CStroke;
    s->m_wType = STROKE_PICTURE;
    s->m_strText = record;
    CLOSEUPINFO info;
    info.x = range.left();
    info.y = range.top();
    info.cx = range.width();
    info.cy = range.height();
    // The info keeps the range unmagnified, with the factor itself and not the dialog's index;
    // only m_rect is scaled by it.
    info.nZoom = m;
    s->SetCloseUpInfo(info);
    s->m_rect = CloseUpRect(range.width(), range.height(), m);
    s->m_rcSaved = s->m_rect;
    s->m_crLine = 0;
    s->m_crFill = 0;
    s->m_wLineStyle = 0;
    sheetEditor().InsertAtWindowOffset(s);
}

void CAttrSheetOwner::alignSelection(bool left)
{
    // Tested here too, so a call that bypasses the command's enabled state is still refused.
    if (!drawCommandsEnabled()) return;
    sheetEditor().AlignSelection(left);
}
