#include "model/record/dpxfile.h"

#include "model/picture/dibimage.h"
#include "model/text/drawhelpers.h"
#include "model/fileops/fileops.h"
#include "model/fileops/recordfileio.h"
#include "model/record/recordheader.h"
#include "model/picture/thumbnailrows.h"
#include "model/fileops/albumnames.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

enum { IDS_ITEM_FONT_FACE = 1030 };

constexpr quint16 kFirstInfoItem = 51;
constexpr quint16 kLastInfoItem = 70;
constexpr quint16 kRotationRecord = 99;

// A work file in the temporary folder with a name of its own. Only the extension of the stored
// picture name is kept (letters and digits), so that picture loaders can tell the format, and the
// name itself never reaches the path.
QString newWorkFile(const QString& pictureName, const QString& prefix) {
    QString ext = QFileInfo(pictureName).suffix();
    ext.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    ext.truncate(8);
    QTemporaryFile tmp(FileUtil::tempFolder() + u'/' + prefix + QStringLiteral("XXXXXX") +
                       (ext.isEmpty() ? QString() : u'.' + ext));
    tmp.setAutoRemove(false);
    if (!tmp.open()) return QString();
    return tmp.fileName();
}

// Reads the record at the start of file and leaves file at the first byte of the stored picture.
void readRecordFrom(CDpxFile* self, QIODevice& file) {
    const qint64 start = file.pos();
    qint64 used = 0;
    {
        Archive ar(&file, Archive::Load);
        ar.setAllowedClasses({&CStroke::classInfo});
        self->Serialize(ar);
        used = ar.bytesUsed();
    }
    // The archive may have read ahead: the picture starts where the record ended.
    if (!file.seek(start + used)) throw ArchiveException(ArchiveException::ReadFailed, file.errorString());
}

} // namespace

CDpxFile::CDpxFile() : m_thumbnail(kThumbBytes, '\0') {}

CDpxFile::~CDpxFile() { deleteStrokes(); }

void CDpxFile::deleteStrokes() {
    qDeleteAll(m_pageStrokes);
    m_pageStrokes.clear();
    qDeleteAll(m_cardStrokes);
    m_cardStrokes.clear();
}

void CDpxFile::Serialize(Archive& ar) {
    SerializeRecordHeader(ar, *this);
    if (ar.IsStoring()) {
        QByteArray thumb = m_thumbnail;
        thumb.resize(kThumbBytes, '\0');
        ar.Write(thumb.constData(), kThumbBytes);
        for (const QString& s : m_strReserve) ar << s;
        ar.WriteList(m_pageStrokes);
        ar.WriteList(m_cardStrokes);
    } else {
        m_thumbnail = ar.ReadBytes(kThumbBytes);
        for (QString& s : m_strReserve) ar >> s;
        deleteStrokes();
        m_pageStrokes = ar.ReadList<CStroke>();
        m_cardStrokes = ar.ReadList<CStroke>();
    }
}

bool CDpxFile::readRecord(QIODevice& file) {
    try {
        readRecordFrom(this, file);
        return true;
    } catch (const ArchiveException&) {
        return false;
    }
}

// Writes the record followed by every byte of picturePath to target, through a temporary file and a
// rename: target keeps its old contents unless the whole new file was written. An empty or short
// picture fails. With replacement given, the rename is left to the caller: *replacement is the
// temporary file, written and on the disk (empty on failure).
bool CDpxFile::writeRecordAndPicture(const QString& target, const QString& picturePath, QString* replacement) {
    if (replacement) replacement->clear();
    QFile picture(picturePath);
    if (!picture.open(QIODevice::ReadOnly) || picture.size() <= 0) return false;
    const auto write = [&](QIODevice& out) {
        try {
            Archive ar(&out, Archive::Store);
            Serialize(ar);
            ar.Flush();
        } catch (const ArchiveException&) {
            return false;
        }
        return RecordFileIO::copyRest(picture, out);
    };
    if (!replacement) return FileOps::WriteWhole(target, write);
    *replacement = FileOps::WriteAhead(target, write);
    return !replacement->isEmpty();
}

bool CDpxFile::Create(const QString& itemPath, const QString& sourcePath) {
    return create(itemPath, sourcePath, nullptr);
}

bool CDpxFile::Prepare(const QString& itemPath, const QString& sourcePath, QString* replacement) {
    return create(itemPath, sourcePath, replacement);
}

