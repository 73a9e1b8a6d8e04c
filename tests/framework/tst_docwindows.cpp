// Command routing and document windows: the order in which targets answer a command, disabled
// commands nobody handles, one window per open document, the recent-file list.
#include "framework/archive.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/document.h"
#include "framework/mainframebase.h"
#include "framework/profile.h"
#include "framework/view.h"
#include "testenv.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QtTest>

namespace {

// Each target's command handler appends its own tag to g_log, so a test can tell from the log
// which target answered. Neighbouring targets share an id: 10 for view and document, 20 for
// document and frame, 40 for frame and main frame, 50 for main frame and application. A wrong
// order therefore shows up as the wrong tag. For each test, init builds a new environment and main
// frame and registers a template that creates the three document-side classes. Tests open files
// through openAlbum or DocManager, and cleanup closes the documents before the template and main
// frame go.
QStringList g_log;

class TestDoc : public Document {
public:
    TestDoc() {
        addCommand(10, [] { g_log << "doc10"; });
        addCommand(20, [] { g_log << "doc20"; });
        ++alive;
    }
    ~TestDoc() override { --alive; }
    // The whole record is one qint32, so a file of a single byte ends before the value is
    // complete.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
    qint32 value = 0;
    static int alive;
};
int TestDoc::alive = 0;

class TestView : public View {
public:
    TestView() {
        addCommand(10, [] { g_log << "view10"; });
        // Id 30 has an update handler but no command handler. The check mark shows that this
        // handler ran, since a disabled state alone would look the same as an unhandled command.
        addUpdate(30, [](CmdUI& ui) { ui.Enable(false); ui.SetCheck(1); });
    }
};

class TestFrame : public ChildFrameBase {
public:
    TestFrame() {
        addCommand(20, [] { g_log << "frame20"; });
        addCommand(40, [] { g_log << "frame40"; });
    }
};

class TestMain : public MainFrameBase {
public:
    TestMain() {
        addCommand(40, [] { g_log << "main40"; });
        addCommand(50, [] { g_log << "main50"; });
    }
};

class TestApp : public CommandTarget {
public:
    TestApp() {
        addCommand(50, [] { g_log << "app50"; });
        addCommand(60, [] { g_log << "app60"; });
    }
};

} // namespace

