#include "bookpages.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>
#include <optional>

namespace {

// A paragraph, picture or heading of the document's body, or one of its tables.
struct Item {
    QTextBlock block;
    QTextTable* table = nullptr;
    int position() const { return table ? table->firstPosition() : block.position(); }
};

enum class Kind { Empty, Heading, Paragraph, Picture, Table, PictureTable };

// The document's body, laid out: pages and lines in document coordinates.
class Body {
public:
    Body(QTextDocument& doc, qreal pageHeight) : m_doc(doc), m_layout(doc.documentLayout()), m_pageHeight(pageHeight) {}

    // Lays the document out again where it changed, and lists its items.
    void refresh() {
        m_doc.pageCount();
        m_items.clear();
        for (QTextFrame::iterator it = m_doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame)) m_items.append({QTextBlock(), table});
            } else {
                m_items.append({it.currentBlock(), nullptr});
            }
        }
    }

    const QList<Item>& items() const { return m_items; }
    QAbstractTextDocumentLayout* layout() const { return m_layout; }

    int page(qreal y) const { return int(std::floor(y / m_pageHeight)); }

    Kind kind(const Item& item) const {
        if (item.table) return item.table->format().headerRowCount() > 0 ? Kind::Table : Kind::PictureTable;
        const QTextBlock& b = item.block;
        if (!b.layout() || b.layout()->lineCount() == 0 || (b.text().trimmed().isEmpty() && !hasPicture(b)))
            return Kind::Empty;
        if (b.blockFormat().headingLevel() > 0) return Kind::Heading;
        return hasPicture(b) && b.text().trimmed().size() == 1 ? Kind::Picture : Kind::Paragraph;
    }

    // The tops of a block's lines.
    QList<qreal> lineTops(const QTextBlock& block) const {
        QList<qreal> tops;
        const QTextLayout* lines = block.layout();
        if (!lines) return tops;
        const qreal origin = m_layout->blockBoundingRect(block).top();
        for (int i = 0; i < lines->lineCount(); ++i) tops.append(origin + lines->lineAt(i).y());
        return tops;
    }

    // The top of a row's first line (in whichever cell it stands).
    qreal rowTop(QTextTable* table, int row) const {
        std::optional<qreal> top;
        for (int col = 0; col < table->columns(); ++col) {
            const QList<qreal> tops = lineTops(table->cellAt(row, col).firstCursorPosition().block());
            if (!tops.isEmpty() && (!top || tops.first() < *top)) top = tops.first();
        }
        return top ? *top : m_layout->frameBoundingRect(table).top();
    }

    qreal pageHeight() const { return m_pageHeight; }

    // How many of the layout's pixels a cell's padding in its format gives.
    qreal paddingScale() const {
        const QPaintDevice* device = m_layout->paintDevice();
        return device ? device->logicalDpiY() / 96.0 : 1.0;
    }

    // The height of a row's first line (the tallest, if its cells' first lines differ).
    qreal firstLineHeight(QTextTable* table, int row) const {
        qreal height = 0;
        for (int col = 0; col < table->columns(); ++col) {
            const QTextLayout* lines = table->cellAt(row, col).firstCursorPosition().block().layout();
            if (lines && lines->lineCount() > 0) height = qMax(height, lines->lineAt(0).height());
        }
        return height;
    }

    // The bottom of a cell's last line.
    qreal contentBottom(const QTextTableCell& cell) const {
        const QTextBlock block = cell.lastCursorPosition().block();
        const QTextLayout* lines = block.layout();
        const qreal origin = m_layout->blockBoundingRect(block).top();
        if (!lines || lines->lineCount() == 0) return origin;
        const QTextLine line = lines->lineAt(lines->lineCount() - 1);
        return origin + line.y() + line.height();
    }

    // The page of the last line in any cell of a table's row (by default its last).
    int lastLinePage(QTextTable* table, int row = -1) const {
        int last = 0;
        for (int col = 0; col < table->columns(); ++col) {
            const QTextTableCell cell = table->cellAt(row < 0 ? table->rows() - 1 : row, col);
            const QList<qreal> tops = lineTops(cell.lastCursorPosition().block());
            if (!tops.isEmpty()) last = qMax(last, page(tops.last()));
        }
        return last;
    }

    int firstPage(const Item& item) const {
        if (item.table) return page(rowTop(item.table, 0));
        const QList<qreal> tops = lineTops(item.block);
        return page(tops.isEmpty() ? m_layout->blockBoundingRect(item.block).top() : tops.first());
    }

    int lastPage(const Item& item) const {
        if (item.table) return lastLinePage(item.table);
        const QList<qreal> tops = lineTops(item.block);
        return page(tops.isEmpty() ? m_layout->blockBoundingRect(item.block).top() : tops.last());
    }

    // The page of a table's top rule, or of a block's first line.
    int topPage(const Item& item) const {
        if (!item.table) return firstPage(item);
        return page(m_layout->frameBoundingRect(item.table).top() + item.table->format().topMargin() + 1);
    }

    // Whether nothing before items[i] stands on the page it starts on.
    bool startsPage(qsizetype i) const {
        const int first = topPage(m_items[i]);
        for (qsizetype j = i - 1; j >= 0; --j)
            if (kind(m_items[j]) != Kind::Empty) return lastPage(m_items[j]) < first;
        return true;
    }

