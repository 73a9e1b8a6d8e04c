/*
 * Connects the lower layers, which only offer empty function slots and registries, to the dialogs,
 * views and services of the shell that fill them. One table holds the connections; each entry has
 * a description, the moment it is due, a flag, and three functions that install it, tell whether
 * it is in place and take it out again. InstallAppHooks is called once for each moment and runs
 * the entries due then, in table order. Most slots are global to the process, so those entries
 * apply to theApp alone, while entries flagged as member fill a slot inside the application object
 * they are given.
 */
#include "shell/app/apphooks.h"

#include "shell/album/albumcommands.h"
#include "shell/album/childframe.h"
#include "shell/album/createalbumdlg.h"
#include "shell/album/lockfileerrordlg.h"
#include "shell/app/associatedapp.h"
#include "shell/app/helprequests.h"
#include "shell/app/mainframe.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/bulksettinghook.h"
#include "shell/common/menuhost.h"
#include "shell/common/resourceids.h"
#include "shell/common/waitprogressdlg.h"
#include "shell/controls/dialogstart.h"
#include "shell/options/optionpropertysheet.h"
#include "shell/photoinfo/bulksetphotoinfodlg.h"
#include "shell/photoinfo/photoinfocommand.h"
#include "shell/print/printoutputfile.h"
#include "shell/slideshow/slideshowview.h"
#include "shell/xml/bulksetxmlinfodlg.h"
#include "shell/xml/xmlcheckresultview.h"
#include "shell/xml/xmlexpsheet.h"
#include "shell/xml/xmlkoujiinfodlg.h"
#include "shell/xml/xmlphotoinfodlg.h"

#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/mainframebase.h"
#include "framework/printjob.h"
#include "framework/programfolder.h"
#include "framework/progresswindow.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/wizardsheet.h"
#include "model/record/dpdfile.h"
#include "model/album/ruvo11doc.h"
#include "output/layouttables.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The message shown when no program could be found to open the manual; the path is filled into it.
enum { IDS_NO_PDF_VIEWER = 9203 };

// The file of the program folder that keeps the boots of this machine (framework/runtag.h).
const QString kBootRecord = QStringLiteral("RunBoots.dat");

// The menus the main frame shows: its own and those of every window's template.
QList<int> shownMenus() {
    // Collected anew at each call, so templates registered later are included. An id may occur
    // twice, which does no harm to the check that uses the list.
    QList<int> ids{IDR_MAINFRAME};
    for (const DocTemplate* t : DocManager::instance().templates()) ids.append(t->resourceId());
    return ids;
}

} // namespace

// A friend of the application object, for the hooks that are its protected members.
struct AppHookAccess {
    static void installShell(CRuvo11App& app) {
        // The shell is one per process. The test keeps a second application object from taking the
        // place of theApp, even if this is reached by another way than InstallAppHooks.
        if (&app == &theApp) CRuvo11App::Install(&app);
    }
    // Takes no argument because installShell accepts theApp only, so that is the one object there
    // can be to remove.
    static void clearShell() { CRuvo11App::Uninstall(&theApp); }
};

