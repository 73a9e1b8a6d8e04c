// The list pane: row texts, columns, the picture import into the shown folder, records on disk the
// list does not name, in-place rename rules (only the name edits), deletion, refresh and sorting
// (written at once); and the rename dialog's rules.
#include "shell/panesfixture.h"

#include "shell/album/changenamedlg.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/filteredit.h"
#include "shell/common/importpictures.h"
#include "shell/common/resourceids.h"

#include "framework/strings.h"
#include "model/folderlist/fileinfoitem2.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QAbstractEventDispatcher>
#include <QtTest>

namespace {

// Writes a solid red picture and hands the path back, so the call can stand inside a file list.
// The width is the one thing that varies: a wider picture gives a larger record, which the size
// sort relies on.
QString makeJpeg(const QString& path, int w = 16) {
    QImage img(w, 12, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(path, "JPG");
    return path;
}

// Reads what the control shows in its name column, not the entries behind it. Tests pair it with
// storedNames to tell a change on screen from a change on disk.
QStringList rowNames(const CCategoryListView* pane) {
    QStringList out;
    for (int i = 0; i < pane->GetListCtrl()->rowCount(); ++i)
        out << pane->GetListCtrl()->rowText(i, 0);
    return out;
}

// Opens the list file into a document of its own, so it sees what has been written and not what
// the open pane holds in memory. A list that won't open gives a single marker entry; an empty
// result would look like a list without records.
QStringList storedNames(const QString& fidPath) {
    CRuvoFileInfoDoc list;
    QStringList out;
    if (!list.OnOpenDocument(fidPath)) return {QStringLiteral("(unreadable)")};
    for (const CFileInfoItem2* e : list.m_itemList) out << e->m_strName;
    return out;
}

// An album window showing 工程1 with two imported pictures p1.dpx and p2.dpx.
struct FolderWithRecords : AlbumWindow {
    // The folder must be selected before the import, since pictures go into the list the document
    // has open at that moment. p2 is 32 pixels wide against 16 for p1, so it sorts first by size.
    FolderWithRecords() {
        open();
        select(QStringLiteral("工程1"));
        const QStringList files{makeJpeg(env.path(QStringLiteral("p1.jpg"))),
                                makeJpeg(env.path(QStringLiteral("p2.jpg")), 32)};
        ImportPicturesIntoAlbum(doc, files, nullptr);
    }
    // Follows the document's current list: it changes with the selection and needs an open one. A
    // test that selects another folder takes the path first.
    QString fid() const { return doc->m_pCurFileInfoDoc->GetPathName(); }
    // Bound to 工程1 whatever is selected, so a test can still reach the records after leaving the
    // folder.
    QString record(const QString& name) const { return folder(QStringLiteral("工程1")) + u'/' + name; }
    void selectRow(int row) const { list()->GetListCtrl()->setRowSelected(row); }
};

} // namespace

// Each slot builds its own window or environment, so the slots can run alone or in any order. What
// outlives a slot is the dialog hook and g_bListReEditLabel, which the tests using them put back.
class TestCategoryListView : public QObject {
    Q_OBJECT
private slots:
    // Covers both sides of the first separator (999 and 1,000), a zero that must not come out
    // blank, and the largest 32-bit value, which would turn negative if it passed through a signed
    // int.
    void rowTexts_data() {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("million") << 1000000u << "1,000,000";
        QTest::newRow("999") << 999u << "999";
        QTest::newRow("1000") << 1000u << "1,000";
        QTest::newRow("zero") << 0u << "0";
        QTest::newRow("max") << 4294967295u << "4,294,967,295";
    }
    void rowTexts() {
        QFETCH(quint32, size);
        QFETCH(QString, text);
        QCOMPARE(CCategoryListView::FormatSize(size), text);
        // The packed DOS form: years since 1980 from bit 9, month from bit 5, day below; hours
        // from bit 11, minutes from bit 5. So 32, 12 and 7 make 16775, and 9 and 5 make 18592.
        // Month, day, hour and minute must each be padded to two digits.
        const quint16 date = quint16((2012 - 1980) << 9 | 12 << 5 | 7), time = quint16(9 << 11 | 5 << 5);
        QCOMPARE(CCategoryListView::FormatDate(date, time), QStringLiteral("2012/12/07 09:05"));
    }

