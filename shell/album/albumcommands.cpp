#include "shell/album/albumcommands.h"

#include "shell/album/categorytreeview.h"
#include "shell/album/createalbumdlg.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/folderdialog.h"
#include "shell/browser/photobrowser.h"
#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"
#include "shell/album/searchdlg.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "model/fileops/foldercopy.h"
#include "model/album/ruvo11doc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

std::function<void(CRuvo11Doc&, QWidget*)> CAlbumCommands::s_albumOptions;
std::function<void(CRuvo11Doc&)> CAlbumCommands::s_slideShowSetting;
std::function<void(CRuvo11Doc&)> CAlbumCommands::s_slideShowStart;
std::function<int(CCreateAlbumDlg&)> CAlbumCommands::s_albumDialogSeam;

namespace {

enum {
    IDS_EXPORT_FILE_FAILED = 2011,
    IDS_SAVE_AS_COPY_FAILED = 11900,
    IDS_SAVE_AS_CANCELLED = 11901,
    IDS_SAVE_AS_REFUSED = 11902,
    IDS_SAVE_AS_SAVE_FAILED = 11903,
    IDS_BACKUP_COPY_FAILED = 11910,
    IDS_BACKUP_CANCELLED = 11911,
    IDS_BACKUP_INSIDE_ALBUM = 11912,
    IDS_BACKUP_SAVE_FAILED = 11913,
};

constexpr quint32 kNoCategory = 0xFFFFFFFFu;

QWidget* mainWindow() { return AppShell().MainWindow(); }

// The progress window of a folder copy, with its Cancel button. The copy calls back on the user
// interface thread; pending events are handled there (at most every 50 ms) so that the window
// stays drawn and Cancel can be pressed. The window shows itself once the copy has taken a moment
// (a timer of its own), so a copy that ends sooner must close it for good, not only hide it: a
// hidden window would come up later, over the message that ends the command, and block it.
class CopyProgressWindow {
public:
    CopyProgressWindow(QWidget* owner, const QString& title) : m_dialog(new QProgressDialog(owner)) {
        m_dialog->setObjectName(QStringLiteral("copyProgress"));
        m_dialog->setWindowTitle(title);
        m_dialog->setLabelText(QStringLiteral("写真フォルダをコピーしています..."));
        m_dialog->setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(300);
        m_dialog->setRange(0, 1000);
        m_dialog->setValue(0);
        m_clock.start();
    }
    ~CopyProgressWindow() { finish(); }
    CopyProgressWindow(const CopyProgressWindow&) = delete;
    CopyProgressWindow& operator=(const CopyProgressWindow&) = delete;
    // The copy has ended: the window goes before any message about it.
    void finish() { delete m_dialog.data(); }
    // A window gone with its owner (the program closing) stops the copy.
    FolderCopy::Progress callback() {
        return [this](qint64 done, qint64 total) {
            if (!m_dialog) return false;
            if (m_first || m_clock.elapsed() >= 50 || done == total) {
                m_first = false;
                m_clock.restart();
                m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
                QCoreApplication::processEvents();
            }
            return m_dialog && !m_dialog->wasCanceled();
        };
    }

private:
    QPointer<QProgressDialog> m_dialog;  // a child of its owner, which may go first
    QElapsedTimer m_clock;
    bool m_first = true;
};

// The album's frames (its own window, photo windows): their captions follow the album's title.
void updateFrameTitles(CRuvo11Doc& album) {
    for (DocView* dv : album.views())
        if (auto* v = dynamic_cast<View*>(dv))
            if (ChildFrameBase* f = v->GetParentFrame()) f->OnUpdateFrameTitle();
}

CCategoryTreeView* firstTreePane(CRuvo11Doc& album) {
    for (DocView* dv : album.views())
        if (auto* tree = dynamic_cast<CCategoryTreeView*>(dv)) return tree;
    return nullptr;
}

// The save dialog of the CSV exports; the chosen path, empty on Cancel.
QString chooseCsvFile() {
    CFileDialogEx dlg(false, QStringLiteral(".csv"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("CSV ﾌｧｲﾙ (*.csv)|*.csv|All Files (*.*)|*.*||"), mainWindow());
    dlg.m_purpose = DialogPurpose::Outputs;
    return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
}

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
    auto command = [a](int id, void (*handler)(CRuvo11Doc&)) { a->AddCommand(id, [a, handler] { handler(*a); }); };
    auto always = [a](int id) { a->AddUpdate(id, [](CmdUI& ui) { ui.Enable(true); }); };

    a->AddCommand(ID_SLIDESHOW_SETTING, [a] {
        if (s_slideShowSetting) s_slideShowSetting(*a);
    });
    a->AddUpdate(ID_SLIDESHOW_SETTING, [](CmdUI& ui) { ui.Enable(bool(s_slideShowSetting)); });
    a->AddCommand(ID_SLIDESHOW_START, [a] {
        if (s_slideShowStart && !a->m_bXmlFolder) s_slideShowStart(*a);
    });
    a->AddUpdate(ID_SLIDESHOW_START, [a](CmdUI& ui) { ui.Enable(bool(s_slideShowStart) && !a->m_bXmlFolder); });
    a->AddUpdate(ID_SLIDESHOW_PAUSE, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(0);
    });

