#pragma once
// CPhotoChildWnd: the frame of the photo browser. The browser sets its caption (folder and picture
// count) and the frame never replaces it; files dropped on the frame are refused with a beep. The
// browser's folder is chosen while the frame is made: without a folder there is no window.
#include "shell/common/simplechildwnd.h"

class CPhotoChildWnd : public CSimpleChildWnd {
    Q_OBJECT
public:
    explicit CPhotoChildWnd(QWidget* parent = nullptr);
    ~CPhotoChildWnd() override;

    bool OnCreateClient(Document* doc, DocTemplate* tmpl) override;
};
