// The photo search: what a search lists (every ordinary record below the folder, depth first,
// unreadable ones too), the date compared as calendar days, texts compared as characters, 工程
// against the holding folder only, the refused date, and "開く".
#include "model/albumrecords.h"
#include "shell/panesfixture.h"
#include "support/testfiles.h"

#include "shell/album/albumcommands.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/historycombobox.h"
#include "shell/app/ruvo11app.h"
#include "shell/album/searchdlg.h"

#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "framework/strings.h"
#include "model/album/photosearch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace AlbumRecords;

namespace {

// Keeps the order of the hits and drops their folders, so a comparison checks the depth-first
// order without knowing where the test album lies on disk.
QStringList names(const QList<PhotoSearchHit>& hits) {
    QStringList out;
    for (const PhotoSearchHit& h : hits) out << QFileInfo(h.path).fileName();
    return out;
}

// Reads the list widget itself, not the search result, so it shows what the user sees. The path is
// in column 0.
QStringList rows(const CSearchDlg& dlg) {
    QStringList out;
    for (int i = 0; i < dlg.resultList()->topLevelItemCount(); ++i)
        out << QFileInfo(dlg.resultList()->topLevelItem(i)->text(0)).fileName();
    return out;
}

// The id may belong to a line edit or a combo box. Whatever is not a QLineEdit is cast unchecked,
// so pass only ids of these two kinds.
void type(CSearchDlg& dlg, int id, const QString& text) {
    QWidget* w = dlg.GetDlgItem(id);
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
    else static_cast<QComboBox*>(w)->setEditText(text);
}

// Root "X" with a.dpx; 工程1 with b.dpx, a .dpd entry and an unreadable broken.dpx; its sub-folder
// 下 with c.dpx.
struct SearchAlbum : AlbumWindow {
    // These initialisers run after the AlbumWindow base is built, which they need for doc. sub
    // stays 0 until the constructor body has created the folder.
    quint32 root = rootOf(*doc), k1 = idOf(QStringLiteral("工程1")), sub = 0;
    QString a, b, broken, c;
    SearchAlbum() {
        sub = doc->AddCategory(k1, QStringLiteral("下"))->m_nId;
        a = addRecord(*doc, root, QStringLiteral("a.dpx"));
        b = addRecord(*doc, k1, QStringLiteral("b.dpx"));
        // The entry appears in no expected list below, which proves that a search passes over what
        // is not an ordinary record.
        addEntry(*doc, k1, QStringLiteral("d.dpd"), 77);
        broken = addRecord(*doc, k1, QStringLiteral("broken.dpx"));
        c = addRecord(*doc, sub, QStringLiteral("c.dpx"));
        // Overwritten only after addRecord, so the album still lists the record while its content
        // can no longer be loaded.
        writeAll(broken, "not a record");
    }
};

} // namespace

// The tests that call Matches directly use records in memory. Those that call Run or open a
// document's dialog build a SearchAlbum of their own, so no test depends on another's folders.
class TestSearchDlg : public QObject {
    Q_OBJECT
private slots:
    void noCriterionListsEveryRecordDepthFirst() {
        SearchAlbum w;
        const QByteArray before = readAll(w.b);
        PhotoSearch all({});
        // Starting at 工程1 gives its own two records, then the one in 下. a.dpx lies above the start
        // and is left out.
        QCOMPARE(names(all.Run(*w.doc, w.k1)), (QStringList{"b.dpx", "broken.dpx", "c.dpx"}));
        // No current category: from the root.
        QCOMPARE(names(all.Run(*w.doc, 0xFFFFFFFFu)), (QStringList{"a.dpx", "b.dpx", "broken.dpx", "c.dpx"}));
        const QList<PhotoSearchHit> hits = all.Run(*w.doc, w.root);
        // Index 3 is c.dpx. A hit carries the folder that holds the record, not the one where the
        // search began.
        QCOMPARE(hits.at(3).category, w.sub);
        QCOMPARE(readAll(w.b), before);  // records are only read

        // The dialog lists the same rows with their count, and beeps.
        w.doc->m_nCurCategory = w.root;
        // The dialog searches from the document's current category: the root gives 4 rows here,
        // while 工程1 gives 3 in refusedDateKeepsTheResult.
        CSearchDlg dlg;
        dlg.m_pDoc = w.doc;
        dlg.OnInitDialog();
        dlg.OnSearch();
        QCOMPARE(rows(dlg), (QStringList{"a.dpx", "b.dpx", "broken.dpx", "c.dpx"}));
        QCOMPARE(static_cast<QLabel*>(dlg.GetDlgItem(CSearchDlg::IDC_COUNT))->text(), QStringLiteral("4"));
        QCOMPARE(dlg.m_nHitCount, qint16(4));
        QCOMPARE(w.env.prompt.beeps, 1);
        QVERIFY(w.env.prompt.texts().isEmpty());

        // A criterion leaves the unreadable record out; nothing found shows 0 and no message.
        type(dlg, CSearchDlg::IDC_DESCRIPTION, QStringLiteral("どこにもない"));
        dlg.OnSearch();
        // A new search replaces the rows of the one before; the four earlier rows are gone.
        QCOMPARE(rows(dlg), QStringList());
        QCOMPARE(static_cast<QLabel*>(dlg.GetDlgItem(CSearchDlg::IDC_COUNT))->text(), QStringLiteral("0"));
        QVERIFY(w.env.prompt.texts().isEmpty());
    }