private:
    static bool hasPicture(const QTextBlock& b) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) return true;
        return false;
    }

    QTextDocument& m_doc;
    QAbstractTextDocumentLayout* m_layout;
    qreal m_pageHeight;
    QList<Item> m_items;
};

// What the passes changed, so that a change decided on a layout that has changed since can be
// taken back: a paragraph or table sent on to the next page, a paragraph split in two with its
// second part on the next page, a table's frame cut short, a table's row made taller to send the
// rows after it on to the next page.
struct Change {
    enum { Break, Split, Height, Padding } kind;
    int position;                   // of the block, the table's first cell or the cell; of the second part
    QTextFormat::PageBreakFlags policy = QTextFormat::PageBreak_Auto;  // a Break's previous policy
    QTextBlockFormat firstFormat;   // a Split's first part, as the paragraph had it
    QTextLength height;             // a table's height before it was cut short
    QTextCharFormat cellFormat;     // a cell's format before its padding grew
};

// Marks a cell whose bottom padding was made to reach the page's foot.
constexpr int kPaddedToFoot = QTextFormat::UserProperty + 0x5242;

void setBreakBefore(const Item& item, QTextFormat::PageBreakFlags policy) {
    if (item.table) {
        QTextTableFormat f = item.table->format();
        f.setPageBreakPolicy(policy);
        item.table->setFormat(f);
    } else {
        QTextBlockFormat f = item.block.blockFormat();
        f.setPageBreakPolicy(policy);
        QTextCursor(item.block).setBlockFormat(f);
    }
}

