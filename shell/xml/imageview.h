#pragma once
// CImageView: the right pane of the XML item window for the photo, a picture or an empty slot. It
// shows the slot's picture as it was when the pane was made, at 1:1 from the top-left corner, on
// grey. The slot column makes a new pane whenever the selected slot or its picture changes. Saving
// belongs to the slot column; the slot commands of the window's menu are passed on to it.
#include "framework/scrollview.h"

#include <QImage>

class CDibImage;
class CImageSelectView;

class CImageView : public ScrollView {
    Q_OBJECT
public:
    explicit CImageView(QWidget* parent = nullptr);
    ~CImageView() override;

    // Takes the frame's picture of the selected slot.
    void OnInitialUpdate() override;
    void OnDraw(QPainter* dc) override;

    CImageSelectView* GetSelectView() const;

    CDibImage* m_pImage = nullptr;
    bool m_bPrepared = false;
    QImage m_bitmap;   // the picture at 1:1
};
