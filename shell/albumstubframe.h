#pragma once
// The album template's window until the album window with its panes takes its place: a plain
// child frame that shows the template's view (CRuvo11View) on the album.
#include "framework/childframebase.h"

class CAlbumStubFrame : public ChildFrameBase {
    Q_OBJECT
public:
    explicit CAlbumStubFrame(QWidget* parent = nullptr) : ChildFrameBase(parent) {}
};