// Splits a paragraph at a position inside it, the second part going on where the first stops (or
// on a page of its own when breakBefore). The first part's format is returned, as it was.
QTextBlockFormat splitAt(QTextDocument& doc, int position, bool breakBefore) {
    const QTextBlockFormat first = doc.findBlock(position).blockFormat();
    QTextCursor c(&doc);
    c.setPosition(position);
    c.insertBlock();
    QTextBlock second = c.block();
    // The second part goes on from the first: no list mark, no hanging number, no space between.
    if (QTextList* list = second.textList()) list->remove(second);
    QTextBlockFormat f = second.blockFormat();
    f.setTopMargin(0);
    f.setTextIndent(0);
    f.setPageBreakPolicy(breakBefore ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    c.setBlockFormat(f);
    QTextBlockFormat shortened = first;
    shortened.setBottomMargin(0);
    QTextCursor(second.previous()).setBlockFormat(shortened);
    return first;
}

void undo(QTextDocument& doc, const Change& change) {
    if (change.kind == Change::Padding) {
        QTextCursor at(&doc);
        at.setPosition(change.position);
        if (QTextTable* table = at.currentTable()) table->cellAt(change.position).setFormat(change.cellFormat);
        return;
    }
    if (change.kind == Change::Split) {
        QTextCursor c(&doc);
        c.setPosition(change.position);
        c.deletePreviousChar();
        c.setBlockFormat(change.firstFormat);
        return;
    }
    QTextCursor at(&doc);
    at.setPosition(change.position);
    QTextTable* table = at.currentTable();
    if (table && table->firstPosition() != change.position) table = nullptr;
    if (change.kind == Change::Height) {
        if (!table) return;
        QTextTableFormat f = table->format();
        f.setHeight(change.height);
        table->setFormat(f);
    } else if (table) {
        setBreakBefore({QTextBlock(), table}, change.policy);
    } else {
        setBreakBefore({doc.findBlock(change.position), nullptr}, change.policy);
    }
}

// A fix for one item: send an item on to the next page, split a paragraph before a line, end a
// table's frame at this height, or give the first cell of a table's row this padding under its text.
struct Fix {
    qsizetype item;
    int splitLine = -1;
    qreal height = 0;
    int tallerRow = -1;
    qreal growth = 0;
};

class Keeper {
public:
    Keeper(QTextDocument& doc, qreal pageHeight) : m_doc(doc), m_body(doc, pageHeight) {}

    void run() {
        m_body.refresh();
        // Every fix moves something on; a bound keeps a layout that answers a fix with a new
        // need forever from running on.
        int budget = 20 * int(m_body.items().size()) + 100;
        qsizetype i = 0;
        while (i < m_body.items().size() && budget-- > 0) {
            const std::optional<Fix> fix = check(i);
            if (!fix) {
                ++i;
                continue;
            }
            i = apply(*fix);
        }
    }

private:
    // What items[i] needs, if anything.
    std::optional<Fix> check(qsizetype i) const {
        const QList<Item>& items = m_body.items();
        const Item& item = items[i];
        switch (m_body.kind(item)) {
        case Kind::Heading: return checkHeading(i);
        case Kind::Paragraph: return checkParagraph(i);
        case Kind::Table: return checkTable(i);
        case Kind::PictureTable: return checkPictureTable(i);
        case Kind::Picture:
        case Kind::Empty: return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<Fix> moved(qsizetype i) const {
        if (m_body.startsPage(i)) return std::nullopt;
        return Fix{i};
    }

    // A heading wants two lines under it on its page: of its text, a picture or a table's rows.
    // Under a heading followed on its page by the next, the next one's text counts; a chapter
    // (which starts a page of its own) may end with less.
    std::optional<Fix> checkHeading(qsizetype i) const {
        const QList<Item>& items = m_body.items();
        const int page = m_body.firstPage(items[i]);
        int lines = 0;
        for (qsizetype j = i + 1; j < items.size() && lines < 2; ++j) {
            const Item& next = items[j];
            switch (m_body.kind(next)) {
            case Kind::Empty: continue;
            case Kind::Heading:
                if (m_body.firstPage(next) == page ||
                    (lines > 0 && next.block.blockFormat().headingLevel() == 1))
                    return std::nullopt;
                return moved(i);
            case Kind::Picture:
            case Kind::PictureTable:
                if (m_body.firstPage(next) != page) return moved(i);
                lines += 2;
                continue;
            case Kind::Paragraph:
                for (qreal top : m_body.lineTops(next.block)) {
                    if (m_body.page(top) != page) return moved(i);
                    if (++lines == 2) break;
                }
                continue;
            case Kind::Table:
                for (int row = 0; row < next.table->rows() && lines < 2; ++row) {
                    if (m_body.page(m_body.rowTop(next.table, row)) != page) return moved(i);
                    ++lines;
                }
                continue;
            }
        }
        return std::nullopt;
    }

    // Neither the first line alone at a page's foot nor the last alone at the next page's top.
    std::optional<Fix> checkParagraph(qsizetype i) const {
        const Item& item = m_body.items()[i];
        const QList<qreal> tops = m_body.lineTops(item.block);
        const int page = m_body.page(tops.first());
        if (m_body.page(tops.last()) == page) return std::nullopt;
        int here = 0, next = 0;
        for (qreal top : tops) {
            const int p = m_body.page(top);
            if (p == page) ++here;
            else if (p == page + 1) ++next;
        }
        const bool endsOnNext = here + next == tops.size();
        if (here == 1 || (endsOnNext && next == 1 && here < 3)) return moved(i);
        if (endsOnNext && next == 1) return Fix{i, here - 1};
        return std::nullopt;
    }

    // A table starts where its first row does and never with its header row alone, nor with one
    // row under it. Its frame
    // ends on the page of its last line: the toolkit draws the header row again at the top of
    // every page the frame reaches, over what stands there (the frame's margin below the last row
    // may reach a page that holds none of its rows).
    std::optional<Fix> checkTable(qsizetype i) const {
        const Item& item = m_body.items()[i];
        QTextTable* table = item.table;
        const QRectF frame = m_body.layout()->frameBoundingRect(table);
        const int first = m_body.firstPage(item);
        // Two rows under the header row (or all the table has) start on the page with it.
        const int shown = std::min(table->rows() - 1, 2);
        if (m_body.topPage(item) != first || (shown > 0 && m_body.page(m_body.rowTop(table, shown)) != first))
            if (std::optional<Fix> fix = moved(i)) return fix;
        if (std::optional<Fix> fix = checkCutRows(i)) return fix;
        if (std::optional<Fix> fix = checkLastRow(i)) return fix;
        const qreal end = (m_body.lastLinePage(table) + 1) * m_body.pageHeight() - 1;
        if (frame.bottom() > end + 0.5) return Fix{i, -1, frame.height() - (frame.bottom() - end)};
        return std::nullopt;
    }

    // A table's last row does not stand alone on a page: the row before it goes along. The row
    // before that grows towards the page's foot (as the toolkit stretches a row before one it sends
    // on) by a padding under its first cell: far enough that the next row's first line no longer
    // fits above the foot, not so far that the cell's own lines would go on. Where the row that
    // goes along would leave the header row alone, or starts its page itself, or the padding did
    // not send it on, the table starts on the next page if it fits on one.
    std::optional<Fix> checkLastRow(qsizetype i) const {
        QTextTable* table = m_body.items()[i].table;
        const int header = table->format().headerRowCount();
        const int last = table->rows() - 1, before = last - 1;
        if (before < qMax(header, 1)) return std::nullopt;
        // A padding that sent its own cell's lines on cuts that row in two: the table goes on whole.
        if (before - 1 >= header && table->cellAt(before - 1, 0).format().hasProperty(kPaddedToFoot)) {
            const QList<qreal> tops = m_body.lineTops(table->cellAt(before - 1, 0).lastCursorPosition().block());
            if (!tops.isEmpty() && m_body.page(tops.last()) != m_body.page(m_body.rowTop(table, before - 1)) &&
                m_body.layout()->frameBoundingRect(table).height() <= m_body.pageHeight())
                return moved(i);
        }
        const int lastPage = m_body.page(m_body.rowTop(table, last));
        if (m_body.lastLinePage(table, before) >= lastPage) return std::nullopt;
        if (std::optional<Fix> fix = sendRowOn(i, before)) return fix;
        if (m_body.layout()->frameBoundingRect(table).height() <= m_body.pageHeight()) return moved(i);
        return std::nullopt;
    }

    // A row of a table is not cut by a page's foot: it goes on whole (the row above it growing to
    // the foot), or, right under the header row, the table goes on.
    std::optional<Fix> checkCutRows(qsizetype i) const {
        QTextTable* table = m_body.items()[i].table;
        const int header = table->format().headerRowCount();
        for (int row = header; row < table->rows(); ++row) {
            // (A row its own padding cut is the last row's rule's to mend.)
            if (m_body.lastLinePage(table, row) == m_body.page(m_body.rowTop(table, row)) ||
                table->cellAt(row, 0).format().hasProperty(kPaddedToFoot))
                continue;
            if (row == header) return moved(i);
            if (std::optional<Fix> fix = sendRowOn(i, row)) return fix;
        }
        return std::nullopt;
    }

    // Sends a row of a table on to the next page: the row above it grows towards the page's foot
    // by a padding under its first cell, far enough that the row's first line no longer fits above
    // the foot, not so far that the cell's own lines would go on. Nothing where the row above is
    // the header row, stands on another page or grew already.
    std::optional<Fix> sendRowOn(qsizetype i, int row) const {
        QTextTable* table = m_body.items()[i].table;
        const int page = m_body.page(m_body.rowTop(table, row));
        const QTextTableCell above = table->cellAt(row - 1, 0);
        if (row - 1 < table->format().headerRowCount() || m_body.lastLinePage(table, row - 1) != page ||
            above.format().hasProperty(kPaddedToFoot))
            return std::nullopt;
        const QTextTableFormat f = table->format();
        const qreal foot = (page + 1) * m_body.pageHeight() - (f.bottomMargin() + f.border()) * m_body.paddingScale();
        const qreal padding = foot - m_body.firstLineHeight(table, row) / 2 - m_body.contentBottom(above);
        if (padding > 0) return Fix{i, -1, 0, row - 1, padding};
        return std::nullopt;
    }

    // A table of pictures is not cut; the last of a grid of them does not stand alone on a page.
    std::optional<Fix> checkPictureTable(qsizetype i) const {
        const QList<Item>& items = m_body.items();
        const Item& item = items[i];
        const int first = m_body.firstPage(item);
        if (m_body.topPage(item) != first || m_body.lastPage(item) != first)
            if (std::optional<Fix> fix = moved(i)) return fix;
        qsizetype next = i + 1;
        while (next < items.size() && m_body.kind(items[next]) == Kind::Empty) ++next;
        const bool last = next == items.size() || m_body.kind(items[next]) != Kind::PictureTable;
        qsizetype previous = i - 1;
        while (previous >= 0 && m_body.kind(items[previous]) == Kind::Empty) --previous;
        if (last && previous >= 0 && m_body.kind(items[previous]) == Kind::PictureTable &&
            m_body.lastPage(items[previous]) != first)
            return moved(previous);
        return std::nullopt;
    }

    // Takes back what was decided after the fix's place, makes the fix and tells where to look
    // again: from the first item of the page the fix was made on (a heading there may now be left
    // without its text).
    qsizetype apply(const Fix& fix) {
        const Item item = m_body.items()[fix.item];
        const int page = m_body.firstPage(item);
        const int start = item.position();
        const int position =
            fix.splitLine < 0 ? start : start + item.block.layout()->lineAt(fix.splitLine).textStart();
        // What comes after the fix's place was decided on a layout the fix changes. (Taking it back
        // changes nothing before that place: the item and its lines stay as they are.) One edit:
        // the document is laid out again once.
        QTextCursor edit(&m_doc);
        edit.beginEditBlock();
        while (!m_changes.isEmpty() && m_changes.last().position > position) undo(m_doc, m_changes.takeLast());
        if (fix.splitLine >= 0) {
            const QTextBlockFormat first = splitAt(m_doc, position, true);
            m_changes.append({Change::Split, position, {}, first, {}, {}});
        } else if (fix.tallerRow >= 0) {
            QTextTableCell cell = item.table->cellAt(fix.tallerRow, 0);
            QTextCharFormat f = cell.format();
            m_changes.append({Change::Padding, cell.firstPosition(), {}, {}, {}, f});
            QTextTableCellFormat taller = f.toTableCellFormat();
            taller.setBottomPadding(fix.growth / m_body.paddingScale());
            taller.setProperty(kPaddedToFoot, true);
            cell.setFormat(taller);
        } else if (fix.height > 0) {
            QTextTableFormat f = item.table->format();
            m_changes.append({Change::Height, position, {}, {}, f.height(), {}});
            f.setHeight(QTextLength(QTextLength::FixedLength, fix.height));
            item.table->setFormat(f);
        } else {
            const Item again = item.table ? item : Item{m_doc.findBlock(start), nullptr};
            const QTextFormat::PageBreakFlags policy =
                again.table ? again.table->format().pageBreakPolicy() : again.block.blockFormat().pageBreakPolicy();
            setBreakBefore(again, QTextFormat::PageBreak_AlwaysBefore);
            m_changes.append({Change::Break, position, policy, {}, {}, {}});
        }
        edit.endEditBlock();
        m_body.refresh();
        const QList<Item>& items = m_body.items();
        for (qsizetype j = 0; j < items.size(); ++j)
            if (m_body.kind(items[j]) != Kind::Empty && m_body.lastPage(items[j]) >= page) return j;
        return items.size();
    }

    QTextDocument& m_doc;
    Body m_body;
    QList<Change> m_changes;
};

} // namespace

void KeepTogether(QTextDocument& doc, qreal pageHeight) { Keeper(doc, pageHeight).run(); }

void TidyPageEnds(QTextDocument& doc, qreal pageHeight) {
    doc.pageCount();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    auto page = [pageHeight](qreal y) { return int(std::floor(y / pageHeight)); };
    // Where a page cuts a paragraph: the position of the first line on the next page.
    QList<int> cuts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* lines = b.layout();
        const qreal origin = layout->blockBoundingRect(b).top();
        for (int l = 1; lines && l < lines->lineCount(); ++l)
            if (page(origin + lines->lineAt(l).y()) != page(origin + lines->lineAt(l - 1).y()))
                cuts.append(b.position() + lines->lineAt(l).textStart());
    }
    // Each line stays where it is, so the cuts are made from the last on, in one edit, without
    // laying the document out in between.
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (qsizetype i = cuts.size() - 1; i >= 0; --i) splitAt(doc, cuts[i], false);
    edit.endEditBlock();
}

QList<TableFoot> TableFeet(QTextDocument& doc, qreal pageHeight) {
    Body body(doc, pageHeight);
    body.refresh();
    QList<TableFoot> feet;
    for (const Item& item : body.items()) {
        QTextTable* table = item.table;
        if (!table) continue;
        const QTextTableFormat f = table->format();
        const qreal padding = f.cellPadding() * body.paddingScale();
        const qreal rule = f.border() * body.paddingScale();
        for (int row = 0; row + 1 < table->rows(); ++row) {
            const int page = body.lastLinePage(table, row);
            if (body.page(body.rowTop(table, row + 1)) <= page) continue;
            // The row's own bottom and sides: a padding from its cells' text. The table's outer
            // rules stand outside them.
            qreal bottom = 0;
            for (int col = 0; col < table->columns(); ++col) bottom = qMax(bottom, body.contentBottom(table->cellAt(row, col)));
            bottom += padding;
            const qreal left = body.layout()->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).left() - padding;
            const qreal right =
                body.layout()->blockBoundingRect(table->cellAt(row, table->columns() - 1).firstCursorPosition().block()).right() + padding;
            const qreal foot = (page + 1) * pageHeight;
            if (bottom + rule >= foot) continue;
            // (The outer rules' smoothed edges reach a little past them.)
            feet.append({page, QLineF(left - rule, bottom + rule / 2, right + rule, bottom + rule / 2), rule, f.borderBrush(),
                         QRectF(QPointF(left - 2 * rule, bottom + rule), QPointF(right + 2 * rule, foot))});
        }
    }
    return feet;
}
