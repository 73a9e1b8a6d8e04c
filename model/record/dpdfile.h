#pragma once
// The record file of the XML folder (.dpd): the photo and up to three reference figures (each a
// picture, the figures optionally drawn from drawing objects), the 27 attribute texts and further
// fields of the digital-photo delivery, the additional information of each figure and four
// 160 x 120 thumbnails; behind the archived record the stored pictures of slots 0 (the photo) to 3,
// one after the other, each exactly as long as its recorded length.
//
// Besides the record-file interface it reads only the attributes (ReadInfo), keeps the stored
// pictures together in one work file while attributes are edited (LoadWithOriginal /
// SaveWithOriginal) or splits them into one work file per picture (LoadWithImages /
// SaveWithImages). Work files have unique names in the temporary folder; every write of a record
// goes through a temporary file and a rename. A record of a version newer than this program writes
// can be read for its attributes, but nothing here writes it back or extracts its pictures, whose
// position behind a newer record is unknown.
#include "model/record/addedinfo.h"
#include "model/record/albumitemfile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <functional>

class Archive;
class CDibImage;
class CDpxFile;
class CStroke;
class QFile;
class QIODevice;
class QProgressBar;

// Progress of the JPEG save under way (JpegSaveProgress): the callers set the bar and 0 before the
// save and nullptr after it.
extern QProgressBar* g_pJpegProgressCtrl;
extern int g_nJpegProgressPercent;

class CDpdFile : public CAlbumItemFile {
public:
    static constexpr int kVersion = 5;
    static constexpr int kSlots = 4;         // 0: the photo, 1 to 3: reference figures
    static constexpr int kFigures = 3;
    static constexpr int kAttributes = 27;
    static constexpr int kThumbBytes = 76800;
    // The drawing size (0.001 inch) of the card, from which figure 2 is drawn.
    static constexpr int kCardDrawingWidth = 9252;
    static constexpr int kCardDrawingHeight = 6418;

    CDpdFile();
    ~CDpdFile() override;  // deletes the drawing objects, not the work files
    CDpdFile(const CDpdFile&) = delete;
    CDpdFile& operator=(const CDpdFile&) = delete;

    // CAlbumItemFile
    bool Create(const QString& itemPath, const QString& sourcePath) override;
    bool DrawThumbnail(QPainter* painter, int x, int y, int cx, int cy) override;
    // Reads the record and copies every byte stored behind it into m_strImageFile[0].
    bool Open(const QString& itemPath) override;
    void Close() override;
    // Reads the whole record; archive errors reach the caller (ArchiveException).
    bool Load(const QString& itemPath) override;
    bool RebuildThumbnails() override;
    void SetFileTime(quint32 low, quint32 high) override;
    quint32 GetFileSize() const override { return m_dwImageSize[0]; }
    QString GetFileType() const override { return m_strFileType; }
    quint32 GetFileTimeLow() const override { return m_dwFileTimeLow; }
    quint32 GetFileTimeHigh() const override { return m_dwFileTimeHigh; }
    // The folder rebuild with thumbnails needs every picture in its own work file.
    bool OpenForThumbnailRebuild(const QString& itemPath) override { return LoadWithImages(itemPath); }

    // The record, both directions. bInfoOnly (loading only): the thumbnails and drawings are read
    // past and dropped.
    virtual void SerializeData(Archive& ar, bool bInfoOnly);

