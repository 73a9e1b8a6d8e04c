#pragma once
// The export of the standard's delivery from the album's XML folder: PHOTO/{PHOTO.XML, the DTD,
// PIC, DRA} in the output folder, or split over media folders DISK1, DISK2, … that each carry the
// same PHOTO.XML and the DTD while the photos and figures are spread by a media plan.
//
// One call of WritePhotoXml is one pass over the selected XML category and every category below
// it; the pass flags say what it does (make folders, write the DTD, write the XML text, copy the
// pictures, measure, plan). DoExport runs the passes of one export: a single pass for one medium;
// a measuring, a planning and one pass per medium for a split. Nothing in the album changes but
// a folder list that its opening mends.
//
// What the album's files and the document guarantee:
// - PHOTO.XML is code page 932 with CR LF line ends, byte for byte as the standard's tables lay it
//   out; only "&", "<" and ">" of element text are escaped.
// - Pictures are copied straight from their records (the bytes stored for each slot), never
//   through a work file; a split plans by the stored lengths and a medium's pass reads only the
//   pictures planned on it. The records' attributes are read ahead on one worker
//   (CXmlRecordReadAhead) while the record before them is written, so an export costs little
//   more than a copy of the pictures.
// - PHOTO.XML is written under a temporary name and takes its name only when its pass completed;
//   an export that fails removes the folders it made, so the output folder can be chosen again.
// - Each folder's list is opened as the album opens it (CRuvo11Doc::OpenCategoryList), so every
//   record on disk is delivered once whatever a command cut off in the middle left in the list:
//   the listed ones in list order, then the unlisted ones in name order; gone ones not at all.
// - An export that stops says why: a record it cannot deliver is named. The wizard's log carries
//   the walk's reasons; without a log they are shown in a message box.
//
// Progress and the log go to an XmlExportView (the wizard's last page); messages go through the
// prompt service.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class CDpdFile;
class CRuvo11Doc;
class QIODevice;
class QWidget;

// Flags of one writer pass.
enum : quint32 {
    XMLEXP_COPYFILES = 0x1,    // copy each photo into PIC and each figure into DRA
    XMLEXP_LOG = 0x2,          // write log lines and progress texts
    XMLEXP_DIVIDE = 0x4,       // split layout: the DISKn base folder and the split checks
    XMLEXP_DTD = 0x8,          // write the DTD file
    XMLEXP_MKDIR = 0x10,       // create the base folder, PHOTO, PIC and DRA
    XMLEXP_THISDISK = 0x40,    // copy only the records the media plan puts on this pass's disk
    XMLEXP_WIDEMEDIA = 0x80,   // メディア番号 with 8 digits ("%08lu")
    XMLEXP_MEASURE = 0x100,    // measuring pass: メディア番号 is the current disk number
    XMLEXP_WRITEXML = 0x200,   // write the PHOTO.XML text
    XMLEXP_PLAN = 0x400,       // planning pass: feed the media plan
};

// The flag words of the passes; the DTD copy adds XMLEXP_DTD.
enum : quint32 {
    XMLEXP_PASS_SINGLE = 0x213,
    XMLEXP_PASS_MEASURE = 0x396,
    XMLEXP_PASS_PLAN = 0x616,
    XMLEXP_PASS_DISK = 0x57,
};

// What an export shows while it runs.
class XmlExportView {
public:
    enum Bar { Overall = 0, Folder = 1 };
    virtual ~XmlExportView() = default;
    // Appends text and CR LF to the log and shows the log with the caret at its end.
    virtual void AppendLog(const QString& text) = 0;
    virtual void SetBarRange(Bar bar, int maximum) = 0;
    virtual void SetBarPos(Bar bar, int pos) = 0;
    // The "%lu / %lu" count and the caption beside each bar.
    virtual void SetCount(Bar bar, const QString& text) = 0;
    virtual void SetCaption(Bar bar, const QString& text) = 0;
    // Shows what changed: at once when force, otherwise at most every ~50 ms.
    virtual void Repaint(bool force) = 0;
    // The owner of the export's message boxes.
    virtual QWidget* MessageOwner() { return nullptr; }
};

class CXmlExporter {
public:
    // view may be null: the export then logs nothing and shows only its message boxes.
    explicit CXmlExporter(CRuvo11Doc* doc, XmlExportView* view = nullptr);
    ~CXmlExporter();
    CXmlExporter(const CXmlExporter&) = delete;
    CXmlExporter& operator=(const CXmlExporter&) = delete;

