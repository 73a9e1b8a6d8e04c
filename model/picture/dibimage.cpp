/*
 * Loads BMP and JPEG pictures, reduced to a wanted box, into one block of memory: a bitmap header,
 * 24-bit rows stored bottom row first, and spare bytes. The file's first two bytes choose the
 * path: a bitmap is checked, decoded whole and then reduced, while a JPEG passes row by row
 * through an AreaReducer. Both end by setting the sizes and only then the loaded flag, which
 * drawing, turning, fitting and saving test first. Code working with top-down rows therefore
 * converts row y to h - 1 - y.
 */
#include "model/picture/dibimage.h"

#include "model/picture/areareducer.h"
#include "model/text/drawhelpers.h"
#include "model/picture/jpegfile.h"
#include "framework/strings.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace {

// Message ids of the picture loader (resources/strings/model-picture.txt).
enum {
    kMsgOpenImage = 11100,     // 画像ファイルのオープンに失敗しました。
    kMsgTooSmall = 11101,      // ファイルサイズが小さすぎます。
    kMsgReadImage = 11102,     // 画像ファイルの読み出しに失敗しました。
    kMsgOpenBmp = 11103,
    kMsgBmpTooLarge = 11104,
    kMsgBmpMemory = 11105,
    kMsgReadBmp = 11106,
    kMsgStoreJpeg = 11110      // Error storing JPEG file
};

// The 58 bytes IsBitmapFile asks for: file header, info header and one colour entry.
constexpr qint64 kMinImageFile = 58;

void report(bool quiet, int id)
{
    CJpegFile::ShowMessage(quiet, Strings::get(id), AppCaption());
}

// These read little-endian values from any address. BMP fields are not aligned for a direct load:
// the width, for one, starts at byte 18 of the file.
quint32 u32(const uchar* p) { return qFromLittleEndian<quint32>(p); }
qint32 i32(const uchar* p) { return qFromLittleEndian<qint32>(p); }
quint16 u16(const uchar* p) { return qFromLittleEndian<quint16>(p); }

// Fields not written here stay zero from the memset. The height is stored positive, which in a
// bitmap header means that the bottom row comes first, as every writer of the block lays it out.
void writeHeader(uchar* p, int width, int height, quint32 imageSize)
{
    std::memset(p, 0, CDibImage::kHeaderSize);
    qToLittleEndian<quint32>(CDibImage::kHeaderSize, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);         // planes
    qToLittleEndian<quint16>(24, p + 14);        // bits per pixel; compression 0 = BI_RGB
    qToLittleEndian<quint32>(imageSize, p + 20);
}

