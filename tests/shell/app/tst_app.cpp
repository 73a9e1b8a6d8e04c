// The application object: start-up steps, services, opening albums, and the program itself
// started with an album and ended by SIGTERM.
#include "support/testenv.h"
#include "support/testfiles.h"

#include "framework/childframebase.h"
#include "framework/clock.h"
#include "framework/doctemplate.h"
#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/qttranslations.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/albumnames.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/layouttables.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/app/desktopregistration.h"
#include "shell/app/mainframe.h"
#include "shell/common/resourceids.h"
#include "shell/app/apphooks.h"
#include "shell/app/ruvo11app.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtTest>

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void savedBarCountIsCapped_data();
    void savedBarCountIsCapped();
    void startUpStepsFillTheSharedState();
    void startUpFillsEveryHook();
    void hooksAreFilledOnlyFromTheTable();
    void autoOpen_data();
    void autoOpen();
    void openingAnAlbumTwiceActivatesOneWindow();
    void commandLineOpensOnlyAlbumFiles();
    void newAlbumIsCreatedOpenedAndFilled();
    void newAlbumFileThatCannotBeMadeIsReported();
    void newAlbumNameKeptInCp932();
    void removeBackupInfoClearsOnlyItsSlot();
    void helpOpensTheManualAtMostEvery500ms();
    void helpDoesNotWaitForTheDesktop_data();
    void helpDoesNotWaitForTheDesktop();
    void desktopRegistrationWritesTypeAndEntry();
    void programOpensCommandLineAlbumAndSavesItOnSigterm_data();
    void programOpensCommandLineAlbumAndSavesItOnSigterm();
    void closingShowsItsMessagesWhileTheWindowIsWhole_data();
    void closingShowsItsMessagesWhileTheWindowIsWhole();
    void newAlbumWindowBecomesTheActiveOne();
    void standardDialogsSpeakJapanese();
};

namespace {
QString makeEmptyAlbum(const TestEnv& env, const QString& name) {
    const QString path = env.path(name + QStringLiteral(".dpa"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

// Records, with each message, whether the album window was still whole when it showed: the frame
// alive with its tree pane attached to the album.
class WindowWatchingPrompt : public ScriptedPrompt {
public:
    Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                   int defaultButton = 0) override {
        CChildFrame* f = frame.data();
        whole.append(f && f->GetTreePane() && f->GetTreePane()->View::GetDocument() == album);
        return ScriptedPrompt::message(owner, text, caption, icon, buttons, defaultButton);
    }
    QPointer<CChildFrame> frame;
    Document* album = nullptr;
    QList<bool> whole;
};

// Ends what a test started of theApp while the test's folders still exist.
struct AppRun {
    ~AppRun() {
        DocManager::instance().CloseAllDocuments();
        theApp.ExitInstance();
    }
};
} // namespace

void TestApp::savedBarCountIsCapped_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("6 becomes 5") << "6" << "5";
    QTest::newRow("5 stays") << "5" << "5";
    QTest::newRow("3 stays") << "3" << "3";
    QTest::newRow("missing stays missing") << "" << "";
}

void TestApp::savedBarCountIsCapped() {
    QFETCH(QString, stored);
    QFETCH(QString, after);
    TestEnv env;
    if (!stored.isEmpty()) Profile::writeString(QStringLiteral("General-Summary"), QStringLiteral("Bars"), stored);
    CRuvo11App::CapSavedBarCount();
    QCOMPARE(Profile::getString(QStringLiteral("General-Summary"), QStringLiteral("Bars")), after);
}

void TestApp::startUpStepsFillTheSharedState() {
    TestEnv env;
    AppRun run;
    qputenv("XDG_DATA_HOME", (env.root() + QStringLiteral("/xdg")).toLocal8Bit());
    Profile::writeInt(QStringLiteral("windows"), QStringLiteral("DragScrollInset"), 7);
    Profile::writeInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 4096);
    RegistryStore::instance().setBinary(QString(), QStringLiteral("PaperSizeV30"), QByteArray("\x04", 1));

