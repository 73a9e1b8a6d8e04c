#include "drawing/drawingstate.h"

CDrawingState::~CDrawingState()
{
    ClearClipboard();
}

void CDrawingState::InitDefaults(const QString& face)
{
    m_crLine = 0;
    m_crFill = 0;
    m_wLineStyle = LINESTYLE_DEFAULT;
    m_nGridSize = 50;
    m_lfText = LOGFONT::defaultTextFont();
    if (!face.isEmpty()) m_lfText.setFaceName(face);
    m_lfText.lfCharSet = LOGFONT::kShiftJisCharset;
    m_lfText.lfHeight = 100;  // tenths of a point: 10 point
}

void CDrawingState::ClearClipboard()
{
    qDeleteAll(m_clipStrokes);
    m_clipStrokes.clear();
}
