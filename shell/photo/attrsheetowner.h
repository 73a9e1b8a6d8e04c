#pragma once
// CAttrSheetOwner: what a drawing view (the album-page view, the card view, the reference-figure
// view) is to the shared drawing facilities: the owner of the attribute sheet while it is active, the
// receiver of the sheet's apply request, and the place where registered parts are made and called,
// close-up pictures are put and the selection is aligned. A view derives from it, answers the few
// questions below and routes its commands to the handlers here.
//
// The sheet keeps its owner as a guarded pointer to the view: a view that has gone receives nothing.
#include "drawing/drawingeditor.h"

#include <QRect>
#include <QString>
#include <functional>

struct CmdUI;
class View;

class CAttrSheetOwner {
public:
    virtual ~CAttrSheetOwner();

    // ---- what the view answers ----
    // The view itself (the sheet's owner, the dialogs' parent).
    virtual View* sheetOwnerView() = 0;
    // The editor whose selection the commands work on.
    virtual DrawingEditor& sheetEditor() = 0;
    // The photo record a close-up picture shows (empty: the view has none).
    virtual QString closeUpRecordPath() const { return QString(); }
    // Whether the commands that change the drawing's place (call a part, align) are open now (the card
    // view allows them in its draw mode only).
    virtual bool drawCommandsEnabled() const { return true; }

    // ---- the handlers ----
    // 32859: opens the sheet (nothing when one exists, even hidden), owned by this view, filled.
    void OnShapeAttributes();
    // Fills an open sheet from the selection or the defaults and refreshes its page.
    void UpdateAttrSheet();
    // The sheet's apply request.
    virtual void OnApplyAttributes();
    // 32885: the selection as a new named part (saved in the parts file at once).
    void OnRegisterPart();
    // 32869: a registered part put on the page, selected.
    void OnCallPart();
    // 32877: a close-up picture of a range of the photo.
    void OnPartialZoom();
    // 32876 / 32878.
    void OnAlignLeft() { alignSelection(true); }
    void OnAlignTop() { alignSelection(false); }
    // Activation: the sheet is shown and owned by this view; deactivation hides it and lets it go.
    void ActivateAttrSheet(bool activate);
    // The update handlers of the six commands.
    void UpdateSheetCommand(int id, CmdUI& ui);
    // The command ids this owner handles.
    static const int kCommands[6];

    // The close-up rectangle in stroke units for a range of cx x cy pixels at magnification m: the
    // screen size converted at a fixed 96 pixels per inch, from (0, 0), y up.
    static StrokeRect CloseUpRect(int cx, int cy, int m);

    // Test seams: the part-name dialog (false: cancelled), the part selection (-1: cancelled) and the
    // close-up dialog (false: cancelled; the range in pixels of the turned picture, the
    // magnification's index 0 to 2).
    std::function<bool(QString* name)> m_runPartEntry;
    std::function<int()> m_runPartSelect;
    std::function<bool(const QString& record, QRect* range, int* zoomIndex)> m_runCloseUp;

private:
    void alignSelection(bool left);
};
