// The drawing editor's commands that meet the shared drawing facilities: the attribute sheet's
// record and its application, registered parts, shapes put on the page from outside (a called part,
// a close-up picture) and the alignment of the selection.
#include "drawing/drawingeditor.h"

#include "drawing/drawingstate.h"
#include "drawing/stockedstroke.h"

namespace {

StrokeRect normalized(StrokeRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top < r.bottom) std::swap(r.top, r.bottom);
    return r;
}

} // namespace

bool DrawingEditor::FindLastSelectedFont(CStroke* record) const
{
    for (qsizetype i = m_selection.size() - 1; i >= 0; --i)
        if (m_selection[i]->GetTextFont(record)) return true;
    return false;
}

void DrawingEditor::FillAttributeRecord(CStroke* record) const
{
    CStroke attrs;
    if (m_selection.isEmpty()) {
        attrs.m_crLine = m_state.m_crLine;
        attrs.m_crFill = m_state.m_crFill;
        attrs.m_wLineStyle = m_state.m_wLineStyle;
        attrs.SetLogFont(m_state.m_lfText);
    } else {
        const CStroke* head = m_selection.first();
        attrs.m_crLine = head->m_crLine;
        attrs.m_crFill = head->m_crFill;
        attrs.m_wLineStyle = head->m_wLineStyle;
        std::copy(head->m_lf, head->m_lf + CStroke::kStoredFontBytes, attrs.m_lf);
        if (head->type() != STROKE_TEXT) FindLastSelectedFont(&attrs);
    }
    record->Copy(attrs);
}

void DrawingEditor::ApplyAttributes(const CStroke& attrs)
{
    const LOGFONT lf = attrs.GetLogFont();
    if (m_selection.isEmpty()) {
        // Only the defaults of new shapes: the last undo step and the page stay as they are.
        m_state.m_crLine = attrs.m_crLine;
        m_state.m_crFill = attrs.m_crFill;
        m_state.m_lfText = lf;
        m_state.m_wLineStyle = attrs.m_wLineStyle;
        return;
    }
    ResetUndo();
    m_nUndoKind = UNDO_COLOR;
    for (CStroke* s : std::as_const(m_selection)) {
        s->SaveRect();
        s->SaveUndo(UNDO_COLOR);
        s->SetLineColor(attrs.m_crLine);
        s->SetFillColor(attrs.m_crFill);
        s->SetFont(lf);
        s->SetStyle(attrs.m_wLineStyle);
        m_bModified = true;
        if (m_host) m_host->InvalidateStrokeArea(s->GetBoundsRect());
    }
    if (m_host) m_host->UpdateWindow();
}

CStockedStroke* DrawingEditor::CreatePart(const QString& name) const
{
    if (m_selection.isEmpty()) return nullptr;
    return CStockedStroke::Create(name, strokes(), GetSelectionBounds(), m_state.m_crLine, m_state.m_crFill,
                                  m_state.m_wLineStyle, m_state.m_lfText);
}

void DrawingEditor::InsertAtWindowOffset(CStroke* s)
{
    for (CStroke* old : std::as_const(m_selection)) {
        old->m_bSelected = 0;
        invalidateAreaOf(old->m_rcSaved);
    }
    m_selection.clear();
    // 30 pixels inside the visible top-left corner of the window, at any zoom and scroll position.
    const QPoint offset = ToStroke(m_host ? m_host->ClientToLogical(QPoint(30, 30)) : QPoint());
    s->Offset(offset.x(), offset.y());
    s->SaveRect();
    s->m_bSelected = 1;
    strokes().append(s);
    m_selection.append(s);
    m_bModified = true;
    invalidateStroke(s);
    if (m_host) m_host->UpdateWindow();
}

void DrawingEditor::AlignSelection(bool left)
{
    if (m_selection.isEmpty()) return;
    m_bModified = true;
    ResetUndo();
    m_nUndoKind = UNDO_MOVE;
    const StrokeRect ref = normalized(m_selection.first()->m_rect);
    for (CStroke* s : std::as_const(m_selection)) {
        invalidateAreaOf(s->m_rcSaved);
        invalidateStroke(s);
        s->SaveRect();
        s->SaveUndo(UNDO_MOVE);
        const StrokeRect r = normalized(s->m_rect);
        if (left) s->Offset(ref.left - r.left, 0);
        else s->Offset(0, ref.top - r.top);
        s->SaveRect();
        invalidateStroke(s);
    }
    if (m_host) m_host->UpdateWindow();
}
