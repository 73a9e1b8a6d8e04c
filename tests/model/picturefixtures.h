#pragma once
// Test pictures made by the tests: JPEG files of any colour space written straight through
// libjpeg (so that the reader under test is checked against an independent writer), BMP files
// written by Qt, and the header facts of a written JPEG.
#include "support/testfiles.h"
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace Fixtures {

// pixel(x, y, out) fills `components` bytes of the pixel at (x, y), top-down, in the file's
// input colour space (in_color_space).
inline bool writeJpeg(const QString& path, int width, int height, int components, J_COLOR_SPACE in,
                      J_COLOR_SPACE stored, const std::function<void(int, int, uchar*)>& pixel,
                      int quality = 95, bool adobeMarker = true)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = in;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, stored);
    c.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uchar> row(size_t(width) * size_t(components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixel(x, y, row.data() + size_t(x) * size_t(components));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

// An RGB JPEG of one colour.
inline bool writeSolidJpeg(const QString& path, int width, int height, QColor colour = QColor(200, 120, 40))
{
    return writeJpeg(path, width, height, 3, JCS_RGB, JCS_YCbCr, [&](int, int, uchar* p) {
        p[0] = uchar(colour.red());
        p[1] = uchar(colour.green());
        p[2] = uchar(colour.blue());
    });
}

struct JpegFacts {
    int width = 0;
    int height = 0;
    int components = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    int samp[3][2] = {};
};

inline JpegFacts readJpegFacts(const QString& path)
{
    JpegFacts facts;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return facts;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    facts.width = int(d.image_width);
    facts.height = int(d.image_height);
    facts.components = d.num_components;
    facts.space = d.jpeg_color_space;
    for (int c = 0; c < 3 && c < d.num_components; ++c) {
        facts.samp[c][0] = d.comp_info[c].h_samp_factor;
        facts.samp[c][1] = d.comp_info[c].v_samp_factor;
    }
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return facts;
}



// Colour distance: the largest difference of the three channels.
inline int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace Fixtures
