// Making a new .dpd record: from a picture file, or from a .dpx record whose album-page and card
// drawings become reference figures 1 and 2.
#include "model/record/dpdfile.h"

#include "model/picture/dibimage.h"
#include "model/picture/drawimagefile.h"
#include "model/record/dpxfile.h"
#include "model/picture/figurerender.h"
#include "model/fileops/recordfileio.h"
#include "model/fileops/albumnames.h"

#include "drawing/stroke.h"
#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "framework/paintmap.h"
#include "framework/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

// The album cell of the default page layout (layout 2), used until the printing side installs the
// source of the current layout's cell.
constexpr QSize kDefaultPageDrawingSize(6630, 3315);

CDpdFile::PageDrawingSizeSource& pageDrawingSizeSource() {
    static CDpdFile::PageDrawingSizeSource source;
    return source;
}

// The largest side a picture is decoded at when it is re-encoded for the record: its own size, not
// the 1600 x 1200 display reduction, so that the delivered photo keeps its resolution.
constexpr int kFullSize = 32767;

// Stored date pieces are kept within 29 bytes (code page 932), as the record's readers expect.
constexpr int kDatePieceBytes = 29;

QString boundedPiece(const QString& piece) {
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < piece.size();) {
        const qsizetype len = (piece.at(i).isHighSurrogate() && i + 1 < piece.size()) ? 2 : 1;
        const QString ch = piece.mid(i, len);
        const int n = Cp932::byteLength(ch);
        if (bytes + n > kDatePieceBytes) break;
        out += ch;
        bytes += n;
        i += len;
    }
    return out;
}

bool hasJpegExtension(const QString& path) {
    const QString ext = QFileInfo(path).suffix();
    return ext.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

// The status-bar progress bar for the length of one import, when the main window offers one.
class StatusProgress {
public:
    StatusProgress() : m_host(StatusProgressHost::instance()) {
        if (m_host) m_bar = m_host->beginProgress();
    }
    ~StatusProgress() {
        if (m_host && m_bar) m_host->endProgress(m_bar);
    }
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;
    QProgressBar* bar() const { return m_bar; }

private:
    StatusProgressHost* m_host;
    QProgressBar* m_bar = nullptr;
};

} // namespace

void CDpdFile::SetPageDrawingSizeSource(PageDrawingSizeSource source) {
    pageDrawingSizeSource() = std::move(source);
}

bool CDpdFile::HasPageDrawingSizeSource() { return bool(pageDrawingSizeSource()); }

QSize CDpdFile::PageDrawingSize() {
    const PageDrawingSizeSource& source = pageDrawingSizeSource();
    const QSize size = source ? source() : kDefaultPageDrawingSize;
    return size.isValid() && !size.isEmpty() ? size : kDefaultPageDrawingSize;
}

bool CDpdFile::saveJpegWithProgress(const CDibImage& picture, const QString& path, QProgressBar* bar) {
    // The progress globals are shared: whatever they held before this save, they hold again after.
    QProgressBar* const previousCtrl = g_pJpegProgressCtrl;
    const int previousPercent = g_nJpegProgressPercent;
    g_nJpegProgressPercent = 0;
    g_pJpegProgressCtrl = bar;
    const bool saved = picture.SaveJpeg(path, 75, &CDpdFile::JpegSaveProgress);
    g_pJpegProgressCtrl = previousCtrl;
    g_nJpegProgressPercent = previousPercent;
    return saved;
}

