#pragma once
// Photo-like pictures for the benchmarks: gradients, shapes and noise, so that a JPEG of one has a
// camera picture's size and decoding cost (smooth areas and edges, 4:2:0).
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

inline QImage photoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(90, 130, 200));
    g.setColorAt(1, QColor(160, 120, 60));
    p.fillRect(img.rect(), g);
    QRandomGenerator rng(7);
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

// Writes img as a JPEG of quality 90 (Qt's writer subsamples 4:2:0), progressive when asked.
inline bool writePhotoJpeg(const QImage& img, const QString& path, bool progressive = false) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img);
}

// What any program would do with libjpeg-turbo alone: decode the picture to BGR rows, at full size
// (scaleDenom 1) or reduced by the decoder (2, 4 or 8).
inline bool libjpegDecode(const QByteArray& data, int scaleDenom) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGR;
    d.scale_num = 1;
    d.scale_denom = unsigned(scaleDenom);
    jpeg_start_decompress(&d);
    const size_t stride = (size_t(d.output_width) * 3 + 3) & ~size_t(3);
    std::vector<uchar> rows(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = rows.data() + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rows[0] != 1 || rows.back() != 1;   // keeps the work from being optimised away
}