// Checks a whole BMP file's headers against its length before any decoder sees it, so that a
// damaged or crafted file can never make the reader go past its end.
bool validBitmap(const QByteArray& file)
{
    const qint64 n = file.size();
    const auto* d = reinterpret_cast<const uchar*>(file.constData());
    // 14 bytes of file header and 12 of the smallest info header must be there before the offsets
    // and the header size below can be read.
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M')
        return false;
    const qint64 offBits = u32(d + 10);
    const qint64 infoSize = u32(d + 14);
    static const qint64 known[] = {12, 40, 52, 56, 64, 108, 124};
    // Once this has passed, every field read below lies inside the file: the furthest one, the
    // colour count, ends at byte 50, and each header longer than 12 bytes reaches at least byte
    // 54.
    if (std::find(std::begin(known), std::end(known), infoSize) == std::end(known) || 14 + infoSize > n)
        return false;
    qint64 width, height;
    int planes, bitCount;
    quint32 compression = 0, clrUsed = 0;
    int entry = 4;
    // The 12-byte header has 16-bit sides, no compression or colour count fields, and colour
    // entries of 3 bytes instead of 4.
    if (infoSize == 12) {
        width = u16(d + 18);
        height = qint16(u16(d + 20));
        planes = u16(d + 22);
        bitCount = u16(d + 24);
        entry = 3;
    } else {
        width = i32(d + 18);
        height = i32(d + 22);
        planes = u16(d + 26);
        bitCount = u16(d + 28);
        compression = u32(d + 30);
        clrUsed = u32(d + 46);
    }
    // The smallest 32-bit height is refused because its absolute value does not fit 32 bits again.
    // A negative height is otherwise allowed and means that the rows are stored top-down.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return false;
    const qint64 rows = height < 0 ? -height : height;
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    qint64 tableStart = 14 + infoSize;
    switch (compression) {
    case 0:
        break;
    case 1:    // RLE8
    case 2:    // RLE4
        // Run-length data exists for 8 and 4 bits per pixel only, and only with the bottom row
        // first.
        if (bitCount != (compression == 1 ? 8 : 4) || height < 0)
            return false;
        break;
    case 3:    // bit fields: the three masks follow a 40-byte header
        if (bitCount != 16 && bitCount != 32)
            return false;
        // The longer headers hold the masks within themselves, so only the 40-byte one moves the
        // colour table on.
        if (infoSize == 40)
            tableStart += 12;
        break;
    default:
        return false;
    }
    if (bitCount <= 8) {
        const qint64 maxColours = qint64(1) << bitCount;
        // A colour count of zero means a full table. With 8 bits and a 40-byte header that is 256
        // entries of 4 bytes, so the table ends at 14 + 40 + 1024 = 1078.
        const qint64 colours = clrUsed ? clrUsed : maxColours;
        if (colours > maxColours)
            return false;
        tableStart += colours * entry;
    }
    if (tableStart > n || offBits < 14 + infoSize || offBits >= n)
        return false;
    const qint64 pixelBytes = n - offBits;
    // The length of run-length data does not follow from the sides, so only the pixel count is
    // limited here, to 2^28, which is 16384 x 16384.
    if (compression == 1 || compression == 2)
        return pixelBytes >= 2 && width * rows <= (qint64(1) << 28);
    // Divided, not multiplied: a crafted width and height would overflow the product.
    const qint64 stride = (width * bitCount + 31) / 32 * 4;
    // For 5 pixels of 24 bits the stride is (120 + 31) / 32 * 4 = 16 bytes, so 100 bytes of pixels
    // allow at most 6 rows. The stride is at least 4, as the width is at least 1, so the division
    // is defined.
    return rows <= pixelBytes / stride;
}

// Fits with the shared helper, which works on 16-bit sides; larger sides are halved first,
// which keeps the aspect to within a pixel.
QRect fitInclusive(const QSize& box, QSize size)
{
    QSize b = box.boundedTo(QSize(32767, 32767));
    // 40000 x 30000 becomes 20000 x 15000. Adding one before halving keeps a side of 1 at 1, where
    // plain halving would make it 0. Without the loop the casts to qint16 below would wrap.
    while (size.width() > 32767 || size.height() > 32767)
        size = QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
    const EdgeRect r = FitRectKeepAspect(EdgeRect(0, 0, b.width(), b.height()), qint16(size.width()),
                                         qint16(size.height()));
    return r.toInclusiveQRect();
}

} // namespace

// ---- sizes ----

void CDibImage::FitRect(const QRect& bounds, short cx, short cy, QRect* pOut)
{
    *pOut = FitRectKeepAspect(EdgeRect::fromQRect(bounds), cx, cy).toInclusiveQRect();
}

QSize CDibImage::FitSize(const QSize& size, const QSize& box)
{
    const QRect r = fitInclusive(box, size);
    // An extreme aspect must not truncate a side to nothing.
    return QSize(std::max(1, r.width()), std::max(1, r.height()));
}

