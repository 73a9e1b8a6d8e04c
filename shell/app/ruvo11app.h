#pragma once
// The application object: one per run (theApp). It starts the program (settings, display check,
// page-layout table, printer paper, tag tables, document templates, main frame, desktop
// registration, auto-open, drawing defaults, registered parts), answers the application-level
// commands (new and open album, version information, printer setup, help) and keeps what the
// windows of every album share: settings, drawing defaults, shape clipboard, registered parts,
// print state and the XML tag tables (its CAppShell, which the windows reach through AppShell()).
//
// Start-up is split into steps so that tests can run the parts they need without a display.
#include "shell/common/appshell.h"

#include "framework/cmdtarget.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CMainFrame;
class CRuvo11Doc;
class CQumaString;
class CXmlImpCreateAlbum;
class CXmlImpSheet;
class Document;
class QPrinter;
class QWidget;

class CRuvo11App : public CommandTarget, public CAppShell {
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
    bool SaveStockedObjects(QWidget* owner = nullptr) override;
    // After start-up: opens the albums given on the command line.
    void OpenCommandLineFiles(const QStringList& files);

    // ---- settings ----
    void SaveSettings() override;

    // ---- services ----
    Document* OpenDocumentFile(const QString& path);
    // Sets paper (device code: 8 A3, 9 A4, 12 B4, 13 B5) and orientation (1 portrait, 2 landscape)
    // of the application's printer settings.
    void SetPrinterPaper(int paper, int orientation) override;
    // The application's printer settings (made on first use).
    QPrinter* GetPrinter();
    quint16 GetDisplayBitsPerPixel();
    // Posts ID_REFRESH_LIST to every list and thumbnail pane of every open album and updates the
    // album's other views with its tree pane as the sender (so the tree is not rebuilt).
    void RefreshListViews() override;
    // Removes the drop highlight of every album's tree pane.
    void ClearTreeDropHighlight() override;
    // The main frame's services for the windows.
    MainFrameBase* MainWindow() const override;
    CMenuHost* MainMenus() const override;
    void ShowMenu(int resourceId) override;
    void ShowPaletteBar(bool show) override;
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

    // ---- XML import (ruvo11app_xmlimport.cpp; the wizard does the work) ----
    // Command 32917 "XMLのｲﾝﾎﾟｰﾄ": the import wizard on the last PHOTO.XML read, else the base
    // folder's PHOTO.XML.
    void OnXmlImport();
    // The whole file into text, its zero bytes left out; false with the message in error.
    static bool LoadXmlFile(const QString& path, CQumaString& text, QString& error);
    // The album of an import from the album page's fields, made and opened as File > New does; it
    // becomes the wizard's m_pNewDoc. False when no album resulted (reported).
    bool CreateAlbumForXmlImport(CXmlImpCreateAlbum* page) override;
    // Imports medium of the wizard's PHOTO.XML into doc; false when the medium stopped.
    bool ImportPhotoXml(CRuvo11Doc* doc, CXmlImpSheet* sheet, int medium) override;

    // The new album from the new-album dialog's values: creates "<base folder><kouji[3]>.dpa" empty,
    // the folder "Photo/<kouji[3]>" beside it, opens the album and fills it (title, construction
    // values 0-15 and 17-19, album folder, first categories) and writes it at once. nullptr when it
    // failed (reported).
    CRuvo11Doc* CreateNewAlbum(const QString& title, const QString (&kouji)[20]) override;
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
    CMainFrame* m_pMainWnd = nullptr;

    int m_nScreenBitsPixel = 0;                // bits per pixel of the screen, filled at start-up

    // The printer code pair last set by SetPrinterPaper (0 before).
    int m_nPrinterPaper = 0;
    int m_nPrinterOrientation = 0;

private:
    friend struct AppHookAccess;  // installs the application as the windows' AppShell()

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
