#pragma once
// CCardView: the card window of a photo record (.dpx), the twin of the album-page view. The card
// shows the picture in a fixed box at its top-left corner, the photo-information items in one column
// beside it, a free memo in a framed box across its lower part, and the card's own shapes, which are
// kept apart from the album page's. The photo's items and rotation are read from the record's
// album-page list and never changed here; the card writes only its shape list and the memo (the
// record's fourth reserve text).
//
// Three modes: text mode edits the memo in an edit control over the memo box (the shapes hidden),
// draw mode edits the shapes with the drawing editor, preview shows memo and shapes as printed. Each
// switch returns to magnification 1 at the card's top-left corner.
#include "photoview.h"

class CFilterTextEdit;

class CCardView : public CPhotoView {
    Q_OBJECT
public:
    enum CardMode : quint16 { TextMode = 1, DrawMode = 2, PreviewMode = 3 };

    // The card in stroke units (0.001 inch, y up, its top-left corner at (0, 0)).
    static constexpr int kCardWidth = 9252;
    static constexpr int kCardHeight = 6418;
    static constexpr int kPhotoWidth = 4680;
    static constexpr int kPhotoHeight = 3510;

    explicit CCardView(QWidget* parent = nullptr);
    ~CCardView() override;

    // ---- the record ----
    void OnInitialUpdate() override;
    // Writes the card's shapes and the memo into the record; the album-page list stays as it is on
    // disk. False (with a message naming the record, the card still changed) when the record cannot
    // be opened again or written; a record that could not be read at opening is never written.
    bool SaveCard();

    // ---- CPhotoView ----
    QSize DrawingPageSize() const override { return QSize(kCardWidth, kCardHeight); }
    const QList<CStroke*>& InfoStrokes() const override { return m_pageStrokes; }
    bool SaveRecord() override { return SaveCard(); }
    void ReloadLists() override;
    bool ShapeEditing() const override { return m_nCardMode == DrawMode && CPhotoView::ShapeEditing(); }
    bool ShapeKeys() const override { return m_nCardMode != TextMode; }
    QMenu* CreateContextMenu() override;
    Kind recordWindowKind() const override { return Card; }
    void OnDestroy() override;

    // ---- printing: this record's card, one page on A4 landscape, by the print commands (57607-57609)
    // and by ｶｰﾄﾞ形式印刷 (32871: the preview with Ctrl held) ----
    bool OnPreparePrinting(CPrintInfo* pInfo) override;

    // ---- painting ----
    void OnDraw(QPainter* dc) override;

    // ---- commands ----
    // 32848-32850: text, draw or preview mode.
    void SetCardMode(quint16 mode);
    // 32838: menu 158 of the modes.
    void OnCardModeMenu();
    // 32851 ｱﾙﾊﾞﾑ表示: the album page of this record replaces this window.
    void OnAlbumView();
    // The memo's text changed (typing, paste, undo).
    void OnMemoChange();

    CFilterTextEdit* memoEdit() const { return m_editMemo; }

    quint16 m_nCardMode = DrawMode;
    QList<CStroke*> m_pageStrokes;  // copies of the record's album-page list: items and rotation, read only
    QString m_strMemo;              // the memo, CR LF line ends as stored

protected:
    void OnEditCommand(int id) override;
    void OnUpdateEditCommand(CmdUI& ui) override;
    void OnIdleDoubleClick() override;
    void OnScrolled() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void registerCommands();
    void placeMemo();
    void deletePageStrokes();

    CFilterTextEdit* m_editMemo;
    bool m_bFillingMemo = false;
};