    QVERIFY(theApp.InitInstance());
    // Layout rows from the string table.
    QCOMPARE(g_layoutTable[0].nTextX, 156);
    QCOMPARE(g_layoutTable[17].nPrinterYOffset, 10);
    // The printer takes the layout's paper: layout 4 is A3 landscape.
    QCOMPARE(theApp.m_nPrinterPaper, 8);
    QCOMPARE(theApp.m_nPrinterOrientation, 2);
    // The shipped tag table is copied and read.
    QVERIFY(QFileInfo::exists(ProgramFolder::filePath(QStringLiteral("XmlTag.ini"))));
    QCOMPARE(theApp.m_xmlTags02[0].tagName(), QByteArray("photodata"));
    QCOMPARE(theApp.m_nLimitSpooledSize, 4096);
    QVERIFY(theApp.m_pAlbumTemplate);
    QCOMPARE(theApp.m_pTreeTemplate->resourceId(), 130);
    QCOMPARE(theApp.m_pListTemplate->resourceId(), 131);
    QCOMPARE(theApp.m_pThumbnailTemplate->resourceId(), 131);
    // Only the album template opens files.
    QVERIFY(theApp.m_pTreeTemplate->filterExtension().isEmpty());
    QVERIFY(theApp.m_pListTemplate->filterExtension().isEmpty());
    QVERIFY(theApp.m_pMainWnd);
    QCOMPARE(MainFrameBase::appTarget(), static_cast<CommandTarget*>(&theApp));
    QVERIFY(QFileInfo::exists(DesktopRegistration::mimeFilePath()));
    QCOMPARE(g_nDragScrollInset, 7);
    QCOMPARE(theApp.m_wLineStyle, quint16(0x0A01));
    QCOMPARE(theApp.m_nGridSize, quint16(50));
    QCOMPARE(theApp.m_lfText.lfHeight, 100);
    QCOMPARE(theApp.m_lfText.faceName(), Strings::get(1030));

    // The end of the run writes the spool limit back.
    theApp.m_nLimitSpooledSize = 512;
    theApp.ExitInstance();
    QCOMPARE(Profile::getInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 0), 512);
    QVERIFY(!theApp.m_pMainWnd);
    qunsetenv("XDG_DATA_HOME");

    // A run that ends before start-up read the limit (too few colours) leaves it alone.
    CRuvo11App early;
    early.m_nLimitSpooledSize = 99;
    early.ExitInstance();
    QCOMPARE(Profile::getInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 0), 512);
}

// Every hook of the application's table starts empty here, as it is when its static is made after
// theApp or a step of start-up forgets it: start-up itself must fill each again.
void TestApp::startUpFillsEveryHook() {
    TestEnv env;
    AppRun run;
    qputenv("XDG_DATA_HOME", (env.root() + QStringLiteral("/xdg")).toLocal8Bit());
    QVERIFY(!AppHooks().empty());
    for (const AppHook& hook : AppHooks()) {
        hook.clear();
        QVERIFY2(!hook.isSet(), hook.name);
    }

    QVERIFY(theApp.InitInstance());
    QStringList empty;
    for (const AppHook& hook : AppHooks())
        if (!hook.isSet()) empty << QString::fromUtf8(hook.name);
    QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("left empty: ") + empty.join(QStringLiteral(", "))));
    qunsetenv("XDG_DATA_HOME");
}

// The table is the one place of shell/app that fills hooks: no other file calls a family's installer
// or assigns a hook of another class, so a hook cannot be filled at start-up without the entry that
// the test above checks.
void TestApp::hooksAreFilledOnlyFromTheTable() {
    const QDir app(QStringLiteral(RUVO11_SOURCE_DIR "/shell/app"));
    const QStringList files = app.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    QVERIFY(files.contains(QStringLiteral("apphooks.cpp")));
    // X::Install(), X::s_hook = ..., X::hook() = ...
    const QRegularExpression filling(QStringLiteral(
        R"(\b[A-Z]\w*::Install\(\)|\b[A-Z]\w*::s_\w+\s*=(?!=)|\b\w+::\w+\(\)\s*=(?!=|\s*(default|delete|0)\b))"));
    QStringList found;
    for (const QString& name : files) {
        if (name == u"apphooks.cpp") continue;
        QFile source(app.filePath(name));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].trimmed().startsWith(u"//") && filling.match(lines[i]).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(name).arg(i + 1).arg(lines[i].trimmed());
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestApp::autoOpen_data() {
    QTest::addColumn<bool>("autoOpenSetting");
    QTest::addColumn<bool>("withCommandLine");
    QTest::addColumn<bool>("opened");
    QTest::newRow("auto-open reopens File1") << true << false << true;
    QTest::newRow("auto-open off") << false << false << false;
    QTest::newRow("a command line wins") << true << true << false;
}

void TestApp::autoOpen() {
    QFETCH(bool, autoOpenSetting);
    QFETCH(bool, withCommandLine);
    QFETCH(bool, opened);
    TestEnv env;
    AppRun run;
    const QString album = makeEmptyAlbum(env, QStringLiteral("last"));
    Profile::writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"), album);
    theApp.m_bAutoOpen = autoOpenSetting;
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));

    theApp.AutoOpen(withCommandLine ? QStringList{env.path(QStringLiteral("other.dpa"))} : QStringList());
    QCOMPARE(DocManager::instance().FindOpenDocument(album) != nullptr, opened);
}