    void columns() {
        // The numbers match shares of 5:2:2:1:1 plus one pixel a column: 220 / 11 = 20 gives 101,
        // 41, 41, 21, 21. With the flag set the last column goes, and 200 / 10 = 20 gives the same
        // widths for the other four.
        QCOMPARE(CCategoryListView::ColumnWidths(220, false), (QList<int>{101, 41, 41, 21, 21}));
        QCOMPARE(CCategoryListView::ColumnWidths(200, true), (QList<int>{101, 41, 41, 21}));
        AlbumWindow w;
        w.open();
        QCOMPARE(w.list()->GetListCtrl()->columnCount(), 5);
        QCOMPARE(w.list()->GetListCtrl()->headingText(4), QStringLiteral("改ﾍﾟｰｼﾞ"));
        // A pane made for a new selection shares out the width it is shown with, all of it and no
        // more: nothing scrolls sideways.
        w.select(QStringLiteral("工程1"));
        const CategoryListCtrl* c = w.list()->GetListCtrl();
        QCOMPARE(c->columnWidth(3), CCategoryListView::ColumnWidths(c->viewport()->width(), false).value(3));
        auto total = [](const CategoryListCtrl* list) {
            int sum = 0;
            for (int col = 0; col < list->columnCount(); ++col) sum += list->columnWidth(col);
            return sum;
        };
        QVERIFY(total(c) <= c->viewport()->width());
        // The plain shares add up to slightly more than the width (225 for 220), one pixel for
        // each of the five columns. The name column may give up that much so that the total fits.
        QVERIFY(c->columnWidth(0) >= CCategoryListView::ColumnWidths(c->viewport()->width(), false).value(0) - 5);
        QVERIFY(!c->horizontalScrollBar()->isVisible());
        // In a narrow window (after 並べて表示) every heading still reads whole; the name column gives way.
        w.frame->resize(420, 300);
        // Lets the resize reach the pane before the widths are measured.
        QCoreApplication::processEvents();
        const QFontMetrics fm(c->header()->font());
        // Starts at 1 because column 0 is the one allowed to shrink. The width must exceed the
        // bare text, not just equal it.
        for (int col = 1; col < c->columnCount(); ++col)
            QVERIFY2(c->columnWidth(col) > fm.horizontalAdvance(c->headingText(col)), qPrintable(c->headingText(col)));
        // The columns may run past the viewport only once the name column is down to about its own
        // heading, when it has nothing left to give.
        QVERIFY(total(c) <= c->viewport()->width() || c->columnWidth(0) <= fm.horizontalAdvance(QStringLiteral("名前")) + 40);
        w.tree()->OnAddXmlFolder();
        // The XML folder is the second top-level item. Selecting it replaces the pane, and the new
        // one has four columns, without the page-break column.
        w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->GetTreeCtrl()->topLevelItem(1));
        QCOMPARE(w.list()->GetListCtrl()->columnCount(), 4);
        QVERIFY(w.doc->m_pCurFileInfoDoc->m_bDpdFolder);
    }