    // The attributes only; false when the file cannot be read as a record. A record that fails to
    // read leaves every field at its constructed value, not half read. The file is only read (its
    // read-only attribute stays). Afterwards PicturesOffset() tells where the stored pictures begin.
    bool ReadInfo(const QString& pszPath);
    // The record, with every byte behind it kept in m_strBlobFile. Archive errors (a damaged
    // record, also stored lengths beyond the end of the file) reach the caller.
    bool LoadWithOriginal(const QString& pszPath);
    // Writes the record with unchanged lengths and the bytes of m_strBlobFile behind it.
    // The saves refuse (false, the file untouched) after a read that kept no pictures (ReadInfo,
    // Load, Open, a failed read) and for a record of a newer version.
    bool SaveWithOriginal();
    // The record and one work file per stored picture (m_strImageFile). False for a damaged record.
    bool LoadWithImages(const QString& pszPath);
    // Writes the record and the work files; a slot's length becomes its work file's size, an
    // empty path an empty slot. The work files stay (Close deletes them).
    bool SaveWithImages();
    // The record alone, for a save that changes few pictures: the stored pictures stay in the record
    // file, from which SaveWithImages copies every slot not given a new picture (SetPicture,
    // SetPictureFile). False for a damaged record. The save refuses (false) when the record file
    // changed meanwhile.
    bool LoadKeepingPictures(const QString& pszPath);
    // The stored bytes of a slot kept by LoadKeepingPictures; empty when it has none or they cannot
    // be read.
    QByteArray ReadKeptPicture(int slot) const;
    // The slot's new picture for SaveWithImages: bytes held in memory, or a work file (deleted by
    // Close). Empty bytes or an empty path make an empty slot.
    void SetPicture(int slot, const QByteArray& bytes);
    void SetPictureFile(int slot, const QString& workFile);
    // Renders a picture file into thumbnail slot nSlot as a .dpx thumbnail is rendered.
    bool MakeThumbnail(const QString& pszImage, int nSlot);
    // The two ways of Create: a picture file (turned by nRotate quarter turns) becomes the photo;
    // a .dpx record gives the photo, its album-page and card drawings as figures 1 and 2, and its
    // photo-information items as attributes.
    bool ImportImage(const QString& pszSource, short nRotate);
    bool ImportDpx(const QString& pszDpx);
    // A new record for itemPath, in memory only, whose photo is the JPEG jpegPath stored
    // unchanged: its thumbnail (from one reduced decode), picture name, file time and date items
    // as Create sets them. Nothing is written or copied: slot 0 takes jpegPath itself
    // (UsePictureFile) and SaveWithImages writes the record. False when the picture cannot be
    // decoded.
    bool NewFromPicture(const QString& itemPath, const QString& jpegPath);
    // Lets slot store the bytes of path, a file this record does not own: SaveWithImages copies
    // it like a work file, Close leaves it where it is.
    void UsePictureFile(int slot, const QString& path);
    // Progress callback of CDibImage::SaveJpeg; always 1.
    static int JpegSaveProgress(int nStep, int nTotal);

    // The album-page drawing size (0.001 inch) of the current page layout, from which figure 1 is
    // drawn. The page layouts belong to the printing side, which installs the source; without one
    // the cell of the default layout is used.
    using PageDrawingSizeSource = std::function<QSize()>;
    static void SetPageDrawingSizeSource(PageDrawingSizeSource source);
    static bool HasPageDrawingSizeSource();
    static QSize PageDrawingSize();

    // Fills dpx from the .dpd record at dpdPath (the conversion of CDpxFile::Create) and writes the
    // photo alone, without the figures stored behind it, to a new temporary file *photoOut.
    static bool ConvertToDpx(CDpxFile& dpx, const QString& dpdPath, QString* photoOut);

    // The byte offset behind the record read last, where the stored picture of slot 0 begins and
    // the others follow in slot order, each m_dwImageSize[slot] long; -1 before a successful read.
    // Readers that only copy pictures (the export) take them straight from the record file.
    qint64 PicturesOffset() const { return m_nPicturesOffset; }

    // The version read last (0 before any read); above kVersion the record is never written back.
    int LoadedVersion() const { return m_nLoadedVersion; }
    bool IsNewerVersion() const { return m_nLoadedVersion > kVersion; }

