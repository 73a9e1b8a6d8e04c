#pragma once
// The print settings and the state of the print in progress, as one object that the application
// owns and shows under its own member names (theApp.m_nPaperSize, theApp.m_printList, ...), so
// that the print engine can be given them without reaching into the application.
#include <QList>
#include <QRect>
#include <QString>

// One record to print: the full path of its .dpx or .dpd record file and the page-break mark of
// its folder-list entry (nonzero: an album print starts a new page at this record).
class CPrintFileItem {
public:
    QString m_strPath;
    int m_bPageBreak = 0;
};

// Print kinds (m_nPrintKind).
enum PrintKind : int {
    PRINT_ALBUM = 0,        // album pages of the pane's records
    PRINT_ALBUM_ALL = 1,    // album pages of the folder and every folder below it
    PRINT_CARD = 2,
    PRINT_SNAP = 3,
    PRINT_INDEX = 4,
    PRINT_INDEX_XML = 5,
    PRINT_COMPLETION = 6,
};

struct PrintSettings {
    PrintSettings();
    ~PrintSettings();
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    // The default captions of the photo items (9) and of the cover items (16).
    static QString PhotoItemDefault(int k);
    static QString TitleItemDefault(int k);

    // The page layout, 0 to 18 (a stored value out of range counts as the default 2).
    int layout() const;
    // Deletes every item of the print list and empties it.
    void FreePrintList();

    // Settings.
    qint16 m_nCoverPage = 1;       // 1: album prints begin with the cover page
    qint16 m_nPaperSize = 2;       // page layout 0 to 18
    bool m_bPrintItem[11];         // photo number, date, 整理区分 ... 追加距離, description, captions on
    QString m_szPhotoItem[9];      // photo-item captions, at most 12 CP932 bytes
    qint16 m_nMargin[4];           // left, right, top, bottom in mm
    bool m_bPrintHeader = false;
    QString m_szTitleItem[16];     // cover-item captions, at most 12 CP932 bytes
    bool m_bTitleItemPrint[16];

    // The print in progress.
    int m_nPrintKind = PRINT_ALBUM;
    int m_nPrintItemCount = 0;
    QList<CPrintFileItem*> m_printList;  // owned

    // Where the album cells store the area being drawn (the application's drawing area; not owned,
    // may be null).
    QRect* m_pDrawArea = nullptr;
};