// Sets two pairs of sizes: the m_nDib pair describes the rows really stored and must match the
// block, while the other pair is held within kMaxWidth x kMaxHeight. They differ when a caller's
// box was larger than that, or when a turn has swapped the sides past a limit.
void CDibImage::setSizes(int width, int height)
{
    m_nDibWidth = m_nWidth = width;
    m_nDibHeight = m_nHeight = height;
    if (width > kMaxWidth || height > kMaxHeight) {
        const QSize s = FitSize(QSize(width, height), QSize(kMaxWidth, kMaxHeight));
        m_nWidth = s.width();
        m_nHeight = s.height();
    }
}

// Replaces the block with a zeroed one, so row padding and any bytes beyond the rows need no
// clearing by the callers. imageSize may be more than the rows take, as in Rotate. On failure the
// old block is gone too, so a caller that needs it must keep its own reference.
bool CDibImage::allocate(int width, int height, qsizetype imageSize)
{
    try {
        m_hDib = QByteArray(kHeaderSize + imageSize + kSpareBytes, '\0');
    } catch (const std::bad_alloc&) {
        m_hDib = QByteArray();
        return false;
    }
    writeHeader(reinterpret_cast<uchar*>(m_hDib.data()), width, height, quint32(imageSize));
    return true;
}