    // ---- settings of one export (the wizard's pages) ----
    QString m_strOutputFolder;     // with or without a trailing '/'
    bool m_bDivide = false;        // split over media
    quint64 m_nDivideSize = 0;     // split size in bytes (megabytes × 1048576); 0 without a split
    // The album's standard, DTD version, remark, construction strings and DTD copy are read from
    // the document (m_nXmlStandard, m_nXmlDtdVersion, m_strXmlMediaRemark, m_strXmlKoujiInfo,
    // m_bXmlIncludeDtd).

    // ---- the export ----
    // The export of the Finish button: the single or the split export. A failed export removes the
    // folders it made.
    bool DoExport();
    bool ExportSingle();
    bool ExportDivided();
    // One pass. out: an open file to write the XML into (the pass closes it), or null: with
    // XMLEXP_WRITEXML the pass writes PHOTO/PHOTO.XML itself. False after a failure (logged and,
    // where the failure calls for it, shown).
    bool WritePhotoXml(QIODevice* out, quint32 flags, int disk);
    // The exact byte size of PHOTO.XML without its 写真情報 elements, for the document's standard,
    // DTD version, remark, construction strings and maker tag.
    quint64 EstimateHeaderSize() const;
    // Byte size of the DTD of the document's standard (the plan counts it whether or not it is copied).
    quint64 DtdSize() const;

    // ---- the media plan (split exports) ----
    void ResetPlan();
    // Takes the record serial with bytes of pictures; *disk becomes the medium it is planned on.
    void PlanRecord(quint32 serial, quint64 bytes, int* disk);
    // The medium the plan puts serial on (1 when nothing is planned).
    int DiskOfSerial(quint32 serial) const;
    int DiskCount() const { return m_nDiskCount; }
    const QList<quint32>& FirstSerials() const { return m_firstSerial; }

    // The expected size of PHOTO.XML: the header estimate, then the measured size of a split.
    quint64 m_nXmlSize = 0;

    // Bytes free to the user on the volume of a folder (GetDiskFreeSpace64 unless a test sets it).
    std::function<quint64(const QString& folder)> m_freeSpace;

    // ---- paths ----
    // The output folder without a trailing '/'.
    QString OutputFolder() const;
    // The base folder of a pass: the output folder, or its DISKn folder in a split.
    QString BaseFolder(quint32 flags, int disk) const;
    // The longest path an export into folder builds (a figure of DRA in a medium folder) stays
    // within the platform's path limit of 260 characters.
    static bool FitsPathLimit(const QString& folder);

private:
    class Out;
    class PendingFile;
    struct PassState;

    // Puts bytes at target under a temporary name first, renamed into place when whole.
    static bool replaceFile(const QString& target, const QByteArray& bytes);

    enum CopyResult { Copied, SourceFailed, TargetFailed };

    bool walkCategory(quint32 category, Out* out, PassState& pass);
    // Ends the walk: why goes into the log, or, in a pass without one, into the message the pass
    // shows when it ends. Always false.
    bool walkFailed(PassState& pass, const QStringList& why);
    static bool picturesFit(const CDpdFile& rec);
    bool writeAddedInfo(CDpdFile& rec, int entry, Out* out, PassState& pass, bool photoCopied);
    void writeHeader(Out& out) const;
    void writeKoujiInfo(Out& out) const;
    void writeFooter(Out& out) const;
    // Copies the stored bytes of a slot of rec to target; SourceFailed when the record does not
    // hold them, TargetFailed when target could not be written (then removed).
    CopyResult copyPicture(const CDpdFile& rec, int slot, const QString& target);
    bool makeFolder(const QString& path);
    void removeMadeFolders();
    bool fail(int stringId, quint32 flags);
    void log(quint32 flags, const QString& text);
    void showProgress(quint32 flags, bool force);

    CRuvo11Doc* m_pDoc;
    XmlExportView* m_pView;
    // The plan.
    quint64 m_nDiskBytes = 0;
    quint64 m_nPlannedBytes = 0;
    int m_nDiskCount = 0;
    quint32 m_dwLastSerial = 0;
    QList<quint32> m_firstSerial;
    // Folders this export made (to remove when it fails).
    QStringList m_madeFolders;
    // Walk state.
    quint32 m_nSearched = 0;
    quint32 m_nTotalFolders = 0;
    QByteArray m_copyBuffer;
};
