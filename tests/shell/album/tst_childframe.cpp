// The album window and its frames: the quarter-width tree, Tab between the panes, the command rules
// by the selected folder and the active pane, pane replacement that keeps the album and the active
// pane, and the plain frame of the photo windows.
#include "shell/panesfixture.h"
#include "shell/album/albumcommands.h"

#include "shell/common/resourceids.h"
#include "shell/common/simplechildwnd.h"

#include "framework/mainframebase.h"
#include "output/albumprintengine.h"

#include <QHeaderView>
#include <QPointer>
#include <QtTest>

namespace {

// Stands in for the application: answers the commands whose windows are not part of this test.
class Handlers : public CommandTarget {
public:
    Handlers() {
        for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_PRINT_INDEX, ID_PRINT_ALBUM, ID_PRINT_CARD,
                       ID_SLIDESHOW_START, ID_XML_CHECK})
            addCommand(id, [] {});
    }
};

bool enabled(ChildFrameBase* frame, int id) {
    CmdUI ui(id);
    bool handled = false;
    if (!frame->RouteUpdate(ui, &handled)) return handled;
    return ui.enabled;
}

class TitledView : public View {
public:
    TitledView() { setWindowTitle(QStringLiteral("写真の窓")); }
};

// A document that counts how often it was closed.
class CountingDoc : public Document {
public:
    void OnCloseDocument() override { ++closes; }
    int closes = 0;
};

} // namespace

