#pragma once
// What the print engine reads of an album window's right-hand pane when it collects the records
// of a print: the list pane gives its rows in its own order (a sort the user applied included),
// each with its selected state and the id of the folder-list entry it shows; the thumbnail pane
// prints every entry of the album's current folder list, so it only says what it is.
#include <QList>
#include <QtGlobal>

class PrintItemSource {
public:
    enum Kind { ListSource, ThumbnailSource };
    virtual ~PrintItemSource() = default;

    virtual Kind printSourceKind() const = 0;
    // List pane: number of rows, whether a row is selected, the entry id a row shows.
    virtual int printRowCount() const { return 0; }
    virtual bool printRowSelected(int row) const { Q_UNUSED(row); return false; }
    virtual quint32 printRowItemId(int row) const { Q_UNUSED(row); return 0; }
    // List pane: the selected rows in row order. A pane that knows its selection as ranges says
    // so here; by default every row is asked.
    virtual QList<int> printSelectedRows() const {
        QList<int> rows;
        for (int r = 0, n = printRowCount(); r < n; ++r)
            if (printRowSelected(r)) rows << r;
        return rows;
    }
};
