/*
 * Paints a site scene with a blackboard in front of it and writes the result as a JPEG.
 * WriteSamplePhoto creates the image, lets paintScene and then paintBoard draw on it, converts the
 * pixels for the encoder and saves the bytes. Positions and sizes are fractions of the width and
 * height, so the composition stays the same at another size.
 */
#include "samplephotos.h"

#include "model/picture/jpegfile.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void paintScene(QPainter& p, int scene, int w, int h) {
    const int horizon = h * 42 / 100;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(96, 150, 210));
    sky.setColorAt(1, QColor(200, 222, 240));
    p.fillRect(0, 0, w, horizon, sky);
    // Hills far away.
    QPainterPath hills;
    hills.moveTo(0, horizon);
    // The height comes from arithmetic on x and scene, not from a random number, so a given photo
    // looks the same on every run. At 1024 x 768 the points are 128 apart and lie 54 to 117 pixels
    // above the horizon. The width must be at least 8 and the height at least 12, or the step or
    // the divisor becomes 0.
    for (int x = 0; x <= w; x += w / 8) hills.lineTo(x, horizon - h / 14 - ((x * 37 + scene * 91) % (h / 12)));
    hills.lineTo(w, horizon);
    hills.closeSubpath();
    p.fillPath(hills, QColor(96, 130, 92));

    // The remainder picks both the ground colour here and the structure in the switch below, so
    // scene 7 is painted like scene 2. The scene number has to be zero or more to stay inside the
    // table.
    static const QColor grounds[] = {QColor(150, 118, 84), QColor(160, 150, 136), QColor(140, 120, 96),
                                     QColor(90, 90, 92), QColor(128, 110, 86)};
    QLinearGradient ground(0, horizon, 0, h);
    ground.setColorAt(0, grounds[scene % 5].lighter(115));
    ground.setColorAt(1, grounds[scene % 5].darker(120));
    p.fillRect(0, horizon, w, h - horizon, ground);

    p.setPen(Qt::NoPen);
    switch (scene % 5) {
    case 0: {  // earthwork: an excavator's arm and a slope
        QPainterPath slope;
        slope.moveTo(w * 0.45, h);
        slope.lineTo(w * 0.75, horizon + h * 0.05);
        slope.lineTo(w, horizon + h * 0.05);
        slope.lineTo(w, h);
        p.fillPath(slope, QColor(120, 92, 64));
        p.setBrush(QColor(235, 170, 30));
        p.drawRect(QRectF(w * 0.62, horizon - h * 0.02, w * 0.16, h * 0.12));
        p.setPen(QPen(QColor(235, 170, 30), h * 0.03));
        p.drawLine(QPointF(w * 0.64, horizon), QPointF(w * 0.52, horizon - h * 0.12));
        p.drawLine(QPointF(w * 0.52, horizon - h * 0.12), QPointF(w * 0.47, horizon + h * 0.05));
        break;
    }
    case 1:  // concrete: a retaining wall
        p.setBrush(QColor(190, 190, 186));
        p.drawRect(QRectF(w * 0.35, horizon - h * 0.16, w * 0.6, h * 0.3));
        p.setBrush(QColor(165, 165, 160));
        for (int i = 0; i < 5; ++i) p.drawRect(QRectF(w * (0.36 + i * 0.12), horizon - h * 0.15, w * 0.003, h * 0.28));
        break;
    case 2:  // rebar: a grid of bars
        p.setPen(QPen(QColor(110, 60, 40), h * 0.008));
        for (int i = 0; i < 12; ++i) {
            p.drawLine(QPointF(w * (0.4 + i * 0.045), horizon + h * 0.04), QPointF(w * (0.36 + i * 0.05), h * 0.92));
            p.drawLine(QPointF(w * 0.38, horizon + h * (0.06 + i * 0.038)), QPointF(w * 0.98, horizon + h * (0.06 + i * 0.038)));
        }
        break;
    case 3:  // paving: asphalt with a white line
        p.setBrush(QColor(60, 60, 64));
        // The rectangle runs past the bottom edge of the image; the painter clips it there.
        p.drawRect(QRectF(0, horizon + h * 0.08, w, h));
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(w * (0.42 + i * 0.15), h * 0.7, w * 0.09, h * 0.015));
        break;
    default:  // drainage: a culvert
        p.setBrush(QColor(175, 175, 170));
        p.drawRect(QRectF(w * 0.45, horizon + h * 0.02, w * 0.4, h * 0.22));
        p.setBrush(QColor(40, 40, 44));
        p.drawEllipse(QRectF(w * 0.55, horizon + h * 0.05, w * 0.2, h * 0.17));
        break;
    }
    // The earthwork and rebar scenes leave a coloured pen set, which would put outlines around the
    // bands of the pole.
    p.setPen(Qt::NoPen);
    // A survey pole beside the board.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i % 2 ? Qt::white : QColor(210, 40, 40));
        // Six bands of 7% of the height reach from 45% to 87%, red first. The pole stands at 40%
        // of the width, just right of the board, which ends at 37%.
        p.drawRect(QRectF(w * 0.40, h * 0.45 + i * h * 0.07, w * 0.012, h * 0.07));
    }
}

void paintBoard(QPainter& p, const SamplePhoto& photo, int w, int h) {
    const QRectF board(w * 0.04, h * 0.52, w * 0.33, h * 0.42);
    p.setPen(QPen(QColor(120, 80, 40), h * 0.012));
    p.setBrush(QColor(32, 72, 48));
    p.drawRect(board);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(int(h * 0.034));
    p.setFont(font);
    p.setPen(QColor(240, 240, 236));
    const QStringList lines = {QStringLiteral("工事名　市道○○線道路改良工事"), QStringLiteral("工種　") + photo.kousyu,
                               QStringLiteral("測点　") + photo.sokuten, photo.note,
                               QStringLiteral("施工者　ルボ建設株式会社")};
    // Half a line is added to the count as margin: the first line starts a quarter line below the
    // top and the fifth ends a quarter above the bottom. At a height of 768 the board is about 323
    // pixels high and a line about 59.
    const double lh = board.height() / (lines.size() + 0.5);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF r(board.left() + w * 0.015, board.top() + lh * (i + 0.25), board.width() - w * 0.03, lh);
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, lines[i]);
        p.setPen(QPen(QColor(200, 210, 200), 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        // The rule under the text used another pen, so the chalk colour is set again for the next
        // line's text.
        p.setPen(QColor(240, 240, 236));
    }
}

} // namespace

bool WriteSamplePhoto(const SamplePhoto& photo, const QString& folder, int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintScene(p, photo.scene, w, h);
        paintBoard(p, photo, w, h);
    }
    // The encoder is given rows in blue, green, red order. The row length is passed along with
    // them because QImage pads its rows to a multiple of four bytes.
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    QByteArray jpeg;
    if (!CJpegFile::Encode(bgr.constBits(), w, h, int(bgr.bytesPerLine()), false, 90, &jpeg)) return false;
    QFile f(folder + u'/' + photo.fileName);
    // A short write counts as a failure too. The folder must exist already, since opening a QFile
    // does not create it.
    return f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size();
}
