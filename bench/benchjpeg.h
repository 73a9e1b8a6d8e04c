#pragma once
// What the benchmarks compare with: a plain full-size decode of a JPEG by libjpeg-turbo, as any
// program would do it, and libjpeg-turbo's own reduced decode, the limit of a thumbnail load.
#include <QByteArray>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

// Decodes data into blue-green-red rows, at full size (scaleDenom 1) or reduced by the decoder
// itself (2, 4 or 8). False when nothing came out.
inline bool scaledDecode(const QByteArray& data, unsigned scaleDenom)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGR;
    d.scale_num = 1;
    d.scale_denom = scaleDenom;
    jpeg_start_decompress(&d);
    const size_t stride = (size_t(d.output_width) * 3 + 3) & ~size_t(3);
    std::vector<uchar> rows(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r[8];
        const unsigned left = d.output_height - d.output_scanline;
        const unsigned k = left < 8 ? left : 8;
        for (unsigned i = 0; i < k; ++i)
            r[i] = rows.data() + stride * (d.output_scanline + i);
        jpeg_read_scanlines(&d, r, k);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rows[0] != 1 || rows.back() != 1;   // keeps the work from being optimised away
}

// Decodes data at full size into blue-green-red rows. False when nothing came out.
inline bool plainDecode(const QByteArray& data) { return scaledDecode(data, 1); }
