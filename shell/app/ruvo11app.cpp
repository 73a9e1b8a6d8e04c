#include "shell/app/ruvo11app.h"
#include "shell/app/aboutdlg.h"
#include "shell/app/apphooks.h"
#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/album/ruvo11view.h"
#include "shell/app/colordepthdlg.h"
#include "shell/controls/dialogstart.h"
#include "shell/controls/filedialogex.h"
#include "shell/app/desktopregistration.h"
#include "shell/app/mainframe.h"
#include "shell/album/samnaleiconview.h"
#include "shell/browser/photobrowser.h"
#include "shell/browser/photochildwnd.h"
#include "shell/common/resourceids.h"
#include "shell/xml/xmlcheckresultview.h"
#include "shell/xml/drawingview.h"
#include "shell/xml/imageselectview.h"
#include "shell/xml/imageview.h"
#include "shell/xml/xmlframe.h"
#include "shell/xml/xmlitemids.h"
#include "shell/common/simplechildwnd.h"
#include "shell/photo/bitmapview.h"
#include "shell/print/printsetupdlg.h"
#include "shell/slideshow/slideshowview.h"
#include "shell/photo/cardview.h"

#include "framework/clock.h"
#include "model/fileops/albumnames.h"

#include <algorithm>
#include "framework/doctemplate.h"
#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/view.h"
#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"
#include "model/album/ruvo11doc.h"
#include "output/layouttables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QToolBar>
#include <QScreen>

CRuvo11App theApp;

namespace {
const QString kManual = QStringLiteral("Ruvo_Manual.pdf");
const QString kBackupSection = QStringLiteral("BackupInfo");
constexpr int kBackupSlots = 256;
constexpr quint32 kHelpRepeatMs = 500;

enum {
    IDS_MANUAL_MISSING = 9200,
    IDS_NOT_AN_ALBUM = 9201,
    IDS_NO_PDF_VIEWER = 9203,
};
} // namespace

CRuvo11App::CRuvo11App() {
    // The program's one application object is what its windows reach through AppShell() and what
    // prints, dialogs and the album's commands are wired to; an object made beside it (a test's)
    // fills only its own members.
    InstallAppHooks(AppHookTime::Made, *this);
    addCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    addUpdate(ID_FILE_NEW, [this](CmdUI& ui) { ui.Enable(bool(m_runNewAlbumDialog)); });
    addCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    addCommand(ID_XML_IMPORT, [this] { OnXmlImport(); });
    addCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    addCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    addCommand(ID_HELP, [this] { OnHelp(); });
    addCommand(ID_HELP_INDEX, [this] { WinHelp(0, HELP_INDEX); });
}

CRuvo11App::~CRuvo11App() {
    Uninstall(this);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool CRuvo11App::InitInstance(const QStringList& files) {
    CapSavedBarCount();
    if (!CheckDisplay()) return false;
    DocManager::instance().recentFiles().load();
    LoadSettings();
    BuildLayoutTable();
    SetPrinterPaper(g_layoutPaperSize[m_nPaperSize], g_layoutOrientation[m_nPaperSize]);
    LoadXmlTagTables();
    ReadSpoolLimit();
    RegisterTemplates();
    // Every hook of the application, again those of its making: a hook whose static is made after
    // theApp is filled here, never in the constructor.
    InstallAppHooks(AppHookTime::Made, *this);
    InstallAppHooks(AppHookTime::StartUp, *this);
    if (!CreateMainFrame(false)) return false;
    RegisterShellFileTypes();
    ReadDragScrollMetrics();
    AutoOpen(files);
    ShowMainWindow();
    InitDrawingDefaults();
    LoadStockedObjects();
    return true;
}

void CRuvo11App::CapSavedBarCount() {
    // The main frame restores this many bars; more than it ever saved means a damaged profile.
    const QString section = QStringLiteral("General-Summary");
    if (Profile::getInt(section, QStringLiteral("Bars"), 0) > 5)
        Profile::writeString(section, QStringLiteral("Bars"), QStringLiteral("5"));
}

bool CRuvo11App::CheckDisplay() {
    if (GetDisplayBitsPerPixel() > 8) return true;
    CColorDepthDlg dlg(nullptr);
    dlg.exec();
    return false;
}

quint16 CRuvo11App::GetDisplayBitsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_nScreenBitsPixel = screen ? screen->depth() : 32;
    return quint16(m_nScreenBitsPixel);
}

