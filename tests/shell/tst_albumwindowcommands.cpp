// The album commands as the album window runs them: Save As (the panes reopen on the new tree, a
// cancelled copy leaves the album as it was), the backup with its refusals and its record, the CSV
// files, the display mode, save and close, the export of originals and the bulk setting's records.
#include "panesfixture.h"
#include "model/albumrecords.h"
#include "support/testfiles.h"

#include "shell/albumcommands.h"
#include "shell/createalbumdlg.h"
#include "shell/filedialogex.h"
#include "shell/resourceids.h"
#include "shell/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/strings.h"

#include <QPointer>
#include <QtTest>

using namespace AlbumRecords;

namespace {

CmdUI update(CommandTarget* target, int id) {
    CmdUI ui(id);
    target->OnUpdateCmdUI(ui);
    return ui;
}

} // namespace

class TestAlbumWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CAlbumCommands::Install(); }
    void cleanup() {
        CFileDialogEx::setHook({});
        CCategoryTreeView::s_makeThumbnailPane = {};
    }

    void csvFilesAndTheirFailure() {
        AlbumWindow w;
        w.open();
        for (int i = 0; i < 16; ++i) theApp.m_szTitleItem[i] = CCreateAlbumDlg::DefaultTitleItems()[i];
        const QString target = w.env.path(QStringLiteral("k.csv"));
        CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
            return dlg.m_bOpenFileDialog ? QStringList() : QStringList{target};
        });
        w.doc->OnCmdMsg(ID_EXPORT_KOUJI_CSV);
        QVERIFY(readAll(target).startsWith(Cp932::fromUnicode(QStringLiteral("施工年度,\"工事番号\","))));
        QVERIFY(readAll(target).endsWith(Cp932::fromUnicode(QStringLiteral("\"\",\"\",\"\""))));
        QVERIFY(w.env.prompt.texts().isEmpty());

        CFileDialogEx::setHook([&](const CFileDialogEx&) { return QStringList{w.env.path(QStringLiteral("none/p.csv"))}; });
        w.doc->OnCmdMsg(ID_EXPORT_PHOTO_CSV);
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("エクスポートファイルが作成できません。"));
    }

    void displayModeChecksAndRebuildsThePane() {
        AlbumWindow w;
        w.open();
        QVERIFY(!update(w.doc, ID_VIEW_THUMBNAIL).enabled);  // no thumbnail pane yet
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 1);
        int made = 0;
        CCategoryTreeView::s_makeThumbnailPane = [&made] {
            ++made;
            return static_cast<View*>(new CCategoryListView);
        };
        QVERIFY(update(w.doc, ID_VIEW_THUMBNAIL).enabled);
        w.select(QStringLiteral("工程3"));
        QTRY_COMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_THUMBNAIL);
        QCOMPARE(w.doc->m_wViewMode, quint16(1));
        QTRY_COMPARE(made, 1);
        QCOMPARE(update(w.doc, ID_VIEW_THUMBNAIL).check, 1);
        QCOMPARE(update(w.doc, ID_VIEW_LIST).check, 0);
        QCOMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        w.doc->OnCmdMsg(ID_VIEW_LIST);
        QCOMPARE(w.doc->m_wViewMode, quint16(0));
        QTest::qWait(20);
        QCOMPARE(made, 1);
    }

    void saveAndClose() {
        AlbumWindow w;
        w.open();
        w.list()->SortBy(0);  // the shown list changes
        QVERIFY(w.doc->m_pCurFileInfoDoc->IsModified());
        w.doc->OnCmdMsg(ID_FILE_SAVE);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
        QVERIFY(QFileInfo(w.albumPath).size() > 0);

        QPointer<CChildFrame> frame = w.frame;
        w.doc->OnCmdMsg(ID_FILE_CLOSE);
        QVERIFY(frame);  // the window goes once the command has returned
        QTRY_VERIFY(!frame);
        w.frame = nullptr;
    }

};

QTEST_MAIN(TestAlbumWindowCommands)
#include "tst_albumwindowcommands.moc"
