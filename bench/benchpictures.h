#pragma once
// Pictures for the benchmarks: photo-like content, so that JPEG files have a photo's size and
// decoding cost. cameraLike is a site photograph (smooth sky and walls, hard edges of buildings
// and poles, fine texture of gravel), encode stores a picture as a camera does (4:2:0, baseline or
// progressive), noise is the noise picture the benchmarks used first.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

// A picture with the detail of a photo: smooth gradients, shapes with hard edges and sensor noise.
inline QImage photoLike(int w, int h, quint32 seed = 7) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(90, 130, 200));
    g.setColorAt(1, QColor(160, 120, 60));
    p.fillRect(img.rect(), g);
    QRandomGenerator rng(seed);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xFF000000u));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(rng.bounded(w), rng.bounded(h)), rng.bounded(20, 300), rng.bounded(20, 300));
    }
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return img;
}

// A site photograph: sky gradient, buildings with windows, a road, poles and wires, gravel.
inline QImage cameraLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, 0, h * 0.55);
    sky.setColorAt(0, QColor(96, 142, 205));
    sky.setColorAt(1, QColor(200, 218, 236));
    p.fillRect(0, 0, w, h, sky);
    QRandomGenerator rng(20261217);
    // Buildings: flat walls with light falling across them, rows of windows.
    for (int i = 0; i < 14; ++i) {
        const int bw = rng.bounded(w / 10, w / 4), bh = rng.bounded(h / 6, h / 2);
        const int x = rng.bounded(-bw / 2, w), y = int(h * 0.62) - bh;
        QLinearGradient wall(x, y, x + bw, y + bh);
        const QColor c = QColor::fromHsv(rng.bounded(20, 60), rng.bounded(10, 60), rng.bounded(120, 220));
        wall.setColorAt(0, c.lighter(115));
        wall.setColorAt(1, c.darker(125));
        p.fillRect(x, y, bw, bh, wall);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 70, 85));
        for (int wy = y + bh / 12; wy < y + bh - bh / 10; wy += bh / 7)
            for (int wx = x + bw / 12; wx < x + bw - bw / 10; wx += bw / 6) p.drawRect(wx, wy, bw / 10, bh / 12);
    }
    // Ground: road and gravel.
    QLinearGradient ground(0, h * 0.62, 0, h);
    ground.setColorAt(0, QColor(128, 120, 105));
    ground.setColorAt(1, QColor(92, 86, 76));
    p.fillRect(QRectF(0, h * 0.62, w, h * 0.38), ground);
    QPainterPath road;
    road.moveTo(w * 0.35, h * 0.62);
    road.lineTo(w * 0.55, h * 0.62);
    road.lineTo(w * 0.95, h);
    road.lineTo(w * 0.05, h);
    road.closeSubpath();
    p.fillPath(road, QColor(70, 72, 76));
    p.setPen(QPen(QColor(235, 235, 225), w / 200.0, Qt::DashLine));
    p.drawLine(QPointF(w * 0.45, h * 0.62), QPointF(w * 0.5, h));
    // Poles and wires: thin hard edges.
    p.setPen(QPen(QColor(40, 40, 40), w / 400.0));
    for (int i = 0; i < 6; ++i) {
        const qreal x = w * (0.1 + 0.16 * i);
        p.fillRect(QRectF(x, h * 0.2, w / 250.0, h * 0.5), QColor(90, 80, 70));
        if (i) p.drawLine(QPointF(x - w * 0.16, h * 0.22), QPointF(x, h * 0.22));
    }
    p.end();
    // Fine texture in the ground (gravel) and a little sensor noise everywhere.
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        const int amp = y > h * 0.62 ? 7 : 1;
        for (int x = 0; x < w * 3; ++x) {
            const int n = int(rng.bounded(2 * amp + 1)) - amp;
            line[x] = uchar(std::clamp(line[x] + n, 0, 255));
        }
    }
    return img;
}

// The noise picture: noise over gradients.
inline QImage noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int n = int(rng.bounded(48)) - 24;
            p[2] = uchar(std::clamp(40 + 160 * y / h + n, 0, 255));
            p[1] = uchar(std::clamp(60 + 120 * x / w + n, 0, 255));
            p[0] = uchar(std::clamp(200 - 150 * (x + y) / (w + h) + n, 0, 255));
        }
    }
    return img;
}

// JPEG of an RGB888 picture as a camera writes it: YCbCr with 2 x 2 chroma subsampling.
inline QByteArray encode(const QImage& rgb, int quality, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
    c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
    c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    c.optimize_coding = TRUE;
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

// A picture written as a camera writes it (encode, quality 90), baseline or progressive.
inline bool writeCameraJpeg(const QImage& img, const QString& path, bool progressive) {
    const QByteArray jpeg = encode(img.convertToFormat(QImage::Format_RGB888), 90, progressive);
    QFile f(path);
    return !jpeg.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size();
}
