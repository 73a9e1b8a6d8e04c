#pragma once
// CXMLFrame: the XML item window, one photo record of the album's XML folder with its three
// reference figures. A splitter holds the slot column (CImageSelectView) on the left, a quarter of
// the width, and on the right the selected slot: its picture at 1:1 (CImageView) or its drawing
// (CDrawingView). Tab (32890) moves between the panes; the menu follows the active pane (235 for the
// slots and the picture, 234 for the drawing).
//
// The frame hands the selected slot to the right pane through four pointers into the slot column,
// and answers the drawing pane's slot questions with them. Closing saves first: a close the user
// asked for whose save fails stays open; a close of the whole album always closes.
#include "shell/xml/drawingview.h"

#include "framework/childframebase.h"

class CImageSelectView;
class CSplitteClient;

class CXMLFrame : public ChildFrameBase, public CDrawingSlotHost {
    Q_OBJECT
public:
    explicit CXMLFrame(QWidget* parent = nullptr);
    ~CXMLFrame() override;

    // Width of the slot column for a client area clientWidth pixels wide: a quarter, but in a
    // narrow window at least the slots' own width (with the scroll bar) while half the area allows.
    static constexpr int kSlotColumnMinimum = 220;
    static int SlotColumnWidthFor(int clientWidth)
    {
        return qMax(clientWidth / 4, qMin(kSlotColumnMinimum, clientWidth / 2));
    }

    // The slot column in pane (0, 0) and the picture or drawing pane in (0, 1).
    bool OnCreateClient(Document* doc, DocTemplate* tmpl) override;
    CSplitteClient* splitter() const { return m_wndSplitter; }
    CImageSelectView* GetSelectView() const;
    View* GetRightPane() const;

    // 32890: the other pane of the row, when a pane is active.
    void OnTogglePane();
    // 235 with the slot or picture pane active, 234 with the drawing pane.
    int GetMenuResourceId() const override;
    // Shows the menu of the active pane when this window is the active one.
    void SyncMenu();
    // The caption is the record's file name and extension, whatever pane is active.
    void OnUpdateFrameTitle() override;

    // CDrawingSlotHost: the selected slot, and the window's save and close.
    CDibImage* drawingSlotImage() override { return m_pSlotImage; }
    QSize* drawingSlotSize() override { return m_pDrawingSize; }
    QList<CStroke*>* drawingSlotStrokes() override { return m_pDrawingList; }
    QByteArray* drawingSlotThumbnail() override { return m_pThumbnail; }
    void saveDrawingSlot() override;
    void closeDrawingSlot() override;

    // The hand-over to the right pane; they point into the slot column, which owns what they show.
    CDibImage* m_pSlotImage = nullptr;
    QSize* m_pDrawingSize = nullptr;
    QList<CStroke*>* m_pDrawingList = nullptr;
    QByteArray* m_pThumbnail = nullptr;

protected:
    void OnActiveViewChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    void splitQuarter();

    CSplitteClient* m_wndSplitter = nullptr;
    bool m_bSplitDone = false;
};
