#include "model/picture/jpegfile.h"

#include "model/picture/dibimage.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QThread>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include <jpeglib.h>

namespace {

// libjpeg's error_exit must not return. It jumps back to the setjmp of the one function that runs
// the library calls; that function keeps every C++ object it owns outside the jump's path (in the
// job record built before setjmp), so no destructor is ever skipped.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    longjmp(err->jump, 1);
}

// Warnings (a file cut short, extra bytes) go nowhere: the picture is shown as far as it goes.
void onMessage(j_common_ptr) {}

void installErrorManager(jpeg_error_mgr* pub, ErrorManager* err)
{
    jpeg_std_error(pub);
    pub->error_exit = onError;
    pub->output_message = onMessage;
    err->text[0] = '\0';
}

struct DecodeJob {
    const uchar* data = nullptr;
    size_t size = 0;
    int cxMax = 0;
    int cyMax = 0;

    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    bool created = false;
    bool unsupported = false;   // a channel count no colour conversion exists for

    // Rows handed over as they are made (both set) instead of kept.
    const CJpegFile::BeginRows* begin = nullptr;
    const CJpegFile::TakeRow* take = nullptr;

    // Results, owned by the caller's CJpegFile once decoding succeeded. When rows are handed over,
    // rows holds only the strip being decoded.
    uchar* rows = nullptr;
    size_t rowsSize = 0;
    uchar* line = nullptr;      // one CMYK scanline
    int width = 0;
    int height = 0;
    QSize image;
    QSize fitted;

    ~DecodeJob()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        delete[] rows;
        delete[] line;
    }
};

// Adobe's CMYK files store the inks inverted (255 = no ink); others store them as they are.
inline uchar inkToColour(int c, int k, bool inverted)
{
    if (!inverted) {
        c = 255 - c;
        k = 255 - k;
    }
    return uchar((c * k + 127) / 255);
}

bool runDecode(DecodeJob* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    installErrorManager(&job->err.pub, &job->err);
    if (setjmp(job->err.jump))
        return false;

    jpeg_create_decompress(cinfo);
    job->created = true;
    jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(cinfo, TRUE);

    bool cmyk = false;
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = JCS_EXT_BGR;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        job->unsupported = true;
        return false;
    }

    job->image = QSize(int(cinfo->image_width), int(cinfo->image_height));
    job->fitted = job->image;
    if (job->cxMax > 0 && job->cyMax > 0) {
        job->fitted = CDibImage::FitSize(job->image, QSize(job->cxMax, job->cyMax));
        // The smallest n/8 whose output still covers the fitted size; the caller reduces the rest.
        for (unsigned n = 1; n <= 8; ++n) {
            cinfo->scale_num = n;
            cinfo->scale_denom = 8;
            jpeg_calc_output_dimensions(cinfo);
            if (int(cinfo->output_width) >= job->fitted.width()
                && int(cinfo->output_height) >= job->fitted.height())
                break;
        }
        // Sizes are rounded up, so a scale below 1 can give the picture's own size (7/8 for sides
        // under 8 pixels), and its output is then the picture shrunk by that scale, not the picture.
        // A decode that reduces nothing runs at full scale.
        if (int(cinfo->output_width) >= job->image.width() && int(cinfo->output_height) >= job->image.height()) {
            cinfo->scale_num = 1;
            cinfo->scale_denom = 1;
        }
    }

    jpeg_start_decompress(cinfo);
    job->width = int(cinfo->output_width);
    job->height = int(cinfo->output_height);
    const size_t stride = size_t(CJpegFile::Stride(job->width, 3));
    const bool handOver = job->begin && job->take;
    // Handed over, the rows pass through a strip of 16 rows, decoded while the strip is in cache.
    const size_t keptRows = handOver ? size_t(16) : size_t(job->height);
    if (stride * size_t(job->height) == 0 || stride * size_t(job->height) > size_t(std::numeric_limits<int>::max()))
        return false;
    job->rowsSize = stride * std::min(keptRows, size_t(job->height));
    job->rows = new (std::nothrow) uchar[job->rowsSize];
    if (!job->rows)
        return false;
    if (handOver && !(*job->begin)(QSize(job->width, job->height), job->fitted))
        return false;
    if (cmyk) {
        job->line = new (std::nothrow) uchar[size_t(job->width) * 4];
        if (!job->line)
            return false;
    }

    const bool inverted = cinfo->saw_Adobe_marker;
    const size_t strip = job->rowsSize / stride;
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        uchar* row = job->rows + stride * (handOver ? 0 : first);
        if (!cmyk) {
            JSAMPROW rows[16];
            const unsigned left = cinfo->output_height - first;
            const unsigned room = unsigned(std::min<size_t>(handOver ? strip : 16, 16));
            const unsigned n = std::min(left, room);
            for (unsigned k = 0; k < n; ++k)
                rows[k] = row + stride * k;
            const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, n);
            if (handOver)
                for (JDIMENSION k = 0; k < got; ++k)
                    (*job->take)(row + stride * k);
            continue;
        }
        JSAMPROW line = job->line;
        if (jpeg_read_scanlines(cinfo, &line, 1) != 1)
            break;
        const uchar* s = job->line;
        uchar* out = row;
        for (int x = 0; x < job->width; ++x, s += 4, out += 3) {
            out[0] = inkToColour(s[2], s[3], inverted);   // yellow -> blue
            out[1] = inkToColour(s[1], s[3], inverted);   // magenta -> green
            out[2] = inkToColour(s[0], s[3], inverted);   // cyan -> red
        }
        if (handOver)
            (*job->take)(row);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