    void importCommandListsRecords() {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程1"));
        const QStringList files{makeJpeg(w.env.path(QStringLiteral("p1.jpg"))),
                                makeJpeg(w.env.path(QStringLiteral("p2.jpg")))};
        CFileDialogEx seen(false);
        // Takes the place of the file dialog: it copies the settings the command made, then
        // returns the files as if they had been chosen. The test can so check the dialog's set-up
        // and the import in one run.
        CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
            seen.m_dwFlags = dlg.m_dwFlags;
            seen.m_strFilter = dlg.m_strFilter;
            seen.m_strDefExt = dlg.m_strDefExt;
            seen.m_bOpenFileDialog = dlg.m_bOpenFileDialog;
            return files;
        });
        QVERIFY(w.frame->RouteCommand(ID_FILE_IMPORT_IMAGES));
        // The hook is static and captures locals of this test by reference, so it must be gone
        // before they are.
        CFileDialogEx::setHook(nullptr);
        QVERIFY(seen.m_bOpenFileDialog);
        QCOMPARE(seen.m_strDefExt, QStringLiteral(".jpg"));
        QCOMPARE(seen.m_dwFlags, quint32(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST));
        QCOMPARE(seen.m_strFilter, ImportPicturesFilter());

        QCOMPARE(rowNames(w.list()), (QStringList{"p1.dpx", "p2.dpx"}));
        const CategoryListCtrl* rows = w.list()->GetListCtrl();
        QCOMPARE(rows->rowText(0, 3), QStringLiteral("JPG"));
        // Date and size depend on the run and the encoder, so these cells are only checked for
        // having text.
        QVERIFY(!rows->rowText(0, 1).isEmpty() && !rows->rowText(0, 2).isEmpty());
        QVERIFY(QFileInfo::exists(w.folder(QStringLiteral("工程1")) + QStringLiteral("/p1.dpx")));
        QVERIFY(QFileInfo::exists(files[0]));  // the chosen files stay
        QCOMPARE(storedNames(w.doc->m_pCurFileInfoDoc->GetPathName()), (QStringList{"p1.dpx", "p2.dpx"}));

        // Importing again asks (2007); No keeps the record and its entry.
        w.env.prompt.answer(Prompt::IdNo);
        ImportPicturesIntoAlbum(w.doc, {files[0]}, nullptr);
        QCOMPARE(w.env.prompt.entries.last().text,
                 FormatText(Strings::get(2007), {w.folder(QStringLiteral("工程1")) + QStringLiteral("/p1.dpx")}));
        QCOMPARE(rowNames(w.list()), (QStringList{"p1.dpx", "p2.dpx"}));
    }

    void damagedPictureIsReportedAndNotListed() {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程2"));
        const QString bad = w.env.path(QStringLiteral("bad.jpg"));  // empty: no record can hold it
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The damaged file comes first, to show that a failure does not stop the pictures after
        // it.
        ImportPicturesIntoAlbum(w.doc, {bad, makeJpeg(w.env.path(QStringLiteral("good.jpg")))}, nullptr);
        QCOMPARE(rowNames(w.list()), QStringList{QStringLiteral("good.dpx")});
        // The message names the picture that was chosen, not the record it would have become.
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(9605), {bad}));
        QVERIFY(!QFileInfo::exists(w.folder(QStringLiteral("工程2")) + QStringLiteral("/bad.dpx")));
    }

    void importWithoutFolderWritesNothing() {
        AlbumWindow w;
        w.open();
        // The tree has closed the list of a deleted folder: nothing is imported anywhere.
        w.doc->m_pCurFileInfoDoc->OnCloseDocument();
        w.doc->m_pCurFileInfoDoc = nullptr;
        ImportPicturesIntoAlbum(w.doc, {makeJpeg(w.env.path(QStringLiteral("p.jpg")))}, nullptr);
        // A relative path on purpose: with no folder to put in front, a record written by mistake
        // would land in the working directory.
        QVERIFY(!QFileInfo::exists(QStringLiteral("p.dpx")));
        QVERIFY(!w.list()->GetFolderList());
        w.list()->OnUpdate(nullptr, 0, nullptr);
        QCOMPARE(w.list()->GetListCtrl()->rowCount(), 0);
    }

    // "row" is the text the list shows afterwards, which is not always the name on disk: a refused
    // name can stay in the row for the next edit while the record keeps its old one. "reEdit"
    // tells whether the edit opens again.
    void renameRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("reEdit");
        QTest::newRow("extension appended") << "new" << QString() << "new.dpx" << false;
        QTest::newRow("upper extension") << "new.DPX" << QString() << "new.DPX" << false;
        QTest::newRow("other extension") << "x.jpg" << Strings::get(2009) << "p1.dpx" << true;
        QTest::newRow("taken") << "p2.dpx" << Strings::get(2003) << "p1.dpx" << true;
        // The extension is added before the name is looked up, so "p2" collides as "p2.dpx". That
        // completed text is what the row shows, while the file is still p1.dpx.
        QTest::newRow("taken without extension") << "p2" << Strings::get(2003) << "p2.dpx" << true;
        QTest::newRow("taken in other case") << "P2.Dpx" << Strings::get(2003) << "p1.dpx" << true;
        // Differs from the record's own name in case alone: it counts as unchanged, so there is no
        // message, no rename, and the row keeps its old spelling.
        QTest::newRow("letter case only") << "P1.DPX" << QString() << "p1.dpx" << false;
        QTest::newRow("forbidden")
            << "a:b" << FormatText(Strings::get(2146), {QStringLiteral("ファイル名")}) << "p1.dpx" << false;
        // A file name takes 255 bytes of UTF-8, its extension included.
        QTest::newRow("longest name") << QString(83, u'写') << QString() << QString(83, u'写') + ".dpx" << false;
        // Each of these characters takes 3 bytes: 83 of them and ".dpx" make 253, which fits,
        // while 84 make 256. Counting characters instead of bytes would let both through.
        QTest::newRow("name too long") << QString(84, u'写') << "ファイル名が長すぎるため、処理できません。"
                                       << QString(84, u'写') + ".dpx" << true;
    }
    void renameRules() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, row);
        QFETCH(bool, reEdit);
        FolderWithRecords w;
        // A global flag, cleared before and after so that one data row cannot pass its state to
        // the next.
        g_bListReEditLabel = false;
        w.list()->OnEndLabelEdit(0, &typed);
        QCOMPARE(w.env.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(g_bListReEditLabel, reEdit);
        QCOMPARE(w.list()->GetListCtrl()->rowText(0, 0), row);
        // Works out the name expected on disk apart from the row text. For "p2" there is a
        // message, so the record must still be p1.dpx although the row reads p2.dpx. "P1.DPX" has
        // no message, yet it is not a rename either.
        const bool renamed = message.isEmpty() && typed.compare(QStringLiteral("P1.DPX"), Qt::CaseInsensitive) != 0;
        const QString expected = renamed ? row : QStringLiteral("p1.dpx");
        QVERIFY(QFileInfo::exists(w.record(expected)));
        QCOMPARE(QFileInfo::exists(w.record(QStringLiteral("p1.dpx"))), !renamed);
        QCOMPARE(storedNames(w.fid()).value(0), expected);
        // The new edit opens later, from the event loop, so it is waited for.
        if (reEdit) QTRY_VERIFY(w.list()->GetListCtrl()->isEditing());
        g_bListReEditLabel = false;
    }

    void failedFileRenameKeepsEntry() {
        FolderWithRecords w;
        QVERIFY(QFile::remove(w.record(QStringLiteral("p1.dpx"))));  // gone behind the album's back
        const QString typed = QStringLiteral("q.dpx");
        w.list()->OnEndLabelEdit(0, &typed);
        // The message names the old path, the file that could not be renamed. Entry, row and
        // stored list must then all keep that name; changing any of them ahead of the file would
        // leave them pointing at a record that does not exist.
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(9650), {w.record(QStringLiteral("p1.dpx"))}));
        QCOMPARE(w.doc->m_pCurFileInfoDoc->m_itemList[0]->m_strName, QStringLiteral("p1.dpx"));
        QCOMPARE(w.list()->GetListCtrl()->rowText(0, 0), QStringLiteral("p1.dpx"));
        QCOMPARE(storedNames(w.fid()).value(0), QStringLiteral("p1.dpx"));
    }

    void largeFolderRowsAndSelectionRanges() {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程1"));
        CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
        // Entries go straight into the open list, with no files behind them. Sizes rise with the
        // row number, so sorting by size, largest first, must turn the whole list round.
        for (int i = 0; i < 3000; ++i) {
            auto* e = new CFileInfoItem2;
            e->m_nId = quint32(5000 - i);
            e->m_strName = QStringLiteral("r%1.dpx").arg(i);
            e->m_dwSize = quint32(i);
            list->m_itemList << e;
        }
        // The pane has not been told of the added entries; this makes it read the list again.
        w.list()->OnUpdate(nullptr, 0, nullptr);
        CategoryListCtrl* ctrl = w.list()->GetListCtrl();
        QCOMPARE(ctrl->rowCount(), 3000);
        QCOMPARE(ctrl->rowText(2999), QStringLiteral("r2999.dpx"));
        QCOMPARE(ctrl->rowText(1234, 2), QStringLiteral("1,234"));
        // Two ranges chosen bottom first: rows, paths and prints come in row order.
        const auto range = [ctrl](int first, int last) {
            // Spans from the first column to the last, so that whole rows are selected and not
            // single cells.
            return QItemSelection(ctrl->rowModel()->index(first, 0), ctrl->rowModel()->index(last, ctrl->columnCount() - 1));
        };
        ctrl->selectionModel()->select(range(2500, 2502), QItemSelectionModel::Select);
        ctrl->selectionModel()->select(range(10, 11), QItemSelectionModel::Select);
        // Takes one row back out of a chosen range: 10 to 11 shrinks to 10, and the result must
        // follow.
        ctrl->setRowSelected(11, false);
        const QList<int> rows{10, 2500, 2501, 2502};
        QCOMPARE(w.list()->SelectedRows(), rows);
        QCOMPARE(w.list()->printSelectedRows(), rows);
        // GetFolder() already ends in a separator, so the name is joined to it directly. Index 1
        // is the second selected row, 2500.
        QCOMPARE(w.list()->SelectedRecordPaths().value(1), list->GetFolder() + QStringLiteral("r2500.dpx"));
        QCOMPARE(w.list()->printRowItemId(2500), 5000u - 2500u);
        // Sorted by size (largest first), the rows follow at once.
        w.list()->SortBy(2);
        QCOMPARE(ctrl->rowText(0), QStringLiteral("r2999.dpx"));
        QCOMPARE(ctrl->rowText(2999), QStringLiteral("r0.dpx"));
        // The selection must not survive a sort: the same row numbers now stand for other records,
        // and a command would act on the wrong ones.
        QVERIFY(ctrl->selectedRows().isEmpty());
    }

    void deleteAsksAndSaves() {
        FolderWithRecords w;
        w.list()->OnCmdMsg(CCategoryListView::ID_ITEM_DELETE);  // nothing selected: no question
        QVERIFY(w.env.prompt.entries.isEmpty());
        w.selectRow(0);
        w.env.prompt.answer(Prompt::IdNo);
        w.list()->OnCmdMsg(CCategoryListView::ID_ITEM_DELETE);
        QCOMPARE(w.env.prompt.lastText(), Strings::get(2115));
        QVERIFY(QFileInfo::exists(w.record(QStringLiteral("p1.dpx"))));
        // The row is still selected after No, so the command is simply sent again.
        w.env.prompt.answer(Prompt::IdYes);
        w.list()->OnCmdMsg(CCategoryListView::ID_ITEM_DELETE);
        QVERIFY(!QFileInfo::exists(w.record(QStringLiteral("p1.dpx"))));
        QCOMPARE(rowNames(w.list()), QStringList{QStringLiteral("p2.dpx")});
        QCOMPARE(storedNames(w.fid()), QStringList{QStringLiteral("p2.dpx")});
    }

    void refreshDropsVanishedRecords() {
        FolderWithRecords w;
        QVERIFY(QFile::remove(w.record(QStringLiteral("p2.dpx"))));
        // The command is posted and runs from the event loop, hence the wait below. The list on
        // disk must already match once the rows do.
        w.list()->PostCommand(ID_REFRESH_LIST);
        QTRY_COMPARE(rowNames(w.list()), QStringList{QStringLiteral("p1.dpx")});
        QCOMPARE(storedNames(w.fid()), QStringList{QStringLiteral("p1.dpx")});
    }

    void sortingByColumns() {
        FolderWithRecords w;
        // By size: largest first (p2 is the larger picture).
        w.list()->OnCmdMsg(CCategoryListView::ID_SORT_SIZE);
        QCOMPARE(rowNames(w.list()), (QStringList{"p2.dpx", "p1.dpx"}));
        // Stands for a click on the name heading, which sorts by name.
        emit w.list()->GetListCtrl()->header()->sectionClicked(0);
        QCOMPARE(rowNames(w.list()), (QStringList{"p1.dpx", "p2.dpx"}));
        // Each sort is written at once.
        QCOMPARE(storedNames(w.fid()), (QStringList{"p1.dpx", "p2.dpx"}));
        // Turns the order round once more, so the stored list can only match if this sort was
        // written too.
        w.list()->OnCmdMsg(CCategoryListView::ID_SORT_SIZE);
        QCOMPARE(storedNames(w.fid()), (QStringList{"p2.dpx", "p1.dpx"}));
        // Nothing may be left over to save when the folder is closed.
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
    }

    void unlistedRecordsShowWhenTheFolderOpens_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("rows");
        // With a readable list its own entries come first, in their order, and the unlisted
        // records follow by name. Without one every record is unlisted, so all four come by name.
        QTest::newRow("list written") << true << QStringList{"p1.dpx", "p2.dpx", "a0.dpx", "n.dpx"};
        // The folder's list cannot be written (its name is taken by a folder): no list names any.
        QTest::newRow("list cannot be written") << false << QStringList{"a0.dpx", "n.dpx", "p1.dpx", "p2.dpx"};
    }
    void unlistedRecordsShowWhenTheFolderOpens() {
        QFETCH(bool, writable);
        QFETCH(QStringList, rows);
        FolderWithRecords w;
        // Taken while 工程1 is open. The folder is then left before the files are added, so that
        // selecting it again has to open it afresh and find them.
        const QString fid = w.fid();
        w.select(QStringLiteral("工程2"));
        // Records an import or move cut off left in the folder, unnamed by its list.
        QVERIFY(QFile::copy(w.record(QStringLiteral("p1.dpx")), w.record(QStringLiteral("n.dpx"))));
        QVERIFY(QFile::copy(w.record(QStringLiteral("p2.dpx")), w.record(QStringLiteral("a0.dpx"))));
        // A folder under the list's own name can neither be read as a list nor be written over.
        if (!writable) QVERIFY(QFile::remove(fid) && QDir().mkpath(fid));
        // Forgets earlier messages, so the checks below cover only opening and leaving the folder.
        w.env.prompt.clear();
        w.select(QStringLiteral("工程1"));
        QCOMPARE(rowNames(w.list()), rows);
        // Entries as the rebuild makes them: a0 is a copy of p2's record.
        const CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
        // The row is looked up by name because a0.dpx stands at a different place in each case.
        // Its size has to come from the file itself, since no stored entry describes it.
        QCOMPARE(w.list()->GetListCtrl()->rowText(int(rows.indexOf("a0.dpx")), 2),
                 CCategoryListView::FormatSize(list->FindItemByPath(w.record("p2.dpx"))->m_dwSize));
        QVERIFY(w.env.prompt.texts().isEmpty());
        if (writable) QCOMPARE(storedNames(fid), rows);
        // Leaving the folder says nothing either.
        w.select(QStringLiteral("工程2"));
        QVERIFY(w.env.prompt.texts().isEmpty());
    }

    void onlyTheNameColumnEdits_data() {
        QTest::addColumn<int>("column");
        QTest::newRow("name") << 0;
        QTest::newRow("date") << 1;
        QTest::newRow("size") << 2;
        QTest::newRow("type") << 3;
    }
    void onlyTheNameColumnEdits() {
        QFETCH(int, column);
        FolderWithRecords w;
        w.frame->show();
        CategoryListCtrl* ctrl = w.list()->GetListCtrl();
        // A point 4 pixels inside the tested column of the first row. The column's left edge comes
        // from the header, since the widths depend on the window.
        const QPoint cell = ctrl->rowRect(0).topLeft() + QPoint(ctrl->header()->sectionViewportPosition(column) + 4, 4);
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QVERIFY(ctrl->isRowSelected(0));
        // A second click on the selected row, well after the first (no double click).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        if (column != 0) {
            // An edit the click asked for would wait for the double-click time on a timer of the
            // control: every timer it has runs now, so nothing is left to start one later.
            const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(ctrl);
            // Timer events are sent by hand, so a pending edit would start now and the check needs
            // no further waiting.
            for (const QAbstractEventDispatcher::TimerInfo& t : timers) {
                QTimerEvent due(t.timerId);
                QCoreApplication::sendEvent(ctrl, &due);
            }
            QVERIFY(!ctrl->isEditing());
            // The rename key edits the name whichever cell was clicked.
            QCOMPARE(ctrl->currentIndex().column(), column);
            QTest::keyClick(ctrl, Qt::Key_F2);
        }
        // For the name column the second click opens this edit, for the others F2 does. In both
        // cases the editor must hold the record's name and not the text of the clicked cell.
        QTRY_VERIFY(ctrl->isEditing());
        auto* editor = ctrl->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("p1.dpx"));
        QCOMPARE(storedNames(w.fid()), (QStringList{"p1.dpx", "p2.dpx"}));
    }

    // "name" is what the dialog holds after OK: the completed name if accepted, the old one if
    // refused. The extension follows the kind of folder, so "new" becomes new.dpx or new.dpd, and
    // the other kind's extension is refused. "p2.DPX" is taken by p2.dpx, as case does not count.
    void renameDialog_data() {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("unchanged") << false << "p1.dpx" << true << "p1.dpx" << QString();
        QTest::newRow("appended") << false << "new" << true << "new.dpx" << QString();
        QTest::newRow("xml appended") << true << "new" << true << "new.dpd" << QString();
        QTest::newRow("other extension") << false << "new.dpd" << false << "p1.dpx" << Strings::get(2009);
        QTest::newRow("taken") << false << "p2.DPX" << false << "p1.dpx" << Strings::get(2003);
        QTest::newRow("too long") << true << QString(84, u'写') << false << "p1.dpx" << "ファイル名が長すぎるため、処理できません。";
    }
    void renameDialog() {
        QFETCH(bool, xml);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestEnv env;
        // An empty file is enough to make the name taken. The temporary closes it at the end of
        // the statement.
        QFile(env.path(QStringLiteral("p2.dpx"))).open(QIODevice::WriteOnly);
        CChangeNameDlg dlg;
        dlg.m_bXmlFolder = xml;
        dlg.m_strName = QStringLiteral("p1.dpx");
        // Fields are filled in before the dialog is shown, and the folder carries its trailing
        // separator.
        dlg.m_strFolder = env.work() + u'/';
        dlg.show();
        QCOMPARE(dlg.m_editName->text(), QStringLiteral("p1.dpx"));
        dlg.m_editName->setText(typed);
        QCOMPARE(dlg.OnOK(), accepted);
        QCOMPARE(dlg.m_strName, name);
        // Rejected is also the value a QDialog starts with, so a refused name need not have closed
        // the dialog.
        QCOMPARE(dlg.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(env.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

QTEST_MAIN(TestCategoryListView)
#include "tst_categorylistview.moc"
