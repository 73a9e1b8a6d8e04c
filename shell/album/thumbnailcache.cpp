#include "shell/album/thumbnailcache.h"

#include "framework/archive.h"
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"

#include <QFileInfo>
#include <QPainter>
#include <memory>

ThumbnailCache::ThumbnailCache(int capacity) : m_cache(capacity) {}

void ThumbnailCache::clear() {
    m_cache.clear();
    m_nReads = 0;
}

QImage ThumbnailCache::Read(const QString& path) {
    std::unique_ptr<CAlbumItemFile> record;
    if (path.endsWith(QLatin1String(".dpd"), Qt::CaseInsensitive)) record = std::make_unique<CDpdFile>();
    else record = std::make_unique<CDpxFile>();
    bool read = false;
    try {
        read = record->Load(path);
    } catch (const ArchiveException&) {
        read = false;  // a damaged record keeps its black cell
    }
    QImage image;
    if (read) {
        // A .dpx record hands its thumbnail over as a picture; other kinds draw it.
        if (const auto* dpx = dynamic_cast<const CDpxFile*>(record.get())) {
            image = dpx->GetThumbnailImage();
        } else {
            image = QImage(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter p(&image);
            record->DrawThumbnail(&p, 0, 0, kWidth, kHeight);
        }
    }
    if (image.size() != QSize(kWidth, kHeight)) {
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    // Kept in the screen's format, so that painting it is a plain copy.
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage ThumbnailCache::Get(const QString& path) {
    const QFileInfo before(path);
    if (const Entry* e = m_cache.object(path);
        e && e->size == (before.exists() ? before.size() : -1) && e->modified == before.lastModified())
        return e->image;
    ++m_nReads;
    QImage image = Read(path);
    // Taken after the read: a record whose thumbnail was refreshed by the read has a new time.
    const QFileInfo after(path);
    auto* entry = new Entry{after.exists() ? after.size() : -1, after.lastModified(), image};
    m_cache.insert(path, entry);
    return image;
}
