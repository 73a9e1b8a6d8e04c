#include "model/record/photosmallfile.h"

#include "model/text/drawhelpers.h"
#include "model/record/recordheader.h"
#include "model/picture/thumbnailrows.h"

#include "framework/archive.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <QDateTime>

namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr quint64 kUnixEpochAsFileTime = 116444736000000000ull;

// A cache file holds short strings only; anything longer is damage.
ArchiveLimits cacheLimits() {
    ArchiveLimits limits;
    limits.maxStringBytes = 4096;
    limits.maxCount = 0;
    return limits;
}

} // namespace

CPhotoSmallFile::CPhotoSmallFile() : m_thumbnail(kThumbBytes, '\0') {}

void CPhotoSmallFile::Serialize(Archive& ar) {
    SerializeRecordHeader(ar, *this);
    if (ar.IsStoring()) {
        QByteArray thumb = m_thumbnail;
        thumb.resize(kThumbBytes, '\0');
        ar.Write(thumb.constData(), kThumbBytes);
    } else {
        m_thumbnail = ar.ReadBytes(kThumbBytes);
    }
}

bool CPhotoSmallFile::MakeThumbnail(const QString& picturePath, bool) {
    ThumbnailRows::Render(picturePath, &m_thumbnail, true);
    m_dwThumbMark = 99;
    m_dwThumbReserved = 0;
    m_wRefresh[0] = m_wRefresh[1] = 0;
    return true;
}

bool CPhotoSmallFile::CreateFromImage(const QString& cachePath, const QString& picturePath) {
    m_strCachePath = cachePath;
    const QFileInfo picture(picturePath);
    m_strPictureName = picture.fileName();
    if (picture.exists()) {
        // The file system's time as it is: UTC, not converted to local time.
        const qint64 ms = picture.lastModified().toMSecsSinceEpoch();
        const quint64 ft = kUnixEpochAsFileTime + quint64(ms) * 10000u;
        m_dwFileTimeLow = quint32(ft);
        m_dwFileTimeHigh = quint32(ft >> 32);
        m_dwFileSize = quint32(quint64(picture.size()));
    }
    m_strFileType = picture.suffix().remove(u'.').toUpper();
    MakeThumbnail(picturePath, false);
    // Written under a temporary name beside the target and renamed over it, so that no half-written
    // file ever bears the name. Not flushed to the disk: a cache file lives only as long as its
    // browser, and what a process that ended left behind is removed when the next browser opens.
    QTemporaryFile tmp(cachePath + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) return false;
    try {
        Archive ar(&tmp, Archive::Store, cacheLimits());
        Serialize(ar);
        ar.Flush();
    } catch (const ArchiveException&) {
        return false;   // e.g. a name that code page 932 cannot hold
    }
    if (!tmp.flush() || tmp.error() != QFileDevice::NoError) return false;
    tmp.close();
    if (::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(cachePath).constData()) != 0)
        return false;
    tmp.setAutoRemove(false);
    return true;
}

bool CPhotoSmallFile::Load(const QString& cachePath) {
    m_strCachePath = cachePath;
    QFile file(cachePath);
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        try {
            Archive ar(&file, Archive::Load, cacheLimits());
            Serialize(ar);
        } catch (const ArchiveException&) {
            ok = false;
        }
    }
    // A refresh mark would ask to rebuild the thumbnail from bytes behind the record: nothing this
    // program writes, so such a file is taken as unreadable.
    if (ok && (m_wRefresh[0] != 0 || m_wRefresh[1] != 0)) ok = false;
    if (!ok || m_thumbnail.size() != kThumbBytes) {
        m_thumbnail = QByteArray(kThumbBytes, '\0');
        return false;
    }
    return true;
}

void CPhotoSmallFile::Draw(QPainter* pDC, int x, int y, int cx, int cy) const {
    TiledStretchDIBits(pDC, x, y, cx, cy, 0, 0, kThumbWidth, kThumbHeight, GetThumbnailImage());
}

QImage CPhotoSmallFile::GetThumbnailImage() const { return ThumbnailRows::ToImage(m_thumbnail); }
