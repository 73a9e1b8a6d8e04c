#pragma once
// CStroke: the one drawing object. Annotations over photos, the text items and rotation record of a
// photo record, reference-figure drawings, registered parts and the shape clipboard are all CStroke
// objects in object lists. A group owns its members. Shapes move between owners only as deep copies
// (Copy). Geometry is in 0.001 inch with y up; see the type codes, direction and line attribute word
// below. Storing and loading go through the archive (class "CStroke", schema 1).
#include "framework/archive.h"
#include "framework/logfont.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// A rectangle by its four edges, as stored (signed 32-bit each). For a line (left, top) is the start
// and (right, bottom) the end point; other shapes keep left <= right and top >= bottom (y up).
struct StrokeRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const StrokeRect&) const = default;
};

// COLORREF: 0x00BBGGRR.
using COLORREF = quint32;

// Type codes (low byte of m_wType).
enum : quint8 {
    STROKE_LINE = 1,
    STROKE_RECT = 2,
    STROKE_ELLIPSE = 3,
    STROKE_FILLRECT = 4,
    STROKE_FILLELLIPSE = 5,
    STROKE_ARC = 6,
    STROKE_PIE = 7,
    STROKE_TEXT = 8,
    STROKE_PICTURE = 9,
    STROKE_GROUP = 10,
    STROKE_INFO_REGNO = 51,
    STROKE_INFO_IMAGENAME = 52,
    STROKE_INFO_FILMNO = 53,
    STROKE_INFO_NEGANO = 54,
    STROKE_INFO_DATE = 55,
    STROKE_INFO_SEIRIKUBUN = 56,
    STROKE_INFO_KOUSYU = 57,
    STROKE_INFO_SYUBETU = 58,
    STROKE_INFO_SAIBETU = 59,
    STROKE_INFO_KOUMOKU = 60,
    STROKE_INFO_SOKUTEN = 61,
    STROKE_INFO_TUIKAKYORI = 62,
    STROKE_INFO_DESCRIPTION = 63,
    STROKE_INFO_DESCNUMBER = 64,
    STROKE_INFO_TITLE = 69,
    STROKE_INFO_COMMENT = 70,
    STROKE_ROTATION = 99,
};

// Line attribute word (m_wLineStyle): bits 0-3 line kind, bit 4 arrowhead at the end point, bit 5 at
// the start point, bits 8-15 pen width in 0.001 inch.
enum : quint16 {
    LINEKIND_SOLID = 1,
    LINEKIND_DASH = 2,
    LINEKIND_DOT = 4,
    LINEKIND_DASHDOT = 6,
    LINESTYLE_KIND_MASK = 0x000F,
    LINESTYLE_ARROW_END = 0x0010,
    LINESTYLE_ARROW_START = 0x0020,
    LINESTYLE_DEFAULT = 0x0A01,  // solid, no arrowheads, width 10
};

// Handle codes of HitTest and the constraint operations.
enum : quint16 { HIT_NONE = 0, HIT_LEFTTOP = 1, HIT_RIGHTTOP = 2, HIT_RIGHTBOTTOM = 3, HIT_LEFTBOTTOM = 4, HIT_BODY = 5 };

// The range of a close-up picture (type 9), at the head of m_lf: pixels of the photo as shown (after
// its rotation), y counted down from the top edge; nZoom 1 to 3 as chosen (the rectangle already
// holds the enlarged size).
struct CLOSEUPINFO {
    qint32 x = 0;
    qint32 y = 0;
    qint32 cx = 0;
    qint32 cy = 0;
    qint32 nZoom = 0;
};

// Maps shape coordinates to the painter's drawing units: ((x + xOffset) * nZoom, (y + yOffset) * nZoom).
struct DRAWTRANSFORM {
    qint16 nZoom = 1;
    qint32 xOffset = 0;
    qint32 yOffset = 0;
};

class CStroke : public Storable {
    RUVO_DECLARE_STORABLE(CStroke)
public:
    static constexpr int kBlockSize = 128;  // m_lf and m_undoLf
    static constexpr int kStoredFontBytes = 60;

    CStroke();
    ~CStroke() override;
    CStroke(const CStroke&) = delete;
    CStroke& operator=(const CStroke&) = delete;

    // --- record (stroke.cpp) ---
    // Deep copy of src into this shape; see the .cpp for what is kept.
    void Copy(const CStroke& src);
    void Serialize(Archive& ar) override;
    // The text of a photo-information item: with bLabel its label (e.g. "  撮影日：") and the text.
    QString GetDescription(bool bLabel) const;
    // The label of a photo-information type ("" for types without one).
    static QString InfoLabel(int type);

