/*
 * Handles the drawing object's record: deep copying, archive storage in both directions, and the
 * different uses of the same fields. The type code in the low byte of m_wType decides whether text
 * and the head of m_lf are stored, and m_lf holds either a font record or a close-up range. Groups
 * form a tree of owned members, so copying, storing and deleting all recurse through m_children.
 */
#include "drawing/stroke.h"

#include <QtEndian>
#include <cstring>

RUVO_IMPLEMENT_STORABLE(CStroke, 1, false)

CStroke::CStroke() = default;

CStroke::~CStroke()
{
    DeleteChildren();
}

// Each pointer leaves the list before its shape is deleted, and that shape's destructor does the
// same for its own members, so the whole tree goes.
void CStroke::DeleteChildren()
{
    while (!m_children.isEmpty()) delete m_children.takeFirst();
}

void CStroke::Copy(const CStroke& src)
{
    if (&src == this) return;
    m_bSelected = src.m_bSelected;
    m_rcSaved = src.m_rcSaved;
    m_rect = src.m_rect;
    m_crLine = src.m_crLine;
    m_crFill = src.m_crFill;
    m_wLineStyle = src.m_wLineStyle;
    m_wType = src.m_wType;
    m_strText = src.m_strText;
    // Copies all 128 bytes, while Serialize stores only the first 60.
    std::memcpy(m_lf, src.m_lf, kBlockSize);
    // The detail-outline flag and the undo snapshot belong to this shape's own editing history.
    // Copying from a member of our own tree must not read a member we are about to delete.
    QList<CStroke*> copies;
    copies.reserve(src.m_children.size());
    for (const CStroke* child : src.m_children) {
        auto* c = new CStroke;
        c->Copy(*child);
        copies.append(c);
    }
    DeleteChildren();
    m_children = copies;
}

namespace {

bool storesTextAndFont(quint8 type)
{
    // The range 51 to 71 also takes in codes without an enumerator, such as 65. Changing it would
    // shift everything that follows in records already stored.
    return type == STROKE_TEXT || type == STROKE_PICTURE || (type >= 51 && type <= 71);
}

void serializeRect(Archive& ar, StrokeRect& r)
{
    if (ar.IsStoring())
        ar << r.left << r.top << r.right << r.bottom;
    else
        ar >> r.left >> r.top >> r.right >> r.bottom;
}

} // namespace

// The selection flag, m_rcSaved and the undo fields are not stored, so a load leaves them as they
// were.
void CStroke::Serialize(Archive& ar)
{
    serializeRect(ar, m_rect);
    if (ar.IsStoring()) {
        ar << m_crLine << m_crFill << m_wLineStyle << m_wType;
        if (storesTextAndFont(type())) {
            ar << m_strText;
            ar.Write(m_lf, kStoredFontBytes);
        }
        ar.WriteList(m_children);
    } else {
        // The type has to be read before the test below, since it decides whether text and font
        // bytes come next.
        ar >> m_crLine >> m_crFill >> m_wLineStyle >> m_wType;
        if (storesTextAndFont(type())) {
            ar >> m_strText;
            ar.Read(m_lf, kStoredFontBytes);
        }
        // Nesting and counts are capped by the archive: a crafted record fails here cleanly.
        QList<CStroke*> children = ar.ReadList<CStroke>();
        // The old members go only after the new list is read in full; if ReadList throws, they are
        // still in place.
        DeleteChildren();
        m_children = children;
    }
}

QString CStroke::InfoLabel(int type)
{
    switch (type) {
    case STROKE_INFO_REGNO: return QStringLiteral("登録番号：");
    case STROKE_INFO_IMAGENAME: return QStringLiteral("画像名称：");
    case STROKE_INFO_FILMNO: return QStringLiteral("ﾌｨﾙﾑ番号：");
    case STROKE_INFO_NEGANO: return QStringLiteral(" ﾈｶﾞ番号：");
    case STROKE_INFO_DATE: return QStringLiteral("  撮影日：");
    case STROKE_INFO_SEIRIKUBUN: return QStringLiteral("整理区分：");
    case STROKE_INFO_KOUSYU: return QStringLiteral("    工種：");
    case STROKE_INFO_SYUBETU: return QStringLiteral("    種別：");
    case STROKE_INFO_SAIBETU: return QStringLiteral("    細別：");
    case STROKE_INFO_KOUMOKU: return QStringLiteral("    項目：");
    case STROKE_INFO_SOKUTEN: return QStringLiteral("    測点：");
    case STROKE_INFO_TUIKAKYORI: return QStringLiteral("追加距離：");
    default: return QString();
    }
}

QString CStroke::GetDescription(bool bLabel) const
{
    return bLabel ? InfoLabel(type()) + m_strText : m_strText;
}

LOGFONT CStroke::GetLogFont() const
{
    return LOGFONT::fromBytes(m_lf);
}

void CStroke::SetLogFont(const LOGFONT& lf)
{
    lf.toBytes(m_lf);
}

// Reads five little-endian 32-bit values at offsets 0, 4, 8, 12 and 16. They share these bytes
// with the font record, so SetLogFont on a picture overwrites its range.
CLOSEUPINFO CStroke::GetCloseUpInfo() const
{
    CLOSEUPINFO info;
    qint32 v[5];
    for (int i = 0; i < 5; ++i) v[i] = qFromLittleEndian<qint32>(m_lf + 4 * i);
    info.x = v[0];
    info.y = v[1];
    info.cx = v[2];
    info.cy = v[3];
    info.nZoom = v[4];
    return info;
}

void CStroke::SetCloseUpInfo(const CLOSEUPINFO& info)
{
    const qint32 v[5] = {info.x, info.y, info.cx, info.cy, info.nZoom};
    for (int i = 0; i < 5; ++i) qToLittleEndian<qint32>(v[i], m_lf + 4 * i);
}

// The caller owns the result. The turns pass through qint16 into the unsigned style word: -1 is
// kept as 0xFFFF, and RotationTurns reads it back as -1.
CStroke* CStroke::CreateRotationRecord(int quarterTurns)
{
    auto* s = new CStroke;
    s->m_wType = STROKE_ROTATION;
    s->m_rect = {32000, 32000, 32000, 32000};
    s->m_wLineStyle = quint16(qint16(quarterTurns));
    return s;
}
