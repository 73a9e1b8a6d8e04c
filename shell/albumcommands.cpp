/*
 * Gives an album document its menu commands: slide show, list or thumbnail display, save, close,
 * the two CSV exports and the photo browser. Install hands AddTo to the document class; AddTo then
 * registers on the album it is given the handlers and the update rules that enable or check the
 * menu items. The handlers take the album as their argument and reach its windows through its view
 * list. The slide show comes in through two static function objects, which may be filled after the
 * commands are registered because they are tested at each use.
 */
#include "albumcommands.h"

#include "categorytreeview.h"
#include "filedialogex.h"
#include "mainframe.h"
#include "photobrowser.h"
#include "resourceids.h"
#include "ruvo11app.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/filehelpers.h"
#include "model/ruvo11doc.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

// Both are empty until the slide show is installed. Calling an empty std::function throws, so the
// handlers in AddTo test them first.
std::function<void(CRuvo11Doc&)> CAlbumCommands::s_slideShowSetting;
std::function<void(CRuvo11Doc&)> CAlbumCommands::s_slideShowStart;

namespace {

enum {
    IDS_EXPORT_FILE_FAILED = 2011,
};

constexpr quint32 kNoCategory = 0xFFFFFFFFu;

QWidget* mainWindow() { return theApp.m_pMainWnd; }

// Null when the album has no tree view; with several, the first in the view list is taken. Callers
// must cope with null.
CCategoryTreeView* firstTreePane(CRuvo11Doc& album) {
    for (DocView* dv : album.views())
        if (auto* tree = dynamic_cast<CCategoryTreeView*>(dv)) return tree;
    return nullptr;
}

// The save dialog of the CSV exports; the chosen path, empty on Cancel.
QString chooseCsvFile() {
    CFileDialogEx dlg(false, QStringLiteral(".csv"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("CSV ﾌｧｲﾙ (*.csv)|*.csv|All Files (*.*)|*.*||"), mainWindow());
    return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
}

// An empty path means Cancel and ends quietly; a failed write ends in a warning box. The callers'
// lambdas hold the album by reference, so write must not be kept beyond this call.
void writeCsv(const std::function<bool(QIODevice&)>& write) {
    const QString path = chooseCsvFile();
    if (path.isEmpty()) return;
    if (!FileUtil::writeFileSafely(path, write))
        Prompt::instance().message(mainWindow(), Strings::get(IDS_EXPORT_FILE_FAILED), AppCaption(), Prompt::Warning,
                                   Prompt::Ok);
}

} // namespace

void CAlbumCommands::Install() {
    CRuvo11Doc::ShellCommandInstaller() = [](CRuvo11Doc& album) { AddTo(album); };
}

void CAlbumCommands::AddTo(CRuvo11Doc& album) {
    CRuvo11Doc* a = &album;
    // Adapts a static handler to the argument-free form AddCommand takes. The album's address is
    // stored in the closure, so the registered commands must not outlive the album.
    auto command = [a](int id, void (*handler)(CRuvo11Doc&)) { a->AddCommand(id, [a, handler] { handler(*a); }); };
    auto always = [a](int id) { a->AddUpdate(id, [](CmdUI& ui) { ui.Enable(true); }); };

    a->AddCommand(ID_SLIDESHOW_SETTING, [a] {
        if (s_slideShowSetting) s_slideShowSetting(*a);
    });
    a->AddUpdate(ID_SLIDESHOW_SETTING, [](CmdUI& ui) { ui.Enable(bool(s_slideShowSetting)); });
    a->AddCommand(ID_SLIDESHOW_START, [a] {
        // Repeats the condition of the update rule below, so a command that arrives without a menu
        // update does nothing in an XML folder or without a slide show.
        if (s_slideShowStart && !a->m_bXmlFolder) s_slideShowStart(*a);
    });
    a->AddUpdate(ID_SLIDESHOW_START, [a](CmdUI& ui) { ui.Enable(bool(s_slideShowStart) && !a->m_bXmlFolder); });
    // Only an update rule, no handler: in an album window the pause item stays grey and unchecked.
    a->AddUpdate(ID_SLIDESHOW_PAUSE, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(0);
    });