void TestApp::openingAnAlbumTwiceActivatesOneWindow() {
    TestEnv env;
    AppRun run;
    const QString a = makeEmptyAlbum(env, QStringLiteral("a"));
    const QString b = makeEmptyAlbum(env, QStringLiteral("b"));
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));
    QMdiArea* mdi = theApp.m_pMainWnd->mdiArea();

    Document* docA = theApp.OpenDocumentFile(a);
    QVERIFY(docA);
    QVERIFY(theApp.OpenDocumentFile(b));
    QCOMPARE(mdi->subWindowList().size(), 2);
    QCOMPARE(theApp.OpenDocumentFile(a), docA);
    QCOMPARE(mdi->subWindowList().size(), 2);
    auto* active = qobject_cast<ChildFrameBase*>(mdi->activeSubWindow());
    QVERIFY(active);
    QCOMPARE(active->GetActiveDocument(), docA);
    // The album window with its tree and list panes.
    auto* frame = qobject_cast<CChildFrame*>(active);
    QVERIFY(frame);
    QVERIFY(frame->GetTreePane());
    QCOMPARE(frame->GetAlbum(), docA);
    // The album window's template decides the menu.
    QCOMPARE(theApp.m_pMainWnd->shownMenu(), int(IDR_ALBUMTYPE));
}

void TestApp::commandLineOpensOnlyAlbumFiles() {
    TestEnv env;
    AppRun run;
    const QString album = makeEmptyAlbum(env, QStringLiteral("Upper"));
    const QString upper = env.path(QStringLiteral("SITE.DPA"));
    QFile::rename(album, upper);
    const QString notes = env.path(QStringLiteral("notes.txt"));
    QFile(notes).open(QIODevice::WriteOnly);
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));

    theApp.OpenCommandLineFiles({notes, upper});
    QVERIFY(DocManager::instance().FindOpenDocument(upper));
    QVERIFY(!DocManager::instance().FindOpenDocument(notes));
    QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("notes.lck"))));
    QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(9201), {notes})});
}

void TestApp::newAlbumIsCreatedOpenedAndFilled() {
    TestEnv env;
    AppRun run;
    theApp.m_strBaseFolder = env.work();  // no trailing slash: one is added
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));

    QString kouji[20];
    for (int i = 0; i < 20; ++i) kouji[i] = QStringLiteral("値%1").arg(i);
    kouji[3] = QStringLiteral("国道改良工事");
    CRuvo11Doc* doc = theApp.CreateNewAlbum(QStringLiteral("工事用ｱﾙﾊﾞﾑ"), kouji);
    QVERIFY(doc);
    QCOMPARE(doc->GetPathName(), env.path(QStringLiteral("国道改良工事.dpa")));
    QCOMPARE(doc->m_strAlbumTitle, QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
    QCOMPARE(doc->m_strKoujiInfo[0], QStringLiteral("値0"));
    QCOMPARE(doc->m_strKoujiInfo[15], QStringLiteral("値15"));
    QVERIFY(doc->m_strKoujiInfo[16].isEmpty());  // not one of the dialog's values
    QCOMPARE(doc->m_strKoujiInfo[19], QStringLiteral("値19"));
    QCOMPARE(doc->m_strAlbumFolder, QStringLiteral("国道改良工事"));
    QVERIFY(QFileInfo(env.path(QStringLiteral("Photo/国道改良工事"))).isDir());
    QCOMPARE(doc->m_categoryList.size(), 6);  // root and the five first categories
    QVERIFY(QFileInfo::exists(CRuvo11Doc::LockFilePath(doc->GetPathName())));
    // Written at once: a crash now loses nothing. A later save writes the same bytes.
    const QByteArray written = readAll(doc->GetPathName());
    QVERIFY(!written.isEmpty());
    QVERIFY(!doc->IsModified());
    QVERIFY(doc->OnSaveDocument(doc->GetPathName()));
    QCOMPARE(readAll(doc->GetPathName()), written);
}

