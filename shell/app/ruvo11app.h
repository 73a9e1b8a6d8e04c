#pragma once
// The application object: one per run (theApp). It starts the program (settings, display check,
// page-layout table, printer paper, tag tables, document templates, main frame, desktop
// registration, auto-open, drawing defaults, registered parts), answers the application-level
// commands (new and open album, version information, printer setup, help) and keeps what the
// windows of every album share: settings, drawing defaults, shape clipboard, registered parts,
// print state and the XML tag tables. Every part of the program reads and writes its members.
//
// Start-up is split into steps so that tests can run the parts they need without a display.
#include "drawing/drawingstate.h"
#include "drawing/stroke.h"
#include "framework/cmdtarget.h"
#include "framework/logfont.h"
#include "model/drophelpers.h"
#include "output/printsettings.h"
#include "xmlstd/xmltagtable.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CMainFrame;
class CRuvo11Doc;
class CQumaString;
class CStockedStroke;
class CXmlImpCreateAlbum;
class CXmlImpSheet;
class CZokuseiPropertySheet;
class DocTemplate;
class Document;
class QPrinter;
class QWidget;

// The private drag-and-drop format "RUVO_CLIPBOARD_FORMAT" as a MIME type.
inline constexpr const char* g_cfRuvoDrag = kRuvoClipboardMimeType;

// Drag-scroll metrics of the drop targets, read once at start-up (profile "windows").
extern int g_nDragScrollInset;
extern int g_nDragScrollDelay;
extern int g_nDragScrollInterval;

class CRuvo11App : public CommandTarget {
public:
    CRuvo11App();
    ~CRuvo11App() override;
    CRuvo11App(const CRuvo11App&) = delete;
    CRuvo11App& operator=(const CRuvo11App&) = delete;

    // ---- start and end of the run ----
    // The whole start-up in its order. files: the paths given on the command line; with none and
    // auto-open set, the last album ("File1") is reopened. False ends the program.
    bool InitInstance(const QStringList& files = QStringList());
    // The end of the run: frees the shared lists and writes the spool limit. Returns 0.
    int ExitInstance();

    // Start-up steps, in the order InitInstance runs them.
    static void CapSavedBarCount();        // "General-Summary"/"Bars" above 5 becomes "5"
    bool CheckDisplay();                   // false (after the notice) on 8 or fewer bits per pixel
    void LoadSettings();
    void BuildLayoutTable();               // g_layoutTable from strings 2400-2418
    void LoadXmlTagTables();               // "XmlTag.ini" in the program folder
    void ReadSpoolLimit();
    void RegisterTemplates();
    bool CreateMainFrame(bool show = true);
    void RegisterShellFileTypes();         // the desktop's .dpa type, every start
    static void ReadDragScrollMetrics();
    void AutoOpen(const QStringList& files);
    void ShowMainWindow();                 // maximised
    void InitDrawingDefaults();
    bool LoadStockedObjects();             // the registered parts (a damaged file: told once)
    // Rewrites the parts file; a failure is reported (over owner) and the parts stay in memory.
    bool SaveStockedObjects(QWidget* owner = nullptr);
    // After start-up: opens the albums given on the command line.
    void OpenCommandLineFiles(const QStringList& files);

    // ---- settings ----
    void SaveSettings();

    // ---- services ----
    Document* OpenDocumentFile(const QString& path);
    // Sets paper (device code: 8 A3, 9 A4, 12 B4, 13 B5) and orientation (1 portrait, 2 landscape)
    // of the application's printer settings.
    void SetPrinterPaper(int paper, int orientation);
    // The application's printer settings (made on first use).
    QPrinter* GetPrinter();
    quint16 GetDisplayBitsPerPixel();
    // Posts ID_REFRESH_LIST to every list and thumbnail pane of every open album and updates the
    // album's other views with its tree pane as the sender (so the tree is not rebuilt).
    void RefreshListViews();
    // Removes the drop highlight of every album's tree pane.
    void ClearTreeDropHighlight();
    // Clears the backup record of albumPath (profile "BackupInfo").
    void RemoveBackupInfo(const QString& albumPath);
    // The backup slot (1..256) of albumPath, 0 when there is none.
    static int FindBackupSlot(const QString& albumPath);
    // Help: the manual "Ruvo_Manual.pdf" in the program folder, else beside the program, opened
    // with the desktop's PDF viewer; a missing manual and a missing viewer are told apart.
    void WinHelp(quint32 data, unsigned command);
    // Where the manual is; empty when it is in neither place.
    static QString ManualPath();

    // ---- command handlers ----
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    void OnFilePrintSetup();
    void OnHelp() { WinHelp(0, 0x0001); }

    // ---- XML import (shell/xml/ruvo11app_xmlimport.cpp) ----
    // Command 32917 "XMLのｲﾝﾎﾟｰﾄ": the import wizard on the last PHOTO.XML read, else the base
    // folder's PHOTO.XML.
    void OnXmlImport();
    // The whole file into text, its zero bytes left out; false with the message in error.
    static bool LoadXmlFile(const QString& path, CQumaString& text, QString& error);
    // The album of an import from the album page's fields, made and opened as File > New does; it
    // becomes the wizard's m_pNewDoc. False when no album resulted (reported).
    bool CreateAlbumForXmlImport(CXmlImpCreateAlbum* page);
    // Imports medium of the wizard's PHOTO.XML into doc; false when the medium stopped.
    bool ImportPhotoXml(CRuvo11Doc* doc, CXmlImpSheet* sheet, int medium);

