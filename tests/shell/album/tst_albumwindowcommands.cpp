// The album commands as the album window runs them: Save As (the panes reopen on the new tree, a
// cancelled copy leaves the album as it was), the backup with its refusals and its record, the CSV
// files, the display mode, save and close, the export of originals and the bulk setting's records.
#include "shell/panesfixture.h"
#include "shell/album/samnaleiconview.h"
#include "model/albumrecords.h"
#include "support/testfiles.h"

#include "shell/album/albumcommands.h"
#include "shell/common/bulksettinghook.h"
#include "shell/album/createalbumdlg.h"
#include "shell/album/exportoriginal.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/folderdialog.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/profile.h"
#include "framework/strings.h"
#include "model/fileops/foldercopy.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

using namespace AlbumRecords;

namespace {

// Runs the target's update handler on a fresh CmdUI and hands it back, so a test reads the enabled
// and check state the handler leaves, without opening a menu.
CmdUI update(CommandTarget* target, int id) {
    CmdUI ui(id);
    target->OnUpdateCmdUI(ui);
    return ui;
}

// Answers the folder windows from a list, one answer each.
void answerFolders(QStringList answers) {
    // The hook outlives this call and may be copied, so the answers sit in a shared list: each
    // copy takes from the same queue. Once it is empty the hook gives an empty QString, since
    // takeFirst() must not run on an empty list.
    auto queue = std::make_shared<QStringList>(std::move(answers));
    CFolderDialog::setHook([queue](const CFolderDialog&) { return queue->isEmpty() ? QString() : queue->takeFirst(); });
}

} // namespace

