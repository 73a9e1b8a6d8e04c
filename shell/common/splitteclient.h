#pragma once
// CSplitteClient: the splitter of the album window (tree | list or thumbnails) and of the XML record
// window. Panes are Views of one document laid out in a single row; ReplaceView swaps the view of
// one pane for a new view of another class on the same document without closing the document.
#include <QSplitter>
#include <functional>

class ChildFrameBase;
class Document;
class View;

class CSplitteClient : public QSplitter {
    Q_OBJECT
public:
    using ViewFactory = std::function<View*()>;

    explicit CSplitteClient(QWidget* parent = nullptr);

    // Adds view as the pane (0, column) with the given width hint; the view joins doc.
    bool CreateView(int row, int column, View* view, int width, Document* doc);
    // The view of pane (0, column); nullptr when there is none.
    View* GetPane(int row, int column) const;
    // The frame's active view when it is one of this splitter's panes (its column in *column).
    View* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    // Makes pane (row, column) the frame's active view and gives it the focus.
    void SetActivePane(int row, int column);

    // Replaces the view of pane (row, column) by a new one from makeView on the same document.
    // The document survives even when the old view was its only view; the new pane is the
    // frame's active view when the old one was (or when the frame had none). The last column
    // takes the room the others leave. Ends with the new view's OnInitialUpdate.
    bool ReplaceView(int row, int column, const ViewFactory& makeView, int width);

    ChildFrameBase* GetParentFrame() const;
};
