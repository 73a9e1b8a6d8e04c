#pragma once
// What every window shares with the application object, reached through AppShell() and never by
// including the application: the settings and the state the windows of every album share (drawing
// defaults, shape clipboard, registered parts, print settings and the print in progress, the XML
// tag tables, the document templates the windows open each other with), kept under the names the
// application keeps them by, and the few things the application and its main frame do for a window.
//
// The application object (theApp) is a CAppShell: it installs itself as it is made, before the
// program starts, and implements the services. Until then, and in a program without it,
// AppShell() is a shell of the start-up values whose services do nothing.
#include "drawing/drawingstate.h"
#include "drawing/stroke.h"
#include "framework/logfont.h"
#include "framework/mainframebase.h"
#include "model/album/drophelpers.h"
#include "output/printsettings.h"
#include "xmlstd/xmltagtable.h"

#include <QList>
#include <QRect>
#include <QString>

class CRuvo11Doc;
class CStockedStroke;
class CXmlImpCreateAlbum;
class CXmlImpSheet;
class CMenuHost;
class CZokuseiPropertySheet;
class DocTemplate;
class QWidget;

// The private drag-and-drop format "RUVO_CLIPBOARD_FORMAT" as a MIME type.
inline constexpr const char* g_cfRuvoDrag = kRuvoClipboardMimeType;

// Drag-scroll metrics of the drop targets, read once at start-up (profile "windows").
extern int g_nDragScrollInset;
extern int g_nDragScrollDelay;
extern int g_nDragScrollInterval;

class CAppShell {
public:
    CAppShell();
    virtual ~CAppShell();
    CAppShell(const CAppShell&) = delete;
    CAppShell& operator=(const CAppShell&) = delete;

    // ---- what the application and its main frame do for a window ----
    // The main frame: the owner of the program's dialogs and messages, the holder of the command
    // actions and the menu bar. Null before it is made.
    virtual MainFrameBase* MainWindow() const;
    // The main frame as the builder of menus bound to its command actions; null without it.
    virtual CMenuHost* MainMenus() const;
    // Shows the menu of resource id in the main frame's menu bar.
    virtual void ShowMenu(int resourceId);
    // Shows or hides the drawing palette bar.
    virtual void ShowPaletteBar(bool show);
    // Writes the settings into the registry.
    virtual void SaveSettings();
    // Sets paper (device code: 8 A3, 9 A4, 12 B4, 13 B5) and orientation (1 portrait, 2 landscape)
    // of the application's printer settings.
    virtual void SetPrinterPaper(int paper, int orientation);
    // Posts ID_REFRESH_LIST to every list and thumbnail pane of every open album and updates the
    // album's other views with its tree pane as the sender (so the tree is not rebuilt).
    virtual void RefreshListViews();
    // Removes the drop highlight of every album's tree pane.
    virtual void ClearTreeDropHighlight();
    // Rewrites the parts file; a failure is reported (over owner) and the parts stay in memory.
    virtual bool SaveStockedObjects(QWidget* owner = nullptr);
    // The new album from the new-album dialog's values, made, opened, filled and written at once;
    // nullptr when it failed (reported).
    virtual CRuvo11Doc* CreateNewAlbum(const QString& title, const QString (&kouji)[20]);
    // The XML import wizard's two calls on the application: the album of the import from the album
    // page's fields (it becomes the wizard's m_pNewDoc; false when no album resulted, reported), and
    // the import of one medium into it (false when the medium stopped). Without the application
    // neither happens.
    virtual bool CreateAlbumForXmlImport(CXmlImpCreateAlbum* page);
    virtual bool ImportPhotoXml(CRuvo11Doc* doc, CXmlImpSheet* sheet, int medium);

    // ---- the shared state ----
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

    XmlTagTables m_xmlTags;
    XML_TAG_ITEM (&m_xmlTags02)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags02;
    XML_TAG_ITEM (&m_xmlTags03)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags03;
    XML_TAG_ITEM (&m_xmlTags04)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags04;
    XML_TAG_ITEM (&m_xmlTags05)[XML_TAG_ROWS] = m_xmlTags.m_xmlTags05;

    int m_nLimitSpooledSize = 10240;           // KB

protected:
    // The application object makes itself the one AppShell() answers with (and takes itself
    // back).
    static void Install(CAppShell* app);
    static void Uninstall(CAppShell* app);
};

// The application's shell: the settings and services every window reaches.
CAppShell& AppShell();