// Each test builds its own AlbumWindow, sets the answers for the dialogs a command will open, then
// sends the command. The answers must be in place first, because OnCmdMsg runs the command,
// dialogs included, before it returns.
class TestAlbumWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CAlbumCommands::Install(); }
    // QtTest runs this after each test and each data row, also after a failed one. The hooks are
    // static and several capture a test's local variables by reference, so one left in place would
    // reach into a finished test.
    void cleanup() {
        CFolderDialog::setHook({});
        CFileDialogEx::setHook({});
        CAlbumCommands::s_albumDialogSeam = {};
        FolderCopy::setFileCopier({});
        BulkSettingHook::photoInfo() = {};
        BulkSettingHook::xmlInfo() = {};
    }

    // Runs the same command twice with the same dialog answer: the first run is cancelled during
    // the copy, the second goes through. The second can only succeed if the first left no Photo/Y
    // behind.
    void saveAsReopensEveryPaneOnTheNewTree() {
        AlbumWindow w;
        const QString record = addRecord(*w.doc, w.idOf(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        w.open();
        theApp.m_strBaseFolder = w.env.work() + u'/';
        CAlbumCommands::s_albumDialogSeam = [](CCreateAlbumDlg& dlg) {
            // Only mode 2 is answered with OK. If the command opened the dialog in another mode it
            // would be cancelled, and the checks for album Y would fail.
            if (dlg.m_nMode != 2) return int(CCreateAlbumDlg::IDCANCEL);
            dlg.m_strKoujiMei = QStringLiteral("Y");
            return int(CCreateAlbumDlg::IDOK);
        };

        // Cancelled while the photo folder is copied: said so, and nothing changed.
        QTimer::singleShot(0, [] {
            // The zero timer fires only when events are processed, so it runs inside the command
            // below, while the copy has its progress window up. It is a single shot, so the second
            // Save As is not cancelled.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(top); p && p->objectName() == u"copyProgress") p->cancel();
        });
        w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        QCOMPARE(w.env.prompt.lastText(), Strings::get(11901));
        QCOMPARE(w.doc->GetPathName(), w.albumPath);
        QVERIFY(!QFileInfo::exists(w.env.path(QStringLiteral("Photo/Y"))));

        w.env.prompt.clear();
        // Taken before the command, since w.list() returns the new pane afterwards. The QPointer
        // turns null when the old pane is destroyed.
        QPointer<CCategoryListView> oldPane = w.list();
        w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        QVERIFY(w.env.prompt.texts().isEmpty());
        QCOMPARE(w.doc->GetPathName(), w.env.path(QStringLiteral("Y.dpa")));
        // The old pane may go only when the event loop runs, so this waits instead of checking
        // once.
        QTRY_VERIFY(!oldPane);
        QVERIFY(w.list()->GetFolderList());
        QCOMPARE(w.list()->GetFolderList()->GetFolder(), w.env.path(QStringLiteral("Photo/Y/")));
        QCOMPARE(w.tree()->GetRootItem()->text(0), QStringLiteral("Y"));
        QCOMPARE(w.frame->windowTitle(), QStringLiteral("Y.dpa"));
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of stopping the program.
        QCOMPARE(DocManager::instance().recentFiles().files().value(0), w.env.path(QStringLiteral("Y.dpa")));
        // record is still the path in the old album, so this compares the copy with the file it
        // was made from.
        QCOMPARE(readAll(w.env.path(QStringLiteral("Photo/Y/工程1/r.dpx"))), readAll(record));
    }

    void backupRefusesThenWorksAndRecordsTheAlbum() {
        AlbumWindow w;
        const QString record = addRecord(*w.doc, w.idOf(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        w.open();
        const QString taken = w.env.path(QStringLiteral("taken"));
        // The backup goes into a subfolder named after the album, here X. Making taken/X
        // beforehand is what gets this folder refused.
        QDir().mkpath(taken + QStringLiteral("/X"));
        const QString free = w.env.path(QStringLiteral("free"));
        QDir().mkpath(free);
        // One command uses up all three answers: taken already holds X, 工程2 lies inside the
        // album's own photo folder, and free is accepted. After a refusal the command asks again,
        // so texts[0] to texts[2] follow this order.
        answerFolders({taken, w.env.path(QStringLiteral("Photo/X/工程2")), free});
        w.doc->OnCmdMsg(ID_FILE_BACKUP);
        const QStringList texts = w.env.prompt.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("フォルダ %1/X はすでに存在します。\n既存のフォルダにはバックアップできません。").arg(taken));
        QCOMPARE(texts[1], Strings::get(11912));
        QCOMPARE(texts[2], QStringLiteral("バックアップは正常に終了しました。"));
        QCOMPARE(readAll(free + QStringLiteral("/X/X.dpa")), readAll(w.albumPath));
        QCOMPARE(readAll(free + QStringLiteral("/X/Photo/X/工程1/r.dpx")), readAll(record));
        QCOMPARE(Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("Album1")), w.albumPath);

        // A copy that fails is reported, never as a success, and leaves no half backup.
        w.env.prompt.clear();
        // A new folder is needed here: free now holds X and would be refused before any file is
        // copied.
        const QString other = w.env.path(QStringLiteral("other"));
        QDir().mkpath(other);
        answerFolders({other});
        FolderCopy::setFileCopier([](FolderCopy&, const QString&, const QString&) { return false; });
        w.doc->OnCmdMsg(ID_FILE_BACKUP);
        QCOMPARE(w.env.prompt.texts().size(), 1);
        // Only the part of the string before its first line break is compared; whatever follows in
        // the message is left open.
        QVERIFY(w.env.prompt.lastText().startsWith(Strings::get(11910).section(u'\n', 0, 0)));
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("/X")));
    }

    // The copy's progress window is gone when the message that ends the command shows: a window
    // left behind (hidden, with its own timer to show itself) comes up over the message at 100 %
    // and blocks it until its Cancel is pressed.
    void copyWindowGoesBeforeTheEndingMessage_data() {
        // A Save As that succeeds shows no message, as saveAsReopensEveryPaneOnTheNewTree checks,
        // so it has no row here.
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("copyFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup done") << int(ID_FILE_BACKUP) << false << QStringLiteral("バックアップは正常に終了しました。");
        QTest::newRow("backup failed") << int(ID_FILE_BACKUP) << true << Strings::get(11910).section(u'\n', 0, 0);
        QTest::newRow("Save As failed") << int(ID_FILE_SAVE_AS) << true << Strings::get(11900).section(u'\n', 0, 0);
    }
    void copyWindowGoesBeforeTheEndingMessage() {
        QFETCH(int, command);
        QFETCH(bool, copyFails);
        QFETCH(QString, message);
        AlbumWindow w;
        addRecord(*w.doc, w.idOf(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        w.open();
        theApp.m_strBaseFolder = w.env.work() + u'/';
        const QString to = w.env.path(QStringLiteral("to"));
        QDir().mkpath(to);
        // Both commands are prepared in every row: the backup takes this folder, Save As takes the
        // name Y from the dialog below.
        answerFolders({to});
        CAlbumCommands::s_albumDialogSeam = [](CCreateAlbumDlg& dlg) {
            dlg.m_strKoujiMei = QStringLiteral("Y");
            return int(CCreateAlbumDlg::IDOK);
        };
        if (copyFails) FolderCopy::setFileCopier([](FolderCopy&, const QString&, const QString&) { return false; });
        QStringList windowsAtMessage;
        // Looks at the moment the message shows, not after the command. topLevelWidgets() lists
        // hidden windows too, so a progress window that was merely hidden, or is still waiting for
        // deletion, is recorded as well.
        w.env.prompt.onMessage = [&](const ScriptedPrompt::Entry&) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(top)) windowsAtMessage << top->objectName();
        };
        w.doc->OnCmdMsg(command);
        // The callback writes to windowsAtMessage, which is destroyed before w. Clearing it here
        // keeps a message shown while w closes from writing to a list that no longer exists.
        w.env.prompt.onMessage = {};
        QCOMPARE(w.env.prompt.texts().size(), 1);
        QVERIFY2(w.env.prompt.lastText().startsWith(message), qPrintable(w.env.prompt.lastText()));
        QCOMPARE(windowsAtMessage, QStringList());
    }

    void csvFilesAndTheirFailure() {
        AlbumWindow w;
        w.open();
        // theApp is shared by all tests, so the sixteen titles are set here to make the header
        // line checked below a known one.
        for (int i = 0; i < 16; ++i) theApp.m_szTitleItem[i] = CCreateAlbumDlg::DefaultTitleItems()[i];
        const QString target = w.env.path(QStringLiteral("k.csv"));
        // Only a save dialog gets the target; an open dialog would get no file, and k.csv would
        // not appear.
        CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
            return dlg.m_bOpenFileDialog ? QStringList() : QStringList{target};
        });
        w.doc->OnCmdMsg(ID_EXPORT_KOUJI_CSV);
        // The comparison is on CP932 bytes. The first title stands without quotes and the second
        // with them; the file ends right after the last empty quoted field, with no line break.
        QVERIFY(readAll(target).startsWith(Cp932::fromUnicode(QStringLiteral("施工年度,\"工事番号\","))));
        QVERIFY(readAll(target).endsWith(Cp932::fromUnicode(QStringLiteral("\"\",\"\",\"\""))));
        QVERIFY(w.env.prompt.texts().isEmpty());

        // The folder "none" does not exist, so the file cannot be created there.
        CFileDialogEx::setHook([&](const CFileDialogEx&) { return QStringList{w.env.path(QStringLiteral("none/p.csv"))}; });
        w.doc->OnCmdMsg(ID_EXPORT_PHOTO_CSV);
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("エクスポートファイルが作成できません。"));

        // A name the file system cannot keep is refused as such before anything is written; the
        // dialog comes back with it (then cancelled).
        for (int id : {ID_EXPORT_KOUJI_CSV, ID_EXPORT_PHOTO_CSV}) {
            w.env.prompt.clear();
            // U+5199 takes three bytes in UTF-8, so the name has 84 × 3 + 4 = 256 bytes, one more
            // than the 255 that common Linux file systems allow, although it is only 88 characters
            // long.
            const QString tooLong = w.env.path(QString(84, QChar(0x5199)) + QStringLiteral(".csv"));
            QStringList offered;
            // Notes the name each dialog opens with. The size is 1 during the first call, which
            // answers with the long name; the second call returns nothing, which cancels.
            // offered[1] is therefore the name the dialog came back with.
            CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
                offered << dlg.m_strFileName;
                return offered.size() == 1 ? QStringList{tooLong} : QStringList();
            });
            w.doc->OnCmdMsg(id);
            QCOMPARE(w.env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
            QCOMPARE(offered.size(), 2);
            QCOMPARE(offered[1], tooLong);
            QVERIFY(!QFileInfo::exists(tooLong));
            // Only k.csv from the first export may remain: neither a new CSV nor a temporary file
            // is left by the refused name.
            QCOMPARE(QDir(w.env.work()).entryList({QStringLiteral("*.csv"), QStringLiteral("*.tmp")}, QDir::Files),
                     QStringList{QStringLiteral("k.csv")});
        }
        // The last hook refers to variables of the loop body, which are gone by now.
        CFileDialogEx::setHook({});
    }

    void displayModeChecksAndRebuildsThePane() {
        AlbumWindow w;
        w.open();
        QVERIFY(update(w.doc, ID_VIEW_THUMBNAIL).enabled);
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 1);
        w.select(QStringLiteral("工程3"));
        // The selection reaches the document through the event loop, so wait for it; the folder
        // must be current before the mode changes, as the check further down expects it to be
        // kept.
        QTRY_COMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_THUMBNAIL);
        QCOMPARE(w.doc->m_wViewMode, quint16(1));
        // The cast gives null for any other kind of pane, so this waits until the right pane
        // really is the thumbnail view.
        QTRY_VERIFY(qobject_cast<CSamnaleIconView*>(w.frame->splitter()->GetPane(0, 1)));
        QCOMPARE(update(w.doc, ID_VIEW_THUMBNAIL).check, 1);
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 0);
        QCOMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_LIST);
        QCOMPARE(w.doc->m_wViewMode, quint16(0));
        QTRY_VERIFY(w.list());
    }

    void saveAndClose() {
        AlbumWindow w;
        w.open();
        w.doc->m_pCurFileInfoDoc->SetModifiedFlag();  // the shown list holds a change not yet written
        QVERIFY(w.doc->m_pCurFileInfoDoc->IsModified());
        w.doc->OnCmdMsg(ID_FILE_SAVE);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
        QVERIFY(QFileInfo(w.albumPath).size() > 0);

        QPointer<CChildFrame> frame = w.frame;
        w.doc->OnCmdMsg(ID_FILE_CLOSE);
        QVERIFY(frame);  // the window goes once the command has returned
        QTRY_VERIFY(!frame);
        // The window is deleted by now, so the pointer is cleared before w is destroyed. This must
        // come after the wait, which shows that the deletion has happened.
        w.frame = nullptr;
    }

    void exportUsesTheStoredNameAsDataOnly() {
        AlbumWindow w;
        const quint32 root = rootOf(*w.doc);
        const QString a = addRecord(*w.doc, root, QStringLiteral("a.dpx"));
        const QString b = addRecord(*w.doc, root, QStringLiteral("b.dpx"));
        const QString evil = addRecord(*w.doc, root, QStringLiteral("c.dpx"));
        QVERIFY(editRecord(evil, [](CDpxFile& r) { r.m_strPictureName = QStringLiteral("../../evil.jpg"); }));
        // Two levels deep to match the stored name: "../../evil.jpg" followed from deep/out would
        // land in the work folder, which is where the check below looks for it.
        const QString out = w.env.path(QStringLiteral("deep/out"));
        QDir().mkpath(out);
        w.open();
        QVERIFY(update(w.tree(), ID_EXPORT_ORIGINAL).enabled);

        answerFolders({out});
        w.tree()->OnExportOriginal();
        // Of the hostile name only the last part is used. The records a and b store the same
        // picture name, so the second file gets a number before its extension instead of replacing
        // the first.
        QCOMPARE(FileUtil::listFolder(out), (QStringList{"evil.jpg", "IMG_0001.JPG", "IMG_0001～(1).JPG"}));
        QVERIFY(!QFileInfo::exists(w.env.work() + QStringLiteral("/evil.jpg")));
        QVERIFY(w.env.prompt.texts().isEmpty());

        // The list exports its selected rows; the thumbnail pane one record.
        const QString out2 = w.env.path(QStringLiteral("out2"));
        QDir().mkpath(out2);
        w.list()->GetListCtrl()->setRowSelected(1);
        answerFolders({out2});
        w.list()->OnExportOriginal();
        QCOMPARE(FileUtil::listFolder(out2), QStringList{"IMG_0001.JPG"});
        answerFolders({out2});
        // Here the name is already taken by a file from the earlier export, not by one of the same
        // run, and it is numbered all the same.
        QVERIFY(ExportOriginalOfRecord(w.list(), a));
        QCOMPARE(FileUtil::listFolder(out2), (QStringList{"IMG_0001.JPG", "IMG_0001～(1).JPG"}));
        QVERIFY(writeAll(b, "broken"));
        answerFolders({out2});
        QVERIFY(!ExportOriginalOfRecord(w.list(), b));
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("DPXファイルのオープンに失敗しました。"));
    }

    // Builds an ordinary folder and an XML folder, each with a subfolder, then checks which
    // records are collected by extension and subfolder setting, and when the bulk command is
    // enabled.
    void bulkSettingRecords() {
        AlbumWindow w;
        const quint32 k1 = w.idOf(QStringLiteral("工程1"));
        const CCategoryItem* sub = w.doc->AddCategory(k1, QStringLiteral("下"));
        addEntry(*w.doc, k1, QStringLiteral("a.dpx"), 1);
        addEntry(*w.doc, k1, QStringLiteral("b.DPX"), 2);
        addEntry(*w.doc, k1, QStringLiteral("c.dpd"), 3);
        addEntry(*w.doc, sub->m_nId, QStringLiteral("d.dpx"), 4);
        w.open();
        w.tree()->OnAddXmlFolder();
        const quint32 xml = w.idOf(QStringLiteral("XML"));
        const CCategoryItem* xmlSub = w.doc->AddCategory(xml, QStringLiteral("下"));
        addEntry(*w.doc, xml, QStringLiteral("x.dpd"), 5);
        addEntry(*w.doc, xmlSub->m_nId, QStringLiteral("y.dpd"), 6);
        // The entries' files are there: a list opened by a pane keeps only those.
        const QList<QPair<quint32, QString>> files{{k1, "a.dpx"}, {k1, "b.DPX"}, {k1, "c.dpd"},
                                                   {sub->m_nId, "d.dpx"}, {xml, "x.dpd"}, {xmlSub->m_nId, "y.dpd"}};
        for (const auto& [id, name] : files) QVERIFY(writeAll(w.doc->GetCategoryPath(id) + u'/' + name, "record"));

        // Keeps the order of the paths, so the comparisons below check the order of the records as
        // well as their names.
        auto names = [](const QStringList& paths) {
            QStringList out;
            for (const QString& p : paths) out << QFileInfo(p).fileName();
            return out;
        };
        QStringList paths;
        theApp.m_bSelectSubFolder = false;
        w.tree()->CollectRecordPaths(k1, &paths, QStringLiteral(".dpx"));
        // b.DPX shows that the extension is matched without regard to case; c.dpd is left out by
        // its extension and d.dpx because it lies in the subfolder.
        QCOMPARE(names(paths), (QStringList{"a.dpx", "b.DPX"}));
        paths.clear();
        theApp.m_bSelectSubFolder = true;
        w.tree()->CollectRecordPaths(k1, &paths, QStringLiteral(".dpx"));
        QCOMPARE(names(paths), (QStringList{"a.dpx", "b.DPX", "d.dpx"}));
        paths.clear();
        // With subfolders switched off, the XML folder still yields y.dpd from its subfolder,
        // unlike the ordinary folder above.
        theApp.m_bSelectSubFolder = false;
        w.tree()->CollectRecordPaths(xml, &paths, QStringLiteral(".dpd"));
        QCOMPARE(names(paths), (QStringList{"x.dpd", "y.dpd"}));

        // 32920 asks the dialog of the folder's kind, and is off while that dialog is missing.
        w.select(QStringLiteral("工程1"));
        QTRY_COMPARE(w.doc->m_nCurCategory, k1);
        QVERIFY(!update(w.tree(), ID_BULK_SETTING).enabled);
        QStringList given;
        BulkSettingHook::photoInfo() = [&](QWidget*, const QStringList& p) { given = names(p); };
        QVERIFY(update(w.tree(), ID_BULK_SETTING).enabled);
        w.tree()->OnCmdMsg(ID_BULK_SETTING);
        // m_bSelectSubFolder is still false from above, so d.dpx is not handed to the dialog.
        QCOMPARE(given, (QStringList{"a.dpx", "b.DPX"}));
        w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->FindItem(xml));
        QTRY_VERIFY(w.doc->m_bXmlFolder);
        // Only photoInfo is set and xmlInfo is still empty, so the command is off here: the hook
        // for the other kind of folder does not count.
        QVERIFY(!update(w.tree(), ID_BULK_SETTING).enabled);
        QVERIFY(!update(w.tree(), ID_EXPORT_ORIGINAL).enabled);
    }
};

QTEST_MAIN(TestAlbumWindowCommands)
#include "tst_albumwindowcommands.moc"