    void dateComparedAsCalendarDays_data() {
        QTest::addColumn<int>("compare");
        QTest::addColumn<QStringList>("hits");
        // Records dated 2012.12.6, 2012.12.7, 2012.12.8, an empty date (passes), "2012.13.1" and
        // "昨日" (no valid dotted date: fail), and one without a date item (fails).
        QTest::newRow("equal") << 0 << QStringList{"7", "empty"};
        // Newer and older both include the day itself, so "7" is expected in all three rows.
        QTest::newRow("newer") << 1 << QStringList{"7", "8", "empty"};
        QTest::newRow("older") << 2 << QStringList{"6", "7", "empty"};
    }
    void dateComparedAsCalendarDays() {
        QFETCH(int, compare);
        QFETCH(QStringList, hits);
        PhotoSearchCriteria criteria;
        criteria.year = QStringLiteral("2012");
        criteria.month = QStringLiteral("12");
        criteria.day = QStringLiteral("7");
        criteria.dateCompare = compare;
        const PhotoSearch search(criteria);
        // The stored "2012.12.07" must equal the wanted day "7", which a comparison as text would
        // miss. "2012.12" has no day and fails in every mode.
        const QList<QPair<QString, QString>> records = {
            {"6", "2012.12.6"}, {"7", "2012.12.07"}, {"8", "2012.12.8"}, {"empty", ""},
            {"month13", "2012.13.1"}, {"word", "昨日"}, {"twoParts", "2012.12"}};
        QStringList got;
        for (const auto& [name, date] : records) {
            CDpxFile record;
            // Item 55 is the one the date criterion is compared with.
            record.SetTextItem(55, date);
            if (search.Matches(&record, QString())) got << name;
        }
        // This record has no item 55 at all, unlike "empty", where the item is set to an empty
        // text. The first fails, the second passes.
        CDpxFile noDate;
        if (search.Matches(&noDate, QString())) got << "noDate";
        // A null record stands for a file that could not be read. With a date wanted it must not
        // match.
        if (search.Matches(nullptr, QString())) got << "unreadable";
        QCOMPARE(got, hits);
    }

    void textsComparedAsCharacters_data() {
        QTest::addColumn<int>("item");  // -1: 工程 (the folder's name)
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("hit");
        // "\" is 0x5C, the second byte of 表 in CP932: never a match inside it.
        QTest::newRow("backslash in 表") << 63 << QStringLiteral("表示板") << QStringLiteral("\\") << false;
        QTest::newRow("part of a word") << 57 << QStringLiteral("道路土工") << QStringLiteral("土工") << true;
        QTest::newRow("case counts") << 61 << QStringLiteral("No.12") << QStringLiteral("no.12") << false;
        QTest::newRow("item missing") << 56 << QString() << QStringLiteral("A") << false;
        QTest::newRow("each item its own") << 58 << QStringLiteral("舗装") << QStringLiteral("舗装") << true;
        QTest::newRow("folder name") << -1 << QStringLiteral("工程1") << QStringLiteral("工程") << true;
    }
    void textsComparedAsCharacters() {
        QFETCH(int, item);
        QFETCH(QString, stored);
        QFETCH(QString, wanted);
        QFETCH(bool, hit);
        PhotoSearchCriteria criteria;
        CDpxFile record;
        // The item number selects the criterion: -1 is the folder name, 63 the description, and
        // the others count from 56, so 58 fills items[2].
        if (item == -1) criteria.kotei = wanted;
        else if (item == 63) criteria.description = wanted;
        else criteria.items[item - 56] = wanted;
        // An empty stored text leaves the item out of the record, as "item missing" needs. The
        // test for item > 0 keeps -1 from being turned into a quint16 item number.
        if (item > 0 && !stored.isEmpty()) record.SetTextItem(quint16(item), stored);
        // In the rows about items the kotei criterion is empty, so the fixed folder name has no
        // influence on the result.
        QCOMPARE(PhotoSearch(criteria).Matches(&record, item == -1 ? stored : QStringLiteral("工程")), hit);
    }

    void koteiMatchesTheHoldingFolderOnly() {
        SearchAlbum w;
        PhotoSearchCriteria criteria;
        criteria.kotei = QStringLiteral("工程1");
        // The folder's name decides, so the unreadable record of 工程1 is a hit too; 下 below it is not.
        QCOMPARE(names(PhotoSearch(criteria).Run(*w.doc, w.root)), (QStringList{"b.dpx", "broken.dpx"}));
    }

