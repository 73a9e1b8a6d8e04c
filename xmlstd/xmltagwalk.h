#pragma once
// CXmlTagWalk: one pass over the text of a PHOTO.XML (CP932 bytes) against the tag table of its DTD
// version. It is not a general XML parser: it accepts the element tree of the table and nothing
// else. Among siblings elements must come in table order; optional ones may be left out and a
// repeated element (写真情報, 付加情報, the reserve elements) matches its own row again. A start
// tag is searched among the children of the current element, then among the current element
// itself and its later siblings, then its parent. Declarations, processing instructions, the
// document type and comments are passed over wherever they stand, a CDATA section is text, and an
// empty element "<x/>" is a leaf with an empty text followed by its end; attributes are kept only
// when asked for (photodata's DTD_version).
//
// Every failure is one message, string 2500 "XMLの書式が、不正です。(%s)" around what went wrong,
// and ends the walk. Elements still open when the text ends are such a failure too, so that a cut
// file is never taken for a whole one.
#include "xmltagtable.h"

#include <QByteArray>
#include <QString>

class CXmlTagWalk {
public:
    enum Event {
        End,       // the whole text was walked, every element closed
        StartTag,  // an element with children was opened: row(), name(), attributes()
        Leaf,      // an element with its text: row(), name(), text(); its end tag comes next
        EndTag,    // an element was closed: name() without the "/"
        Error,     // the walk failed: error() holds the whole message
    };
    static constexpr int kMaxDepth = 5;  // six levels: photodata and five below it

    CXmlTagWalk(const QByteArray& text, const XML_TAG_ITEM* table, bool wantAttributes = false);

    // The next event. After End or Error it keeps answering the same.
    Event next();

    int row() const { return m_nCurRow; }
    const QByteArray& name() const { return m_name; }
    const QByteArray& text() const { return m_text; }
    const QByteArray& attributes() const { return m_attributes; }
    const QString& error() const { return m_strError; }
    int depth() const { return m_nDepth; }
    int position() const { return m_nPos; }

    // String 2500 around inner.
    static QString FormatError(const QString& inner);

private:
    Event fail(const QString& inner);
    // The end tag of closed, which must be the innermost open element.
    Event close(const QByteArray& closed);
    // Finds the row of the start tag m_name from the current row; false after fail().
    bool searchRow();
    QString rowName(int row) const;

    const QByteArray& m_source;
    const XML_TAG_ITEM* m_table;
    bool m_bWantAttributes;
    int m_nPos = 0;
    int m_nCurRow = -1;
    int m_nScanRow = 0;
    int m_nDepth = -1;
    QByteArray m_stack[kMaxDepth + 1];
    QByteArray m_name;
    QByteArray m_text;
    QByteArray m_attributes;
    QString m_strError;
    Event m_last = StartTag;
    bool m_bDone = false;
    bool m_bCloseEmpty = false;  // the leaf just handed out was "<x/>": its end comes next
};