void TestApp::newAlbumFileThatCannotBeMadeIsReported() {
    TestEnv env;
    AppRun run;
    theApp.m_strBaseFolder = env.path(QStringLiteral("missing/folder/"));
    theApp.RegisterTemplates();
    QString kouji[20];
    kouji[3] = QStringLiteral("x");
    QVERIFY(!theApp.CreateNewAlbum(QString(), kouji));
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(2001)});
    QCOMPARE(env.prompt.entries.first().caption, AppCaption());
    QCOMPARE(env.prompt.entries.first().icon, Prompt::Warning);
}

// The album file names its folder in CP932: the album is made under the name it gives back, and
// opens at the next start with its folder; a name it cannot give back makes nothing.
void TestApp::newAlbumNameKeptInCp932() {
    TestEnv env;
    AppRun run;
    theApp.m_strBaseFolder = env.work();
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));
    QString kouji[20];
    kouji[3] = QStringLiteral("単価¥");
    QVERIFY(!theApp.CreateNewAlbum(QString(), kouji));
    QCOMPARE(env.prompt.texts(), QStringList{AlbumNames::RefusalMessage(U'¥')});
    QCOMPARE(QDir(env.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    kouji[3] = QStringLiteral("工事1〜2");
    CRuvo11Doc* doc = theApp.CreateNewAlbum(QString(), kouji);
    QVERIFY(doc);
    const QString path = env.path(QStringLiteral("工事1～2.dpa"));
    QCOMPARE(doc->GetPathName(), path);
    doc->OnCloseDocument();
    CRuvo11Doc again;
    again.m_bAutoDelete = false;
    QVERIFY(again.OnOpenDocument(path));
    QCOMPARE(again.m_strAlbumFolder, QStringLiteral("工事1～2"));
    QVERIFY(QFileInfo(again.GetCategoryPath(again.m_nRootCategory)).isDir());
    QCOMPARE(again.m_categoryList.size(), 6);
    QVERIFY(QFileInfo(again.m_strPhotoRoot + QStringLiteral("工程1")).isDir());
    again.OnCloseDocument();
}

void TestApp::removeBackupInfoClearsOnlyItsSlot() {
    TestEnv env;
    const QString section = QStringLiteral("BackupInfo");
    Profile::writeString(section, QStringLiteral("Album1"), QStringLiteral("/a/other.dpa"));
    Profile::writeString(section, QStringLiteral("LastDate1"), QStringLiteral("2018/01/01 00:00:00"));
    Profile::writeString(section, QStringLiteral("Album7"), QStringLiteral("/A/Album.DPA"));
    Profile::writeString(section, QStringLiteral("LastDate7"), QStringLiteral("2018/10/29 12:00:00"));

    QCOMPARE(CRuvo11App::FindBackupSlot(QStringLiteral("/a/album.dpa")), 7);
    theApp.RemoveBackupInfo(QStringLiteral("/a/album.dpa"));
    QCOMPARE(Profile::getString(section, QStringLiteral("Album7"), QStringLiteral("x")), QString());
    QCOMPARE(Profile::getString(section, QStringLiteral("LastDate7"), QStringLiteral("x")), QString());
    QCOMPARE(Profile::getString(section, QStringLiteral("Album1")), QStringLiteral("/a/other.dpa"));
    theApp.RemoveBackupInfo(QString());  // nothing to do
    QCOMPARE(CRuvo11App::FindBackupSlot(QStringLiteral("/a/album.dpa")), 0);
}

void TestApp::helpOpensTheManualAtMostEvery500ms() {
    TestEnv env;
    FixedClock clock(0, 10000);
    Clock* previous = Clock::install(&clock);
    CRuvo11App app;
    int opened = 0;
    app.m_openManual = [&](const QString& path) {
        opened += path == ProgramFolder::filePath(QStringLiteral("Ruvo_Manual.pdf"));
        return true;
    };

    // Without the manual: a clear message, nothing started.
    app.WinHelp(0, HELP_CONTEXT);
    QCOMPARE(opened, 0);
    QCOMPARE(env.prompt.entries.size(), 1);
    QVERIFY(env.prompt.lastText().contains(QStringLiteral("Ruvo_Manual.pdf")));

    QFile manual(ProgramFolder::filePath(QStringLiteral("Ruvo_Manual.pdf")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.close();
    CRuvo11App fresh;
    fresh.m_openManual = app.m_openManual;
    fresh.WinHelp(0, HELP_CONTEXT);      // the first request always opens
    QCOMPARE(opened, 1);
    clock.setTick(10400);
    fresh.WinHelp(0, HELP_CONTEXT);      // within 500 ms: not again
    QCOMPARE(opened, 1);
    clock.setTick(10501);
    fresh.WinHelp(0, HELP_CONTEXT);
    QCOMPARE(opened, 2);
    fresh.WinHelp(0, HELP_INDEX);        // the index always opens
    QCOMPARE(opened, 3);
    clock.setTick(20000);
    fresh.WinHelp(0, 0x0008);            // other requests do nothing
    QCOMPARE(opened, 3);
    Clock::install(previous);
}

void TestApp::helpDoesNotWaitForTheDesktop_data() {
    QTest::addColumn<QString>("viewer");  // what the desktop names for PDF files
    QTest::newRow("a viewer") << QStringLiteral("viewer.desktop");
    QTest::newRow("none") << QString();
}

// The desktop's look-up of the PDF viewer may take seconds. Here it answers only once the test has
// the window back: F1 returns at once, a second F1 100 ms later asks nothing more, and the viewer
// starts (or its absence is told) when the desktop answers.
void TestApp::helpDoesNotWaitForTheDesktop() {
    QFETCH(QString, viewer);
    TestEnv env;
    const QString bin = env.root() + QStringLiteral("/bin");
    const QString gate = env.root() + QStringLiteral("/answer"), queries = env.root() + QStringLiteral("/queries"),
                  started = env.root() + QStringLiteral("/started");
    QVERIFY(QDir().mkpath(bin));
    auto script = [&](const QString& name, const QString& body) {
        QFile f(bin + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    script(QStringLiteral("xdg-mime"), QStringLiteral("echo \"$3\" >> '%1'\n"
                                                      "n=0; while [ ! -e '%2' ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                                      "echo '%3'").arg(queries, gate, viewer));
    script(QStringLiteral("xdg-open"), QStringLiteral("echo \"$1\" >> '%1'").arg(started));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    QFile manual(ProgramFolder::filePath(QStringLiteral("Ruvo_Manual.pdf")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();

    FixedClock clock(0, 10000);
    Clock* previous = Clock::install(&clock);
    {
        CRuvo11App app;  // the program's own way of opening the manual
        app.WinHelp(0, HELP_CONTEXT);
        clock.setTick(10100);
        app.WinHelp(0, HELP_CONTEXT);
        QFile answer(gate);
        QVERIFY(answer.open(QIODevice::WriteOnly));
        answer.close();
        if (viewer.isEmpty()) {
            QTRY_COMPARE(env.prompt.entries.size(), 1);
            QVERIFY(env.prompt.lastText().contains(QStringLiteral("PDF ビューアー")));
        } else {
            QTRY_VERIFY(QFileInfo::exists(started));
            QFile log(started);
            QVERIFY(log.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), QFileInfo(manual).absoluteFilePath());
            QVERIFY(env.prompt.entries.isEmpty());
        }
        QFile asked(queries);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(asked.readAll()).trimmed(), QStringLiteral("application/pdf"));
    }
    QThreadPool::globalInstance()->waitForDone();
    Clock::install(previous);
    qputenv("PATH", path);
}

void TestApp::desktopRegistrationWritesTypeAndEntry() {
    TestEnv env;
    qputenv("XDG_DATA_HOME", (env.root() + QStringLiteral("/xdg")).toLocal8Bit());
    QCOMPARE(DesktopRegistration::dataFolder(), env.root() + QStringLiteral("/xdg"));
    QVERIFY(DesktopRegistration::registerAlbumType(QStringLiteral("/opt/my apps/Ruvo11")));

    QFile mime(DesktopRegistration::mimeFilePath());
    QVERIFY(mime.open(QIODevice::ReadOnly));
    const QString mimeText = QString::fromUtf8(mime.readAll());
    QVERIFY(mimeText.contains(QStringLiteral("<glob pattern=\"*.dpa\"/>")));
    QVERIFY(mimeText.contains(QStringLiteral("type=\"application/x-ruvo-album\"")));

    QFile entry(DesktopRegistration::desktopFilePath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    QVERIFY(entryText.contains(QStringLiteral("Exec=\"/opt/my apps/Ruvo11\" %f\n")));
    QVERIFY(entryText.contains(QStringLiteral("MimeType=application/x-ruvo-album;\n")));
    QVERIFY(QFileInfo::exists(DesktopRegistration::iconFilePath()));

    // A path with characters the entry reserves is escaped.
    QVERIFY(DesktopRegistration::desktopEntryText(QStringLiteral("/a/$b\"c")).contains(
        QStringLiteral("Exec=\"/a/\\\\$b\\\\\"c\" %f")));
    qunsetenv("XDG_DATA_HOME");
}

void TestApp::programOpensCommandLineAlbumAndSavesItOnSigterm_data() {
    QTest::addColumn<bool>("lockGone");
    QTest::newRow("lock in place") << false;
    // Nobody answers a message then: it goes to standard error and the program ends at once.
    QTest::newRow("lock file gone") << true;
}

void TestApp::programOpensCommandLineAlbumAndSavesItOnSigterm() {
    QFETCH(bool, lockGone);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Ruvo11");
    if (!QFileInfo::exists(program)) QSKIP("the program is not built next to the tests");
    TestEnv env;
    const QString album = makeEmptyAlbum(env, QStringLiteral("現場"));
    const QString lock = CRuvo11Doc::LockFilePath(album);

    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("XDG_DATA_HOME"), env.root() + QStringLiteral("/xdg"));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), env.root() + QStringLiteral("/config"));
    p.setProcessEnvironment(e);
    p.start(program, {album});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 20000);
    QCOMPARE(QFileInfo(album).size(), 0);
    if (lockGone) QVERIFY(QFile::remove(lock));

    p.terminate();  // SIGTERM
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("ロックファイルの削除に失敗しました。")),
             lockGone);
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(QFileInfo(album).size() > 0);  // saved on the way out
    QCOMPARE(Profile::getString(QStringLiteral("Recent File List"), QStringLiteral("File1")), album);
    QVERIFY(QFileInfo::exists(env.root() + QStringLiteral("/xdg/mime/packages/ruvo11-album.xml")));
    QVERIFY(!Profile::getString(QStringLiteral("General-Summary"), QStringLiteral("Bars")).isEmpty());
}

void TestApp::closingShowsItsMessagesWhileTheWindowIsWhole_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("lock file gone") << QStringLiteral("lock");
    QTest::newRow("folder list cannot be written") << QStringLiteral("list");
}

// Closing an album never shows a message inside a window's destruction: the album closes (lists
// written, lock released, messages shown) while its window is whole, then the window goes.
void TestApp::closingShowsItsMessagesWhileTheWindowIsWhole() {
    QFETCH(QString, fault);
    TestEnv env;
    WindowWatchingPrompt prompt;
    AppRun run;
    theApp.m_strBaseFolder = env.work();
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));
    QString kouji[20];
    kouji[3] = QStringLiteral("現場");
    CRuvo11Doc* doc = theApp.CreateNewAlbum(QStringLiteral("工事用ｱﾙﾊﾞﾑ"), kouji);
    QVERIFY(doc);
    const QString album = doc->GetPathName();
    auto* frame = qobject_cast<CChildFrame*>(theApp.m_pMainWnd->mdiArea()->currentSubWindow());
    QVERIFY(frame);
    prompt.frame = frame;
    prompt.album = doc;

    QString expected;
    if (fault == u"lock") {
        // Another copy that opened the album anyway has removed the lock already.
        QVERIFY(QFile::remove(CRuvo11Doc::LockFilePath(album)));
        expected = QStringLiteral("ロックファイルの削除に失敗しました。");
    } else {
        // The list shown on the right has changed, and its folder has gone meanwhile.
        frame->GetTreePane()->SelectCategoryById(frame->GetTreePane()->GetRootItem(), doc->m_categoryList[1]->m_nId);
        QVERIFY(doc->m_pCurFileInfoDoc);
        doc->m_pCurFileInfoDoc->SetModifiedFlag();
        QVERIFY(QDir(doc->GetCategoryPath(doc->m_categoryList[1]->m_nId)).removeRecursively());
        expected = FormatText(Strings::get(9603), {doc->m_pCurFileInfoDoc->GetPathName()});
    }

    QVERIFY(frame->close());
    QTRY_VERIFY(!prompt.frame);  // the window has gone
    QVERIFY(prompt.texts().contains(expected));
    QVERIFY(!prompt.whole.contains(false));
    QVERIFY(!DocManager::instance().FindOpenDocument(album));
    QVERIFY(theApp.m_pMainWnd->mdiArea()->subWindowList().isEmpty());
    // The album file is whole: it reads back with its categories.
    CRuvo11Doc again;
    again.m_bAutoDelete = false;
    QVERIFY(again.OnOpenDocument(album));
    QCOMPARE(again.m_categoryList.size(), 6);
    again.OnCloseDocument();
}