struct EncodeJob {
    const uchar* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = false;
    int quality = 75;

    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    bool created = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    ~EncodeJob()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        free(out);   // allocated by libjpeg's memory destination with malloc
    }
};

bool runEncode(EncodeJob* job)
{
    jpeg_compress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    installErrorManager(&job->err.pub, &job->err);
    if (setjmp(job->err.jump))
        return false;

    jpeg_create_compress(cinfo);
    job->created = true;
    jpeg_mem_dest(cinfo, &job->out, &job->outSize);
    cinfo->image_width = JDIMENSION(job->width);
    cinfo->image_height = JDIMENSION(job->height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_colorspace(cinfo, JCS_YCbCr);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    cinfo->comp_info[0].h_samp_factor = 2;
    cinfo->comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo->comp_info[c].h_samp_factor = 1;
        cinfo->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = int(cinfo->next_scanline);
        const int r = job->bottomUp ? job->height - 1 - y : y;
        JSAMPROW row = const_cast<JSAMPROW>(job->bits + size_t(job->stride) * size_t(r));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

void CJpegFile::reset()
{
    m_pRows.reset();
    m_nWidth = m_nHeight = m_nChannels = 0;
    m_sizeImage = m_sizeFitted = QSize();
    m_dib = QImage();
    m_strError.clear();
}

bool CJpegFile::Load(const QString& pszPath)
{
    return Load(pszPath, 0, 0);
}

bool CJpegFile::readFile(const QString& pszPath, QByteArray* bytes)
{
    QFile file(pszPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_strError = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        m_strError = QStringLiteral("empty file");
        return false;
    }
    // Read, not mapped: a file that another program shortens while it is decoded (a camera card
    // being written, a browsed folder) must not take the process down with it.
    try {
        *bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        ShowMessage(m_bQuiet, Strings::get(11112), Strings::get(11111));
        return false;
    }
    if (bytes->size() != size) {
        m_strError = file.errorString();
        return false;
    }
    return true;
}

bool CJpegFile::Load(const QString& pszPath, int cxMax, int cyMax)
{
    reset();
    QByteArray bytes;
    if (!readFile(pszPath, &bytes))
        return false;
    return LoadFromMemory(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()),
                          cxMax, cyMax);
}

bool CJpegFile::LoadRows(const QString& pszPath, int cxMax, int cyMax, const BeginRows& begin,
                         const TakeRow& row)
{
    reset();
    QByteArray bytes;
    if (!begin || !row || !readFile(pszPath, &bytes))
        return false;
    return LoadRowsFromMemory(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), cxMax, cyMax,
                              begin, row);
}

