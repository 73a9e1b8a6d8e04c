/*
 * Steps through the tags and keeps two positions: m_stack holds the names of the open elements,
 * m_nCurRow the table row of the element last opened or closed. next gets a tag from ParseXmlTag;
 * an opening one is pushed and then placed by searchRow, while an end tag goes to close, which
 * compares it with the stack and moves the row. The stack thus checks the nesting and the table
 * the order. Failures go through fail, whose result next then repeats.
 */
#include "xmltagwalk.h"

#include "framework/cp932.h"
#include "framework/strings.h"
#include "model/text/textutil.h"

namespace {
enum { IDS_XML_FORMAT = 2500 };  // "XMLの書式が、不正です。(%s)"

bool isDeclaration(const QByteArray& name) {
    return !name.isEmpty() && (name[0] == '?' || name[0] == '!');
}
} // namespace

// The text is held by reference and the table by pointer, so both must outlive the walk.
CXmlTagWalk::CXmlTagWalk(const QByteArray& text, const XML_TAG_ITEM* table, bool wantAttributes)
    : m_source(text), m_table(table), m_bWantAttributes(wantAttributes) {}

QString CXmlTagWalk::FormatError(const QString& inner) {
    return FormatText(Strings::get(IDS_XML_FORMAT), {inner});
}

CXmlTagWalk::Event CXmlTagWalk::fail(const QString& inner) {
    m_strError = FormatError(inner);
    m_bDone = true;
    m_last = Error;
    return Error;
}

QString CXmlTagWalk::rowName(int row) const {
    // indexError passes on the very row number that failed its range test; it must give an empty
    // name here, not a read outside the table.
    if (row < 0 || row >= XML_TAG_ROWS) return QString();
    return Cp932::toUnicode(m_table[row].tagName());
}

CXmlTagWalk::Event CXmlTagWalk::next() {
    if (m_bDone) return m_last;
    if (m_bCloseEmpty) {
        // The end of the empty element "<x/>" just handed out as a leaf.
        m_bCloseEmpty = false;
        const QByteArray name = m_stack[m_nDepth];
        return close(name);
    }
    while (m_nPos < m_source.size()) {
        m_name.clear();
        m_text.clear();
        m_attributes.clear();
        QString scanError;
        const int kind = ParseXmlTag(m_source, &m_nPos, &m_name, &m_text, &scanError,
                                     m_bWantAttributes ? &m_attributes : nullptr);
        if (kind < 0) return fail(scanError);
        if (kind == 0) break;  // nothing but text up to the end
        if (isDeclaration(m_name)) continue;  // a declaration the scanner does not know
        if (kind == 1 || kind == 2 || kind == 4) {
            // m_nDepth starts at -1, so a sixth open element takes the last slot, 5, and a seventh
            // is refused before the stack is written.
            if (++m_nDepth > kMaxDepth) return fail(QStringLiteral("XMLの階層が深すぎます"));
            m_stack[m_nDepth] = m_name;
            if (!searchRow()) return m_last;
            if (kind == 1) m_text.clear();  // blanks between elements
            m_bCloseEmpty = kind == 4;
            return m_last = (kind == 1 ? StartTag : Leaf);
        }
        // Kind 3: an end tag, or a start tag that ends the text (a file cut short).
        if (!m_name.startsWith('/')) {
            // Pushed so that the message below also names the tag the text was cut at; with the
            // stack full it is left out.
            if (m_nDepth < kMaxDepth) m_stack[++m_nDepth] = m_name;
            break;
        }
        return close(m_name.mid(1));
    }
    // A depth of -1 means nothing is open. An empty text gets here too and gives End, not an
    // error.
    if (m_nDepth >= 0) {
        // What a cut file leaves open is named, outermost first.
        QString open;
        for (int i = 0; i <= m_nDepth; ++i) open += u'[' + Cp932::toUnicode(m_stack[i]) + u']';
        return fail(QStringLiteral("タグが閉じられていません。") + open);
    }
    m_bDone = true;
    return m_last = End;
}

CXmlTagWalk::Event CXmlTagWalk::close(const QByteArray& closed) {
    if (m_nDepth < 0 || m_stack[m_nDepth] != closed)
        return fail(QStringLiteral("タグの始めと終わりが一致していません"));
    // Children have moved the current row on, so it is set back to the closed element's own;
    // otherwise the next tag would be searched from the last child. The first row bearing the name
    // is taken.
    int row = 0;
    while (row < XML_TAG_ROWS && m_table[row].tagName() != closed) ++row;
    if (row == XML_TAG_ROWS) return fail(QStringLiteral("指定したタグ名は、未定義です"));
    m_nCurRow = row;
    m_name = closed;
    m_text.clear();
    m_stack[m_nDepth].clear();
    --m_nDepth;
    return m_last = EndTag;
}

bool CXmlTagWalk::searchRow() {
    const QString tag = Cp932::toUnicode(m_name);
    auto indexError = [&](int index) {
        fail(QStringLiteral("[index: %1][走査タグ: %2][タグ: %3]").arg(index).arg(rowName(index), tag));
        return false;
    };
    // First pass: the children of the current element. Second pass: the current element itself
    // and its later siblings. Then the parent of that group, once.
    bool firstPass = true;
    // With no current row yet the scan starts at row 0, so the first element has to be photodata.
    if (m_nCurRow >= 0) {
        m_nScanRow = m_table[m_nCurRow].nFirstChild;
        if (m_nScanRow < 0) {
            firstPass = false;
            m_nScanRow = m_nCurRow;
        }
    }
    for (;;) {
        // Row numbers come from the loaded table: a group without a marked last row can run on to
        // 63, which is reported here and not read.
        if (m_nScanRow < 0 || m_nScanRow >= XML_TAG_ROWS) return indexError(m_nScanRow);
        const XML_TAG_ITEM& scan = m_table[m_nScanRow];
        if (scan.tagName() == m_name) {
            m_nCurRow = m_nScanRow;
            return true;
        }
        // The scan only moves forward. For a current row 5 without children, between siblings 4
        // and 6, a repeated 5 matches at once and 6 one step later, but 4 is not tried.
        if (!scan.bLastInGroup) {
            ++m_nScanRow;
            continue;
        }
        const int parent = scan.nParent;
        if (parent < 0) {
            fail(QStringLiteral("(親アイテムは、未定義です。[走査タグ: %1][タグ: %2])").arg(rowName(m_nScanRow), tag));
            return false;
        }
        // The children are used up, so the scan starts over at the current element. Clearing
        // firstPass lets this happen once only, which keeps the loop finite.
        if (firstPass && m_nCurRow >= 0) {
            firstPass = false;
            m_nScanRow = m_nCurRow;
            continue;
        }
        if (parent >= XML_TAG_ROWS) return indexError(parent);
        m_nScanRow = parent;
        if (m_table[parent].tagName() == m_name) {
            m_nCurRow = parent;
            return true;
        }
        fail(QStringLiteral("[走査タグ: %1][タグ: %2]").arg(rowName(parent), tag));
        return false;
    }
}
