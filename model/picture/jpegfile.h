#pragma once
// One JPEG picture decoded through libjpeg-turbo into top-down blue-green-red rows (each padded to
// a multiple of 4 bytes), and the JPEG writer that CDibImage saves with. This is the only place
// that talks to libjpeg: its fatal errors come back as a false result and a text, never as an
// abort or a jump through C++ frames.
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

class QPainter;

class CJpegFile {
public:
    CJpegFile() = default;
    CJpegFile(const CJpegFile&) = delete;
    CJpegFile& operator=(const CJpegFile&) = delete;

    // Decodes the whole picture at its own size.
    bool Load(const QString& pszPath);
    // Decodes for a picture that the caller reduces into cxMax x cyMax: libjpeg's scaled decoding
    // at the smallest factor n/8 whose size still reaches the fitted size (FitRect), so that no more
    // pixels are decoded than needed; at full size when that factor would reduce nothing. The
    // decoded size is then at least GetFittedSize().
    bool Load(const QString& pszPath, int cxMax, int cyMax);
    // Decodes JPEG bytes held in memory (same rules as Load).
    bool LoadFromMemory(const uchar* data, size_t size, int cxMax = 0, int cyMax = 0);

    // Decodes as Load(path, cxMax, cyMax) does, but hands the rows over as they are made instead of
    // keeping them: begin hears the decoded size and the fitted size first (false stops the
    // decode), then row hears each decoded row, top-down, blue-green-red, 3 bytes a pixel. Nothing
    // is kept for MakeDib or Draw. False when the file cannot be read or decoded.
    using BeginRows = std::function<bool(const QSize& decoded, const QSize& fitted)>;
    using TakeRow = std::function<void(const uchar* row)>;
    bool LoadRows(const QString& pszPath, int cxMax, int cyMax, const BeginRows& begin, const TakeRow& row);
    // The same for JPEG bytes held in memory.
    bool LoadRowsFromMemory(const uchar* data, size_t size, int cxMax, int cyMax, const BeginRows& begin,
                            const TakeRow& row);

    // Prepares the rows for Draw. False when nothing is decoded.
    bool MakeDib();
    // Stretches the whole decoded picture to (0, 0, rect.right(), rect.bottom()) without smoothing.
    void Draw(QPainter* painter, const QRect& rect) const;

    QSize GetSize() const { return QSize(m_nWidth, m_nHeight); }   // decoded size
    const uchar* GetRows() const { return m_pRows.get(); }
    int GetStride() const { return Stride(m_nWidth, m_nChannels); }
    int GetChannels() const { return m_nChannels; }
    QSize GetImageSize() const { return m_sizeImage; }     // the picture's size in the file
    QSize GetFittedSize() const { return m_sizeFitted; }   // the image size fitted into the box
    QString GetError() const { return m_strError; }        // libjpeg's text for the last failure

    // Quiet: no message box at all (printing, slide show). Messages are never shown off the GUI
    // thread either way.
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }

    // Bytes per row of width pixels of channels bytes, padded to a multiple of 4.
    static int Stride(int width, int channels) { return (width * channels + 3) & ~3; }

    // Encodes width x height blue-green-red pixels (row r at bits + r * stride, the picture's
    // bottom row first when bottomUp) as a baseline YCbCr JPEG with 2 x 2 chroma subsampling at
    // the given quality into *out. False with the library's text in *error on failure.
    static bool Encode(const uchar* bits, int width, int height, int stride, bool bottomUp,
                       int quality, QByteArray* out, QString* error = nullptr);

    // Shows a message box (exclamation, OK) unless quiet or called off the GUI thread, where the
    // caller's result code is the only report.
    static void ShowMessage(bool bQuiet, const QString& text, const QString& caption);

private:
    bool decode(const uchar* data, size_t size, int cxMax, int cyMax, const BeginRows* begin = nullptr,
                const TakeRow* row = nullptr);
    bool readFile(const QString& path, QByteArray* bytes);
    void reset();

    std::unique_ptr<uchar[]> m_pRows;   // decoded rows, top-down, m_nChannels bytes per pixel
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nChannels = 0;
    QSize m_sizeImage;
    QSize m_sizeFitted;
    QImage m_dib;                    // view of m_pRows for Draw, made by MakeDib
    QString m_strError;
    bool m_bQuiet = false;
};
