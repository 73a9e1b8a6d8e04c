#pragma once
// CDibImage holds one picture as a packed 24-bit device-independent bitmap: a 40-byte
// BITMAPINFOHEADER (24 bits, uncompressed, positive height) directly followed by bottom-up
// blue-green-red rows padded to 4 bytes, and 4 spare bytes. It reads BMP and JPEG files, reducing
// pictures larger than 1600 x 1200 while it reads them, draws itself stretched with a QPainter,
// turns by quarter turns, captures a rectangle of a QImage, renders fitted thumbnail rows, copies
// itself and writes itself as a JPEG file.
//
// Messages: loads called on the GUI thread show their message boxes through the prompt service;
// from any other thread, or when asked to be quiet, they only return the result code.
#include "model/picture/jpegfile.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QProgressBar;

class CDibImage {
public:
    // Results of Load.
    enum : short {
        DIBERR_FAILED = 2000,     // cannot be opened, read or decoded, or no memory
        DIBERR_READBACK = 2001    // the rendered picture cannot be read back
    };
    // The size every loaded picture is reduced to fit.
    static constexpr int kMaxWidth = 1600;
    static constexpr int kMaxHeight = 1200;
    static constexpr int kHeaderSize = 40;
    static constexpr int kSpareBytes = 4;

    CDibImage() = default;
    ~CDibImage() { Clear(); }
    CDibImage(const CDibImage&) = delete;              // Copy() makes deep copies
    CDibImage& operator=(const CDibImage&) = delete;

    // Reads a BMP (the file begins with "BM") or else a JPEG file, fitted into 1600 x 1200.
    // 0 on success, DIBERR_FAILED otherwise. pProgress is accepted for the callers' sake and left
    // untouched. bQuiet: no message box (printing, the slide show).
    short Load(const QString& pszPath, QProgressBar* pProgress = nullptr, bool bQuiet = false);
    // The same for a caller that needs only a small picture (a 160 x 120 thumbnail): the picture
    // is fitted into cxMax x cyMax while it is read, which lets JPEG files decode at down to 1/8
    // of their size. Both size pairs are then the fitted size. A box without area means
    // 1600 x 1200.
    short LoadFitted(const QString& pszPath, int cxMax, int cyMax, bool bQuiet = false);

    // The same for a picture held in memory (the bytes a record stores): a BMP when they begin
    // with "BM", else a JPEG. m_strPath becomes empty.
    short LoadFittedFromMemory(const QByteArray& bytes, int cxMax, int cyMax, bool bQuiet = false);
    // A picture held in memory, fitted into box while it is read as LoadFittedFromMemory fits it
    // (an empty box means 1600 x 1200), as a top-down picture (blue-green-red rows); null when it
    // cannot be read. A JPEG's rows go straight into the picture, with no bitmap in between.
    static QImage LoadFittedImage(const QByteArray& bytes, const QSize& box, bool bQuiet = true);

    // The steps of Load. IsBitmapFile shows its own messages (unless quiet) and answers false for
    // a file it cannot read, which then goes on to the JPEG decoder.
    bool IsBitmapFile(const QString& pszPath, bool bQuiet = false) const;
    short LoadBitmap(const QString& pszPath, QProgressBar* pProgress = nullptr, bool bQuiet = false);
    short LoadJpeg(const QString& pszPath, QProgressBar* pProgress = nullptr, bool bQuiet = false);

    // Frees the picture; the flag and all four sizes become 0. The path stays.
    void Clear();

    // StretchDraw into dst (its left, top, width and height) from the source rectangle.
    void Draw(QPainter* painter, const QRect& dst, int nUnused = 0, int xSrc = 0, int ySrc = 0,
              int cxSrc = 0, int cySrc = 0) const;
    // Stretches the source rectangle onto (x, y, cx, cy) without smoothing. Nothing without a
    // picture; a source width or height of 0 means the bitmap's real width or height. Source
    // coordinates are bottom-up (ySrc counts from the bitmap's bottom row), as the bitmap's own;
    // a negative cx or cy mirrors, so y-up callers pass a negative height.
    void StretchDraw(QPainter* painter, int nUnused, int x, int y, int cx, int cy, int xSrc, int ySrc,
                     int cxSrc, int cySrc) const;

