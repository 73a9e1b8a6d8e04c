#pragma once
// CXmlImportEngine: the import of one medium of a delivery into the album the import created. It
// walks the medium's PHOTO.XML against the tag table of the delivery's DTD version and hands every
// leaf to the element handler, one table-driven handler for all versions (a row map per version
// tells what each row is): values the delivery states once are taken from the first medium and
// compared on the others, the construction information goes into the album, and each photo whose
// メディア番号 is this medium becomes a .dpd record in the album's "XML" folder with its picture,
// photo information and reference figures.
//
// A photo's record is made in memory when its picture is found (its thumbnail from one reduced
// decode) and written once, with its picture and figures read straight from the medium, when the
// photo ends (at the next シリアル番号 or the end of the medium): through a temporary file and a
// rename, followed by the folder list that names it. Names from the delivery never leave the
// medium's PIC and DRA folders.
//
// The album window is reached through XmlImportAlbumSide, the wizard's progress page through
// XmlImportProgress; both are implemented by the shell, and by fakes in the tests.
#include "xmlimportsession.h"
#include "xmltagtable.h"

#include "model/folderlist/folderlistwriter.h"

#include <QString>
#include <functional>
#include <memory>

class CDibImage;
class CDpdFile;
class CRuvo11Doc;
class CRuvoFileInfoDoc;
class QWidget;
struct XmlImportRow;

// What the import needs of the album window (its tree pane).
class XmlImportAlbumSide {
public:
    virtual ~XmlImportAlbumSide() = default;
    // False when the album has no tree pane: the medium then stops with string 2139.
    virtual bool HasTree() const = 0;
    // Command 32889 "XMLフォルダの追加" to the tree pane: adds the top-level "XML" folder once.
    virtual void AddXmlFolder() = 0;
    // Selects the tree item named "XML" (the selected item first, then the top-level items), so
    // that the album's current folder list is the XML folder's. False when there is none.
    virtual bool SelectXmlFolder() = 0;
    // Lets every view of the album but the tree pane update itself.
    virtual void UpdateViews() = 0;
};

// What the import writes on the wizard's progress page (dialog 277).
class XmlImportProgress {
public:
    virtual ~XmlImportProgress() = default;
    // Appends line and CR LF to the log and shows the log.
    virtual void AppendLog(const QString& line) = 0;
    virtual void SetMediaBarRange(int maximum) = 0;          // bar 1247: 0 to maximum, step 1
    virtual void SetMediaCounter(const QString& text) = 0;   // static 1249
    virtual void SetMediumLine(const QString& text) = 0;     // static 1252
    virtual void StepPhotoBar() = 0;                         // bar 1248 one step
    virtual void SetPhotoBarPos(int pos) = 0;                // bar 1248
    virtual void SetPhotoCounter(const QString& text) = 0;   // static 1250
    virtual void SetPhotoLine(const QString& text) = 0;      // static 1251
    // Shows what changed (the page keeps the pace of repainting).
    virtual void Repaint() = 0;
    // The window that owns the import's message boxes (the wizard).
    virtual QWidget* Owner() const = 0;
};

class CXmlImportEngine {
public:
    // Results of an element handler.
    enum Result {
        Done = 0,
        Failed = -1,        // a record cannot be read or written, a figure is missing, no memory
        BadForm = -5,       // a value has the wrong form
        BadValue = -6,      // a value is wrong or missing
        TempFailed = -7,    // a temporary file for a figure failed
        Differs = -8,       // the value differs from the first medium's: the medium stops
        TooMany = -9,       // more repeated elements than a record keeps
    };
    // What became of a picture handed to ImportFileToXmlFolder.
    enum FileResult { Added, Kept, NotAdded };

    CXmlImportEngine(XmlImportSession& session, const XmlTagTables& tables, XmlImportAlbumSide& album,
                     XmlImportProgress& progress);
    ~CXmlImportEngine();
    CXmlImportEngine(const CXmlImportEngine&) = delete;
    CXmlImportEngine& operator=(const CXmlImportEngine&) = delete;