bool CDpxFile::create(const QString& itemPath, const QString& sourcePath, QString* replacement) {
    if (replacement) replacement->clear();
    m_strItemPath = itemPath;
    const QFileInfo source(sourcePath);
    InitTextItems();
    const QString name = source.fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    QString ext = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    ext.remove(u'.');

    QString photo;
    bool photoIsTemporary = false;
    if (QString::compare(u'.' + ext, QLatin1String(".DPD"), Qt::CaseInsensitive) == 0) {
        if (!ImportDpd(sourcePath, &photo)) return false;
        photoIsTemporary = true;
    } else {
        m_strFileType = ext;
        // The record keeps the picture's name in CP932: as the album keeps names from the disk.
        m_strPictureName = AlbumNames::FromDisk(source.fileName());
        photo = sourcePath;
        if (source.exists()) {
            const QDateTime written = FileUtil::lastWriteTime(sourcePath);
            const quint64 ft = FileUtil::toFileTime(written);
            m_dwFileTimeLow = quint32(ft);
            m_dwFileTimeHigh = quint32(ft >> 32);
            const QDate d = written.date();
            SetTextItem(55, QStringLiteral("%1.%2.%3").arg(d.year()).arg(d.month()).arg(d.day()));
            m_dwFileSize = quint32(source.size());
        }
    }
    // The picture is read straight from its file (no work copy is needed: nothing here changes it).
    if (!photoIsTemporary && m_preparedThumbnail.size() == ThumbnailRows::kBytes) takeThumbnail(m_preparedThumbnail);
    else MakeThumbnail(photo);
    m_preparedThumbnail.clear();
    const bool ok = writeRecordAndPicture(itemPath, photo, replacement);
    if (photoIsTemporary) QFile::remove(photo);
    return ok;
}

bool CDpxFile::DrawThumbnail(QPainter* painter, int x, int y, int cx, int cy) {
    TiledStretchDIBits(painter, x, y, cx, cy, 0, 0, kThumbWidth, kThumbHeight, GetThumbnailImage(),
                       cy < 0 ? StretchMapping::YUp : StretchMapping::DeviceYDown);
    return true;
}

bool CDpxFile::Open(const QString& itemPath) {
    // Opening again (the views do, to write their drawings back) replaces the work copy: the
    // earlier one would otherwise stay behind in the temporary folder under its unique name.
    if (!m_strWorkFile.isEmpty()) {
        QFile::remove(m_strWorkFile);
        m_strWorkFile.clear();
    }
    FileUtil::clearReadOnly(itemPath);
    QFile file(itemPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_strItemPath = itemPath;
    if (!readRecord(file)) return false;

    const QString work = newWorkFile(m_strPictureName, QStringLiteral("Dpx"));
    if (work.isEmpty()) return false;
    QFile out(work);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !RecordFileIO::copyRest(file, out)) {
        out.close();
        QFile::remove(work);
        return false;
    }
    m_strWorkFile = work;
    if (!findItem(kFirstInfoItem)) InitTextItems();
    return true;
}

void CDpxFile::Close() {
    if (!m_strWorkFile.isEmpty()) QFile::remove(m_strWorkFile);
    m_strWorkFile.clear();
    deleteStrokes();
}

bool CDpxFile::Save() {
    if (m_strWorkFile.isEmpty() || m_strItemPath.isEmpty()) return false;
    return writeRecordAndPicture(m_strItemPath, m_strWorkFile);
}

bool CDpxFile::Load(const QString& itemPath) {
    FileUtil::clearReadOnly(itemPath);
    QString work;
    {
        QFile file(itemPath);
        if (!file.open(QIODevice::ReadOnly)) return false;
        m_strItemPath = itemPath;
        readRecordFrom(this, file);  // archive errors reach the caller
        if (m_wRefresh[0] == 0 && m_wRefresh[1] == 0) return true;

        // The record asks for a new thumbnail: rebuild it from the stored picture and write the
        // whole file again (never in place: the record's length may change).
        work = newWorkFile(m_strPictureName, QStringLiteral("Dpx"));
        if (work.isEmpty()) return false;
        QFile out(work);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !RecordFileIO::copyRest(file, out)) {
            out.close();
            QFile::remove(work);
            return false;
        }
    }
    MakeThumbnail(work);
    m_wRefresh[0] = m_wRefresh[1] = 0;
    // The record has been read, which is what Load reports. When the rewrite fails the file stays
    // exactly as it was (marks included), so the next Load tries again.
    writeRecordAndPicture(itemPath, work);
    QFile::remove(work);
    return true;
}

