// The options sheet: which pages it shows, what each page refuses (margins, the header's top
// margin, too many items for layouts 17 and 18, a start number above 16 bits, a base folder that
// does not exist) and that only applied pages reach theApp, the registry and the album (Cancel
// changes nothing, the cover edit waits for apply); the cover-item dialog.
#include "shell/pagewindow.h"
#include "shell/panesfixture.h"

#include "shell/album/albumcommands.h"
#include "shell/album/createalbumdlg.h"
#include "shell/controls/filteredit.h"
#include "shell/options/coveritemdlg.h"
#include "shell/options/optionpages.h"
#include "shell/options/optionpropertysheet.h"
#include "shell/options/photoitemdlg.h"
#include "shell/app/ruvo11app.h"

#include "framework/fontfaces.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "output/layouttables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// A sheet for album (all pages) or for none (the general page), seeded and set up.
struct Sheet {
    COptionPropertySheet sheet;
    // An album gives all pages and opens page 1, the print page; a null album gives the general
    // page alone and starts at page 0. The sheet takes its values from theApp right here, so a
    // test has to change theApp before it constructs a Sheet.
    explicit Sheet(CRuvo11Doc* album)
        : sheet(QStringLiteral("ｵﾌﾟｼｮﾝ"), album == nullptr, nullptr, album ? 1 : 0) {
        sheet.SeedFromApp(album);
        sheet.OnInitDialog();
    }
    CIppan& general() { return *sheet.m_pageGeneral; }
    CPrintSet& print() { return *sheet.m_pagePrint; }
    CMergine& margin() { return *sheet.m_pageMargin; }
    // setChecked() does not emit clicked(), the signal of a real click, so the page is told of the
    // change by hand. The tests also use this call just to mark a page as modified.
    void check(COptionPage& page, QWidget* box, bool on) {
        static_cast<QCheckBox*>(box)->setChecked(on);
        page.SetModified();
    }
    // Unlike check(), this does not mark the page itself, so marginsRefused() calls check()
    // afterwards. setValue() clamps to the box's range; the rows with 101 and -1 therefore need a
    // box that takes more than the page accepts.
    void spin(int id, int value) {
        static_cast<QSpinBox*>(margin().GetDlgItem(id))->setValue(value);
    }
};

// Gives theApp, which outlives every test, the values the checks compare with: each margin 20, no
// print item on, and the captions 項目0 to 項目8. A test that expects 20 or 項目3 after a refusal or a
// cancel relies on them.
void defaults() {
    theApp.m_nPaperSize = 0;
    theApp.m_bPrintHeader = false;
    for (qint16& m : theApp.m_nMargin) m = 20;
    for (bool& b : theApp.m_bPrintItem) b = false;
    theApp.m_bSelectSubFolder = false;
    theApp.m_bAutoOpen = true;
    theApp.m_nCopyMove = 0;
    for (int i = 0; i < 9; ++i) theApp.m_szPhotoItem[i] = QStringLiteral("項目%1").arg(i);
}

} // namespace