// Like allocate, but leaves the pixels uninitialised to save a pass over them. The caller must
// therefore write every pixel of every row; only the padding and the spare bytes are cleared here.
bool CDibImage::allocateRows(int width, int height)
{
    const int stride = Stride(width);
    const qsizetype imageSize = qsizetype(stride) * height;
    try {
        m_hDib = QByteArray(kHeaderSize + imageSize + kSpareBytes, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        m_hDib = QByteArray();
        return false;
    }
    auto* p = reinterpret_cast<uchar*>(m_hDib.data());
    writeHeader(p, width, height, quint32(imageSize));
    // 5 pixels take 15 bytes, so in a stride of 16 one byte at the end of each row is padding that
    // no row writer touches.
    const int pad = stride - width * 3;
    if (pad > 0)
        for (int y = 0; y < height; ++y)
            std::memset(p + kHeaderSize + qsizetype(y) * stride + width * 3, 0, size_t(pad));
    std::memset(p + kHeaderSize + imageSize, 0, kSpareBytes);
    return true;
}

// data() gives this object a block of its own when it is shared. The pointer holds only until
// m_hDib is next assigned, so it must be fetched after allocating, not before.
uchar* CDibImage::bits()
{
    return m_hDib.isEmpty() ? nullptr : reinterpret_cast<uchar*>(m_hDib.data()) + kHeaderSize;
}

const uchar* CDibImage::GetBits() const
{
    return m_hDib.isEmpty() ? nullptr : reinterpret_cast<const uchar*>(m_hDib.constData()) + kHeaderSize;
}

// The view copies nothing: it points into m_hDib and must not be used after the block is replaced
// or cleared.
QImage CDibImage::bitsView() const
{
    if (!m_bLoaded || m_hDib.isEmpty())
        return QImage();
    // Row 0 of this view is the picture's bottom row.
    return QImage(GetBits(), m_nDibWidth, m_nDibHeight, Stride(m_nDibWidth), QImage::Format_BGR888);
}

QImage CDibImage::ToImage() const
{
    return bitsView().mirrored(false, true);
}

// m_strPath is left alone; the callers that change the path do so themselves.
void CDibImage::Clear()
{
    m_hDib = QByteArray();
    m_bLoaded = false;
    m_nWidth = m_nHeight = m_nDibWidth = m_nDibHeight = 0;
}

// ---- loading ----

short CDibImage::Load(const QString& pszPath, QProgressBar*, bool bQuiet)
{
    return LoadFitted(pszPath, kMaxWidth, kMaxHeight, bQuiet);
}

short CDibImage::LoadFitted(const QString& pszPath, int cxMax, int cyMax, bool bQuiet)
{
    // One side without a usable limit drops both, so the box is either the caller's or the
    // default, never a mixture.
    if (cxMax <= 0 || cyMax <= 0) {
        cxMax = kMaxWidth;
        cyMax = kMaxHeight;
    }
    // IsBitmapFile also answers false for a file it could not open or read, or that is too short.
    // Such a file goes on to the JPEG loader, whose result is then the one returned.
    const short result = IsBitmapFile(pszPath, bQuiet) ? loadBitmap(pszPath, cxMax, cyMax, bQuiet)
                                                       : loadJpeg(pszPath, cxMax, cyMax, bQuiet);
    // The path is kept whether or not the load succeeded, so a stored path does not prove that a
    // picture is there; m_bLoaded does.
    m_strPath = pszPath;
    return result;
}

bool CDibImage::IsBitmapFile(const QString& pszPath, bool bQuiet) const
{
    QFile file(pszPath);
    if (!file.open(QIODevice::ReadOnly)) {
        report(bQuiet, kMsgOpenImage);
        return false;
    }
    if (file.size() < kMinImageFile) {
        report(bQuiet, kMsgTooSmall);
        return false;
    }
    char head[kMinImageFile];
    if (file.read(head, kMinImageFile) != kMinImageFile) {
        report(bQuiet, kMsgReadImage);
        return false;
    }
    return head[0] == 'B' && head[1] == 'M';
}

short CDibImage::LoadBitmap(const QString& pszPath, QProgressBar*, bool bQuiet)
{
    return loadBitmap(pszPath, kMaxWidth, kMaxHeight, bQuiet);
}

short CDibImage::LoadJpeg(const QString& pszPath, QProgressBar*, bool bQuiet)
{
    return loadJpeg(pszPath, kMaxWidth, kMaxHeight, bQuiet);
}

short CDibImage::loadBitmap(const QString& path, int cxMax, int cyMax, bool bQuiet)
{
    // Clearing first means that every failure below leaves an empty picture, not the previous one.
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(bQuiet, kMsgOpenBmp);
        return DIBERR_FAILED;
    }
    const qint64 size = file.size();
    // A bitmap file's own size and offset fields are 32 bits wide, so 4 GB is beyond what the
    // format can describe.
    if (size >= (qint64(1) << 32)) {
        report(bQuiet, kMsgBmpTooLarge);
        return DIBERR_FAILED;
    }
    QByteArray bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        report(bQuiet, kMsgBmpMemory);
        return DIBERR_FAILED;
    }
    if (file.read(bytes.data(), size) != size) {
        report(bQuiet, kMsgReadBmp);
        return DIBERR_FAILED;
    }
    file.close();
    // The bytes are handed over, not copied, so that loadBitmapBytes can free them as soon as the
    // picture is decoded.
    return loadBitmapBytes(std::move(bytes), cxMax, cyMax, bQuiet);
}

short CDibImage::loadBitmapBytes(QByteArray bytes, int cxMax, int cyMax, bool bQuiet)
{
    Clear();
    if (!validBitmap(bytes)) {
        report(bQuiet, kMsgReadBmp);
        return DIBERR_FAILED;
    }

    QImage image;
    try {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "bmp");
        // The headers were checked against the file's length; only a file's own size limits it.
        reader.setAllocationLimit(1024);
        // A failed read gives a null image, which also converts to a null image, so the one check
        // below covers both steps. BGR888 has the byte order of the block, and the reducer can
        // take its rows as they are.
        image = reader.read().convertToFormat(QImage::Format_BGR888);
    } catch (const std::bad_alloc&) {
        image = QImage();
    }
    // The file's bytes are let go before the block is allocated, so that file, decoded picture and
    // block are not all in memory at once. The buffer that pointed at them has already gone out of
    // scope.
    bytes = QByteArray();
    if (image.isNull()) {
        report(bQuiet, kMsgReadBmp);
        return DIBERR_FAILED;
    }

    const QSize fitted = FitSize(image.size(), QSize(cxMax, cyMax));
    const int stride = Stride(fitted.width());
    if (!allocate(fitted.width(), fitted.height(), qsizetype(stride) * fitted.height()))
        return DIBERR_FAILED;
    // The reducer asks for rows from the top down and the lambda turns them over: with h = 3, row
    // 0 goes to 2 * stride and row 2 to 0.
    uchar* dst = bits();
    const int h = fitted.height();
    AreaReducer::run(
        image.width(), image.height(), [&](int y) { return image.constScanLine(y); },
        fitted.width(), h, [&](int y) { return dst + qsizetype(h - 1 - y) * stride; });
    setSizes(fitted.width(), fitted.height());
    m_bLoaded = true;
    return 0;
}