    command(ID_SEARCH, OnToolSearch);
    always(ID_SEARCH);
    command(ID_ALBUM_OPTIONS, OnToolOption);
    always(ID_ALBUM_OPTIONS);
    command(ID_VIEW_LIST, OnViewList);
    a->AddUpdate(ID_VIEW_LIST, [a](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(a->m_wViewMode == 0);
    });
    command(ID_VIEW_THUMBNAIL, OnViewThumbnail);
    a->AddUpdate(ID_VIEW_THUMBNAIL, [a](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(a->m_wViewMode == 1);
    });

    command(ID_FILE_SAVE_AS, OnFileSaveAs);
    always(ID_FILE_SAVE_AS);
    command(ID_FILE_SAVE, OnFileSave);
    always(ID_FILE_SAVE);
    command(ID_FILE_CLOSE, OnFileClose);
    always(ID_FILE_CLOSE);
    command(ID_EXPORT_KOUJI_CSV, OnFileExportKoujiCsv);
    always(ID_EXPORT_KOUJI_CSV);
    command(ID_EXPORT_PHOTO_CSV, OnFileExportPhotoCsv);
    always(ID_EXPORT_PHOTO_CSV);
    command(ID_VIEW_BROWSER, OnViewBrowser);
    a->AddUpdate(ID_VIEW_BROWSER, [](CmdUI& ui) { ui.Enable(AppShell().m_pBrowserTemplate != nullptr); });
    command(ID_FILE_BACKUP, OnFileBackup);
    always(ID_FILE_BACKUP);
}

int CAlbumCommands::RunAlbumDialog(CCreateAlbumDlg& dlg) {
    return s_albumDialogSeam ? s_albumDialogSeam(dlg) : dlg.DoModal();
}

// ---------------------------------------------------------------------------------------------
// Search, options, display mode, browser

void CAlbumCommands::SetViewMode(CRuvo11Doc& album, quint16 mode) {
    if (album.m_wViewMode != mode) album.SetModifiedFlag();
    album.m_wViewMode = mode;
    CCategoryTreeView* tree = firstTreePane(album);
    if (!tree) return;
    const quint32 id = CCategoryTreeView::ItemId(tree->GetSelectedItem());
    if (id != kNoCategory && album.FindCategory(id)) tree->PostSelectCategory(id);
}

void CAlbumCommands::OnToolSearch(CRuvo11Doc& album) {
    CSearchDlg dlg(mainWindow());
    dlg.m_pDoc = &album;
    dlg.DoModal();
}

void CAlbumCommands::OnToolOption(CRuvo11Doc& album) {
    if (s_albumOptions) s_albumOptions(album, mainWindow());
}

void CAlbumCommands::OnViewList(CRuvo11Doc& album) { SetViewMode(album, 0); }