void CRuvo11App::BuildLayoutTable() {
    // Album-page drawings converted into reference figures take the cell of the chosen layout (a
    // hook of apphooks.cpp).
    ::BuildLayoutTable();
}

void CRuvo11App::LoadXmlTagTables() {
    ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini"));
    ::LoadXmlTagTables(m_xmlTags, QStringLiteral("XmlTag.ini"));
}

void CRuvo11App::ReadSpoolLimit() {
    m_nLimitSpooledSize = Profile::getInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 10240);
    m_bSpoolLimitRead = true;
}

void CRuvo11App::RegisterTemplates() {
    if (m_pAlbumTemplate) return;
    // Only the album template has a document string: every album is opened and owned through it.
    // The other templates open further windows on an album that is already open; each is
    // registered here once its window exists.
    auto album = [] { return new CRuvo11Doc; };
    DocManager& docs = DocManager::instance();
    m_pAlbumTemplate = new DocTemplate(
        IDR_ALBUMTYPE, album, [] { return new CChildFrame; }, [] { return new CRuvo11View; },
        QStringLiteral("\nAlbum\nAlbum\nAlbum Files (*.dpa)\n.DPA\nAlbum.Document\nAlbum Document"));
    docs.AddDocTemplate(m_pAlbumTemplate);
    m_pTreeTemplate = new DocTemplate(IDR_TREETYPE, album, [] { return new CChildFrame; },
                                      [] { return new CCategoryTreeView; });
    docs.AddDocTemplate(m_pTreeTemplate);
    m_pListTemplate = new DocTemplate(IDR_LISTTYPE, album, [] { return new CChildFrame; },
                                      [] { return new CCategoryListView; });
    docs.AddDocTemplate(m_pListTemplate);
    m_pThumbnailTemplate = new DocTemplate(IDR_LISTTYPE, album, [] { return new CChildFrame; },
                                           [] { return new CSamnaleIconView; });
    docs.AddDocTemplate(m_pThumbnailTemplate);
    m_pBrowserTemplate = new DocTemplate(IDR_BROWSERTYPE, album, [] { return new CPhotoChildWnd; },
                                         [] { return new CPhotoBrowser; });
    docs.AddDocTemplate(m_pBrowserTemplate);
    m_pBitmapTemplate = new DocTemplate(IDR_BITMAPTYPE, album, [] { return new CSimpleChildWnd; },
                                        [] { return new CBitmapView; });
    docs.AddDocTemplate(m_pBitmapTemplate);
    m_pXmlCheckTemplate = new DocTemplate(IDR_XMLCHECKTYPE, album, [] { return new CSimpleChildWnd; },
                                          [] { return new CXMLCheckResultView; });
    docs.AddDocTemplate(m_pXmlCheckTemplate);
    m_pSlideShowTemplate = new DocTemplate(IDR_LISTTYPE, album, [] { return new CSimpleChildWnd; },
                                           [] { return new CSlideShowView; });
    docs.AddDocTemplate(m_pSlideShowTemplate);
    m_pCardTemplate = new DocTemplate(IDR_CARDTYPE, album, [] { return new CSimpleChildWnd; },
                                      [] { return new CCardView; });
    docs.AddDocTemplate(m_pCardTemplate);
    // The XML item window: the slot column with the picture pane, and the two right-hand panes.
    m_pXmlTemplate = new DocTemplate(IDR_XMLITEMTYPE, album, [] { return new CXMLFrame; },
                                     [] { return new CImageSelectView; });
    docs.AddDocTemplate(m_pXmlTemplate);
    m_pXmlImageTemplate = new DocTemplate(IDR_XMLIMAGETYPE, album, [] { return new CXMLFrame; },
                                          [] { return new CImageView; });
    docs.AddDocTemplate(m_pXmlImageTemplate);
    m_pXmlDrawingTemplate = new DocTemplate(IDR_XMLDRAWINGTYPE, album, [] { return new CXMLFrame; },
                                            [] { return new CDrawingView; });
    docs.AddDocTemplate(m_pXmlDrawingTemplate);
}