    // The new album from the new-album dialog's values: creates "<base folder><kouji[3]>.dpa" empty,
    // the folder "Photo/<kouji[3]>" beside it, opens the album and fills it (title, construction
    // values 0-15 and 17-19, album folder, first categories) and writes it at once. nullptr when it
    // failed (reported).
    CRuvo11Doc* CreateNewAlbum(const QString& title, const QString (&kouji)[20]);
    // The album chooser of the open and delete commands: an existing "*.dpa" file, starting in the
    // base folder. Empty when cancelled.
    QString ChooseAlbumFile(QWidget* owner, const QString& title);

    // The new-album dialog (CCreateAlbumDlg in mode 0 with the cover captions and the title
    // "工事用ｱﾙﾊﾞﾑ"): fills the title and the twenty construction values; false on Cancel. Until it
    // is installed the new-album command is disabled.
    std::function<bool(QString* title, QString (&kouji)[20])> m_runNewAlbumDialog;

    // ---- test seams ----
    // Opens the manual; false when it failed. By default the desktop's application is started
    // without waiting for the desktop, and a failure is told by message when the desktop answers.
    std::function<bool(const QString& path)> m_openManual;

    // ---- members ----
    // The drawing state of every drawing view; its members are kept here under their own names.
    CDrawingState m_drawing;

    DocTemplate* m_pAlbumTemplate = nullptr;
    DocTemplate* m_pTreeTemplate = nullptr;
    DocTemplate* m_pListTemplate = nullptr;
    DocTemplate* m_pThumbnailTemplate = nullptr;
    DocTemplate* m_pSlideShowTemplate = nullptr;
    DocTemplate* m_pBitmapTemplate = nullptr;
    DocTemplate* m_pCardTemplate = nullptr;
    DocTemplate* m_pBrowserTemplate = nullptr;
    DocTemplate* m_pXmlTemplate = nullptr;
    DocTemplate* m_pXmlImageTemplate = nullptr;
    DocTemplate* m_pXmlDrawingTemplate = nullptr;
    DocTemplate* m_pXmlCheckTemplate = nullptr;

    CMainFrame* m_pMainWnd = nullptr;

    QList<CStroke*>& m_clipStrokes = m_drawing.m_clipStrokes;  // shape clipboard, owned
    QList<CStockedStroke*>& m_stockedObjects = m_drawing.m_stockedObjects;  // registered parts, owned
    QRect m_rcDrawArea;                        // drawing area of the surface being drawn

    bool m_bAutoOpen = true;
    qint16 m_nCopyMove = 0;                    // 0 copy, 1 move (not stored)
    QString m_strBaseFolder;                   // folder of the album files, ending in '/'
    bool m_bSelectSubFolder = false;

    COLORREF& m_crLine = m_drawing.m_crLine;
    COLORREF& m_crFill = m_drawing.m_crFill;
    quint16& m_wLineStyle = m_drawing.m_wLineStyle;
    LOGFONT& m_lfText = m_drawing.m_lfText;
    quint16& m_nGridSize = m_drawing.m_nGridSize;

    // Slide show.
    bool m_bSearchSubFolder = true;
    bool m_bUseBGM = false;
    QString m_strBGMPath;
    quint16 m_nDisplayTime = 2;   // seconds, 0 to 65535
    bool m_bRepeat = false;
    qint16 m_nScreenStyle = 0;
    bool m_bAutoPage = true;

    // Printing: the settings and the print in progress are one object the print engine is given;
    // the members keep their names here.
    PrintSettings m_print;
    qint16& m_nCoverPage = m_print.m_nCoverPage;
    qint16& m_nPaperSize = m_print.m_nPaperSize;                 // page layout 0 to 18
    bool (&m_bPrintItem)[11] = m_print.m_bPrintItem;
    QString (&m_szPhotoItem)[9] = m_print.m_szPhotoItem;         // at most 12 CP932 bytes each
    qint16 (&m_nMargin)[4] = m_print.m_nMargin;                  // left, right, top, bottom in mm
    bool& m_bPrintHeader = m_print.m_bPrintHeader;
    QString (&m_szTitleItem)[16] = m_print.m_szTitleItem;        // at most 12 CP932 bytes each
    bool (&m_bTitleItemPrint)[16] = m_print.m_bTitleItemPrint;

    CZokuseiPropertySheet* m_pZokuseiSheet = nullptr;
    CStroke& m_defaultStroke = m_drawing.m_defaultStroke;

    int& m_nPrintItemCount = m_print.m_nPrintItemCount;
    int& m_nPrintKind = m_print.m_nPrintKind;
    QList<CPrintFileItem*>& m_printList = m_print.m_printList;  // owned

    int m_nScreenBitsPixel = 0;                // bits per pixel of the screen, filled at start-up

    XmlTagTables m_xmlTags;
    XML_TAG_ITEM (&m_xmlTags02)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags02;
    XML_TAG_ITEM (&m_xmlTags03)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags03;
    XML_TAG_ITEM (&m_xmlTags04)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags04;
    XML_TAG_ITEM (&m_xmlTags05)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags05;

    int m_nLimitSpooledSize = 10240;           // KB

    // The printer code pair last set by SetPrinterPaper (0 before).
    int m_nPrinterPaper = 0;
    int m_nPrinterOrientation = 0;

private:
    // Completed by the drawing and printing parts of the program (ruvo11app_shared.cpp).
    void FreeStockedObjects();
    void FreePrintList();
    void DestroyAttributeSheet();

    std::unique_ptr<QPrinter> m_printer;
    bool m_bSpoolLimitRead = false;        // ExitInstance writes the limit back only once read
    bool m_bFirstHelp = true;
    quint32 m_lastHelpTick = 0;
};

extern CRuvo11App theApp;