class TestDocWindows : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        g_log.clear();
        main = std::make_unique<TestMain>();
        MainFrameBase::setAppTarget(&app);
        auto* t = new DocTemplate(129, [] { return new TestDoc; }, [] { return new TestFrame; },
                                  [] { return new TestView; },
                                  QStringLiteral("\nAlbum\nAlbum\nAlbum Files (*.dpa)\n.DPA\nAlbum.Document\nAlbum Document"));
        DocManager::instance().AddDocTemplate(t);
        // DocManager is a singleton that outlives each test, so a new list keeps one test's
        // entries out of the next.
        DocManager::instance().recentFiles() = RecentFileList(4);
    }
    void cleanup() {
        DocManager::instance().CloseAllDocuments();
        DocManager::instance().clear();
        MainFrameBase::setAppTarget(nullptr);
        main.reset();
        // Checked after every test: a count above zero means a document outlived its windows and
        // the main frame.
        QCOMPARE(TestDoc::alive, 0);
        env.reset();
    }

    void routingOrder_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("handler");
        QTest::newRow("view before document") << 10 << "view10";
        QTest::newRow("document before frame") << 20 << "doc20";
        QTest::newRow("frame before main frame") << 40 << "frame40";
        QTest::newRow("main frame before application") << 50 << "main50";
        QTest::newRow("application last") << 60 << "app60";
    }
    void routingOrder() {
        QFETCH(int, id);
        QFETCH(QString, handler);
        QVERIFY(openAlbum(QStringLiteral("a.dpa")));
        QVERIFY(main->RouteCommand(id));
        // Comparing the whole list also proves that routing stops at the first handler: id 10 must
        // log view10 alone, not view10 followed by doc10.
        QCOMPARE(g_log, QStringList{handler});
    }

    void unhandledCommandIsDisabled() {
        QVERIFY(openAlbum(QStringLiteral("a.dpa")));
        QVERIFY(!main->UpdateCommand(99).enabled);
        QVERIFY(main->UpdateCommand(60).enabled);
        const CmdUI ui = main->UpdateCommand(30);
        QVERIFY(!ui.enabled);
        QCOMPARE(ui.check, 1);
        QAction* a = main->action(99, QStringLiteral("&Test\tCtrl+T"));
        main->UpdateActions({a});
        QVERIFY(!a->isEnabled());
        QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    }

    void noWindowMeansMainFrameAndApp() {
        // Only the view and the document handle 10, and neither exists until a file is opened.
        QVERIFY(!main->RouteCommand(10));
        QVERIFY(main->RouteCommand(50));
        QCOMPARE(g_log, QStringList{"main50"});
    }

    void openingTwiceActivatesOneWindow() {
        Document* first = openAlbum(QStringLiteral("a.dpa"));
        QVERIFY(first);
        Document* other = openAlbum(QStringLiteral("b.dpa"));
        QVERIFY(other && other != first);
        // The name differs from a.dpa only in case, so the open document must be found by a
        // case-insensitive match. The window count stays at 2, and a.dpa becomes active again in
        // front of b.dpa.
        Document* again = DocManager::instance().OpenDocumentFile(env->path(QStringLiteral("A.DPA")));
        QCOMPARE(again, first);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(main->MDIGetActive()->GetActiveDocument(), first);
    }

    void recentFilesKeepFourNewestFirst() {
        // The first five opens leave 5, 4, 3, 2 and push out 1. Had the second open of 3.dpa
        // counted, File1 would be 3.dpa.
        for (const char* n : {"1.dpa", "2.dpa", "3.dpa", "4.dpa", "5.dpa", "3.dpa"}) QVERIFY(openAlbum(n));
        // Activating an album that is already open leaves the list as it is.
        QCOMPARE(Profile::getString("Recent File List", "File1"), env->path("5.dpa"));
        QCOMPARE(Profile::getString("Recent File List", "File2"), env->path("4.dpa"));
        QCOMPARE(Profile::getString("Recent File List", "File4"), env->path("2.dpa"));
        // A separate list reads its entries from the profile, so this checks what was saved, not
        // what the manager holds in memory.
        RecentFileList list(4);
        list.load();
        QCOMPARE(list.files().size(), 4);
    }

    void closingLastWindowClosesDocument() {
        QVERIFY(openAlbum(QStringLiteral("a.dpa")));
        QCOMPARE(TestDoc::alive, 1);
        main->mdiArea()->closeAllSubWindows();
        // No event loop runs inside the test, so deletions put off with deleteLater must be
        // delivered by hand before the count is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TestDoc::alive, 0);
        QVERIFY(DocManager::instance().templates().first()->documents().isEmpty());
    }

    void failedOpenLeavesNothing() {
        QFile f(env->path("bad.dpa"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01", 1);  // too short for the record
        f.close();
        QVERIFY(!DocManager::instance().OpenDocumentFile(env->path("bad.dpa")));
        QCOMPARE(TestDoc::alive, 0);
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(env->prompt.entries.size(), 1);
    }

private:
    // Creates an empty file when none exists, which must open as a valid album, and leaves an
    // existing one untouched. The inner block closes the new file before it is opened as a
    // document. Returns null if the file cannot be created.
    Document* openAlbum(const QString& name) {
        const QString p = env->path(name);
        if (!QFile::exists(p)) {
            QFile f(p);
            if (!f.open(QIODevice::WriteOnly)) return nullptr;
        }
        return DocManager::instance().OpenDocumentFile(p);
    }

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestMain> main;
    TestApp app;
};

QTEST_MAIN(TestDocWindows)
#include "tst_docwindows.moc"