bool CDpdFile::Create(const QString& itemPath, const QString& sourcePath) {
    m_strItemPath = itemPath;
    // A new record of this program's version, whatever this object read before.
    m_nLoadedVersion = 0;
    m_bPicturesMissing = false;
    const QFileInfo source(sourcePath);
    m_strPictureName[0] = AlbumNames::FromDisk(source.fileName());
    const QString name = source.fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    QString ext = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    ext.remove(u'.');
    const bool fromDpx = ext.compare(QLatin1String("dpx"), Qt::CaseInsensitive) == 0;

    if (!(fromDpx ? ImportDpx(sourcePath) : ImportImage(sourcePath, 0))) {
        deleteWorkFiles();
        deleteStrokes();
        return false;
    }
    if (!fromDpx && source.exists()) stampFromSource(sourcePath);
    m_strFileType = QStringLiteral("jpg");

    // Every picture must be there before the target is touched: the old record stays whole
    // otherwise (the write goes through a temporary file either way).
    QList<QPair<QString, qint64>> files;
    bool ok = true;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_dwImageSize[slot] = 0;
        if (m_strImageFile[slot].isEmpty()) continue;
        const QFileInfo info(m_strImageFile[slot]);
        if (info.size() <= 0 || info.size() > qint64(0xFFFFFFFFu)) {
            ok = false;
            break;
        }
        m_dwImageSize[slot] = quint32(info.size());
        files.append({m_strImageFile[slot], info.size()});
    }
    ok = ok && writeRecordAndFiles(files);
    deleteWorkFiles();
    return ok;
}

void CDpdFile::stampFromSource(const QString& path) {
    const QDateTime written = FileUtil::lastWriteTime(path);
    const quint64 ft = FileUtil::toFileTime(written);
    m_dwFileTimeLow = quint32(ft);
    m_dwFileTimeHigh = quint32(ft >> 32);
    const QDate d = written.date();
    m_strAttr[13] = QString::asprintf("%04d", d.year());
    m_strAttr[14] = QString::asprintf("%02d", d.month());
    m_strAttr[15] = QString::asprintf("%02d", d.day());
}

bool CDpdFile::NewFromPicture(const QString& itemPath, const QString& jpegPath) {
    Close();
    resetFields();
    m_strItemPath = itemPath;
    m_nPicturesOffset = -1;
    m_bPicturesMissing = true;  // until the picture is known to be readable
    const QFileInfo source(jpegPath);
    if (!source.isFile() || source.size() <= 0 || source.size() > qint64(0xFFFFFFFFu)) return false;
    CDibImage picture;
    if (picture.LoadFitted(jpegPath, 160, 120) != 0) return false;
    picture.GetFittedBits(160, 120, m_thumbnail[0].data());
    m_dwThumbMark = 99;
    m_strPictureName[0] = AlbumNames::FromDisk(source.fileName());
    stampFromSource(jpegPath);
    m_strFileType = QStringLiteral("jpg");
    deriveTypeTexts();
    m_dwImageSize[0] = quint32(source.size());
    UsePictureFile(0, jpegPath);
    m_bPicturesMissing = false;
    return true;
}

bool CDpdFile::ImportImage(const QString& pszSource, short nRotate) {
    WaitCursor wait;
    StatusProgress progress;

    // A JPEG stored unchanged needs only its thumbnail; anything re-encoded is decoded whole.
    const bool copyUnchanged = nRotate == 0 && hasJpegExtension(pszSource);
    CDibImage picture;
    const short loaded = copyUnchanged ? picture.LoadFitted(pszSource, 160, 120)
                                       : picture.LoadFitted(pszSource, kFullSize, kFullSize);
    if (loaded != 0) return false;
    if (nRotate != 0) picture.Rotate(nRotate);
    m_thumbnail[0].resize(kThumbBytes, '\0');
    m_thumbnail[0].fill('\0');
    picture.GetFittedBits(160, 120, m_thumbnail[0].data());
    // The thumbnail was built here: the marks say so, as they do for .dpx records.
    m_dwThumbMark = 99;
    m_dwThumbReserved = 0;
    m_wRefresh[0] = m_wRefresh[1] = 0;

    const QString work = FileUtil::createTempFile(QStringLiteral("Ddd"));
    if (work.isEmpty()) return false;
    m_strImageFile[0] = work;
    const bool ok = copyUnchanged ? RecordFileIO::copyFileSafely(pszSource, work)
                                  : saveJpegWithProgress(picture, work, progress.bar());
    if (!ok) {
        QFile::remove(work);
        m_strImageFile[0].clear();
    }
    return ok;
}