    void refusedDateKeepsTheResult() {
        SearchAlbum w;
        w.doc->m_nCurCategory = w.k1;
        CSearchDlg dlg;
        dlg.m_pDoc = w.doc;
        dlg.OnInitDialog();
        dlg.OnSearch();
        QCOMPARE(rows(dlg).size(), 3);
        const QList<QPair<QString, QString>> refused = {{"12", "7"}, {"", "7"}};  // year empty
        for (const auto& [month, day] : refused) {
            // Cleared in each round, so the comparison below proves exactly one message for this
            // search.
            w.env.prompt.clear();
            type(dlg, CSearchDlg::IDC_MONTH, month);
            type(dlg, CSearchDlg::IDC_DAY, day);
            dlg.OnSearch();
            QCOMPARE(w.env.prompt.texts(), QStringList{Strings::get(2109)});
            // The three rows of the first search are still there: a refused date must not empty
            // the list.
            QCOMPARE(rows(dlg).size(), 3);
        }
        // Year 2012 without month and day is refused as well.
        type(dlg, CSearchDlg::IDC_YEAR, QStringLiteral("2012"));
        // The loop left "7" in the day field, so both fields are emptied to leave the year alone.
        type(dlg, CSearchDlg::IDC_MONTH, QString());
        type(dlg, CSearchDlg::IDC_DAY, QString());
        w.env.prompt.clear();
        dlg.OnSearch();
        QCOMPARE(w.env.prompt.texts(), QStringList{Strings::get(2109)});
    }

    void dialogSetup() {
        TestEnv env;
        // Written before the dialog is made, since its 工種 list is filled from this file. The text
        // is stored as CP932 with CR LF line ends.
        writeAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST")), Cp932::fromUnicode(QStringLiteral("道路土工\r\n舗装工\r\n")));
        theApp.m_szPhotoItem[3] = QStringLiteral("工種名");
        CSearchDlg dlg;
        dlg.OnInitDialog();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("検索"));
        QCOMPARE(static_cast<QLabel*>(dlg.GetDlgItem(1151))->text(), theApp.m_szPhotoItem[1] + QStringLiteral("："));
        // Labels take their text from the application's item names plus a full-width colon: 1151
        // shows entry 1 and 1153 entry 3.
        QCOMPARE(static_cast<QLabel*>(dlg.GetDlgItem(1153))->text(), QStringLiteral("工種名："));
        auto* kousyu = static_cast<CHistoryComboBox*>(dlg.GetDlgItem(CSearchDlg::IDC_KOUSYU));
        QCOMPARE(kousyu->itemText(0), QStringLiteral("道路土工"));
        // The list is filled but the field starts empty, so a stored entry does not become a
        // criterion unasked.
        QCOMPARE(kousyu->currentText(), QString());
        QCOMPARE(static_cast<QComboBox*>(dlg.GetDlgItem(CSearchDlg::IDC_COMPARE))->currentText(),
                 QStringLiteral("と等しい写真を検索"));
        QCOMPARE(static_cast<CFilterEdit*>(dlg.GetDlgItem(CSearchDlg::IDC_YEAR))->GetLimitText(), 4);
        // Searching writes no history.
        const QByteArray before = readAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST")));
        // This text is not in the list file, so saving it as history would change the bytes
        // compared below.
        type(dlg, CSearchDlg::IDC_KOUSYU, QStringLiteral("新しい工種"));
        dlg.OnSearch();
        QCOMPARE(readAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST"))), before);
    }

    void openSelectsTheFolderAndNamesTheHits() {
        SearchAlbum w;
        w.open();
        w.select(QStringLiteral("工程1"));
        // The tree's selection may reach the document later, through the event loop. The search
        // starts from this category, so wait for it before going on.
        QTRY_COMPARE(w.doc->m_nCurCategory, w.k1);
        CSearchDlg dlg;
        dlg.m_pDoc = w.doc;
        dlg.OnInitDialog();
        dlg.OnSearch();
        // Nothing selected yet: "開く" does nothing and the dialog stays.
        dlg.OnOK();
        QCOMPARE(dlg.result(), 0);
        // The rows are b.dpx, broken.dpx and c.dpx, so index 2 is the record in the sub-folder.
        QTreeWidgetItem* c = dlg.resultList()->topLevelItem(2);
        c->setSelected(true);
        // Selecting a row sets the category at once, before "開く" is pressed.
        QCOMPARE(dlg.m_nSelCategory, w.sub);
        dlg.OnOK();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(w.doc->m_szItemPath, w.c);
        // The document gets the record's path at once, but its category follows the tree's
        // selection, so this is polled.
        QTRY_COMPARE(w.doc->m_nCurCategory, w.sub);
        QCOMPARE(CCategoryTreeView::ItemId(w.tree()->GetSelectedItem()), w.sub);
    }
};

// The dialogs need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSearchDlg)
#include "tst_searchdlg.moc"