bool CDpxFile::RebuildThumbnails() {
    if (m_strWorkFile.isEmpty()) return false;
    if (!MakeThumbnail(m_strWorkFile)) return false;
    return Save();
}

void CDpxFile::SetFileTime(quint32 low, quint32 high) {
    m_dwFileTimeLow = low;
    m_dwFileTimeHigh = high;
}

bool CDpxFile::ExportOriginal(const QString& dpxPath, const QString& target) {
    FileUtil::clearReadOnly(dpxPath);
    QFile file(dpxPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_strItemPath = dpxPath;
    readRecordFrom(this, file);  // archive errors reach the caller
    return FileOps::WriteWhole(target, [&file](QIODevice& out) { return RecordFileIO::copyRest(file, out); });
}

bool CDpxFile::ReadRecordOnly(const QString& itemPath) {
    QFile file(itemPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_strItemPath = itemPath;
    return readRecord(file);
}

bool CDpxFile::ReadRecordAndPicture(const QString& itemPath, QByteArray* picture) {
    QFile file(itemPath);
    if (!picture || !file.open(QIODevice::ReadOnly)) return false;
    m_strItemPath = itemPath;
    if (!readRecord(file)) return false;
    const qint64 length = file.size() - file.pos();
    if (length <= 0) return false;
    try {
        *picture = file.read(length);
    } catch (const std::bad_alloc&) {
        *picture = QByteArray();
    }
    return picture->size() == length;
}

qint64 CDpxFile::StoredPictureLength(const QString& itemPath) {
    CDpxFile record;
    QFile file(itemPath);
    if (!file.open(QIODevice::ReadOnly) || !record.readRecord(file)) return -1;
    return file.size() - file.pos();
}

CStroke* CDpxFile::findItem(quint16 type) const {
    for (CStroke* s : m_pageStrokes)
        if (s->m_wType == type) return s;
    return nullptr;
}

bool CDpxFile::GetTextItem(quint16 type, QString* text) const {
    const CStroke* s = findItem(type);
    if (!s) return false;
    if (text) *text = s->m_strText;
    return true;
}

bool CDpxFile::GetTextItemEx(quint16 type, QString* text, bool label) const {
    const CStroke* s = findItem(type);
    if (!s) return false;
    if (text) *text = s->GetDescription(label);
    return true;
}

bool CDpxFile::SetTextItem(quint16 type, const QString& text) {
    if (CStroke* s = findItem(type)) {
        s->m_strText = text;
        return true;
    }
    AddTextItem(type, text);
    return false;
}

void CDpxFile::AddTextItem(quint16 type, const QString& text) {
    auto* s = new CStroke;
    s->m_rect = StrokeRect{0, 0, 150, 150};
    s->m_crLine = 0;
    s->m_crFill = 0;
    s->m_wLineStyle = 1;
    s->m_wType = type;
    s->m_strText = text;
    LOGFONT lf;  // every other field 0
    lf.lfHeight = 100;
    lf.lfCharSet = LOGFONT::kShiftJisCharset;
    lf.setFaceName(Strings::get(IDS_ITEM_FONT_FACE));
    s->SetLogFont(lf);
    m_pageStrokes.append(s);
}

void CDpxFile::InitTextItems() {
    for (quint16 t = kFirstInfoItem; t <= kLastInfoItem; ++t)
        if (!findItem(t)) AddTextItem(t, QString());
}

int CDpxFile::GetRotation() const {
    const CStroke* s = findItem(kRotationRecord);
    return s ? qint16(s->m_wLineStyle) : 0;
}

void CDpxFile::takeThumbnail(const QByteArray& rows) {
    m_dwThumbMark = 99;
    m_dwThumbReserved = 0;
    m_wRefresh[0] = m_wRefresh[1] = 0;
    m_thumbnail = rows;
    m_thumbnail.resize(kThumbBytes, '\0');
}

QImage CDpxFile::GetThumbnailImage() const { return ThumbnailRows::ToImage(m_thumbnail); }

bool CDpxFile::MakeThumbnail(const QString& imagePath) {
    WaitCursor wait;
    QByteArray rows;
    ThumbnailRows::Render(imagePath, &rows, false);
    takeThumbnail(rows);
    // A picture that cannot be read still gives a thumbnail ("Unknown Format"): that is a result,
    // not a failure.
    return true;
}

