#include "model/picture/thumbnailrows.h"

#include "model/picture/dibimage.h"
#include "framework/strings.h"

#include <QPainter>

namespace {

enum { IDS_UNKNOWN_FORMAT = 2106 };

// Copies 160 x 120 24-bit rows, reversing the row order and exchanging red and blue: top-down RGB
// pictures <-> the stored bottom-up blue-green-red thumbnail (the same step both ways).
void flipRows(const uchar* src, int srcStride, uchar* dst, int dstStride) {
    for (int y = 0; y < ThumbnailRows::kHeight; ++y) {
        const uchar* from = src + y * srcStride;
        uchar* to = dst + (ThumbnailRows::kHeight - 1 - y) * dstStride;
        for (int x = 0; x < ThumbnailRows::kWidth; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
}

} // namespace

namespace ThumbnailRows {

bool Render(const QString& imagePath, QByteArray* rows, bool quiet) {
    *rows = QByteArray(kBytes, '\0');
    CDibImage picture;
    // Fitted while it is read: a JPEG decodes at down to 1/8 of its size.
    const bool drawn = picture.LoadFitted(imagePath, kWidth, kHeight, quiet) == 0 &&
                       picture.GetFittedBits(kWidth, kHeight, rows->data());
    if (drawn) return true;
    QImage unknown(kWidth, kHeight, QImage::Format_RGB888);
    unknown.fill(Qt::black);
    QPainter p(&unknown);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter | Qt::TextSingleLine, Strings::get(IDS_UNKNOWN_FORMAT));
    p.end();
    flipRows(unknown.constBits(), int(unknown.bytesPerLine()), reinterpret_cast<uchar*>(rows->data()), kRowBytes);
    return false;
}

QImage ToImage(const QByteArray& rows) {
    QImage img(kWidth, kHeight, QImage::Format_RGB888);
    if (rows.size() >= kBytes)
        flipRows(reinterpret_cast<const uchar*>(rows.constData()), kRowBytes, img.bits(), int(img.bytesPerLine()));
    else
        img.fill(Qt::black);
    return img;
}

} // namespace ThumbnailRows
