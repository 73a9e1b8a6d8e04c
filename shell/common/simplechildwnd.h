#pragma once
// CSimpleChildWnd: the plain frame of the photo windows (album page, card), the slide show and the
// XML check report: one view, and a caption that is the view's own title without the album name.
// Files dropped on the frame itself are refused with a beep.
#include "framework/childframebase.h"

class CSimpleChildWnd : public ChildFrameBase {
    Q_OBJECT
public:
    explicit CSimpleChildWnd(QWidget* parent = nullptr);
    ~CSimpleChildWnd() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