    // Imports medium of the session's text into doc. True when the whole text was walked (the
    // handlers' errors are in the log), false when the medium stopped (its message is in the log
    // and was shown).
    bool ImportPhotoXml(CRuvo11Doc* doc, int medium);

    // Makes the XML folder the album's current folder and makes record the new record storedName
    // ("<name>.dpd") of it with the picture, in memory: StoreXmlRecord writes it, with whatever
    // the photo's elements add, once the photo ends. An existing record is replaced only when the
    // user agrees (string 2007); Kept when it stays, NotAdded when no record could be made.
    FileResult ImportFileToXmlFolder(const QString& picturePath, const QString& storedName, CDpdFile& record);
    // Writes a record ImportFileToXmlFolder made (through a temporary file and a rename), gives it
    // its entry in the XML folder's list in place of any entry of its name, writes that list and
    // lets the album's views show it. False when the record could not be written: the folder then
    // holds what it held before.
    bool StoreXmlRecord(CDpdFile& record);

    // The record a delivery's photo becomes: "<name without extension>.dpd". Both the folder list
    // and the handlers name the record by it.
    static QString RecordFileName(const QString& photoFileName);
    // folder/name, or the entry of folder whose name equals name in any letter case (the exact
    // name first): media made on Windows may hold "pic" or "p0000001.jpg". Empty when none.
    static QString FindEntryNoCase(const QString& folder, const QString& name);

    // True when the file at path holds a TIFF picture.
    static bool IsTiffFile(const QString& path);
    // Reads the TIFF picture at path (its first page) into *picture and writes it as a JPEG work
    // file, as a BMP photo is converted; the work file's path, empty when the picture cannot be
    // read or written.
    static QString ConvertTiffToJpeg(const QString& path, CDibImage* picture);

private:
    struct Photo;
    using Row = XmlImportRow;
    int handleElement(const Row& row, const QString& element, const QByteArray& raw);
    int firstMediumValue(int key, const QString& element, const QString& value);
    int storeKouji(int index, const QString& element, const QString& value);
    int storeKoujiDate(int first, const QString& element, const QString& value);
    int startPhoto(const QString& text);
    int photoFileName(const QString& text);
    int mediaNumber(const QString& text);
    int figureFileName(const QString& text);
    int figureField(const Row& row, const QString& element, const QString& text);
    int repeatedField(const Row& row, const QString& text);
    int photoField(const QString& element, const QString& text, const std::function<void(CDpdFile&)>& set);
    int kindCondition(const Row& row, const QString& element, const QString& text);
    bool recordAvailable(const QString& element, int* result);
    bool onThisMedium() const;
    void storePhoto(Photo& photo);
    // Waits for the folder list's write still running; the list counts as saved only when the
    // write succeeded with its present entries.
    void finishListWrite();
    void finishPhoto();
    QString pictureFolder(const char* name) const;
    bool insideFolder(const QString& path, const QString& folder) const;
    int setError(int result, const QString& text);
    // An error after which the photo keeps what the delivery gave: nothing of it is lost.
    int setRemark(int result, const QString& text);
    // An error that drops the current figure: the log names it on a line of its own.
    int figureNotRead(int result, const QString& text);

    XmlImportSession& m_session;
    const XmlTagTables& m_tables;
    XmlImportAlbumSide& m_album;
    XmlImportProgress& m_progress;
    CRuvo11Doc* m_doc = nullptr;
    int m_nMedium = 1;
    int m_nVersion = 0;
    QString m_strFolder;    // the folder of the medium's PHOTO.XML
    QString m_strError;
    QString m_strFollowUp;      // a line logged after the error
    bool m_bNothingLost = false;  // the error leaves the photo as the delivery gave it
    std::unique_ptr<Photo> m_photo;
    FolderListWriter m_listWriter;  // the XML folder's list, written after each record
};
