#pragma once
// What every photo record file offers (.dpx here, .dpd in the XML folder): create from a picture
// or from a record of the other kind, open with a work copy of the stored picture, load without
// pictures, rebuild thumbnails, and the stored time, size and type of the (first) picture.
// Records are destroyed through this interface.
#include <QString>

class QPainter;

class CAlbumItemFile {
public:
    virtual ~CAlbumItemFile() = default;
    // Builds a new record file at itemPath from a picture file or a record of the other kind.
    virtual bool Create(const QString& itemPath, const QString& sourcePath) = 0;
    // Draws the thumbnail stretched into (x, y, cx, cy) of the painter's current coordinates.
    virtual bool DrawThumbnail(QPainter* painter, int x, int y, int cx, int cy) = 0;
    // Reads the record and copies the stored picture to a work file.
    virtual bool Open(const QString& itemPath) = 0;
    // Deletes the work files and the drawing objects.
    virtual void Close() = 0;
    // Reads the record without extracting pictures.
    virtual bool Load(const QString& itemPath) = 0;
    // Renders the thumbnails again from the work files and writes the record file.
    virtual bool RebuildThumbnails() = 0;
    virtual void SetFileTime(quint32 low, quint32 high) = 0;
    virtual quint32 GetFileSize() const = 0;
    virtual QString GetFileType() const = 0;
    virtual quint32 GetFileTimeLow() const = 0;
    virtual quint32 GetFileTimeHigh() const = 0;

    // The open that the folder rebuild with thumbnails uses before RebuildThumbnails: Open for
    // records with one picture; a record kind with several pictures extracts them all.
    virtual bool OpenForThumbnailRebuild(const QString& itemPath) { return Open(itemPath); }
};
