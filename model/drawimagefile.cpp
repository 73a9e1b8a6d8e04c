/*
 * Draws a picture file through steps supplied by the caller, in the order load, rotate, size,
 * draw, with a progress bar borrowed from the installed host, if there is one.
 */
#include "model/drawimagefile.h"

#include "framework/prompt.h"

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
        if (steps.rotate)
            steps.rotate(rotation);
        const QSize size = steps.size ? steps.size() : QSize();
        const qint16 w = qint16(size.width()), h = qint16(size.height());
        // Without bounds the target is twice the picture's size and runs downwards into negative
        // y: 100 by 50 gives (0, 0, 200, -100).
        const EdgeRect target = bounds ? FitRectKeepAspectYUp(*bounds, w, h) : EdgeRect(0, 0, 2 * w, -2 * h);
        if (steps.draw && dc)
            steps.draw(dc, target);
    }
    if (host && bar)
        host->endProgress(bar);
    return 1;
}
