/*
 * Loads a picture file, turns it, works out its target and paints it, calling functions the caller
 * supplies. The short overload builds those functions around a local CDibImage and hands them to
 * the long one. Progress goes through one process-wide host pointer, which is borrowed and never
 * deleted here.
 */
#include "model/picture/drawimagefile.h"

#include "framework/prompt.h"
#include "model/picture/dibimage.h"

namespace {
StatusProgressHost* g_host = nullptr;
} // namespace

StatusProgressHost* StatusProgressHost::instance()
{
    return g_host;
}

StatusProgressHost* StatusProgressHost::install(StatusProgressHost* host)
{
    StatusProgressHost* previous = g_host;
    g_host = host;
    return previous;
}

int DrawImageFileWithProgress(const QString& path, const EdgeRect* bounds, short rotation, QPainter* dc,
                              const PictureSteps& steps)
{
    WaitCursor wait;
    StatusProgressHost* host = StatusProgressHost::instance();
    QProgressBar* bar = host ? host->beginProgress() : nullptr;
    if (steps.load && steps.load(path, bar)) {
        // Turning comes before measuring: a quarter turn swaps width and height, and the target
        // must fit the turned picture.
        if (steps.rotate)
            steps.rotate(rotation);
        const QSize size = steps.size ? steps.size() : QSize();
        const qint16 w = qint16(size.width()), h = qint16(size.height());
        // Without bounds, a 160 x 120 picture gets (0, 0, 320, -240), double size with y pointing
        // up.
        const EdgeRect target = bounds ? FitRectKeepAspectYUp(*bounds, w, h) : EdgeRect(0, 0, 2 * w, -2 * h);
        if (steps.draw && dc)
            steps.draw(dc, target);
    }
    if (host && bar)
        host->endProgress(bar);
    return 1;
}

int DrawImageFileWithProgress(const QString& path, const EdgeRect* bounds, short rotation, QPainter* dc)
{
    CDibImage picture;
    // The steps capture picture by reference, so they must not outlive this call.
    PictureSteps steps;
    // Print pages load quietly: a picture that cannot be read leaves its box empty.
    steps.load = [&](const QString& p, QProgressBar* bar) { return picture.Load(p, bar, true) == 0; };
    steps.rotate = [&](short r) { picture.Rotate(r); };
    steps.size = [&] { return picture.GetSize(); };
    // A y-up target has a negative height, which the picture's stretch turns the right way up.
    steps.draw = [&](QPainter* painter, const EdgeRect& t) {
        picture.StretchDraw(painter, 0, t.left, t.top, t.width(), t.height(), 0, 0, 0, 0);
    };
    return DrawImageFileWithProgress(path, bounds, rotation, dc, steps);
}