bool CDpdFile::renderFigure(const QList<CStroke*>& strokes, const QSize& drawingSize, int slot, QProgressBar* bar) {
    // Stored drawing sizes are converted at the fixed screen resolution.
    const QSize pixels(ThousandthsToScreenPixels(drawingSize.width()), ThousandthsToScreenPixels(drawingSize.height()));
    if (pixels.isEmpty()) return false;
    QList<CStroke*> copies;
    for (const CStroke* s : strokes) {
        if (!IsFigureShape(s)) continue;
        auto* copy = new CStroke;
        copy->Copy(*s);
        copies.append(copy);
    }
    if (copies.isEmpty()) return false;
    const QImage canvas = RenderFigureImage(strokes, pixels);

    CDibImage figure;
    const QString work = FileUtil::createTempFile(QStringLiteral("Ddd"));
    if (work.isEmpty() || !figure.CreateFromDC(canvas, QRect(QPoint(0, 0), pixels)) ||
        !saveJpegWithProgress(figure, work, bar)) {
        if (!work.isEmpty()) QFile::remove(work);
        qDeleteAll(copies);
        return false;
    }
    m_thumbnail[slot].resize(kThumbBytes, '\0');
    m_thumbnail[slot].fill('\0');
    figure.GetFittedBits(160, 120, m_thumbnail[slot].data());
    m_strImageFile[slot] = work;
    m_figureSize[slot - 1] = pixels;
    m_figureStrokes[slot - 1].append(copies);
    return true;
}

bool CDpdFile::ImportDpx(const QString& pszDpx) {
    CDpxFile dpx;
    if (!dpx.Open(pszDpx)) {
        dpx.Close();
        return false;
    }
    if (!ImportImage(dpx.GetImageFileName(), short(dpx.GetRotation()))) {
        dpx.Close();
        return false;
    }

    {
        WaitCursor wait;
        StatusProgress progress;
        const QList<CStroke*>* lists[2] = {&dpx.m_pageStrokes, &dpx.m_cardStrokes};
        const QSize sizes[2] = {PageDrawingSize(), QSize(kCardDrawingWidth, kCardDrawingHeight)};
        int slot = 1;
        for (int i = 0; i < 2; ++i)
            if (renderFigure(*lists[i], sizes[i], slot, progress.bar())) ++slot;
    }

    m_strPictureName[0] = dpx.m_strPictureName;
    m_dwFileTimeLow = dpx.m_dwFileTimeLow;
    m_dwFileTimeHigh = dpx.m_dwFileTimeHigh;
    m_strFileType = dpx.m_strFileType;
    deriveTypeTexts();
    m_dwThumbMark = dpx.m_dwThumbMark;
    m_dwThumbReserved = dpx.m_dwThumbReserved;
    m_wRefresh[0] = dpx.m_wRefresh[0];
    m_wRefresh[1] = dpx.m_wRefresh[1];

    static const struct {
        quint16 item;
        int attr;
    } kItems[] = {{53, 16}, {54, 17}, {56, 3}, {57, 4}, {58, 5}, {59, 6}, {60, 7}, {61, 11}, {62, 12}, {63, 24}};
    QString text;
    for (const auto& m : kItems)
        if (dpx.GetTextItemEx(m.item, &text, false)) m_strAttr[m.attr] = text;
    if (dpx.GetTextItemEx(STROKE_INFO_DATE, &text, false)) {
        // "2010.4.1": year, month and day; pieces beyond the third are ignored.
        const QStringList pieces = text.split(u'.');
        for (int k = 0; k < 3 && k < pieces.size(); ++k) m_strAttr[13 + k] = boundedPiece(pieces[k]);
    }
    m_strAttr[25] = dpx.m_strReserve[3];
    dpx.Close();
    return true;
}