short CDibImage::loadJpeg(const QString& path, int cxMax, int cyMax, bool bQuiet)
{
    // The file and the memory loader differ only in this lambda; everything else about a JPEG load
    // is in decodeJpeg.
    return decodeJpeg(bQuiet, [&](CJpegFile& jpeg, const CJpegFile::BeginRows& begin,
                                                const CJpegFile::TakeRow& row) {
        return jpeg.LoadRows(path, cxMax, cyMax, begin, row);
    });
}

short CDibImage::loadJpegBytes(const QByteArray& bytes, int cxMax, int cyMax, bool bQuiet)
{
    return decodeJpeg(bQuiet, [&](CJpegFile& jpeg, const CJpegFile::BeginRows& begin,
                                                const CJpegFile::TakeRow& row) {
        return jpeg.LoadRowsFromMemory(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), cxMax,
                                       cyMax, begin, row);
    });
}

short CDibImage::decodeJpeg(bool bQuiet, const JpegRowSource& load)
{
    Clear();
    QSize fitted;
    // Runs once the fitted size is known, before the first pixel row. An empty function returned
    // from here makes the load stop.
    const bool ok = decodeFittedJpeg(bQuiet, load, [&](const QSize& fit) -> AreaReducer::DstRow {
        fitted = fit;
        const int stride = Stride(fit.width());
        const int h = fit.height();
        // The reducer writes every row (zeros where a short picture ends).
        if (!allocateRows(fit.width(), h))
            return {};
        // The pointer is used until the decode ends, so m_hDib must not be assigned or shared in
        // the meantime.
        uchar* dst = bits();
        return [dst, stride, h](int y) { return dst + qsizetype(h - 1 - y) * stride; };
    });
    // A decode can fail after allocateRows has succeeded. The block then holds uninitialised rows
    // and has to go.
    if (!ok) {
        Clear();
        return DIBERR_FAILED;
    }
    setSizes(fitted.width(), fitted.height());
    m_bLoaded = true;
    return 0;
}

// Connects a JPEG source to a reducer: load calls back first with the sizes, which makes the
// reducer, and then with each decoded row, which is pushed into it. rowsFor supplies the
// destination, so the same code fills a bottom-up block or a top-down QImage.
bool CDibImage::decodeFittedJpeg(bool bQuiet, const JpegRowSource& load,
                                 const std::function<AreaReducer::DstRow(const QSize& fitted)>& rowsFor)
{
    CJpegFile jpeg;
    jpeg.SetQuiet(bQuiet);
    // Decoded at the smallest DCT scale that still covers the fitted size, each row going straight
    // into the area reduction while it is fresh: the picture is never held at the decoded size.
    std::optional<AreaReducer> reducer;
    // load must call the first lambda before the second, because the second uses the reducer
    // without testing that it exists.
    const bool ok = load(
        jpeg,
        [&](const QSize& decoded, const QSize& fit) {
            AreaReducer::DstRow rows = rowsFor(fit);
            if (!rows)
                return false;
            reducer.emplace(decoded.width(), decoded.height(), fit.width(), fit.height(), std::move(rows));
            return reducer->valid();
        },
        [&](const uchar* row) { reducer->push(row); });
    // The second test catches a load that reports success without ever having announced its sizes.
    if (!ok || !reducer)
        return false;
    // push writes a destination row only when a later one begins, so the last row is still waiting
    // here.
    reducer->finish();
    return true;
}