// The tests share no members. What could leak from one to the next is theApp and the static dialog
// seams, and init() resets both.
class TestOptionSheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row. The seams are static, so a lambda left
    // by one test would answer the dialogs of the next; the one in captionsOnlyOnApply() even
    // casts whatever dialog it gets to CPhotoItemDlg.
    void init() {
        defaults();
        COptionPropertySheet::s_subDialogSeam = {};
        COptionPropertySheet::s_runSeam = {};
        CAlbumCommands::s_albumDialogSeam = {};
    }

    void pagesByCaller() {
        AlbumWindow w;
        Sheet all(w.doc);
        QCOMPARE(all.sheet.windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
        QCOMPARE(all.sheet.tabs()->count(), 3);
        QCOMPARE(all.sheet.tabs()->tabText(0), QStringLiteral("一般"));
        QCOMPARE(all.sheet.tabs()->currentWidget(), static_cast<QWidget*>(all.sheet.m_pagePrint));
        // Nothing is modified yet, so there is nothing to apply.
        QVERIFY(!all.sheet.applyButton()->isEnabled());
        // The print page's boxes carry the photo captions, in its own 9-point face.
        QCOMPARE(static_cast<QCheckBox*>(all.print().GetDlgItem(1119))->text(), QStringLiteral("項目3"));
        QCOMPARE(all.print().GetDlgItem(1119)->font().pointSize(), 9);
        // The named face may not be installed where the test runs, so the expected family comes
        // from the same lookup and not from the literal name.
        QCOMPARE(all.print().GetDlgItem(1119)->font().family(), FontFaces::resolveFace(QStringLiteral("ＭＳ Ｐゴシック")));
        Sheet general(nullptr);
        QCOMPARE(general.sheet.tabs()->count(), 1);
        QCOMPARE(general.sheet.tabs()->tabText(0), QStringLiteral("一般"));
    }

    void marginsRefused_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("message");  // 0: applied
        // The accepted range is 0 to 100 with both ends included: 101 and -1 are refused with
        // message 2122, while the rows with right 100 and top 0 are applied.
        QTest::newRow("left 101") << int(CMergine::IDC_LEFT) << 101 << false << 0 << 2122;
        QTest::newRow("bottom -1") << int(CMergine::IDC_BOTTOM) << -1 << false << 0 << 2122;
        QTest::newRow("right 100") << int(CMergine::IDC_RIGHT) << 100 << false << 0 << 0;
        // The header's limit depends on the layout: a top margin of 9 with the header on is
        // refused in layout 0 but applied in layout 3. Without the header even a top margin of 0
        // passes.
        QTest::newRow("header, top 9, layout 0") << int(CMergine::IDC_TOP) << 9 << true << 0 << 2127;
        QTest::newRow("header, top 9, layout 3") << int(CMergine::IDC_TOP) << 9 << true << 3 << 0;
        QTest::newRow("no header, top 0") << int(CMergine::IDC_TOP) << 0 << false << 0 << 0;
    }
    void marginsRefused() {
        QFETCH(int, side);
        QFETCH(int, value);
        QFETCH(bool, header);
        QFETCH(int, layout);
        QFETCH(int, message);
        AlbumWindow w;
        // Set before the Sheet below is made, because the sheet reads the layout while it is
        // constructed.
        theApp.m_nPaperSize = qint16(layout);
        Sheet s(w.doc);
        s.spin(side, value);
        // Called for the rows without a header too: it marks the margins page as modified, which
        // spin() does not do.
        s.check(s.margin(), s.margin().GetDlgItem(CMergine::IDC_HEADER), header);
        QCOMPARE(s.sheet.applyButton()->isEnabled(), true);
        s.sheet.OnOK();
        if (message) {
            QCOMPARE(w.env.prompt.texts(), QStringList{Strings::get(message)});
            QCOMPARE(s.sheet.result(), 0);  // still open, on the margins page
            QCOMPARE(s.sheet.tabs()->currentWidget(), static_cast<QWidget*>(s.sheet.m_pageMargin));
            // Neither the left margin nor the header flag may change, even when the refused value
            // is in another field. With the header on and top 9, for example, the header flag must
            // stay off as well.
            QCOMPARE(theApp.m_nMargin[0], qint16(20));
            QCOMPARE(theApp.m_bPrintHeader, false);
        } else {
            QVERIFY(w.env.prompt.texts().isEmpty());
            QCOMPARE(s.sheet.result(), int(QDialog::Accepted));
            const qint16 expected = qint16(value);
            // theApp.m_nMargin holds left, right, top and bottom in slots 0 to 3, so the row
            // "right 100" is looked up in slot 1.
            const int slot = side == CMergine::IDC_LEFT ? 0 : side == CMergine::IDC_RIGHT ? 1 : side == CMergine::IDC_TOP ? 2 : 3;
            QCOMPARE(theApp.m_nMargin[slot], expected);
            QCOMPARE(theApp.m_bPrintHeader, header);
        }
    }

    void tooManyItemsForTheSmallLayouts() {
        AlbumWindow w;
        Sheet s(w.doc);
        auto* layout = static_cast<QComboBox*>(s.print().GetDlgItem(CPrintSet::IDC_LAYOUT));
        QCOMPARE(layout->count(), 19);
        layout->setCurrentIndex(17);
        // 写真番号, 撮影日, 工種, 種別, 細別 and 項目名を付ける: five counted.
        for (int id : {1074, 1075, 1119, 1120, 1121, 1146}) s.check(s.print(), s.print().GetDlgItem(id), true);
        // Six boxes are on but the page applies: 項目名を付ける does not count as an item, which leaves
        // 5, the most layout 17 takes.
        QVERIFY(s.sheet.OnApplyNow());
        QCOMPARE(theApp.m_nPaperSize, qint16(17));
        QVERIFY(theApp.m_bPrintItem[10]);
        QVERIFY(w.env.prompt.texts().isEmpty());
        s.check(s.print(), s.print().GetDlgItem(1123), true);  // 測点: six
        QVERIFY(!s.sheet.OnApplyNow());
        QCOMPARE(w.env.prompt.lastText(),
                 QStringLiteral("この印刷レイアウトでは、印刷する項目が多すぎます。\n印刷可能な項目は、５つまでです。"));
        QCOMPARE(w.env.prompt.entries.last().caption, QStringLiteral("Warning"));
        // The refused apply leaves this flag off, as the successful one before it did. The boxes
        // on the page stay checked, so the same page can be applied again below.
        QVERIFY(!theApp.m_bPrintItem[7]);
        // Layout 16 is outside the limit: with every box of kCheckIds on, the page that was just
        // refused is applied.
        layout->setCurrentIndex(16);
        for (int id : CPrintSet::kCheckIds) s.check(s.print(), s.print().GetDlgItem(id), true);
        QVERIFY(s.sheet.OnApplyNow());
        QVERIFY(theApp.m_bPrintItem[7]);
    }

    // The album keeps the start number in 16 bits. Cut to that size, 70000 would become 70000 -
    // 65536 = 4464, so the page has to refuse it before it is stored; 65535 is the largest number
    // that passes.
    void startNumberInSixteenBits() {
        AlbumWindow w;
        Sheet s(w.doc);
        auto* start = static_cast<CFilterEdit*>(s.print().GetDlgItem(CPrintSet::IDC_START_NO));
        QCOMPARE(start->text(), QStringLiteral("1"));
        s.check(s.print(), s.print().GetDlgItem(1074), true);
        start->setText(QStringLiteral("70000"));
        QVERIFY(!s.sheet.OnApplyNow());
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("0 から 65535 までの整数を入力してください。"));
        QCOMPARE(w.doc->m_nStartPhotoNo, quint16(1));
        start->setText(QStringLiteral("65535"));
        QVERIFY(s.sheet.OnApplyNow());
        QCOMPARE(w.doc->m_nStartPhotoNo, quint16(65535));
        QVERIFY(w.doc->IsModified());
        // The page was applied just before, so it is marked again for the next apply. The retry
        // with 65535 above came after a refusal and needed no new mark.
        s.print().SetModified();
        start->setText(QString());
        QVERIFY(s.sheet.OnApplyNow());
        // An empty field is not refused: it counts as 0, the lower end of the accepted range.
        QCOMPARE(w.doc->m_nStartPhotoNo, quint16(0));
    }

    void coverEditReachesTheAlbumOnApply() {
        AlbumWindow w;
        w.doc->m_strAlbumTitle = QStringLiteral("旧表紙");
        w.doc->m_strKoujiInfo[0] = QStringLiteral("2011");
        // Takes the place of the dialog's modal run: it gets the filled dialog, edits its members
        // as a user would and returns the button's code.
        CAlbumCommands::s_albumDialogSeam = [](CCreateAlbumDlg& dlg) {
            // QCOMPARE leaves the enclosing function with a plain return when it fails, which does
            // not compile in a lambda that returns int. The inner lambda returns void and so can
            // hold the checks; after a failure the outer one still goes on and returns IDOK.
            [&] {
                QCOMPARE(dlg.m_nMode, qint16(1));
                QCOMPARE(dlg.m_strTitle, QStringLiteral("旧表紙"));
            }();
            dlg.m_strTitle = QStringLiteral("新表紙");
            dlg.m_strSekouNendo = QStringLiteral("2012");
            return int(CCreateAlbumDlg::IDOK);
        };
        {
            Sheet s(w.doc);
            s.check(s.print(), s.print().GetDlgItem(CPrintSet::IDC_COVER), true);
            s.print().OnEditCover();
            QCOMPARE(w.doc->m_strAlbumTitle, QStringLiteral("旧表紙"));  // not before apply
            s.sheet.reject();
        }
        // Checked after the sheet is destroyed, so neither the cancel nor the destructor has
        // written the edit to the album.
        QCOMPARE(w.doc->m_strAlbumTitle, QStringLiteral("旧表紙"));
        QCOMPARE(w.doc->m_strKoujiInfo[0], QStringLiteral("2011"));
        // The seam runs a second time and again expects the old title, which holds because the
        // cancelled sheet stored nothing. No box is checked here: OnEditCover() alone gives OK
        // something to apply.
        Sheet s(w.doc);
        s.print().OnEditCover();
        s.sheet.OnOK();
        QCOMPARE(w.doc->m_strAlbumTitle, QStringLiteral("新表紙"));
        QCOMPARE(w.doc->m_strKoujiInfo[0], QStringLiteral("2012"));
        // Slot 3 was filled by AlbumWindow and the seam does not touch it, so applying the cover
        // must leave it alone.
        QCOMPARE(w.doc->m_strKoujiInfo[3], QStringLiteral("X"));
    }

    void captionsOnlyOnApply() {
        AlbumWindow w;
        COptionPropertySheet::s_subDialogSeam = [](QDialog& d) {
            // The cast is unchecked, so while this seam is set the test may open no sub-dialog but
            // the photo item one.
            auto& dlg = static_cast<CPhotoItemDlg&>(d);
            dlg.GetEdit(3)->setText(QStringLiteral("工種名"));
            dlg.accept();
            return int(CPhotoItemDlg::IDOK);
        };
        {
            Sheet s(w.doc);
            s.print().OnPhotoItems();
            // The sheet's own box shows the new caption at once, while theApp keeps the old one
            // until the page is applied.
            QCOMPARE(static_cast<QCheckBox*>(s.print().GetDlgItem(1119))->text(), QStringLiteral("工種名"));
            QVERIFY(s.sheet.applyButton()->isEnabled());
            s.sheet.reject();
        }
        QCOMPARE(theApp.m_szPhotoItem[3], QStringLiteral("項目3"));
        Sheet s(w.doc);
        s.print().OnPhotoItems();
        s.sheet.OnOK();
        QCOMPARE(theApp.m_szPhotoItem[3], QStringLiteral("工種名"));
        QCOMPARE(RegistryStore::instance().string(QStringLiteral("PhotoItem"), QStringLiteral("PhotoItem3")),
                 std::optional<QString>(QStringLiteral("工種名")));
    }

    void missingBaseFolder() {
        TestEnv env;
        const QString missing = env.path(QStringLiteral("albums/new"));
        theApp.m_strBaseFolder = env.work() + u'/';
        Sheet s(nullptr);
        static_cast<CFilterEdit*>(s.general().GetDlgItem(CIppan::IDC_BASE))->setText(missing);
        s.check(s.general(), s.general().GetDlgItem(CIppan::IDC_SUBFOLDER), true);
        s.check(s.general(), s.general().GetDlgItem(CIppan::IDC_AUTOOPEN), false);
        static_cast<CFilterEdit*>(s.general().GetDlgItem(CIppan::IDC_SPOOL))->setText(QStringLiteral("500"));
        // Answers are given before the call that asks, since OnOK() does not return until the
        // question is answered.
        env.prompt.answer(Prompt::IdNo);
        s.sheet.OnOK();
        QCOMPARE(s.sheet.result(), 0);
        QCOMPARE(env.prompt.lastText(), QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘは存在しません。作成しますか?"));
        QCOMPARE(env.prompt.entries.last().caption, QStringLiteral("Warning"));
        QVERIFY(theApp.m_bSelectSubFolder);  // the flags are applied at once
        QVERIFY(!theApp.m_bAutoOpen);
        QCOMPARE(theApp.m_strBaseFolder, env.work() + u'/');
        // The page is not applied as a whole or not at all: the two flags went through, but the
        // spool limit of 500 waits together with the refused folder.
        QCOMPARE(theApp.m_nLimitSpooledSize, 10240);
        QVERIFY(!QFileInfo::exists(missing));

        env.prompt.answer(Prompt::IdYes);
        // Nothing is typed again: the fields kept their contents after the No, so the second OK
        // asks the same question and this time creates the folder.
        s.sheet.OnOK();
        QCOMPARE(s.sheet.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo(missing).isDir());
        QCOMPARE(theApp.m_strBaseFolder, missing + u'/');
        QCOMPARE(theApp.m_nLimitSpooledSize, 500);
        // The registry holds the folder as it was typed, while theApp keeps it with a slash at the
        // end.
        QCOMPARE(RegistryStore::instance().string(QString(), QStringLiteral("BaseFolder")), std::optional<QString>(missing));

        // A spool limit beyond 4194303 is refused.
        Sheet again(nullptr);
        // One more than the largest accepted limit.
        static_cast<CFilterEdit*>(again.general().GetDlgItem(CIppan::IDC_SPOOL))->setText(QStringLiteral("4194304"));
        again.general().SetModified();
        QVERIFY(!again.sheet.OnApplyNow());
        QCOMPARE(env.prompt.lastText(), QStringLiteral("0 から 4194303 までの整数を入力してください。"));
    }

    void layoutReachesEveryOpenPage() {
        // Album pages of two albums are open; the layout is changed on the sheet of one of them.
        ::BuildLayoutTable();
        theApp.RegisterTemplates();
        PageWindow a, b;
        a.open(makeRecord(a.env));
        b.open(makeRecord(b.env));
        QVERIFY(a.view && b.view);
        // A layout change reaches the windows through the documents of the application's album
        // template. PageWindow opens its frame from a template of its own, so its document has to
        // be added here.
        theApp.m_pAlbumTemplate->AddDocument(a.doc);
        theApp.m_pAlbumTemplate->AddDocument(b.doc);
        QCOMPARE(a.view->GetTotalSize(), g_layoutCellSize[0]);
        // If cells 0 and 4 had the same size, the checks below would pass without any new layout.
        QVERIFY(g_layoutCellSize[4] != g_layoutCellSize[0]);
        {
            Sheet s(a.doc);
            static_cast<QComboBox*>(s.print().GetDlgItem(CPrintSet::IDC_LAYOUT))->setCurrentIndex(4);
            s.print().SetModified();
            QVERIFY(s.sheet.OnApplyNow());
        }
        // Each page is laid out on the new cell, so all of it can be scrolled to.
        for (CBitmapView* v : {a.view, b.view}) {
            QCOMPARE(v->GetTotalSize(), g_layoutCellSize[4]);
            QCOMPARE(v->DrawingPageSize(), g_layoutCellSize[4]);
        }
        // The destructors of a and b delete these documents, so they are taken off the
        // application's template while they still exist.
        theApp.m_pAlbumTemplate->RemoveDocument(a.doc);
        theApp.m_pAlbumTemplate->RemoveDocument(b.doc);
    }
    void coverItemDialog()
    {
        TestEnv env;
        CCoverItemDlg dlg;
        for (int k = 0; k < 16; ++k) {
            dlg.m_szItem[k] = theApp.m_szTitleItem[k];
            // Items with an odd index start checked and those with an even one unchecked, which
            // gives the checks below both states.
            dlg.m_bPrint[k] = k % 2;
        }
        dlg.m_szItem[0] = QStringLiteral("施工年度名称表");  // seven full-width characters
        dlg.OnInitDialog();
        // The limit of 12 counts a full-width character as two: seven of them need 14, so the edit
        // keeps the first six.
        QCOMPARE(dlg.GetEdit(0)->text(), QStringLiteral("施工年度名称"));
        QCOMPARE(dlg.GetEdit(0)->GetLimitText(), 12);
        QVERIFY(dlg.GetEdit(0)->m_dwImeMode & IMEMODE_ON);
        QVERIFY(!dlg.GetCheck(0)->isChecked());
        QVERIFY(dlg.GetCheck(1)->isChecked());
        dlg.GetEdit(3)->clear();
        dlg.GetCheck(0)->setChecked(true);
        dlg.accept();
        // accept() copies the edits and boxes back into the members. The cut text is therefore
        // what the caller gets, a cleared edit gives an empty string, and items nobody touched
        // come back unchanged.
        QCOMPARE(dlg.m_szItem[0], QStringLiteral("施工年度名称"));
        QCOMPARE(dlg.m_szItem[3], QString());
        QCOMPARE(dlg.m_bPrint[0], 1);
        QCOMPARE(dlg.m_bPrint[2], 0);
        QCOMPARE(dlg.m_szItem[15], theApp.m_szTitleItem[15]);

        // Cancel leaves what the caller filled in.
        CCoverItemDlg cancelled;
        cancelled.m_szItem[5] = QStringLiteral("工期");
        cancelled.m_bPrint[5] = 1;
        cancelled.OnInitDialog();
        cancelled.GetEdit(5)->setText(QStringLiteral("期間"));
        cancelled.GetCheck(5)->setChecked(false);
        cancelled.reject();
        QCOMPARE(cancelled.m_szItem[5], QStringLiteral("工期"));
        QCOMPARE(cancelled.m_bPrint[5], 1);
    }
};

QTEST_MAIN(TestOptionSheet)
#include "tst_optionsheet.moc"
