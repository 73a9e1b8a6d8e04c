#pragma once
// The drawing state every drawing view shares: the attributes new shapes take (line and fill colour,
// line attribute word, text font), the grid step, the attributes last confirmed in the attribute
// sheet and the in-process shape clipboard. The application owns one and keeps its members' names
// as references; the drawing editor reads only this object.
#include "drawing/stroke.h"
#include "framework/logfont.h"

#include <QList>

class CDrawingState {
public:
    CDrawingState() = default;
    ~CDrawingState();
    CDrawingState(const CDrawingState&) = delete;
    CDrawingState& operator=(const CDrawingState&) = delete;

    // The start-up defaults: colours 0, solid lines of width 10 (0x0A01), grid 50, "ＭＳ 明朝" (or the
    // given face) at 10 point.
    void InitDefaults(const QString& face = QString());
    // Deletes the clipboard's shapes.
    void ClearClipboard();

    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    quint16 m_wLineStyle = 0;
    LOGFONT m_lfText;
    quint16 m_nGridSize = 0;
    CStroke m_defaultStroke;           // the attribute sheet's last confirmed values
    QList<CStroke*> m_clipStrokes;     // shape clipboard, owned: deep copies, each at the origin
};