// After File > New the new album's window is the active one, also with another album open; it
// wears the program's icon, and the main title names it.
void TestApp::newAlbumWindowBecomesTheActiveOne() {
    TestEnv env;
    AppRun run;
    theApp.m_strBaseFolder = env.work();
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(true));
    QMdiArea* mdi = theApp.m_pMainWnd->mdiArea();
    const auto previousDialog = theApp.m_runNewAlbumDialog;
    int made = 0;
    theApp.m_runNewAlbumDialog = [&made](QString* title, QString (&kouji)[20]) {
        *title = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
        kouji[3] = QStringLiteral("現場%1").arg(++made);
        return true;
    };
    for (int i = 0; i < 2; ++i) {
        theApp.m_pMainWnd->RouteCommand(ID_FILE_NEW);
        QCoreApplication::processEvents();
    }
    theApp.m_runNewAlbumDialog = previousDialog;
    QCOMPARE(mdi->subWindowList().size(), 2);
    auto* current = qobject_cast<ChildFrameBase*>(mdi->currentSubWindow());
    QVERIFY(current);
    QCOMPARE(current->GetActiveDocument()->GetTitle(), QStringLiteral("現場2.dpa"));
    QVERIFY(current->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget());
    // Both album windows have the same size.
    QCOMPARE(mdi->subWindowList().at(0)->size(), mdi->subWindowList().at(1)->size());
    // The program's icon, not the toolkit's.
    QCOMPARE(current->windowIcon().pixmap(16, 16).toImage(),
             QIcon(QStringLiteral(":/icons/ruvo11.png")).pixmap(16, 16).toImage());
    theApp.m_pMainWnd->OnUpdateFrameTitle();
    QCOMPARE(theApp.m_pMainWnd->windowTitle(), Strings::get(IDS_MAIN_TITLE) + QStringLiteral(" - 現場2.dpa"));
    // Maximised, the name shows once, in brackets.
    current->showMaximized();
    theApp.m_pMainWnd->OnUpdateFrameTitle();
    QCoreApplication::processEvents();
    theApp.m_pMainWnd->OnUpdateFrameTitle();
    QCOMPARE(theApp.m_pMainWnd->windowTitle(), Strings::get(IDS_MAIN_TITLE) + QStringLiteral(" - [現場2.dpa]"));
}

void TestApp::standardDialogsSpeakJapanese() {
    QVERIFY(QtTranslations::install());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto buttons = dialog.findChildren<QDialogButtonBox*>();
    QVERIFY(!buttons.isEmpty());
    QVERIFY(buttons.first()->button(QDialogButtonBox::Open)->text().startsWith(QStringLiteral("開く")));
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
