#pragma once
// Where the manual's pages end. The toolkit's layout breaks a document into pages line by line;
// these passes move and split its blocks and tables so that the pages read as a printed book's do.
#include <QBrush>
#include <QLineF>
#include <QList>
#include <QRectF>

class QTextDocument;

// Keeps together what a reader wants together, in a document laid out on pages of pageHeight:
// - a heading has at least two lines under it on its page (of its text, a picture, a table's
//   rows), else it goes on with its text; only a chapter's last section may end with less;
// - a paragraph leaves neither its first line alone at the foot of a page nor its last line alone
//   at the top of the next (with fewer than four lines it goes on whole, else its second-to-last
//   line goes along with the last);
// - a table starts on the page of its first row and shows its header row with at least two rows
//   under it there (or all it has);
// - a table's row is not cut by a page's foot: it goes on whole (or, right under the header row,
//   the table goes on);
// - a table that runs on to another page takes more than its last row there: the row before goes
//   along (or, where it cannot, the table starts on the next page when it fits on one);
// - a table of pictures (one without a header row) is never cut, and a grid of such tables does
//   not leave its last one alone on a page.
// Nothing is moved that already starts a page.
void KeepTogether(QTextDocument& doc, qreal pageHeight);

// Draws the pages' ends as the toolkit's drawing needs them, each line staying where it is:
// - every paragraph that runs from one page onto the next becomes one paragraph per page. The
//   toolkit draws the line just above the part of a paragraph it is asked to draw as well
//   (clipped away, but still in a PDF's text, where search and copy find it twice);
// - a table's margin below its last row stops short of the next page, where the toolkit would
//   draw the table's header row again over what stands there.
void TidyPageEnds(QTextDocument& doc, qreal pageHeight);

// Where a page cuts a table between two rows, the toolkit stretches the row above the cut to the
// page's foot and leaves it open there. A cut row is drawn at its own height, closed by its rule:
// what the stretched row draws below that rule (cleared) is left out, and the rule is drawn.
struct TableFoot {
    int page = 0;        // of the document, from 0
    QLineF rule;         // in document coordinates: the rule's middle, across the table's outer rules
    qreal width = 0;     // the rule's width
    QBrush brush;
    QRectF cleared;      // from under the rule to the page's foot, a little wider than the rule
};

// The cut rows of the document's tables, as the document is laid out on pages of pageHeight.
QList<TableFoot> TableFeet(QTextDocument& doc, qreal pageHeight);