short CDibImage::LoadFittedFromMemory(const QByteArray& bytes, int cxMax, int cyMax, bool bQuiet)
{
    if (cxMax <= 0 || cyMax <= 0) {
        cxMax = kMaxWidth;
        cyMax = kMaxHeight;
    }
    // A picture from memory has no file, so a path left by an earlier load must not stay with it.
    m_strPath.clear();
    if (bytes.size() < kMinImageFile) {
        // The loaders below clear the picture themselves; this early return does not reach them.
        Clear();
        report(bQuiet, kMsgTooSmall);
        return DIBERR_FAILED;
    }
    return bytes.startsWith("BM") ? loadBitmapBytes(bytes, cxMax, cyMax, bQuiet)
                                  : loadJpegBytes(bytes, cxMax, cyMax, bQuiet);
}

QImage CDibImage::LoadFittedImage(const QByteArray& bytes, const QSize& box, bool bQuiet)
{
    // isEmpty() is true when either side is zero or less, the same rule by which LoadFitted falls
    // back to the default box.
    const QSize fit = box.isEmpty() ? QSize(kMaxWidth, kMaxHeight) : box;
    // Input that is too short is left to LoadFittedFromMemory at the end, which reports it.
    if (bytes.size() >= kMinImageFile && !bytes.startsWith("BM")) {
        // A JPEG goes straight into top-down rows: no bitmap is turned over afterwards.
        QImage image;
        const bool ok = decodeFittedJpeg(bQuiet, [&](CJpegFile& jpeg, const CJpegFile::BeginRows& begin,
                                                     const CJpegFile::TakeRow& row) {
            return jpeg.LoadRowsFromMemory(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()),
                                           fit.width(), fit.height(), begin, row);
        }, [&](const QSize& fitted) -> AreaReducer::DstRow {
            try {
                image = QImage(fitted, QImage::Format_BGR888);
            } catch (const std::bad_alloc&) {
                image = QImage();
            }
            if (image.isNull())
                return {};
            // The lambda keeps only this pointer and the stride, so image must stay unassigned and
            // unshared until the decode is over.
            uchar* const top = image.bits();
            const qsizetype stride = image.bytesPerLine();
            return [top, stride](int y) { return top + qsizetype(y) * stride; };
        });
        // An image made before a decode failed may be only partly written, so it is dropped.
        return ok ? image : QImage();
    }
    CDibImage picture;
    return picture.LoadFittedFromMemory(bytes, fit.width(), fit.height(), bQuiet) == 0 ? picture.ToImage() : QImage();
}

// ---- drawing ----

void CDibImage::Draw(QPainter* painter, const QRect& dst, int nUnused, int xSrc, int ySrc, int cxSrc,
                     int cySrc) const
{
    StretchDraw(painter, nUnused, dst.left(), dst.top(), dst.width(), dst.height(), xSrc, ySrc, cxSrc,
                cySrc);
}