    QString m_strItemPath;
    QString m_strBlobFile;
    QString m_strImageFile[kSlots];
    QString m_strPictureName[kSlots];
    quint32 m_dwFileTimeLow = 0;
    quint32 m_dwFileTimeHigh = 0;
    quint32 m_dwImageSize[kSlots] = {0, 0, 0, 0};
    QString m_strFileType;
    quint32 m_dwThumbMark = 0;
    quint32 m_dwThumbReserved = 0;
    quint16 m_wRefresh[2] = {0, 0};
    QByteArray m_thumbnail[kSlots];       // kThumbBytes each; the picture fills the first 57600
    QList<CStroke*> m_figureStrokes[kFigures];
    QSize m_figureSize[kFigures] = {QSize(0, 0), QSize(0, 0), QSize(0, 0)};  // pixels of drawn figures
    QString m_strAttr[kAttributes];
    QString m_strImportName;
    QString m_strJapaneseName;
    quint32 m_dwSerial = 0;               // シリアル番号
    qint32 m_nMediaNo = 1;                // メディア番号
    QString m_szMime;                     // derived from the type text on load
    CAddedInfo m_addedInfo[kFigures];     // belongs to slot i + 1
    // Reserve texts of the exchange: 撮影情報予備2, 撮影情報予備3, 施工管理値予備2, 施工管理値予備3.
    QString m_strAttrEx[4];
    QString m_szExt;                      // derived from the type text on load
    qint32 m_bRepresentative = 0;
    qint32 m_bSubmission = 0;

private:
    enum class Extract { None, CheckLengths };
    void readRecord(QIODevice& file, bool bInfoOnly, Extract extract);
    // How every load of the whole record begins: the record is made writable (it is written back in
    // place), opened into file, named as this record's path and its record part read. False when it
    // cannot be opened; a damaged record throws ArchiveException, or answers false with OnDamage::False.
    enum class OnDamage { Throw, False };
    bool openAndReadRecord(QFile& file, const QString& path, Extract extract, OnDamage onDamage);
    // Writes the record and, behind it, exactly the given number of bytes of each file, in order,
    // to m_strItemPath through a temporary file and a rename.
    bool writeRecordAndFiles(const QList<QPair<QString, qint64>>& files);
    // One picture behind the record: length bytes of a file from offset, or bytes held in memory.
    struct PictureSource {
        QString path;
        qint64 offset = 0;
        qint64 length = 0;
        QByteArray bytes;
    };
    bool writeRecordAndPictures(const QList<PictureSource>& pictures);
    void deleteStrokes();
    void deleteWorkFiles();
    // Sets the file time and the date items (attributes 13 to 15) from the last write of path.
    void stampFromSource(const QString& path);
    // Every stored field back to its constructed value (paths and work files stay).
    void resetFields();
    void deriveTypeTexts();
    bool renderFigure(const QList<CStroke*>& strokes, const QSize& drawingSize, int slot, QProgressBar* bar);
    bool saveJpegWithProgress(const CDibImage& picture, const QString& path, QProgressBar* bar);

    int m_nLoadedVersion = 0;
    qint64 m_nPicturesOffset = -1;
    // Set when the last read of this object kept no pictures (ReadInfo, Load, or a read that
    // failed): writing the record then would store it without them.
    bool m_bPicturesMissing = false;
    // Files given with UsePictureFile: a slot naming one of them is not deleted with the work files.
    QString m_strBorrowedFile[kSlots];
    // LoadKeepingPictures: where each slot's stored picture lies in the record file (length 0: none),
    // whether the slot still takes it, the record file's size and time at the read, and the new
    // pictures held in memory.
    qint64 m_keptOffset[kSlots] = {0, 0, 0, 0};
    qint64 m_keptLength[kSlots] = {0, 0, 0, 0};
    bool m_bKept[kSlots] = {false, false, false, false};
    qint64 m_keptFileSize = -1;
    qint64 m_keptFileTime = 0;
    QByteArray m_pictureBytes[kSlots];
    bool m_bPictureInMemory[kSlots] = {false, false, false, false};
};