void CAlbumCommands::OnViewThumbnail(CRuvo11Doc& album) { SetViewMode(album, 1); }

void CAlbumCommands::OnViewBrowser(CRuvo11Doc& album) {
    CPhotoBrowser::ShowBrowser(&album, AppShell().m_pBrowserTemplate);
}

// ---------------------------------------------------------------------------------------------
// Save, Save As, close

void CAlbumCommands::OnFileSave(CRuvo11Doc& album) { album.SaveAlbum(); }

void CAlbumCommands::OnFileClose(CRuvo11Doc& album) {
    // The album's windows, and with them this command's handler, go once the command has returned.
    CCategoryTreeView* tree = firstTreePane(album);
    QPointer<View> anchor = tree;
    if (!anchor)
        for (DocView* dv : album.views())
            if ((anchor = dynamic_cast<View*>(dv))) break;
    if (!anchor) return;
    QTimer::singleShot(0, qApp, [anchor] {
        auto* doc = anchor ? dynamic_cast<CRuvo11Doc*>(anchor->GetDocument()) : nullptr;
        if (doc && doc->SaveModified()) doc->OnCloseDocument();
    });
}

void CAlbumCommands::OnFileSaveAs(CRuvo11Doc& album) {
    CCreateAlbumDlg dlg(mainWindow());
    dlg.m_nMode = 2;
    for (int i = 0; i < 16; ++i) dlg.m_szTitleItem[i] = AppShell().m_szTitleItem[i];
    dlg.m_strTitle = album.m_strAlbumTitle;
    dlg.SetKoujiInfo(album.m_strKoujiInfo);
    if (RunAlbumDialog(dlg) != CCreateAlbumDlg::IDOK) return;
    QString kouji[20];
    for (int i = 0; i < 20; ++i) kouji[i] = album.m_strKoujiInfo[i];
    dlg.GetKoujiInfo(kouji);

    // The photo windows of the album save what they hold and close before the copy: the copy takes
    // their drawings, and none of them goes on writing into the old album's records. While one
    // stays open (its save failed and it said so) the album is not saved under the new name.
    if (!CloseRecordWindowsInside(album.m_strPhotoRoot)) return;

    CopyProgressWindow progress(mainWindow(), QStringLiteral("名前を付けて保存"));
    FolderCopy copy(progress.callback());
    QString problem;
    const CRuvo11Doc::SaveAsResult result =
        album.SaveAsNewAlbum(AppShell().m_strBaseFolder, dlg.m_strTitle, kouji, copy, &problem);
    progress.finish();
    const QString newPath = withSlash(AppShell().m_strBaseFolder) + kouji[3] + QStringLiteral(".dpa");
    switch (result) {
    case CRuvo11Doc::SaveAsDone:
        break;
    case CRuvo11Doc::SaveAsCopyFailed:
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_AS_COPY_FAILED), {problem.isEmpty() ? copy.failedPath() : problem}),
                     mainWindow());
        return;
    case CRuvo11Doc::SaveAsCancelled:
        Prompt::warn(Strings::get(IDS_SAVE_AS_CANCELLED), mainWindow());
        return;
    case CRuvo11Doc::SaveAsRefused:
        // The message names what is in the way: the album file, or a folder of that name.
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_AS_REFUSED), {problem.isEmpty() ? newPath : problem}),
                     mainWindow());
        return;
    case CRuvo11Doc::SaveAsSaveFailed:
        Prompt::warn(Strings::get(IDS_SAVE_AS_SAVE_FAILED), mainWindow());
        return;
    }

    RecentFileList& recent = DocManager::instance().recentFiles();
    recent.add(album.GetPathName());
    recent.save();
    // Every pane opens anew on the new tree: the selection of the rebuilt tree replaces the
    // right-hand pane even when it falls on the category shown before.
    album.m_nCurCategory = kNoCategory;
    album.UpdateAllViews(nullptr);
    updateFrameTitles(album);
}

// ---------------------------------------------------------------------------------------------
// CSV