    quint8 type() const { return quint8(m_wType & 0xFF); }
    int direction() const { return (m_wType >> 8) & 0xFF; }
    // The font record at the head of m_lf (text shapes and photo-information items).
    LOGFONT GetLogFont() const;
    void SetLogFont(const LOGFONT& lf);  // writes the 60 bytes whatever the type
    // The close-up range at the head of m_lf (pictures).
    CLOSEUPINFO GetCloseUpInfo() const;
    void SetCloseUpInfo(const CLOSEUPINFO& info);
    // Makes a photo-rotation record holding quarterTurns (-3 to 3).
    static CStroke* CreateRotationRecord(int quarterTurns);
    // The quarter turns of a rotation record (m_wLineStyle as a signed value).
    int RotationTurns() const { return qint16(m_wLineStyle); }
    // The stored number of quarter turns after turning left (-1) or right (+1) from n: the remainder
    // keeps the sign of the dividend, as the album-page view stores it.
    static int NextRotation(int n, int step) { return (n + step) % 4; }

    // --- rendering (strokedraw.cpp) ---
    // Draws the shape through the transform on a painter whose world transform maps 0.001 inch
    // (y up) to the device (PaintMap::apply). clip (shape units) culls shapes that do not meet it.
    void Draw(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, const StrokeRect* clip,
              bool bHandlesOnly, bool bNoHandles) const;

    // Close-up pictures are drawn from the photo record their text names. The record class lives in
    // the album model, which installs the loader; without one a close-up draws its frame only.
    enum class CloseUpLoad { Ok, RecordFailed, PictureFailed };
    struct CloseUpPicture {
        QImage image;       // the record's original picture, already turned by the record's rotation
        QSize reportedSize; // the picture's reported size after turning (the close-up range's space)
    };
    using CloseUpLoader = std::function<CloseUpLoad(const QString& recordPath, CloseUpPicture* out)>;
    static void SetCloseUpLoader(CloseUpLoader loader);

    // --- geometry and edits (strokegeometry.cpp) ---
    quint16 HitTest(int x, int y) const;
    bool IntersectsRect(StrokeRect rc) const;
    void GetBoundsRect(StrokeRect* out) const;
    StrokeRect GetBoundsRect() const;
    void ConstrainLine(quint16 handle);
    void ConstrainLineAlt(quint16 handle);
    quint16 GetQuadrant() const;
    void RotateLeft(int px, int py);
    void RotateRight(int px, int py);
    void FlipHorizontal(int x0, int y0);
    void FlipVertical(int x0, int y0);
    void Scale(int px, int py, double fx, double fy, bool bKeepAspect);
    void Offset(int dx, int dy);
    void SaveRect();
    void RestoreRect();
    void SetLineColor(COLORREF cr);
    void SetFillColor(COLORREF cr);
    void SetStyle(quint16 style);
    void SetFont(const LOGFONT& lf);
    void SetDetailOutline(int flag);
    void SaveUndo(quint16 kind);
    void RestoreUndo();
    void ClearUndo();
    bool GetTextFont(CStroke* target) const;
    const CStroke* FindLastTextStroke() const;

    // Fields, in declaration order of the stored object.
    qint32 m_bSelected = 0;
    StrokeRect m_rcSaved;
    StrokeRect m_rect;
    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    quint16 m_wLineStyle = 0;
    quint16 m_wType = 0;
    QString m_strText;
    quint8 m_lf[kBlockSize] = {};
    qint32 m_bDetailOutline = 0;
    quint16 m_wUndoKind = 0;
    StrokeRect m_rcUndo;
    COLORREF m_crUndoLine = 0;
    COLORREF m_crUndoFill = 0;
    quint16 m_wUndoStyle = 0;
    QString m_strUndoText;
    quint8 m_undoLf[kBlockSize] = {};
    quint8 m_nUndoDirection = 0;   // the direction byte (high byte of m_wType); memory only
    QList<CStroke*> m_children;  // group members, owned

private:
    void DeleteChildren();
    void drawShape(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool bNoHandles) const;
    void drawHandles(QPainter* dc, const DRAWTRANSFORM* tr) const;
    void drawLine(QPainter* dc, const DRAWTRANSFORM* tr) const;
    void drawRectangle(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const;
    void drawEllipse(QPainter* dc, const DRAWTRANSFORM* tr) const;
    void drawFilled(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool ellipse) const;
    void drawArc(QPainter* dc, const DRAWTRANSFORM* tr) const;
    bool drawPie(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const;
    void drawText(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const;
    void drawPicture(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const;
    void drawGroup(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool bNoHandles) const;
    void drawFrame(QPainter* dc, const DRAWTRANSFORM* tr) const;
    bool hitBody(int x, int y) const;
    void turnDirection(const int map[4]);
};