void CDibImage::StretchDraw(QPainter* painter, int, int x, int y, int cx, int cy, int xSrc, int ySrc,
                            int cxSrc, int cySrc) const
{
    const QImage view = bitsView();
    if (!painter || view.isNull())
        return;
    // A source extent of zero stands for the whole stored side. It also has to be replaced before
    // the divisions below.
    if (cxSrc == 0)
        cxSrc = m_nDibWidth;
    if (cySrc == 0)
        cySrc = m_nDibHeight;
    if (cx == 0 || cy == 0)
        return;
    // Map the bottom-up view onto the destination: view row ySrc lands on the destination's
    // bottom edge, row ySrc + cySrc on its top, as the bitmap's own rows are meant.
    const double sx = double(cx) / cxSrc;
    const double sy = double(cy) / cySrc;
    // With 100 x 50 source pixels drawn at 0, 0 in 200 x 100, sy is 2: view row 0 lands at 0 + 100
    // = 100, the bottom edge, and row 50 at 100 - 100 = 0, the top.
    const QTransform map(sx, 0, 0, -sy, x - xSrc * sx, y + cy + ySrc * sy);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Passing true combines the map with the painter's present transform, so a scale or offset set
    // by the caller still applies.
    painter->setTransform(map, true);
    const QRectF source(xSrc, ySrc, cxSrc, cySrc);
    // The same rectangle serves as target and source, because the transform alone does the scaling
    // and the turning over.
    painter->drawImage(source, view, source);
    painter->restore();
}

// ---- turning, capturing, thumbnails, copies ----