bool CRuvo11App::CreateMainFrame(bool show) {
    auto* frame = new CMainFrame;
    if (!frame->Create()) {
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    InstallAppHooks(AppHookTime::MainFrame, *this, frame);
    if (show) ShowMainWindow();
    return true;
}

void CRuvo11App::RegisterShellFileTypes() {
    DesktopRegistration::registerAlbumType();
}

void CRuvo11App::ReadDragScrollMetrics() {
    static bool s_read = false;
    if (s_read) return;
    s_read = true;
    const QString section = QStringLiteral("windows");
    g_nDragScrollInset = Profile::getInt(section, QStringLiteral("DragScrollInset"), 11);
    g_nDragScrollDelay = Profile::getInt(section, QStringLiteral("DragScrollDelay"), 50);
    g_nDragScrollInterval = Profile::getInt(section, QStringLiteral("DragScrollInterval"), 50);
}

void CRuvo11App::AutoOpen(const QStringList& files) {
    if (!files.isEmpty() || !m_bAutoOpen) return;
    const QString last = Profile::getString(QStringLiteral("Recent File List"), QStringLiteral("File1"));
    if (!last.isEmpty()) OpenDocumentFile(last);
}

void CRuvo11App::ShowMainWindow() {
    if (!m_pMainWnd) return;
    m_pMainWnd->showMaximized();
    m_pMainWnd->update();
}

void CRuvo11App::InitDrawingDefaults() {
    m_drawing.InitDefaults(Strings::get(1030));
}

void CRuvo11App::OpenCommandLineFiles(const QStringList& files) {
    for (const QString& f : files) {
        // Only album files are opened: anything else would be read as an album and get a lock
        // file beside it.
        if (!f.endsWith(QStringLiteral(".dpa"), Qt::CaseInsensitive)) {
            Prompt::warn(FormatText(Strings::get(IDS_NOT_AN_ALBUM), {f}));
            continue;
        }
        OpenDocumentFile(QFileInfo(f).absoluteFilePath());
    }
}

// ---------------------------------------------------------------------------------------------
// End of the run

int CRuvo11App::ExitInstance() {
    DestroyAttributeSheet();
    m_drawing.ClearClipboard();
    FreeStockedObjects();
    FreePrintList();
    // A run that ended before the limit was read (a display with too few colours) has nothing of
    // its own to write and leaves the user's value alone.
    if (m_bSpoolLimitRead)
        Profile::writeInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), m_nLimitSpooledSize);
    m_bSpoolLimitRead = false;

    MainFrameBase::setAppTarget(nullptr);
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    DocManager::instance().clear();
    m_pAlbumTemplate = m_pTreeTemplate = m_pListTemplate = m_pThumbnailTemplate = nullptr;
    m_pSlideShowTemplate = m_pBitmapTemplate = m_pCardTemplate = m_pBrowserTemplate = nullptr;
    m_pXmlTemplate = m_pXmlImageTemplate = m_pXmlDrawingTemplate = m_pXmlCheckTemplate = nullptr;
    m_printer.reset();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Services

Document* CRuvo11App::OpenDocumentFile(const QString& path) {
    return DocManager::instance().OpenDocumentFile(path);
}