    // Turns by quarter turns: 1 or -3 clockwise, 3 or -1 counter-clockwise, 2 or -2 a half turn.
    // False, with nothing changed, for 0, any other code, no picture or no memory.
    bool Rotate(short nCode);

    // The picture becomes a copy of rect of src (callers render into a QImage first). Parts of
    // rect outside src are black. False for an empty rectangle or src; the picture is then empty.
    bool CreateFromDC(const QImage& src, const QRect& rect);

    // Renders the whole picture fitted (FitRect) and centred on black into cx x cy 24-bit
    // bottom-up rows at pBits, which must hold Stride(cx) * cy bytes (57600 for 160 x 120).
    bool GetFittedBits(int cx, int cy, void* pBits) const;

    // Fits a cx x cy size into bounds' size, never enlarging, centred in a box at the origin;
    // right and bottom inclusive (FitRectKeepAspect).
    static void FitRect(const QRect& bounds, short cx, short cy, QRect* pOut);
    // The fitted size alone, for sizes of any magnitude.
    static QSize FitSize(const QSize& size, const QSize& box);

    // Deep copy: this object takes src's flag, path, bitmap and sizes. False (this object
    // unchanged) when memory cannot be had.
    bool Copy(const CDibImage& src);

    // Writes the picture at its real size as a YCbCr JPEG, 2 x 2 chroma subsampling, quality 75
    // (nQuality is not used), replacing pszPath only once the whole file is written. The callback
    // (may be empty) hears steps 0, 1, 4 and 5 of 5.
    bool SaveJpeg(const QString& pszPath, int nQuality = 75,
                  const std::function<int(int nStep, int nTotal)>& callback = {}) const;

    // Access for the callers.
    bool IsLoaded() const { return m_bLoaded; }
    QSize GetSize() const { return QSize(m_nWidth, m_nHeight); }          // display size
    QSize GetDibSize() const { return QSize(m_nDibWidth, m_nDibHeight); } // bitmap's real size
    // The whole block: header, rows, spare bytes. Empty without a picture.
    const QByteArray& GetBlock() const { return m_hDib; }
    const uchar* GetBits() const;            // the rows behind the header; nullptr without picture
    // A top-down copy of the picture (for pixmaps, or to hand across threads).
    QImage ToImage() const;

    static int Stride(int width) { return (width * 3 + 3) & ~3; }

    bool m_bLoaded = false;
    QString m_strPath;
    QByteArray m_hDib;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nDibWidth = 0;
    int m_nDibHeight = 0;

private:
    short loadBitmap(const QString& path, int cxMax, int cyMax, bool bQuiet);
    short loadJpeg(const QString& path, int cxMax, int cyMax, bool bQuiet);
    short loadBitmapBytes(QByteArray bytes, int cxMax, int cyMax, bool bQuiet);
    short loadJpegBytes(const QByteArray& bytes, int cxMax, int cyMax, bool bQuiet);
    // The decoder run that hands rows to begin and row (from a file or from memory).
    using JpegRowSource = std::function<bool(CJpegFile&, const CJpegFile::BeginRows&, const CJpegFile::TakeRow&)>;
    short decodeJpeg(bool bQuiet, const JpegRowSource& load);
    // Runs load with its rows reduced into the rows rowsFor gives for the fitted size (an empty
    // function refuses the decode).
    static bool decodeFittedJpeg(bool bQuiet, const JpegRowSource& load,
                                 const std::function<std::function<uchar*(int)>(const QSize& fitted)>& rowsFor);
    bool allocate(int width, int height, qsizetype imageSize);
    // The same for a 24-bit picture whose caller writes every row's pixels: only the header, the
    // rows' padding and the spare bytes are cleared, not the whole picture first.
    bool allocateRows(int width, int height);
    void setSizes(int width, int height);
    uchar* bits();
    QImage bitsView() const;
};
