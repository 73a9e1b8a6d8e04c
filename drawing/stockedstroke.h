#pragma once
// Registered parts ("部品"): a named drawing kept once from the selection of any drawing view and put
// again into any photo, card or reference figure. A part is a group (type 10) of copies of the shapes
// that were selected, moved so that their upper-left corner lies at the origin.
//
// The parts file "StockedObject.obl" (in the program folder) is the object list of the parts: count,
// then each part with its class record "CStockedStroke" (schema 1): the name as a counted string, then
// the group in the drawing object's stored form (no class record of its own).
//
// A parts file is outside input (it can be imported from anywhere): a load allows only the classes
// "CStockedStroke" and "CStroke", the archive caps nesting, counts and lengths, and every part must be
// a group of shapes of types 1 to 10 (a photo-information item or a rotation record inside a part
// would change a photo's information once placed). Any failure loads nothing.
#include "drawing/stroke.h"
#include "framework/archive.h"

#include <QList>
#include <QString>

class QIODevice;

class CStockedStroke : public Storable {
    RUVO_DECLARE_STORABLE(CStockedStroke)
public:
    CStockedStroke() = default;
    ~CStockedStroke() override = default;
    CStockedStroke(const CStockedStroke&) = delete;
    CStockedStroke& operator=(const CStockedStroke&) = delete;

    void Serialize(Archive& ar) override;

    // A new part from the selected shapes of a drawing list (in list order, so the drawing order
    // stays): a group whose rectangle is bounds (the selection's, y up), with the given attributes,
    // holding deselected deep copies, moved so that its upper-left corner is (0, 0).
    static CStockedStroke* Create(const QString& name, const QList<CStroke*>& strokes, const StrokeRect& bounds,
                                  COLORREF crLine, COLORREF crFill, quint16 wLineStyle, const LOGFONT& lf);
    // Whether the part is a group of shapes of types 1 to 10 only (direction 0 to 3), at any depth.
    bool IsValidPart() const;

    QString m_strName;
    CStroke m_stroke;
};

// Reading and writing parts lists.
namespace StockedParts {

// Reads a parts list from dev (the whole list or nothing). False, with *parts untouched, when the
// bytes are not a valid parts list.
bool Read(QIODevice& dev, QList<CStockedStroke*>* parts);
bool Read(const QByteArray& bytes, QList<CStockedStroke*>* parts);
// The stored bytes of a parts list.
QByteArray Bytes(const QList<CStockedStroke*>& parts);

} // namespace StockedParts