void CAlbumCommands::OnFileExportKoujiCsv(CRuvo11Doc& album) {
    writeCsv([&album](QIODevice& out) { return album.WriteKoujiCsv(out, AppShell().m_szTitleItem); });
}

void CAlbumCommands::OnFileExportPhotoCsv(CRuvo11Doc& album) {
    writeCsv([&album](QIODevice& out) {
        WaitCursor wait;
        return album.WritePhotoCsv(out, AppShell().m_szPhotoItem);
    });
}

// ---------------------------------------------------------------------------------------------
// Backup

void CAlbumCommands::OnFileBackup(CRuvo11Doc& album) {
    auto warn = [](const QString& text) {
        Prompt::instance().message(mainWindow(), text, AppCaption(), Prompt::Warning, Prompt::Ok);
    };
    // The backup's folder and album file are named after the album: names the file system cannot
    // keep are refused before anything is chosen or written.
    QString name = album.GetTitle();
    if (!name.endsWith(QStringLiteral(".dpa"), Qt::CaseInsensitive)) name += QStringLiteral(".dpa");
    if (!FileNameFits(album.m_strKoujiInfo[3]) || !FileNameFits(name)) {
        warn(LongFileNameMessage());
        return;
    }
    CFolderDialog dlg(mainWindow());
    dlg.SetCaption(QStringLiteral("バックアップ"));
    dlg.SetPrompt(QStringLiteral("バックアップ先のフォルダを選択してください。"));
    dlg.m_purpose = DialogPurpose::Outputs;
    // What is backed up is what the user sees: the album and its shown list are written first.
    if (!album.SaveAlbum()) {
        Prompt::warn(Strings::get(IDS_BACKUP_SAVE_FAILED), mainWindow());
        return;
    }
    const QString photoRoot = withoutSlash(album.m_strPhotoRoot);
    const quint64 size = GetFolderSize(photoRoot);

    QString target, chosen;
    for (;;) {
        if (dlg.DoModal() != 1) return;
        chosen = dlg.GetPathName();
        dlg.SetInitialFolder(chosen);  // a refused choice brings the window back where it was
        target = withSlash(chosen) + album.m_strKoujiInfo[3];
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            warn(FormatText(QStringLiteral("フォルダ %s はすでに存在します。\n既存のフォルダにはバックアップできません。"), {target}));
            continue;
        }
        if (isSameOrInside(chosen, photoRoot)) {
            warn(Strings::get(IDS_BACKUP_INSIDE_ALBUM));
            continue;
        }
        if (GetDiskFreeSpace64(chosen) < size) {
            warn(QStringLiteral("ディスクの空きスペースが不足しています。他のディスクのフォルダを選択してください。"));
            continue;
        }
        break;
    }

    // The backup is made beside its folder and put in place once whole: whatever fails leaves nothing.
    CopyProgressWindow progress(mainWindow(), QStringLiteral("バックアップ"));
    FolderCopy copy(progress.callback());
    const CRuvo11Doc::BackupResult result = album.WriteBackup(chosen, copy);
    progress.finish();
    switch (result) {
    case CRuvo11Doc::BackupDone: break;
    case CRuvo11Doc::BackupFolderFailed: warn(QStringLiteral("フォルダを作成できませんでした。")); return;
    case CRuvo11Doc::BackupFileFailed: warn(QStringLiteral("ドキュメントファイルをコピーできませんでした。")); return;
    case CRuvo11Doc::BackupCancelled: warn(FormatText(Strings::get(IDS_BACKUP_CANCELLED), {target})); return;
    case CRuvo11Doc::BackupCopyFailed:
        warn(FormatText(Strings::get(IDS_BACKUP_COPY_FAILED), {copy.failedPath(), target}));
        return;
    }

    CRuvo11Doc::RecordBackup(album.GetPathName());
    Prompt::instance().message(mainWindow(), QStringLiteral("バックアップは正常に終了しました。"), AppCaption(),
                               Prompt::Information, Prompt::Ok);
}