// The table in full, so that a caller can also run the check or the removal of an entry, which
// InstallAppHooks does not do. Several checks only tell that a slot is filled, not by whom; others
// compare with the exact object expected.
const std::vector<AppHook>& AppHooks() {
    using T = AppHookTime;
    // A local static is built at the first call, so the table is ready even when the first hooks
    // run while global objects are still being constructed. The lambdas must therefore read theApp
    // when they run, not when the table is made. A new entry that writes to a static or global
    // slot needs false as its third value; true is for a slot that is a member of app.
    static const std::vector<AppHook> hooks = {
        // ---- as the application object is made ----
        {"the application's shell (AppShell: settings, the XML import's album and medium)", T::Made, false,
         [](CRuvo11App& app, CMainFrame*) { AppHookAccess::installShell(app); },
         [] { return &AppShell() == static_cast<CAppShell*>(&theApp); }, [] { AppHookAccess::clearShell(); }},
        {"prints and previews on the application's printer", T::Made, false,
         [](CRuvo11App& app, CMainFrame*) { PrintJob::installPrinter([&app] { return app.GetPrinter(); }); },
         [] { return PrintJob::printer() == theApp.GetPrinter(); }, [] { PrintJob::installPrinter({}); }},
        {"the program's own file window behind the print dialog's \"…\" (the output file)", T::Made, false,
         [](CRuvo11App&, CMainFrame*) { PrintJob::installOutputFileChooser(&ChoosePrintOutputFile); },
         [] { return PrintJob::hasOutputFileChooser(); }, [] { PrintJob::installOutputFileChooser({}); }},
        {"file and folder dialogs opening at the album base folder", T::Made, false,
         [](CRuvo11App&, CMainFrame*) { SetDialogBaseFolder([] { return theApp.m_strBaseFolder; }); },
         [] { return HasDialogBaseFolder(); }, [] { SetDialogBaseFolder({}); }},
        {"the progress window of long work below the windows (しばらくお待ち下さい。)", T::Made, false,
         [](CRuvo11App&, CMainFrame*) { ProgressService::install(&CWaitProgressDlg::Service()); },
         [] { return ProgressService::installed() == &CWaitProgressDlg::Service(); },
         [] { ProgressService::install(nullptr); }},
        {"the album window's commands", T::Made, false, [](CRuvo11App&, CMainFrame*) { CAlbumCommands::Install(); },
         [] { return bool(CRuvo11Doc::ShellCommandInstaller()); }, [] { CRuvo11Doc::ShellCommandInstaller() = nullptr; }},
        {"the question before opening an album another computer holds (ロックファイルエラー)", T::Made, false,
         [](CRuvo11App&, CMainFrame*) { CRuvo11Doc::LockedAlbumQuestion() = &CLockFileErrorDlg::Ask; },
         [] { return bool(CRuvo11Doc::LockedAlbumQuestion()); }, [] { CRuvo11Doc::LockedAlbumQuestion() = nullptr; }},
        {"一括設定 of photo information", T::Made, false, [](CRuvo11App&, CMainFrame*) { CBulkSetPhotoInfoDlg::Install(); },
         [] { return bool(BulkSettingHook::photoInfo()); }, [] { BulkSettingHook::photoInfo() = nullptr; }},
        {"the new-album dialog (新規作成)", T::Made, true,
         [](CRuvo11App& app, CMainFrame*) {
             // Stored in the application object itself, so the captured reference lives as long as
             // the function does. The main window and the item titles are read when the dialog is
             // run: at the time of installing, the main window need not exist yet. The dialog gets
             // the caller's title and array of 20 strings to work on directly.
             app.m_runNewAlbumDialog = [&app](QString* title, QString (&kouji)[20]) {
                 return CCreateAlbumDlg::RunNewAlbumDialog(app.m_pMainWnd, app.m_szTitleItem, title, kouji);
             };
         },
         [] { return bool(theApp.m_runNewAlbumDialog); }, [] { theApp.m_runNewAlbumDialog = nullptr; }},
        {"the manual opening in its viewer", T::Made, true,
         [](CRuvo11App& app, CMainFrame*) {
             // The desktop's look-up of the PDF viewer may take seconds: the manual opens without
             // holding up the window, and a missing viewer is told once the desktop has answered.
             app.m_openManual = [](const QString& path) {
                 // The callback runs after this function has returned, so it holds its own copy of
                 // path. The application object is passed as the context rather than a window,
                 // since the answer may come when a window has gone.
                 OpenWithAssociatedAppLater(path, QCoreApplication::instance(), [path](bool opened) {
                     if (!opened) Prompt::warn(FormatText(Strings::get(IDS_NO_PDF_VIEWER), {path}));
                 });
                 // Given at once, before the viewer look-up has ended: true means that the request
                 // was made, not that the manual is open. Failure is told by the callback's
                 // warning.
                 return true;
             };
         },
         [] { return bool(theApp.m_openManual); }, [] { theApp.m_openManual = nullptr; }},

        // ---- at start-up ----
        {"the boot record that dates the temporaries of earlier boots", T::StartUp, false,
         [](CRuvo11App&, CMainFrame*) { FileUtil::keepBootRecord(ProgramFolder::filePath(kBootRecord)); },
         [] { return !FileUtil::bootRecord().isEmpty(); }, [] { FileUtil::keepBootRecord(QString()); }},
        {"reference figures drawn at the page layout's cell", T::StartUp, false,
         [](CRuvo11App& app, CMainFrame*) {
             // A function and not a fixed size, so that the paper size in force at the time of
             // asking counts, also after the user changes it.
             CDpdFile::SetPageDrawingSizeSource([&app] {
                 // Guards the table index: a paper size of -1, or one equal to LAYOUT_COUNT, falls
                 // back to layout 0, while LAYOUT_COUNT - 1 is the last value used as it is.
                 const int layout = (app.m_nPaperSize >= 0 && app.m_nPaperSize < LAYOUT_COUNT) ? app.m_nPaperSize : 0;
                 return g_layoutCellSize[layout];
             });
         },
         [] { return CDpdFile::HasPageDrawingSizeSource(); }, [] { CDpdFile::SetPageDrawingSizeSource({}); }},
        {"the album's ｵﾌﾟｼｮﾝ", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { COptionPropertySheet::Install(); },
         [] { return bool(CAlbumCommands::s_albumOptions); }, [] { CAlbumCommands::s_albumOptions = nullptr; }},
        {"the slide show and its settings", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { CSlideShowView::Install(); },
         [] { return CAlbumCommands::s_slideShowStart && CAlbumCommands::s_slideShowSetting; },
         [] { CAlbumCommands::s_slideShowStart = CAlbumCommands::s_slideShowSetting = nullptr; }},
        {"XML情報のエクスポート", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { CXmlExpSheet::Install(); },
         [] { return bool(CRuvo11Doc::s_runXmlExport); }, [] { CRuvo11Doc::s_runXmlExport = nullptr; }},
        {"the XML check", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { CXMLCheckResultView::Install(); },
         [] { return bool(CRuvo11Doc::s_runXmlCheck); }, [] { CRuvo11Doc::s_runXmlCheck = nullptr; }},
        {"the XML construction information", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { CXmlKoujiInfoDlg::Install(); },
         [] { return bool(CChildFrame::s_editXmlKoujiInfo); }, [] { CChildFrame::s_editXmlKoujiInfo = nullptr; }},
        {"一括設定 of XML photo information", T::StartUp, false, [](CRuvo11App&, CMainFrame*) { CBulkSetXmlInfoDlg::Install(); },
         [] { return bool(BulkSettingHook::xmlInfo()); }, [] { BulkSettingHook::xmlInfo() = nullptr; }},
        {"写真情報 (32847) on a record of the XML folder", T::StartUp, false,
         [](CRuvo11App&, CMainFrame*) {
             // Lets the photo information command reach the XML dialog through a stored function;
             // parent and record path are passed on unchanged.
             CPhotoInfoCommand::s_xmlPhotoInfo = [](QWidget* parent, const QString& path) {
                 CXmlPhotoInfoDlg::EditRecord(parent, path);
             };
         },
         [] { return bool(CPhotoInfoCommand::s_xmlPhotoInfo); }, [] { CPhotoInfoCommand::s_xmlPhotoInfo = nullptr; }},

        // ---- with the main frame ----
        {"the application as the main frame's last command target", T::MainFrame, false,
         [](CRuvo11App& app, CMainFrame*) { MainFrameBase::setAppTarget(&app); },
         [] { return MainFrameBase::appTarget() == static_cast<CommandTarget*>(&theApp); },
         [] { MainFrameBase::setAppTarget(nullptr); }},
        {"picture progress in the status bar", T::FrameMade, false,
         [](CRuvo11App&, CMainFrame* frame) { StatusProgressHost::install(frame); },
         [] { return theApp.m_pMainWnd && StatusProgressHost::instance() == static_cast<StatusProgressHost*>(theApp.m_pMainWnd); },
         [] { StatusProgressHost::install(nullptr); }},
        {"help from dialogs and wizards (F1, ﾍﾙﾌﾟ)", T::FrameMade, false,
         [](CRuvo11App&, CMainFrame* frame) { HelpRequests::Install(frame); }, [] { return WizardSheet::hasHelpHandler(); },
         [] { WizardSheet::setHelpHandler({}); }},
        {"the menus of the main frame and of every window", T::FrameMade, false,
         [](CRuvo11App&, CMainFrame*) { RegisterShellMenus(); },
         [] {
             // Counts as installed only when every menu in the list has a builder; one template
             // without a builder makes the check fail. The list always holds the main frame's id,
             // so the check cannot succeed merely because no template is registered.
             const QList<int> ids = shownMenus();
             return std::all_of(ids.cbegin(), ids.cend(), [](int id) { return bool(MenuBuilderOf(id)); });
         },
         [] {
             // Every resource id the program gives a menu lies below 1000.
             for (int id = 1; id < 1000; ++id) RegisterMenuBuilder(id, {});
         }},
    };
    return hooks;
}

// Runs the entries of one moment in table order. The frame is used only by entries due at
// FrameMade, so earlier calls have no need of one. Nothing is checked or undone here.
void InstallAppHooks(AppHookTime time, CRuvo11App& app, CMainFrame* frame) {
    // For theApp every entry due at this time runs. Any other application object gets only the
    // member entries: at Made these are the new-album dialog and the manual, and at the later
    // times there are none. Its process-wide slots thus keep pointing to theApp.
    for (const AppHook& hook : AppHooks())
        if (hook.time == time && (hook.member || &app == &theApp)) hook.install(app, frame);
}
