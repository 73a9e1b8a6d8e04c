// The album commands as the album window runs them: Save As (the panes reopen on the new tree, a
// cancelled copy leaves the album as it was), the backup with its refusals and its record, the CSV
// files, the display mode, save and close, the export of originals and the bulk setting's records.
#include "panesfixture.h"

#include "shell/albumcommands.h"
#include "shell/resourceids.h"
#include "shell/ruvo11app.h"

#include <QPointer>
#include <QtTest>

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
        CCategoryTreeView::s_makeThumbnailPane = {};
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
