/*
 * Builds registered parts from selected shapes and turns lists of them into bytes and back. Create
 * wraps deep copies in a group at the origin. Bytes writes a list through the archive, and both
 * Read overloads bring it back the same way, then put the parts through IsValidPart before handing
 * over the list.
 */
#include "drawing/stockedstroke.h"

#include <QBuffer>
#include <QIODevice>

RUVO_IMPLEMENT_STORABLE(CStockedStroke, 1, false)

void CStockedStroke::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        ar << m_strName;
    else
        ar >> m_strName;
    m_stroke.Serialize(ar);
}

CStockedStroke* CStockedStroke::Create(const QString& name, const QList<CStroke*>& strokes, const StrokeRect& bounds,
                                       COLORREF crLine, COLORREF crFill, quint16 wLineStyle, const LOGFONT& lf)
{
    auto* part = new CStockedStroke;
    part->m_strName = name;
    CStroke& g = part->m_stroke;
    g.m_wType = STROKE_GROUP;
    g.m_bSelected = 0;
    g.m_rect = bounds;
    g.m_rcSaved = bounds;
    g.m_crLine = crLine;
    g.m_crFill = crFill;
    g.m_wLineStyle = wLineStyle;
    g.SetLogFont(lf);
    for (const CStroke* s : strokes) {
        if (!s->m_bSelected) continue;
        auto* c = new CStroke;
        c->Copy(*s);
        // Copy carries the selection flag over, so it is cleared on the copy.
        c->m_bSelected = 0;
        g.m_children.append(c);
    }
    // With y up the upper edge is the larger value: bounds of left 200, top 900, right 500, bottom
    // 400 are offset by (-200, -900) and become 0, 0, 300, -500.
    const int left = qMin(bounds.left, bounds.right);
    const int top = qMax(bounds.top, bounds.bottom);
    g.Offset(-left, -top);
    return part;
}

namespace {

bool isPlainShape(const CStroke& s, int depth)
{
    // The part's own group counts as depth 0; the limit bounds the recursion.
    if (depth > 64) return false;
    const int type = s.type();
    if (type < STROKE_LINE || type > STROKE_GROUP || s.direction() > 3) return false;
    if (type != STROKE_GROUP && !s.m_children.isEmpty()) return false;
    for (const CStroke* c : s.m_children)
        if (!c || !isPlainShape(*c, depth + 1)) return false;
    return true;
}

} // namespace

// The whole type word is compared, so the outer group must also have direction 0: 0x010A, a group
// with direction 1, fails here but passes as a nested member.
bool CStockedStroke::IsValidPart() const
{
    return m_stroke.m_wType == STROKE_GROUP && isPlainShape(m_stroke, 0);
}

namespace StockedParts {

bool Read(QIODevice& dev, QList<CStockedStroke*>* parts)
{
    QList<CStockedStroke*> read;
    try {
        Archive ar(&dev, Archive::Load);
        ar.setAllowedClasses({&CStockedStroke::classInfo, &CStroke::classInfo});
        read = ar.ReadList<CStockedStroke>();
    } catch (const ArchiveException&) {
        return false;
    }
    for (const CStockedStroke* p : std::as_const(read)) {
        if (!p->IsValidPart()) {
            // One bad part rejects the list, and its parts still belong to this function.
            qDeleteAll(read);
            return false;
        }
    }
    // The caller takes ownership of the parts; with a null pointer the call only checks the bytes.
    if (parts) *parts = read;
    else qDeleteAll(read);
    return true;
}

bool Read(const QByteArray& bytes, QList<CStockedStroke*>* parts)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, parts);
}

QByteArray Bytes(const QList<CStockedStroke*>& parts)
{
    return StoreRecord([&](Archive& ar) { ar.WriteList(parts); });
}

} // namespace StockedParts