QPrinter* CRuvo11App::GetPrinter() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void CRuvo11App::SetPrinterPaper(int paper, int orientation) {
    m_nPrinterPaper = paper;
    m_nPrinterOrientation = orientation;
    QPageSize::PageSizeId id;
    switch (paper) {
    case 8: id = QPageSize::A3; break;
    case 9: id = QPageSize::A4; break;
    case 12: id = QPageSize::JisB4; break;
    case 13: id = QPageSize::JisB5; break;
    default: return;
    }
    QPrinter* printer = GetPrinter();
    printer->setPageSize(QPageSize(id));
    printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

namespace {
// Views of the album template's documents whose class is (or derives from) className.
QList<View*> albumViews(DocTemplate* albums, const char* className) {
    QList<View*> out;
    if (!albums) return out;
    for (Document* doc : albums->documents())
        for (DocView* dv : doc->views())
            if (auto* v = dynamic_cast<View*>(dv); v && v->inherits(className)) out.append(v);
    return out;
}
} // namespace

void CRuvo11App::RefreshListViews() {
    if (!m_pAlbumTemplate) return;
    for (Document* doc : m_pAlbumTemplate->documents()) {
        View* tree = nullptr;
        for (DocView* dv : doc->views()) {
            auto* v = dynamic_cast<View*>(dv);
            if (!v) continue;
            if (v->inherits("CCategoryListView") || v->inherits("CSamnaleIconView")) v->PostCommand(ID_REFRESH_LIST);
            if (v->inherits("CCategoryTreeView")) tree = v;
        }
        doc->UpdateAllViews(tree);
    }
}

MainFrameBase* CRuvo11App::MainWindow() const {
    return m_pMainWnd;
}

CMenuHost* CRuvo11App::MainMenus() const {
    return m_pMainWnd;
}

void CRuvo11App::ShowMenu(int resourceId) {
    if (m_pMainWnd) m_pMainWnd->ShowMenu(resourceId);
}

void CRuvo11App::ShowPaletteBar(bool show) {
    if (m_pMainWnd) m_pMainWnd->ShowControlBar(m_pMainWnd->m_wndPaletteBar, show);
}

void CRuvo11App::ClearTreeDropHighlight() {
    // The tree pane offers an invokable ClearDropHighlight(); it lives above this layer's headers.
    for (View* v : albumViews(m_pAlbumTemplate, "CCategoryTreeView"))
        if (v->metaObject()->indexOfMethod("ClearDropHighlight()") >= 0)
            QMetaObject::invokeMethod(v, "ClearDropHighlight");
}

int CRuvo11App::FindBackupSlot(const QString& albumPath) {
    if (albumPath.isEmpty()) return 0;
    for (int i = 1; i <= kBackupSlots; ++i) {
        const QString stored = Profile::getString(kBackupSection, QStringLiteral("Album%1").arg(i));
        if (stored.compare(albumPath, Qt::CaseInsensitive) == 0) return i;
    }
    return 0;
}

void CRuvo11App::RemoveBackupInfo(const QString& albumPath) {
    const int slot = FindBackupSlot(albumPath);
    if (slot == 0) return;
    Profile::writeString(kBackupSection, QStringLiteral("Album%1").arg(slot), QString());
    Profile::writeString(kBackupSection, QStringLiteral("LastDate%1").arg(slot), QString());
}

QString CRuvo11App::ManualPath() {
    // A copy in the program folder comes first; the build and the installation put the manual
    // beside the program itself.
    QStringList places = {ProgramFolder::filePath(kManual)};
    if (QCoreApplication::instance()) places.append(QCoreApplication::applicationDirPath() + u'/' + kManual);
    for (const QString& path : places)
        if (QFileInfo(path).isFile()) return path;
    return QString();
}

void CRuvo11App::WinHelp(quint32, unsigned command) {
    const quint32 now = Clock::instance().tickCount();
    bool open = false;
    if (command == HELP_CONTEXT) open = m_bFirstHelp || now - m_lastHelpTick > kHelpRepeatMs;
    else if (command == HELP_INDEX) open = true;
    if (open) {
        const QString manual = ManualPath();
        m_lastHelpTick = now;
        if (manual.isEmpty())
            Prompt::warn(FormatText(Strings::get(IDS_MANUAL_MISSING), {ProgramFolder::filePath(kManual)}));
        else if (m_openManual && !m_openManual(manual))
            Prompt::warn(FormatText(Strings::get(IDS_NO_PDF_VIEWER), {manual}));
    }
    m_bFirstHelp = false;
}

// ---------------------------------------------------------------------------------------------
// Commands

QString CRuvo11App::ChooseAlbumFile(QWidget* owner, const QString& title) {
    // Over the albums of the folder an album was last chosen in, else of the base folder.
    CFileDialogEx dlg(true, QStringLiteral(".dpa"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      QStringLiteral("ｱﾙﾊﾞﾑ ﾌｧｲﾙ (*.dpa)|*.dpa||"), owner);
    dlg.m_strTitle = title;
    dlg.m_purpose = DialogPurpose::Albums;
    return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
}

void CRuvo11App::OnFileOpen() {
    const QString path = ChooseAlbumFile(m_pMainWnd, QString());
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CRuvo11App::OnFileNew() {
    if (!m_runNewAlbumDialog) return;
    QString title;
    QString kouji[20];
    if (!m_runNewAlbumDialog(&title, kouji)) return;
    CreateNewAlbum(title, kouji);
}

CRuvo11Doc* CRuvo11App::CreateNewAlbum(const QString& title, const QString (&typed)[20]) {
    // The album file and its folder are made under the name the album file gives back, so that the
    // album finds its folder at the next open; a name holding a character it cannot keep is refused.
    const AlbumNames::Typed name = AlbumNames::FromUser(typed[3]);
    if (name.refused) {
        Prompt::instance().message(nullptr, AlbumNames::RefusalMessage(name.refused), AppCaption(), Prompt::Warning,
                                   Prompt::Ok);
        return nullptr;
    }
    QString kouji[20];
    std::copy(std::begin(typed), std::end(typed), std::begin(kouji));
    kouji[3] = name.name;
    const QString folder = withSlash(m_strBaseFolder);
    const QString path = folder + kouji[3] + QStringLiteral(".dpa");
    // The dialogs refuse such names already; no caller may blame the medium for one.
    if (!FileNameFits(kouji[3] + QStringLiteral(".dpa"))) {
        Prompt::instance().message(nullptr, LongFileNameMessage(), AppCaption(), Prompt::Warning, Prompt::Ok);
        return nullptr;
    }

    if (!FileOps::WriteWhole(path, QByteArray())) {
        Prompt::instance().message(nullptr, Strings::get(IDS_CREATE_ALBUM_FAILED), AppCaption(), Prompt::Warning,
                                   Prompt::Ok);
        return nullptr;
    }
    // The album's photo folder; an existing one is fine and a failure shows later, when the album
    // builds its tree.
    FileOps::MakeFolderPath(folder + QStringLiteral("Photo/") + kouji[3]);

    auto* doc = dynamic_cast<CRuvo11Doc*>(OpenDocumentFile(path));
    if (!doc) return nullptr;
    doc->m_strAlbumTitle = title;
    for (int i = 0; i < 20; ++i)
        if (i != 16) doc->m_strKoujiInfo[i] = kouji[i];
    doc->m_strAlbumFolder = doc->m_strKoujiInfo[3];
    doc->InitNewAlbum();
    // Written at once, not first at close: a crash or power cut must not leave the album file empty
    // and the construction details just typed lost. A failed write has been reported; the album
    // stays open with its changes and is written again when it closes.
    doc->OnSaveDocument(doc->GetPathName());
    return doc;
}

void CRuvo11App::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd);
    dlg.exec();
}

void CRuvo11App::OnFilePrintSetup() {
    CPrintSetupDlg dlg(GetPrinter(), m_pMainWnd);
    dlg.exec();
}