bool CJpegFile::LoadRowsFromMemory(const uchar* data, size_t size, int cxMax, int cyMax, const BeginRows& begin,
                                   const TakeRow& row)
{
    reset();
    if (!begin || !row || !data || size == 0)
        return false;
    try {
        const bool ok = decode(data, size, cxMax, cyMax, &begin, &row);
        m_pRows.reset();   // only the last strip: nothing to draw from
        m_nChannels = 0;
        return ok;
    } catch (const std::exception&) {
        reset();
        ShowMessage(m_bQuiet, Strings::get(11112), Strings::get(11111));
        return false;
    }
}

bool CJpegFile::LoadFromMemory(const uchar* data, size_t size, int cxMax, int cyMax)
{
    reset();
    try {
        return decode(data, size, cxMax, cyMax);
    } catch (const std::exception&) {
        // Anything unexpected on the way (memory, mostly): the picture is not there.
        reset();
        ShowMessage(m_bQuiet, Strings::get(11112), Strings::get(11111));
        return false;
    }
}

bool CJpegFile::decode(const uchar* data, size_t size, int cxMax, int cyMax, const BeginRows* begin,
                       const TakeRow* row)
{
    DecodeJob job;
    job.data = data;
    job.size = size;
    job.cxMax = cxMax;
    job.cyMax = cyMax;
    job.begin = begin;
    job.take = row;
    if (!runDecode(&job)) {
        m_strError = QString::fromLocal8Bit(job.err.text);
        if (job.unsupported) {
            // Two-channel and other exotic files: no colours can be made of them.
            ShowMessage(m_bQuiet, Strings::get(11113), Strings::get(11111));
            m_strError = Strings::get(11113);
        }
        return false;
    }
    m_pRows.reset(job.rows);
    job.rows = nullptr;
    m_nWidth = job.width;
    m_nHeight = job.height;
    m_nChannels = 3;
    m_sizeImage = job.image;
    m_sizeFitted = job.fitted;
    return true;
}

bool CJpegFile::MakeDib()
{
    if (!m_pRows || m_nChannels != 3)
        return false;
    m_dib = QImage(m_pRows.get(), m_nWidth, m_nHeight, GetStride(), QImage::Format_BGR888);
    return !m_dib.isNull();
}

void CJpegFile::Draw(QPainter* painter, const QRect& rect) const
{
    if (!painter || m_dib.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(rect), m_dib);
    painter->restore();
}

bool CJpegFile::Encode(const uchar* bits, int width, int height, int stride, bool bottomUp,
                       int quality, QByteArray* out, QString* error)
{
    EncodeJob job;
    job.bits = bits;
    job.width = width;
    job.height = height;
    job.stride = stride;
    job.bottomUp = bottomUp;
    job.quality = quality;
    if (!bits || width <= 0 || height <= 0 || stride < width * 3) {
        if (error)
            *error = QStringLiteral("no picture");
        return false;
    }
    if (!runEncode(&job)) {
        if (error)
            *error = QString::fromLocal8Bit(job.err.text);
        return false;
    }
    *out = QByteArray(reinterpret_cast<const char*>(job.out), qsizetype(job.outSize));
    return true;
}

void CJpegFile::ShowMessage(bool bQuiet, const QString& text, const QString& caption)
{
    if (bQuiet)
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    Prompt::instance().message(nullptr, text, caption, Prompt::Warning, Prompt::Ok);
}