class TestChildFrame : public QObject {
    Q_OBJECT
private slots:
    void treeTakesAQuarter() {
        QCOMPARE(CChildFrame::TreeWidthFor(1001), 250);
        AlbumWindow w;
        w.open(1200);
        CSplitteClient* s = w.frame->splitter();
        QTRY_COMPARE(s->sizes().value(0), CChildFrame::TreeWidthFor(s->width()));
        QCOMPARE(s->sizes().size(), 2);
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.tree()));
        QCOMPARE(w.frame->windowTitle(), w.doc->GetTitle());
    }

    // The divider stays where it is across folder clicks (each replaces the right-hand pane), also
    // where the user put it, and the list's columns keep their widths within the window's life.
    void dividerAndColumnsStayAcrossFolderClicks() {
        AlbumWindow w;
        w.open(1200);
        CSplitteClient* s = w.frame->splitter();
        QTRY_COMPARE(s->sizes().value(0), CChildFrame::TreeWidthFor(s->width()));
        const QList<int> start = s->sizes();
        const CategoryListCtrl* first = w.list()->GetListCtrl();
        // A date and time shows whole in a new window.
        QVERIFY(first->columnWidth(1) > first->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/17 04:12")));
        for (const QString& name : {QStringLiteral("工程1"), QStringLiteral("工程2"), QStringLiteral("工程3")}) {
            w.select(name);
            QCoreApplication::processEvents();
            QCOMPARE(s->sizes(), start);
        }
        s->setSizes({start[0] + 140, start[1] - 140});
        w.list()->GetListCtrl()->header()->resizeSection(0, 333);
        for (const QString& name : {QStringLiteral("工程4"), QStringLiteral("工程5"), QStringLiteral("工程1")}) {
            w.select(name);
            QCoreApplication::processEvents();
            QCOMPARE(s->sizes(), (QList<int>{start[0] + 140, start[1] - 140}));
            QCOMPARE(w.list()->GetListCtrl()->columnWidth(0), 333);
        }
        // Widening the window widens the list, not the tree.
        w.frame->resize(w.frame->width() + 200, w.frame->height());
        QCoreApplication::processEvents();
        QCOMPARE(s->sizes().value(0), start[0] + 140);
    }

    void tabSwitchesPanes() {
        AlbumWindow w;
        w.open();
        QVERIFY(w.frame->RouteCommand(CChildFrame::ID_NEXT_PANE));
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.list()));
        w.frame->OnNextPane();
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.tree()));

        // The Tab key does the same, from either pane.
        w.frame->show();
        QApplication::setActiveWindow(w.frame);
        QVERIFY(QTest::qWaitForWindowActive(w.frame));
        w.tree()->GetTreeCtrl()->setFocus();
        QTest::keyClick(w.tree()->GetTreeCtrl(), Qt::Key_Tab);
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.list()));
        QVERIFY(w.list()->GetListCtrl()->hasFocus());
        QTest::keyClick(w.list()->GetListCtrl(), Qt::Key_Tab);
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.tree()));
        QVERIFY(w.tree()->GetTreeCtrl()->hasFocus());
    }

    void commandRulesByFolderAndPane_data() {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("on");
        for (int id : {int(ID_FILE_PRINT), int(ID_FILE_PRINT_PREVIEW), int(ID_PRINT_INDEX)}) {
            const QByteArray n = QByteArray::number(id);
            QTest::newRow("folder tree " + n) << false << 0 << id << true;
            QTest::newRow("folder list " + n) << false << 1 << id << true;
            // On the XML folder the tree's plain print can only be the index print.
            const bool xmlTree = id == ID_PRINT_INDEX || CAlbumPrintEngine::HasPagePrinter(PRINT_INDEX);
            QTest::newRow("xml tree " + n) << true << 0 << id << xmlTree;
            QTest::newRow("xml list " + n) << true << 1 << id << false;
        }
        for (int id : {int(ID_PRINT_ALBUM), int(ID_PRINT_ALBUM_ALL), int(ID_PRINT_CARD), int(ID_SLIDESHOW_START)}) {
            const QByteArray n = QByteArray::number(id);
            QTest::newRow("folder " + n) << false << 0 << id << true;
            QTest::newRow("xml tree " + n) << true << 0 << id << false;
            QTest::newRow("xml list " + n) << true << 1 << id << false;
        }
        QTest::newRow("snap print") << false << 1 << int(ID_PRINT_SNAP) << true;
    }
    void commandRulesByFolderAndPane() {
        QFETCH(bool, xml);
        QFETCH(int, column);
        QFETCH(int, id);
        QFETCH(bool, on);
        Handlers app;
        CommandTarget* previous = MainFrameBase::appTarget();
        MainFrameBase::setAppTarget(&app);
        // The album answers the slide show's start itself once the slide show is there.
        CAlbumCommands::Install();
        CAlbumCommands::s_slideShowStart = [](CRuvo11Doc&) {};
        AlbumWindow w;
        w.open();
        if (xml) {
            w.tree()->OnAddXmlFolder();
            w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->GetTreeCtrl()->topLevelItem(1));
        }
        w.frame->splitter()->SetActivePane(0, column);
        QCOMPARE(enabled(w.frame, id), on);
        CAlbumCommands::s_slideShowStart = {};
        MainFrameBase::setAppTarget(previous);
    }

    void xmlCommandsFollowTheXmlFolder() {
        Handlers app;
        CommandTarget* previous = MainFrameBase::appTarget();
        MainFrameBase::setAppTarget(&app);
        AlbumWindow w;
        w.open();
        int edits = 0;
        CChildFrame::s_editXmlKoujiInfo = [&](QWidget*, CRuvo11Doc* album) {
            QCOMPARE(album, w.doc);
            ++edits;
        };
        QVERIFY(!enabled(w.frame, CChildFrame::ID_XML_KOUJI_INFO));
        QVERIFY(!enabled(w.frame, CChildFrame::ID_XML_CHECK));
        w.tree()->OnAddXmlFolder();
        QVERIFY(enabled(w.frame, CChildFrame::ID_XML_KOUJI_INFO));
        // The check is the album's own: on while the XML folder is selected, once the shell installed it.
        CRuvo11Doc::s_runXmlCheck = [](CRuvo11Doc*) {};
        QVERIFY(!enabled(w.frame, CChildFrame::ID_XML_CHECK));
        w.select(QStringLiteral("XML"));
        QVERIFY(enabled(w.frame, CChildFrame::ID_XML_CHECK));
        CRuvo11Doc::s_runXmlCheck = nullptr;
        QVERIFY(w.frame->RouteCommand(CChildFrame::ID_XML_KOUJI_INFO));
        QCOMPARE(edits, 1);
        CChildFrame::s_editXmlKoujiInfo = nullptr;
        QVERIFY(!enabled(w.frame, CChildFrame::ID_XML_KOUJI_INFO));
        MainFrameBase::setAppTarget(previous);
    }

    void replacingKeepsActivePaneAndDocument() {
        AlbumWindow w;
        w.open();
        // Right pane active: the new right pane is active afterwards.
        w.frame->splitter()->SetActivePane(0, 1);
        w.select(QStringLiteral("工程1"));
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.list()));
        // Tree active: it stays active.
        w.frame->splitter()->SetActivePane(0, 0);
        w.select(QStringLiteral("工程2"));
        QCOMPARE(w.frame->GetActiveView(), static_cast<View*>(w.tree()));
        QCOMPARE(w.doc->views().size(), 2);

        // A document whose only view is replaced stays open, with its automatic close back on.
        CountingDoc doc;
        ChildFrameBase frame;
        auto* splitter = new CSplitteClient(&frame);
        frame.setWidget(splitter);
        QVERIFY(splitter->CreateView(0, 0, new View, 100, &doc));
        frame.SetActiveView(splitter->GetPane(0, 0));
        QVERIFY(splitter->ReplaceView(0, 0, [] { return new TitledView; }, 10));
        QCOMPARE(doc.closes, 0);
        QVERIFY(doc.m_bAutoDelete);
        QCOMPARE(doc.views().size(), 1);
        QCOMPARE(frame.GetActiveView(), splitter->GetPane(0, 0));
        QVERIFY(dynamic_cast<TitledView*>(splitter->GetPane(0, 0)));
    }

    void photoWindowShowsItsOwnTitleAndGoesWithTheAlbum() {
        AlbumWindow w;
        w.open();
        DocTemplate photos(133, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                           [] { return new TitledView; });
        QPointer<ChildFrameBase> photo = photos.CreateNewFrame(w.doc);
        photos.InitialUpdateFrame(photo, w.doc, true);
        QCOMPARE(photo->windowTitle(), QStringLiteral("写真の窓"));
        QVERIFY(photo->isVisible());
        // The album window closes: the photo window goes too, the album stays for its owner.
        delete w.frame;
        w.frame = nullptr;
        QVERIFY(!photo->isVisible());
        QTRY_VERIFY(!photo);
    }
};

QTEST_MAIN(TestChildFrame)
#include "tst_childframe.moc"
