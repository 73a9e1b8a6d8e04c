#pragma once
// Drawing a picture file on a print page while the main window's status bar shows the loading
// progress. The status bar belongs to the main frame, which installs a StatusProgressHost; without
// one the picture is drawn with no progress shown. The picture steps (load, rotate, size, draw) are
// given as PictureSteps so that any picture class can do them.
#include "model/text/drawhelpers.h"

#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QProgressBar;

class StatusProgressHost {
public:
    virtual ~StatusProgressHost() = default;
    // Empties and repaints the first pane of the status bar and returns a visible progress bar
    // (range 0 to 100) placed over it, 30 pixels from its left edge and at most 200 pixels wide;
    // nullptr when there is none.
    virtual QProgressBar* beginProgress() = 0;
    // Removes the bar beginProgress returned.
    virtual void endProgress(QProgressBar* bar) = 0;

    static StatusProgressHost* instance();
    // Installs host (not owned); nullptr removes it. Returns the previous one.
    static StatusProgressHost* install(StatusProgressHost* host);
};

struct PictureSteps {
    std::function<bool(const QString& path, QProgressBar* bar)> load;   // quietly; true when loaded
    std::function<void(short rotation)> rotate;
    std::function<QSize()> size;                                        // display size after rotation
    std::function<void(QPainter* dc, const EdgeRect& target)> draw;     // stretched into target
};

// Under the wait cursor and with the status-bar progress: loads path, turns it by rotation and
// draws it stretched into FitRectKeepAspectYUp(*bounds, w, h), or without bounds into (0, 0) to
// (2w, -2h). A picture that cannot be loaded draws nothing. Always 1.
int DrawImageFileWithProgress(const QString& path, const EdgeRect* bounds, short rotation, QPainter* dc,
                              const PictureSteps& steps);
// The same with the program's picture class (CDibImage), loading quietly as printing does.
int DrawImageFileWithProgress(const QString& path, const EdgeRect* bounds, short rotation, QPainter* dc);
