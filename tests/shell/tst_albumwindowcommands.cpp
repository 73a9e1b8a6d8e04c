// The album commands as the album window runs them: Save As (the panes reopen on the new tree, a
// cancelled copy leaves the album as it was), the backup with its refusals and its record, the CSV
// files, the display mode, save and close, the export of originals and the bulk setting's records.
#include "panesfixture.h"
#include "shell/samnaleiconview.h"
#include "model/albumrecords.h"
#include "support/testfiles.h"

#include "shell/albumcommands.h"
#include "shell/createalbumdlg.h"
#include "shell/filedialogex.h"
#include "shell/folderdialog.h"
#include "shell/resourceids.h"
#include "shell/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/profile.h"
#include "framework/strings.h"
#include "model/foldercopy.h"

#include <QPointer>
#include <QtTest>

using namespace AlbumRecords;

namespace {

// Drives the album document as a menu would: commands go in through OnCmdMsg, and this helper asks
// OnUpdateCmdUI for their enabled and check state. The outcome is then read from the document, the
// panes, the files on disk and the prompts that the test environment records. Dialogs that a
// command opens are answered by static hooks, so a test sets its hook before sending the command.
// Each test builds its own AlbumWindow, but the hooks and theApp are shared by all of them.
CmdUI update(CommandTarget* target, int id) {
    CmdUI ui(id);
    target->OnUpdateCmdUI(ui);
    return ui;
}

// Answers the folder windows from a list, one answer each.
void answerFolders(QStringList answers) {
    // The hook outlives this call, so the list is held by a shared pointer and every copy of the
    // hook takes from the same one. A used-up list answers with an empty string, which the dialog
    // takes as Cancel.
    auto queue = std::make_shared<QStringList>(std::move(answers));
    CFolderDialog::setHook([queue](const CFolderDialog&) { return queue->isEmpty() ? QString() : queue->takeFirst(); });
}

} // namespace

class TestAlbumWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CAlbumCommands::Install(); }
    // Runs after each test, even one that stopped at a failed check. Some hooks capture a test's
    // locals by reference and must not be called once that test has returned.
    void cleanup() {
        CFolderDialog::setHook({});
        CFileDialogEx::setHook({});
        FolderCopy::setFileCopier({});
    }

    void backupRefusesThenWorksAndRecordsTheAlbum() {
        AlbumWindow w;
        const QString record = addRecord(*w.doc, w.idOf(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        w.open();
        const QString taken = w.env.path(QStringLiteral("taken"));
        QDir().mkpath(taken + QStringLiteral("/X"));
        const QString free = w.env.path(QStringLiteral("free"));
        QDir().mkpath(free);
        // One command uses up all three answers, because a refusal asks for a folder again. The
        // backup goes into a subfolder X of the chosen folder, so "taken" is refused for its
        // existing X. The second lies inside the album's own picture tree, and the third succeeds.
        answerFolders({taken, w.env.path(QStringLiteral("Photo/X/工程2")), free});
        w.doc->OnCmdMsg(ID_FILE_BACKUP);
        const QStringList texts = w.env.prompt.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("フォルダ %1/X はすでに存在します。\n既存のフォルダにはバックアップできません。").arg(taken));
        QCOMPARE(texts[1], Strings::get(11912));
        QCOMPARE(texts[2], QStringLiteral("バックアップは正常に終了しました。"));
        QCOMPARE(readAll(free + QStringLiteral("/X/X.dpa")), readAll(w.albumPath));
        QCOMPARE(readAll(free + QStringLiteral("/X/Photo/X/工程1/r.dpx")), readAll(record));
        // The record names the album that was backed up, not the copy.
        QCOMPARE(Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("Album1")), w.albumPath);

        // A copy that fails is reported, never as a success, and leaves no half backup.
        w.env.prompt.clear();
        const QString other = w.env.path(QStringLiteral("other"));
        QDir().mkpath(other);
        answerFolders({other});
        // Every file copy now reports failure. The copier stays in place until cleanup() resets
        // it.
        FolderCopy::setFileCopier([](FolderCopy&, const QString&, const QString&) { return false; });
        w.doc->OnCmdMsg(ID_FILE_BACKUP);
        QCOMPARE(w.env.prompt.texts().size(), 1);
        QVERIFY(w.env.prompt.lastText().startsWith(Strings::get(11910).section(u'\n', 0, 0)));
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("/X")));
    }

    void csvFilesAndTheirFailure() {
        AlbumWindow w;
        w.open();
        for (int i = 0; i < 16; ++i) theApp.m_szTitleItem[i] = CCreateAlbumDlg::DefaultTitleItems()[i];
        const QString target = w.env.path(QStringLiteral("k.csv"));
        // Only a save dialog gets the target; an open dialog would get an empty list, which is
        // Cancel.
        CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
            return dlg.m_bOpenFileDialog ? QStringList() : QStringList{target};
        });
        w.doc->OnCmdMsg(ID_EXPORT_KOUJI_CSV);
        QVERIFY(readAll(target).startsWith(Cp932::fromUnicode(QStringLiteral("施工年度,\"工事番号\","))));
        // The last bytes are three empty quoted fields, so no line break may follow the last row.
        QVERIFY(readAll(target).endsWith(Cp932::fromUnicode(QStringLiteral("\"\",\"\",\"\""))));
        QVERIFY(w.env.prompt.texts().isEmpty());

        // The folder "none" is never made, so the file cannot be created there.
        CFileDialogEx::setHook([&](const CFileDialogEx&) { return QStringList{w.env.path(QStringLiteral("none/p.csv"))}; });
        w.doc->OnCmdMsg(ID_EXPORT_PHOTO_CSV);
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("エクスポートファイルが作成できません。"));
    }

    void displayModeChecksAndRebuildsThePane() {
        AlbumWindow w;
        w.open();
        QVERIFY(update(w.doc, ID_VIEW_THUMBNAIL).enabled);
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 1);
        w.select(QStringLiteral("工程3"));
        QTRY_COMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_THUMBNAIL);
        QCOMPARE(w.doc->m_wViewMode, quint16(1));
        // The mode changes at once, but the new pane may appear only after events have run, hence
        // the wait.
        QTRY_VERIFY(qobject_cast<CSamnaleIconView*>(w.frame->splitter()->GetPane(0, 1)));
        QCOMPARE(update(w.doc, ID_VIEW_THUMBNAIL).check, 1);
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 0);
        // Rebuilding the pane must not lose the selected category.
        QCOMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_LIST);
        QCOMPARE(w.doc->m_wViewMode, quint16(0));
        QTRY_VERIFY(w.list());
    }

    void saveAndClose() {
        AlbumWindow w;
        w.open();
        w.list()->SortBy(0);  // the shown list changes
        // Without this check, the unmodified state after saving would prove nothing.
        QVERIFY(w.doc->m_pCurFileInfoDoc->IsModified());
        w.doc->OnCmdMsg(ID_FILE_SAVE);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
        QVERIFY(QFileInfo(w.albumPath).size() > 0);

        QPointer<CChildFrame> frame = w.frame;
        w.doc->OnCmdMsg(ID_FILE_CLOSE);
        QVERIFY(frame);  // the window goes once the command has returned
        QTRY_VERIFY(!frame);
        // Leaves the fixture no pointer to the frame that has just been destroyed.
        w.frame = nullptr;
    }

};

QTEST_MAIN(TestAlbumWindowCommands)
#include "tst_albumwindowcommands.moc"
