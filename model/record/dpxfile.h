#pragma once
// The record file of an ordinary photo (.dpx): an archived record (name, time, size and type of the
// imported picture, a 160 x 120 thumbnail, four reserve texts, the album-page and card lists of
// drawing objects) followed by the imported picture's bytes, unchanged, to the end of the file.
//
// Open copies the stored picture into a work file with a unique name in the temporary folder (the
// stored picture name is data only and never part of a path); Close deletes it. Every write of a
// record file goes through a temporary file and a rename, so the stored picture is never lost.
#include "model/record/albumitemfile.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class Archive;
class CStroke;
class QIODevice;

class CDpxFile : public CAlbumItemFile {
public:
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;
    static constexpr int kThumbBytes = 76800;    // stored block; the picture fills the first 57600
    static constexpr int kThumbRowBytes = 480;   // 24-bit rows, bottom-up, blue green red

    CDpxFile();
    ~CDpxFile() override;  // deletes the drawing objects, not the work file
    CDpxFile(const CDpxFile&) = delete;
    CDpxFile& operator=(const CDpxFile&) = delete;

    // CAlbumItemFile
    bool Create(const QString& itemPath, const QString& sourcePath) override;
    bool DrawThumbnail(QPainter* painter, int x, int y, int cx, int cy) override;
    bool Open(const QString& itemPath) override;
    void Close() override;
    // Reads the record without extracting the picture. A record that asks for a refreshed
    // thumbnail (nonzero refresh mark) gets it rebuilt and the whole file rewritten safely.
    // Archive errors reach the caller (ArchiveException).
    bool Load(const QString& itemPath) override;
    bool RebuildThumbnails() override;
    void SetFileTime(quint32 low, quint32 high) override;
    quint32 GetFileSize() const override { return m_dwFileSize; }
    QString GetFileType() const override { return m_strFileType; }
    quint32 GetFileTimeLow() const override { return m_dwFileTimeLow; }
    quint32 GetFileTimeHigh() const override { return m_dwFileTimeHigh; }

    // Create without the last step: the record is written whole to a temporary file beside itemPath
    // and forced out to the disk, and *replacement names it; FileOps::ReplaceFile(*replacement,
    // itemPath) puts it in place (or the caller removes it). False, with nothing left, on failure.
    // Touches nothing shared: may run on any thread.
    bool Prepare(const QString& itemPath, const QString& sourcePath, QString* replacement);
    // Writes the record and the work file's bytes to m_strItemPath (after Open).
    bool Save();
    // The work copy of the stored picture made by Open.
    QString GetImageFileName() const { return m_strWorkFile; }
    // Reads the record of dpxPath and writes the picture stored behind it to target. Archive errors
    // reach the caller.
    bool ExportOriginal(const QString& dpxPath, const QString& target);
    // Reads only the record of itemPath (no work file, never writes); false when it cannot be read.
    bool ReadRecordOnly(const QString& itemPath);
    // Reads the record of itemPath and the picture stored behind it into *picture (no work file,
    // never writes); false when either cannot be read or no picture is stored.
    bool ReadRecordAndPicture(const QString& itemPath, QByteArray* picture);
    // Number of picture bytes stored behind the record of itemPath; -1 when it cannot be read.
    static qint64 StoredPictureLength(const QString& itemPath);

    // Photo-information items (types 51 to 70) and other text objects of the album-page list.
    bool GetTextItem(quint16 type, QString* text) const;
    bool GetTextItemEx(quint16 type, QString* text, bool label) const;
    bool SetTextItem(quint16 type, const QString& text);
    void AddTextItem(quint16 type, const QString& text);
    void InitTextItems();
    // Quarter turns of the photo: the style word of the first type-99 object, 0 when there is none.
    int GetRotation() const;

    // Renders a picture file into the thumbnail (never enlarged, centred on black); a picture that
    // cannot be read gives the "Unknown Format" thumbnail. Zeroes the refresh marks.
    bool MakeThumbnail(const QString& imagePath);
    // The thumbnail as a 160 x 120 picture.
    QImage GetThumbnailImage() const;
    // The next Create of a picture takes rows (ThumbnailRows::Render of that picture, rendered
    // ahead of time, perhaps on another thread) as its thumbnail instead of decoding the picture.
    void SetPreparedThumbnail(const QByteArray& rows) { m_preparedThumbnail = rows; }

    // Fills the record from a .dpd record and writes its photo to *photoOut (a temporary file).
    bool ImportDpd(const QString& dpdPath, QString* photoOut);

    // The record's fields, in stored order, both directions.
    void Serialize(Archive& ar);

    QString m_strItemPath;
    QString m_strWorkFile;
    QString m_strPictureName;
    quint32 m_dwFileTimeLow = 0;
    quint32 m_dwFileTimeHigh = 0;
    quint32 m_dwFileSize = 0;
    QString m_strFileType;
    quint32 m_dwThumbMark = 0;
    quint32 m_dwThumbReserved = 0;
    quint16 m_wRefresh[2] = {0, 0};
    QByteArray m_thumbnail;             // kThumbBytes
    QString m_strReserve[4];            // [3] is the card memo
    QList<CStroke*> m_pageStrokes;      // items 51..70, album-page shapes, rotation record (99)
    QList<CStroke*> m_cardStrokes;      // card shapes

private:
    QByteArray m_preparedThumbnail;  // for the next Create of a picture only
    // The rendered rows become the thumbnail, with the marks of a fresh one.
    void takeThumbnail(const QByteArray& rows);
    bool readRecord(QIODevice& file);
    bool create(const QString& itemPath, const QString& sourcePath, QString* replacement);
    bool writeRecordAndPicture(const QString& target, const QString& picturePath, QString* replacement = nullptr);
    void deleteStrokes();
    CStroke* findItem(quint16 type) const;
};