    command(ID_VIEW_LIST, OnViewList);
    a->AddUpdate(ID_VIEW_LIST, [a](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(a->m_wViewMode == 0);
    });
    command(ID_VIEW_THUMBNAIL, OnViewThumbnail);
    a->AddUpdate(ID_VIEW_THUMBNAIL, [a](CmdUI& ui) {
        // Until the thumbnail pane exists the list would stand in for it: the mode stays as it is.
        ui.Enable(bool(CCategoryTreeView::s_makeThumbnailPane));
        ui.SetCheck(a->m_wViewMode == 1);
    });

    command(ID_FILE_SAVE, OnFileSave);
    always(ID_FILE_SAVE);
    command(ID_FILE_CLOSE, OnFileClose);
    always(ID_FILE_CLOSE);
    command(ID_EXPORT_KOUJI_CSV, OnFileExportKoujiCsv);
    always(ID_EXPORT_KOUJI_CSV);
    command(ID_EXPORT_PHOTO_CSV, OnFileExportPhotoCsv);
    always(ID_EXPORT_PHOTO_CSV);
    command(ID_VIEW_BROWSER, OnViewBrowser);
    a->AddUpdate(ID_VIEW_BROWSER, [](CmdUI& ui) { ui.Enable(theApp.m_pBrowserTemplate != nullptr); });
}

// ---------------------------------------------------------------------------------------------
// Search, options, display mode, browser

void CAlbumCommands::SetViewMode(CRuvo11Doc& album, quint16 mode) {
    // Compared before the new mode is stored, so choosing the current mode again does not mark the
    // album as modified.
    if (album.m_wViewMode != mode) album.SetModifiedFlag();
    album.m_wViewMode = mode;
    CCategoryTreeView* tree = firstTreePane(album);
    if (!tree) return;
    const quint32 id = CCategoryTreeView::ItemId(tree->GetSelectedItem());
    // Posts the current selection again after the mode has been stored, so whatever answers it
    // sees the new mode. Skipped when nothing is selected or the id is no category of this album.
    if (id != kNoCategory && album.FindCategory(id)) tree->PostSelectCategory(id);
}

void CAlbumCommands::OnViewList(CRuvo11Doc& album) { SetViewMode(album, 0); }

void CAlbumCommands::OnViewThumbnail(CRuvo11Doc& album) { SetViewMode(album, 1); }

void CAlbumCommands::OnViewBrowser(CRuvo11Doc& album) {
    CPhotoBrowser::ShowBrowser(&album, theApp.m_pBrowserTemplate);
}

// ---------------------------------------------------------------------------------------------
// Save, Save As, close

void CAlbumCommands::OnFileSave(CRuvo11Doc& album) { album.SaveAlbum(); }

void CAlbumCommands::OnFileClose(CRuvo11Doc& album) {
    // The album's windows, and with them this command's handler, go once the command has returned.
    CCategoryTreeView* tree = firstTreePane(album);
    // The view may be destroyed before the timer fires; QPointer then turns null and the close is
    // dropped. A plain pointer would dangle.
    QPointer<View> anchor = tree;
    if (!anchor)
        for (DocView* dv : album.views())
            if ((anchor = dynamic_cast<View*>(dv))) break;
    if (!anchor) return;
    // A zero timer runs only when control is back in the event loop, after this handler has
    // returned. The context is the application, not a window that the close destroys.
    QTimer::singleShot(0, qApp, [anchor] {
        auto* doc = anchor ? dynamic_cast<CRuvo11Doc*>(anchor->GetDocument()) : nullptr;
        // SaveModified comes first: when it returns false the album stays open.
        if (doc && doc->SaveModified()) doc->OnCloseDocument();
    });
}

// ---------------------------------------------------------------------------------------------
// CSV

void CAlbumCommands::OnFileExportKoujiCsv(CRuvo11Doc& album) {
    writeCsv([&album](QIODevice& out) { return album.WriteKoujiCsv(out, theApp.m_szTitleItem); });
}

void CAlbumCommands::OnFileExportPhotoCsv(CRuvo11Doc& album) {
    writeCsv([&album](QIODevice& out) {
        // Set inside the writer, so the wait cursor covers the export and not the file dialog
        // before it.
        WaitCursor wait;
        return album.WritePhotoCsv(out, theApp.m_szPhotoItem);
    });
}

