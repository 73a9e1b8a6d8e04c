#pragma once
// CPhotoSmallFile: the photo browser's thumbnail cache record (.PST file): the picture's name, its
// file time (UTC FILETIME) and size, its type, a thumbnail mark, a reserve, two refresh marks and
// a 160 x 120 thumbnail (bottom-up rows of blue, green, red), written field by field with nothing
// after the thumbnail. The header fields are those of the record file (.dpx).
//
// Everything here runs on the browser's worker thread too: no message, no window, no wait cursor.
#include <QByteArray>
#include <QImage>
#include <QString>

class Archive;
class QPainter;

class CPhotoSmallFile {
public:
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;
    static constexpr int kThumbBytes = 57600;

    CPhotoSmallFile();

    // Builds the record from the picture (name, time and size when the file exists, type from the
    // extension, the thumbnail) and writes it to cachePath through a temporary file and a rename.
    // False when the file cannot be written (the record in memory is built all the same).
    bool CreateFromImage(const QString& cachePath, const QString& picturePath);
    // Renders the picture into the thumbnail; an undecodable picture gives "Unknown Format".
    // bProgress is accepted for the callers' sake: no progress is shown. Sets the mark to 99 and
    // the reserve and refresh marks to 0.
    bool MakeThumbnail(const QString& picturePath, bool bProgress = false);
    // Reads a cache file, read-only (no attribute or byte of it changes). False, with a black
    // thumbnail, for a file that cannot be opened, is shorter than the record, or carries a
    // refresh mark (this program never writes one).
    bool Load(const QString& cachePath);
    // Draws the thumbnail stretched into (x, y, cx, cy) without smoothing.
    void Draw(QPainter* pDC, int x, int y, int cx, int cy) const;
    // The record, both directions.
    void Serialize(Archive& ar);
    // The thumbnail as a top-down picture.
    QImage GetThumbnailImage() const;

    QString m_strCachePath;
    QString m_strPictureName;
    quint32 m_dwFileTimeLow = 0;
    quint32 m_dwFileTimeHigh = 0;
    quint32 m_dwFileSize = 0;
    QString m_strFileType;
    quint32 m_dwThumbMark = 0;
    quint32 m_dwThumbReserved = 0;
    quint16 m_wRefresh[2] = {0, 0};
    QByteArray m_thumbnail;   // kThumbBytes
};
