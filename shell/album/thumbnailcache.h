#pragma once
// The thumbnails the thumbnail panes have shown, kept in memory so that a repaint or a scroll back
// reads no record again. Keyed by record path, file size and modification time: a record that was
// rewritten is read afresh. Bounded: the least recently used go first. A record that cannot be read
// gives a black thumbnail.
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QString>

class ThumbnailCache {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    explicit ThumbnailCache(int capacity = 256);

    // The 160 x 120 thumbnail of the record at path (.dpd records by their own reader).
    QImage Get(const QString& path);
    // Reads the record's thumbnail (CAlbumItemFile::Load); black when it cannot be read.
    static QImage Read(const QString& path);
    // Records read so far.
    int reads() const { return m_nReads; }
    void clear();

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QImage image;
    };
    QCache<QString, Entry> m_cache;
    int m_nReads = 0;
};