bool CDibImage::Rotate(short nCode)
{
    enum Turn { Clockwise, CounterClockwise, Half } turn;
    switch (nCode) {
    // The code counts clockwise quarter turns, negative ones the other way round, so -3 is the
    // same turn as 1. Any other value, 0 included, returns false and changes nothing.
    case 1: case -3: turn = Clockwise; break;
    case 3: case -1: turn = CounterClockwise; break;
    case 2: case -2: turn = Half; break;
    default: return false;
    }
    if (!m_bLoaded || m_hDib.isEmpty())
        return false;

    const int w = m_nDibWidth, h = m_nDibHeight;
    const int nw = turn == Half ? w : h;
    const int nh = turn == Half ? h : w;
    // The block keeps the size the program always gave turned pictures: rows rounded up to 8 pixels.
    const qsizetype imageSize = qsizetype((nw + 7) & ~7) * nh * 3;
    // old shares the block without copying it. allocate gives m_hDib a new block, so the source
    // pixels live on in old, and assigning it back undoes a failed allocation.
    QByteArray old = m_hDib;
    if (!allocate(nw, nh, imageSize)) {
        m_hDib = old;
        return false;
    }
    const uchar* src = reinterpret_cast<const uchar*>(old.constData()) + kHeaderSize;
    uchar* dst = bits();
    // Rows are still laid out at the normal stride, however large the block is. For 5 x 4 pixels
    // the block has 8 * 4 * 3 = 96 bytes, and the surplus after the last row stays zero.
    const int os = Stride(w), ns = Stride(nw);
    // Destination pixel (nx, ny), top-down, takes the source pixel (x, y), top-down.
    for (int ny = 0; ny < nh; ++ny) {
        uchar* d = dst + qsizetype(nh - 1 - ny) * ns;
        for (int nx = 0; nx < nw; ++nx, d += 3) {
            int sx, sy;
            switch (turn) {
            // Clockwise, the new top-left pixel (0, 0) comes from (0, h - 1), the old bottom-left.
            // Counter-clockwise it comes from (w - 1, 0), the old top-right.
            case Clockwise: sx = ny; sy = h - 1 - nx; break;
            case CounterClockwise: sx = w - 1 - ny; sy = nx; break;
            default: sx = w - 1 - nx; sy = h - 1 - ny; break;
            }
            // sy counts from the top, while the old block starts with the bottom row, hence h - 1
            // - sy.
            const uchar* s = src + qsizetype(h - 1 - sy) * os + sx * 3;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    setSizes(nw, nh);
    return true;
}

bool CDibImage::CreateFromDC(const QImage& src, const QRect& rect)
{
    Clear();
    if (src.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return false;
    QImage part;
    try {
        // copy() returns an image of the rectangle's full size even where it reaches outside src;
        // those pixels are filled in, not cut off. The block's size is therefore that of rect.
        part = src.copy(rect).convertToFormat(QImage::Format_BGR888);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (part.isNull())
        return false;
    const int w = part.width(), h = part.height(), stride = Stride(w);
    if (!allocate(w, h, qsizetype(stride) * h))
        return false;
    // Only the w * 3 pixel bytes of each row are copied, since QImage's rows may be padded
    // differently. The block's own padding is already zero from allocate.
    uchar* dst = bits();
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + qsizetype(h - 1 - y) * stride, part.constScanLine(y), size_t(w) * 3);
    setSizes(w, h);
    m_bLoaded = true;
    return true;
}

// pBits must have room for Stride(cx) * cy bytes. The picture is reduced into the fitted rectangle
// and the rest stays black. The reducer cannot enlarge: if the fitted rectangle is larger than the
// picture on either side, the result is false and the whole block is zero.
bool CDibImage::GetFittedBits(int cx, int cy, void* pBits) const
{
    if (!m_bLoaded || m_hDib.isEmpty() || cx <= 0 || cy <= 0 || !pBits)
        return false;
    const int stride = Stride(cx);
    auto* out = static_cast<uchar*>(pBits);
    std::memset(out, 0, size_t(stride) * size_t(cy));
    const QRect fit = fitInclusive(QSize(cx, cy), QSize(m_nDibWidth, m_nDibHeight));
    const int fw = std::max(1, fit.width()), fh = std::max(1, fit.height());
    const uchar* src = GetBits();
    // Row y of the fitted picture goes to block row cy - 1 - (top + y). With cy = 100 and a top of
    // 25, the picture's first row is block row 74.
    const int srcStride = Stride(m_nDibWidth), h = m_nDibHeight;
    // Both sides are bottom-up; rows are handed over top-down.
    return AreaReducer::run(
        m_nDibWidth, h, [&](int y) { return src + qsizetype(h - 1 - y) * srcStride; }, fw, fh,
        [&](int y) { return out + qsizetype(cy - 1 - (fit.top() + y)) * stride + fit.left() * 3; });
}

bool CDibImage::Copy(const CDibImage& src)
{
    // The pixels are copied before anything here changes, so running out of memory leaves this
    // picture as it was.
    QByteArray block;
    if (src.m_bLoaded && !src.m_hDib.isEmpty()) {
        try {
            block = QByteArray(src.m_hDib.constData(), src.m_hDib.size());   // a copy of its own
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // All of src's values are read before Clear, which makes copying a picture onto itself work.
    const bool loaded = src.m_bLoaded;
    const QString path = src.m_strPath;
    const int w = src.m_nWidth, h = src.m_nHeight, dw = src.m_nDibWidth, dh = src.m_nDibHeight;
    Clear();
    m_bLoaded = loaded;
    m_strPath = path;
    m_hDib = block;
    m_nWidth = w;
    m_nHeight = h;
    m_nDibWidth = dw;
    m_nDibHeight = dh;
    return true;
}

// ---- saving ----

bool CDibImage::SaveJpeg(const QString& pszPath, int, const std::function<int(int, int)>& callback) const
{
    // Progress is given as n out of 5, and the callback's answer is ignored, so it cannot stop the
    // save. Step 5 is reached only after a successful save.
    auto step = [&](int n) {
        if (callback)
            callback(n, 5);
    };
    step(0);
    if (!m_bLoaded || m_hDib.isEmpty())
        return false;
    step(1);
    step(4);
    QByteArray jpeg;
    bool ok = CJpegFile::Encode(GetBits(), m_nDibWidth, m_nDibHeight, Stride(m_nDibWidth), true, 75, &jpeg);
    if (ok) {
        // Written whole to a temporary file beside the target, then renamed over it.
        QSaveFile file(pszPath);
        // commit() runs only when every byte was written. Without it the temporary file is
        // discarded and a file already at pszPath keeps its contents.
        ok = file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
    }
    if (!ok) {
        report(false, kMsgStoreJpeg);
        return false;
    }
    step(5);
    return true;
}
