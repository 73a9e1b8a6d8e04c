// The main frame: bars and their layout in the profile, toggles, refused drops, menus, and the
// album deletion with its questions.
#include "support/testenv.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/keyboardlocks.h"
#include "framework/profile.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/picturefixtures.h"
#include "model/album/ruvo11doc.h"
#include "shell/app/aboutdlg.h"
#include "shell/app/mainframe.h"
#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

// Tests that need just the frame create a local CMainFrame. Those that open, delete or arrange
// documents go through the global theApp and must undo what they leave in it.
class TestMainFrame : public QObject {
    Q_OBJECT
private slots:
    void firstStartHidesThePaletteDockedLeft();
    void togglesShowAndHideTheirBars();
    void barLayoutIsSavedOnCloseAndRestored();
    void damagedBarLayoutGivesTheDefault_data();
    void damagedBarLayoutGivesTheDefault();
    void commandsWithoutHandlerAreDisabled();
    void filesDroppedOnTheFrameAreRefused();
    void statusBarCarriesPictureProgress();
    void deleteAlbum_data();
    void deleteAlbum();
    void menuAccessKeysAreUniqueInEachMenu_data();
    void menuAccessKeysAreUniqueInEachMenu();
    void menuSwitchFromInsideAMenuCommand();
    void versionBoxHasItsOkButton();
    void windowMenuListsAndActivatesTheWindows();
    void cascadeKeepsWindowsAtAUsefulSize();
    void lockIndicatorsFollowTheKeyboard();
};

namespace {
// Cleans up the global application when a test ends, also when a failed check returns early.
// Documents are closed before ExitInstance runs.
struct AppRun {
    // Declare an AppRun after the TestEnv: locals and members are destroyed in reverse order, so
    // the application shuts down while the environment still exists.
    ~AppRun() {
        DocManager::instance().CloseAllDocuments();
        theApp.ExitInstance();
    }
};

// Creates an empty file together with its missing parent folders. An existing file would be
// emptied, because WriteOnly truncates. The QFile destructor closes it.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// The main window shown with two new albums ("現場1", "現場2") and an album page of the first.
struct ThreeWindows {
    TestEnv env;
    // Must stay after env, so that the documents are closed before the environment goes.
    AppRun run;
    QList<QMdiSubWindow*> windows;  // album 1, album 2, the page
    // Returns false at the first step that fails. Callers check the result before using windows,
    // since the list may then hold fewer than three entries.
    bool make() {
        theApp.m_strBaseFolder = env.work();
        theApp.RegisterTemplates();
        if (!theApp.CreateMainFrame(true)) return false;
        theApp.m_pMainWnd->resize(1200, 900);
        // theApp outlives this function, while the replacement below refers to the local counter.
        // The former callback is therefore put back before returning to the caller.
        const auto previous = theApp.m_runNewAlbumDialog;
        int made = 0;
        // Stands in for the new album dialog and answers at once. The counter goes up before use,
        // so the two albums are named 現場1 and 現場2.
        theApp.m_runNewAlbumDialog = [&made](QString* title, QString (&kouji)[20]) {
            *title = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
            kouji[3] = QStringLiteral("現場%1").arg(++made);
            return true;
        };
        for (int i = 0; i < 2; ++i) {
            theApp.m_pMainWnd->RouteCommand(ID_FILE_NEW);
            QCoreApplication::processEvents();
        }
        theApp.m_runNewAlbumDialog = previous;
        QMdiArea* area = theApp.m_pMainWnd->mdiArea();
        // Creation order keeps the indexes fixed whichever window is active; stacking order would
        // change with each activation.
        windows = area->subWindowList(QMdiArea::CreationOrder);
        if (windows.size() != 2) return false;
        // Either cast may give null, but only the document is checked: windows[0] is expected to
        // be a ChildFrameBase.
        auto* first = dynamic_cast<CRuvo11Doc*>(qobject_cast<ChildFrameBase*>(windows[0])->GetActiveDocument());
        if (!first) return false;
        const QString record = env.path(QStringLiteral("Photo/現場1/p.dpx"));
        // A record that reads: no window opens on one that does not.
        const QString picture = env.path(QStringLiteral("p.jpg"));
        // The order matters: the JPEG has to exist before Create builds the record from it, and ||
        // stops at the first failure.
        if (!Fixtures::writeSolidJpeg(picture, 16, 12) || !CDpxFile().Create(record, picture)) return false;
        first->m_szItemPath = record;
        if (!OpenRecordWindow(first, record)) return false;
        QCoreApplication::processEvents();
        // The earlier list is a snapshot of two windows, so it is read again. The page was created
        // last and becomes windows[2].
        windows = area->subWindowList(QMdiArea::CreationOrder);
        return windows.size() == 3;
    }
    // Finds the menu by the start of its caption, so an access key after the text does not matter.
    // Gives null when the current menu bar has no such menu.
    QMenu* windowMenu() const {
        for (QAction* top : theApp.m_pMainWnd->menuBar()->actions())
            if (top->text().startsWith(QStringLiteral("ｳｨﾝﾄﾞｳ"))) return top->menu();
        return nullptr;
    }
};
} // namespace

void TestMainFrame::firstStartHidesThePaletteDockedLeft() {
    TestEnv env;
    CMainFrame f;
    QVERIFY(f.Create());
    // isHidden() reports the bar's own hidden state. isVisible() would be false for every bar
    // here, because the frame itself is never shown.
    QVERIFY(f.m_wndPaletteBar->isHidden());
    QCOMPARE(f.toolBarArea(f.m_wndPaletteBar), Qt::LeftToolBarArea);
    QCOMPARE(f.toolBarArea(f.m_wndToolBar), Qt::TopToolBarArea);
    QCOMPARE(f.m_wndToolBar->objectName(), QStringLiteral("General"));
    QCOMPARE(f.m_wndPaletteBar->objectName(), QStringLiteral("Palette"));
    QCOMPARE(f.windowTitle(), QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));

    // The palette: 24 buttons, two per row.
    auto* grid = f.m_wndPaletteBar->findChild<QGridLayout*>();
    QVERIFY(grid);
    QCOMPARE(grid->count(), 24);
    // 24 buttons at two per row make 12 rows, so the last button sits at row 11, column 1,
    // counting from 0.
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(grid->columnCount(), 2);
    auto* last = qobject_cast<QToolButton*>(grid->itemAtPosition(11, 1)->widget());
    QCOMPARE(last->defaultAction()->data().toInt(), int(ID_CARD_MODE));

    // The main tool bar: 24 buttons in 7 groups, tips from the captions.
    const QList<QAction*> actions = f.m_wndToolBar->actions();
    // Seven groups need six separators between them, and separators are actions too, which gives
    // 30 entries.
    QCOMPARE(actions.size(), 24 + 6);
    QCOMPARE(actions.first()->data().toInt(), int(ID_FILE_NEW));
    // A separator at index 3 means that the first group holds three buttons.
    QVERIFY(actions[3]->isSeparator());
    QCOMPARE(actions.last()->data().toInt(), int(ID_APP_ABOUT));
    QCOMPARE(actions.first()->toolTip(), QStringLiteral("新規作成"));
    QVERIFY(!actions.first()->icon().isNull());

    // The status bar's indicator panes follow the message pane.
    QCOMPARE(f.m_wndStatusBar->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^indicator"))).size(), 4);
}

void TestMainFrame::togglesShowAndHideTheirBars() {
    TestEnv env;
    CMainFrame f;
    QVERIFY(f.Create());
    struct { int id; QWidget* bar; } toggles[] = {
        {ID_VIEW_TOOLBAR, f.m_wndToolBar}, {ID_VIEW_STATUS_BAR, f.m_wndStatusBar}, {ID_VIEW_PALETTEBAR, f.m_wndPaletteBar}};
    for (auto& t : toggles) {
        // The starting state is read rather than assumed, because the palette starts hidden while
        // the other two bars start shown. Each bar is toggled twice and must end where it began.
        const bool hidden = t.bar->isHidden();
        // The check mark follows the bar: 1 while it is shown and 0 while it is hidden.
        QCOMPARE(f.UpdateCommand(t.id).check, hidden ? 0 : 1);
        QVERIFY(f.RouteCommand(t.id));
        QCOMPARE(t.bar->isHidden(), !hidden);
        QCOMPARE(f.UpdateCommand(t.id).check, hidden ? 1 : 0);
        QVERIFY(f.RouteCommand(t.id));
        QCOMPARE(t.bar->isHidden(), hidden);
    }
}

// The inner block destroys the first frame before the second is created, so the second can take
// its layout only from the profile.
void TestMainFrame::barLayoutIsSavedOnCloseAndRestored() {
    TestEnv env;
    {
        CMainFrame f;
        QVERIFY(f.Create());
        f.RouteCommand(ID_VIEW_PALETTEBAR);   // shown
        f.RouteCommand(ID_VIEW_TOOLBAR);      // hidden
        f.show();
        // Closing the frame is what saves the layout, so it must succeed before the profile is
        // read.
        QVERIFY(f.close());
        // The fallback -1 keeps a missing entry from passing as either visible or hidden.
        QCOMPARE(Profile::getInt(QStringLiteral("General-Bar2"), QStringLiteral("Visible"), -1), 1);
    }
    QCOMPARE(Profile::getInt(QStringLiteral("General-Summary"), QStringLiteral("Bars"), 0), 3);
    CMainFrame again;
    QVERIFY(again.Create());
    QVERIFY(again.m_wndToolBar->isHidden());
    QVERIFY(!again.m_wndStatusBar->isHidden());
    // The palette was saved visible (closed with a drawing window open) but stays hidden until a
    // drawing window is active; its place is kept.
    QVERIFY(again.m_wndPaletteBar->isHidden());
    // Showing the frame must not bring the palette out either, so it is checked again once the
    // window is really exposed.
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(!again.m_wndPaletteBar->isVisible());
    QCOMPARE(again.toolBarArea(again.m_wndPaletteBar), Qt::LeftToolBarArea);
}

void TestMainFrame::damagedBarLayoutGivesTheDefault_data() {
    QTest::addColumn<QString>("damage");
    // The null text stands for no damage. It is the control row, proving that the bottom position
    // is restored when the stored layout is intact.
    QTest::newRow("whole") << QString();  // the saved place comes back
    QTest::newRow("the toolkit's bare state") << "bare";
    QTest::newRow("one byte changed") << "byte";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("longer than its bytes") << "length";
    QTest::newRow("another version") << "version";
    QTest::newRow("not base64") << "text";
}

void TestMainFrame::damagedBarLayoutGivesTheDefault() {
    QFETCH(QString, damage);
    TestEnv env;
    const QString summary = QStringLiteral("General-Summary");
    QByteArray toolkitState;
    {
        // The tool bar was put at the bottom.
        CMainFrame f;
        QVERIFY(f.Create());
        // Adding a bar the window already has moves it. The bottom differs from the default top,
        // so a restored layout and the default can be told apart.
        f.addToolBar(Qt::BottomToolBarArea, f.m_wndToolBar);
        f.show();
        // Qt's own state is taken before the frame closes, for the "bare" row that stores it
        // without anything of ours around it.
        toolkitState = f.saveState();
        QVERIFY(f.close());
    }
    QByteArray bytes = QByteArray::fromBase64(Profile::getString(summary, QStringLiteral("Layout")).toLatin1());
    // The changes below touch bytes 7 and 8, the middle byte and the last five. This guarantees
    // that they all exist.
    QVERIFY(bytes.size() > 40);
    // Each kind of damage changes one thing. The XOR with 0x10 flips a single bit, so the byte is
    // sure to differ while the size stays the same; byte 7 carries the version and byte 8 belongs
    // to the length.
    if (damage == u"bare") bytes = toolkitState;  // what the toolkit takes, but not a layout of ours
    else if (damage == u"byte") bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
    else if (damage == u"cut") bytes.chop(5);
    else if (damage == u"length") bytes[8] = char(bytes[8] + 1);
    else if (damage == u"version") bytes[7] = '2';
    QString stored = QString::fromLatin1(bytes.toBase64());
    // Replaces the text after the encoding step, because encoding would turn anything into valid
    // base64.
    if (damage == u"text") stored = QStringLiteral("AAAA/////%%%%");
    Profile::writeString(summary, QStringLiteral("Layout"), stored);

    CMainFrame again;
    QVERIFY(again.Create());
    // Only the undamaged layout puts the tool bar at the bottom. Each damaged one leaves it at the
    // top.
    QCOMPARE(again.toolBarArea(again.m_wndToolBar), damage.isEmpty() ? Qt::BottomToolBarArea : Qt::TopToolBarArea);
    QCOMPARE(again.toolBarArea(again.m_wndPaletteBar), Qt::LeftToolBarArea);
    QVERIFY(!again.m_wndToolBar->isHidden());
    // The bar count stays as it was; nothing else of the profile is touched at start-up.
    QCOMPARE(Profile::getInt(summary, QStringLiteral("Bars"), 0), 3);
    // A layout that was refused is left in the profile as it is; start-up does not overwrite it.
    QCOMPARE(Profile::getString(summary, QStringLiteral("Layout")), stored);
}

void TestMainFrame::commandsWithoutHandlerAreDisabled() {
    TestEnv env;
    AppRun run;
    QVERIFY(theApp.CreateMainFrame(false));
    CMainFrame* f = theApp.m_pMainWnd;
    QVERIFY(f->UpdateCommand(ID_OPTIONS).enabled);           // the options sheet, general page
    QVERIFY(!f->UpdateCommand(ID_TOOL_LINE).enabled);        // no drawing view is active
    QVERIFY(f->UpdateCommand(ID_APP_ABOUT).enabled);
    QVERIFY(f->UpdateCommand(ID_FILE_OPEN).enabled);
    QVERIFY(f->UpdateCommand(ID_FILE_DELETE_ALBUM).enabled);
    // With no document open the frame carries the menu for no album, which has four top-level
    // entries.
    QCOMPARE(f->shownMenu(), int(IDR_MAINFRAME));
    QCOMPARE(f->menuBar()->actions().size(), 4);
}

void TestMainFrame::statusBarCarriesPictureProgress() {
    TestEnv env;
    {
        CMainFrame f;
        QVERIFY(f.Create());
        f.show();
        // The frame makes itself the progress host when it is created, so picture code can reach
        // the status bar without knowing the frame.
        QCOMPARE(StatusProgressHost::instance(), static_cast<StatusProgressHost*>(&f));
        QProgressBar* bar = StatusProgressHost::instance()->beginProgress();
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), static_cast<QWidget*>(f.m_wndStatusBar));
        QCOMPARE(bar->x(), 30);
        QVERIFY(bar->width() <= 200);
        StatusProgressHost::instance()->endProgress(bar);
        // No events are processed in between, so endProgress has to remove the bar at once and not
        // leave it to a later deletion.
        QVERIFY(f.m_wndStatusBar->findChildren<QProgressBar*>().isEmpty());
    }
    // A closed main frame leaves no host behind for pictures drawn later.
    QVERIFY(!StatusProgressHost::instance());
}

// The drag is accepted on entry so that the drop itself reaches the frame, which answers with one
// beep and no message box.
void TestMainFrame::filesDroppedOnTheFrameAreRefused() {
    TestEnv env;
    CMainFrame f;
    QVERIFY(f.Create());
    // Drag events only point to their data, so it has to outlive both events.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(env.path(QStringLiteral("a.jpg")))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &drop);
    QCOMPARE(env.prompt.beeps, 1);
    QVERIFY(env.prompt.entries.isEmpty());
}

// Each row deletes one album file chosen in a base folder that may hold a second album.
void TestMainFrame::deleteAlbum_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("otherAlbum");
    QTest::addColumn<QString>("backupDate");   // "-": a backup record without date
    QTest::addColumn<QString>("state");        // "", "open", "locked"
    QTest::addColumn<QString>("answers");      // Y/N per question
    QTest::addColumn<QList<int>>("messages");  // string ids in order
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("photoRemains");

    // Message 2212 is the first question. The second is 9211 when a dated backup exists and 9212
    // otherwise, and 9213 reports the finished deletion without needing an answer. Deleting the
    // last album also removes the Photo folder.
    QTest::newRow("backed up, last album") << "site.dpa" << false << "2018/10/29 09:30:00" << "" << "YY"
                                           << QList<int>{2212, 9211, 9213} << true << false;
    // The second album keeps the Photo folder alive, so photoRemains is true although this album's
    // own folder goes.
    QTest::newRow("not backed up, others stay") << "site.dpa" << true << "" << "" << "YY"
                                                << QList<int>{2212, 9212, 9213} << true << true;
    QTest::newRow("record without date") << "site.dpa" << true << "-" << "" << "YY"
                                         << QList<int>{2212, 9212, 9213} << true << true;
    QTest::newRow("no at the first question") << "site.dpa" << false << "" << "" << "N"
                                              << QList<int>{2212} << false << true;
    // Refusing the second question must leave everything in place, just like refusing the first.
    QTest::newRow("no at the second question") << "site.dpa" << false << "2018/10/29 09:30:00" << "" << "YN"
                                               << QList<int>{2212, 9211} << false << true;
    // An open album is refused before any question, so no answers are queued. A locked one is
    // refused the same way with its own message.
    QTest::newRow("open album refused") << "site.dpa" << false << "" << "open" << ""
                                        << QList<int>{9214} << false << true;
    QTest::newRow("locked album refused") << "site.dpa" << false << "" << "locked" << ""
                                          << QList<int>{9215} << false << true;
    // Without the extension these names are "", "." and "..". As folder names under Photo they
    // would mean Photo itself or its parent, so the deletion must stop before touching any folder.
    // The second album is there to show that its photos survive.
    QTest::newRow("empty name refused") << ".dpa" << true << "" << "" << "" << QList<int>{9216} << false << true;
    QTest::newRow("dot name refused") << "..dpa" << true << "" << "" << "" << QList<int>{9216} << false << true;
    QTest::newRow("dot-dot name refused") << "...dpa" << true << "" << "" << "" << QList<int>{9216} << false << true;
}

void TestMainFrame::deleteAlbum() {
    QFETCH(QString, fileName);
    QFETCH(bool, otherAlbum);
    QFETCH(QString, backupDate);
    QFETCH(QString, state);
    QFETCH(QString, answers);
    QFETCH(QList<int>, messages);
    QFETCH(bool, deleted);
    QFETCH(bool, photoRemains);

    TestEnv env;
    AppRun run;
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));
    const QString path = env.path(fileName);
    touch(path);
    // The album site.dpa keeps its photos in Photo/site. The folder is created in all rows, so the
    // refused names are also shown to leave it alone.
    const QString folder = env.path(QStringLiteral("Photo/site"));
    touch(folder + QStringLiteral("/工程1/photo.dpx"));
    if (otherAlbum) {
        touch(env.path(QStringLiteral("other.dpa")));
        touch(env.path(QStringLiteral("Photo/other/工程1/a.dpx")));
    }
    // Backup records pair AlbumN with LastDateN. The album under test is second, so the right
    // record has to be found by path, not by position. A "-" stores an empty date, which must
    // count as not backed up.
    if (!backupDate.isEmpty()) {
        Profile::writeString(QStringLiteral("BackupInfo"), QStringLiteral("Album1"), QStringLiteral("/elsewhere.dpa"));
        Profile::writeString(QStringLiteral("BackupInfo"), QStringLiteral("Album2"), path);
        Profile::writeString(QStringLiteral("BackupInfo"), QStringLiteral("LastDate2"), backupDate == u"-" ? QString() : backupDate);
    }
    if (state == u"open") QVERIFY(theApp.OpenDocumentFile(path));
    // The mere presence of an empty lock file marks the album as in use.
    if (state == u"locked") touch(CRuvo11Doc::LockFilePath(path));
    RecentFileList& recent = DocManager::instance().recentFiles();
    recent.add(env.path(QStringLiteral("other.dpa")));
    recent.add(path);
    // Saved as well as held in memory, so that the check at the end can tell whether the stored
    // list was updated.
    recent.save();
    // Drops whatever the set-up may have recorded, so the texts compared later come from
    // DeleteAlbum alone.
    env.prompt.clear();
    // Queues one answer per question in the order they will be asked: "YN" agrees to the first and
    // refuses the second.
    for (QChar a : answers) env.prompt.answer(a == u'Y' ? Prompt::IdYes : Prompt::IdNo);

    theApp.m_pMainWnd->DeleteAlbum(path);

    // Builds the expected texts from the string table: 2212 is used as it stands, 9211 takes the
    // path and the backup date, and the others take only the path.
    QStringList expected;
    for (int id : messages) {
        QString text = Strings::get(id);
        if (id == 9211) text = FormatText(text, {path, backupDate});
        else if (id != 2212) text = FormatText(text, {path});
        expected << text;
    }
    QCOMPARE(env.prompt.texts(), expected);
    for (const auto& e : env.prompt.entries) QCOMPARE(e.caption, AppCaption());
    if (!messages.isEmpty() && messages.last() == 9213) QCOMPARE(env.prompt.entries.last().icon, Prompt::Information);

    // File and folder go together: both disappear after a full yes, and both remain after any
    // refusal.
    QCOMPARE(!QFileInfo::exists(path), deleted);
    QCOMPARE(!QFileInfo::exists(folder), deleted);
    QCOMPARE(QFileInfo::exists(env.path(QStringLiteral("Photo"))), photoRemains);
    if (otherAlbum) QVERIFY(QFileInfo::exists(env.path(QStringLiteral("Photo/other/工程1/a.dpx"))));
    // A deleted album leaves the recent-file list (also the stored one); others stay.
    recent.load();
    QCOMPARE(recent.files().contains(path), !deleted);
    QVERIFY(recent.files().contains(env.path(QStringLiteral("other.dpa"))));
    if (deleted && !backupDate.isEmpty()) {
        // The fallback "x" would be returned if the entry were missing. An empty result therefore
        // means that it exists and was blanked, while the unrelated Album1 record keeps its path.
        QCOMPARE(Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("Album2"), QStringLiteral("x")), QString());
        QCOMPARE(Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("Album1")), QStringLiteral("/elsewhere.dpa"));
    }
}

// A command chosen in a menu can switch the menu bar (closing the last photo window shows the album's
// menu): the menu whose command runs outlives the switch until its own handling has returned.
void TestMainFrame::menuSwitchFromInsideAMenuCommand() {
    TestEnv env;
    CMainFrame f;
    QVERIFY(f.Create());
    f.ShowMenu(IDR_ALBUMTYPE);
    // QPointer turns null when its menu is destroyed, so the checks below can follow the menu's
    // lifetime without touching freed memory.
    QPointer<QMenu> file = f.menuBar()->actions().first()->menu();
    QVERIFY(file);
    f.ShowMenu(IDR_MAINFRAME);
    // The menu bar has been switched, yet the old menu must still exist, because one of its
    // actions could be running at this moment.
    QVERIFY(file);
    // Delivers pending deferred deletions explicitly, since the test function itself does not
    // return to an event loop. After this the old menu has to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!file);
    // The new menus belong to the menu bar, which ties their lifetime to it.
    QCOMPARE(f.menuBar()->actions().first()->menu()->parent(), f.menuBar());
}

void TestMainFrame::menuAccessKeysAreUniqueInEachMenu_data() {
    QTest::addColumn<int>("menu");
    QTest::newRow("128 no album") << int(IDR_MAINFRAME);
    QTest::newRow("129 album") << int(IDR_ALBUMTYPE);
}

// Alt+F, X quits, whatever is enabled: no two items of one menu share their access key.
void TestMainFrame::menuAccessKeysAreUniqueInEachMenu() {
    QFETCH(int, menu);
    TestEnv env;
    CMainFrame f;
    QVERIFY(f.Create());
    f.ShowMenu(menu);
    QStringList keys;
    for (QAction* top : f.menuBar()->actions()) {
        QMenu* popup = top->menu();
        QVERIFY(popup);
        QStringList inMenu;
        for (QAction* a : popup->actions()) {
            const QString text = a->text();
            const qsizetype amp = text.indexOf(u'&');
            // Separators, items without "&" and a "&" at the very end have no key to compare.
            if (a->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
            // Upper case, because access keys ignore case: "&x" and "&X" would clash.
            const QString key = text.mid(amp + 1, 1).toUpper();
            QVERIFY2(!inMenu.contains(key), qPrintable(top->text() + QStringLiteral(": ") + text));
            inMenu << key;
        }
        const QString topText = top->text();
        // Collects the key of each top-level title. For a title without "&", indexOf gives -1 and
        // the first character is taken instead.
        keys << topText.mid(topText.indexOf(u'&') + 1, 1).toUpper();
    }
    // A set drops duplicates, so equal sizes mean that no two top-level menus share a key.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    // The exit command keeps X in the File menu.
    QVERIFY(f.findAction(ID_APP_EXIT)->text().endsWith(QStringLiteral("(&X)")));
}

// The ｳｨﾝﾄﾞｳ menu names every open window, the active one checked; choosing one brings it forward,
// also when it was minimised.
void TestMainFrame::windowMenuListsAndActivatesTheWindows() {
    ThreeWindows w;
    QVERIFY(w.make());
    QMdiArea* area = theApp.m_pMainWnd->mdiArea();
    QCOMPARE(area->currentSubWindow(), w.windows[2]);
    QMenu* menu = w.windowMenu();
    QVERIFY(menu);
    // The window entries are filled in when the menu is about to show. Emitting the signal does
    // this without opening a popup.
    emit menu->aboutToShow();
    // The windowEntry property marks the entries made for windows. The menu's fixed commands lack
    // it and read as false.
    auto windowEntries = [menu] {
        QList<QAction*> out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->property("windowEntry").toBool()) out << a;
        return out;
    };
    QList<QAction*> entries = windowEntries();
    QCOMPARE(entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Entries are numbered from 1 in creation order, and the digit is the access key: the
        // first reads "&1 " followed by the window title.
        QCOMPARE(entries[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(w.windows[i]->windowTitle()));
        QCOMPARE(entries[i]->isChecked(), i == 2);
    }
    QVERIFY(entries[0]->text().contains(QStringLiteral("現場1")));
    QVERIFY(entries[1]->text().contains(QStringLiteral("現場2")));

    // Minimised first, so that choosing the entry must both restore the window and activate it.
    w.windows[1]->showMinimized();
    entries[1]->trigger();
    QCOMPARE(area->currentSubWindow(), w.windows[1]);
    QVERIFY(!w.windows[1]->isMinimized());
    entries[0]->trigger();
    QCOMPARE(area->currentSubWindow(), w.windows[0]);

    // Opened again, the menu lists the windows once, the new active one checked.
    emit menu->aboutToShow();
    // Fetched again instead of reusing the old pointers, because filling the menu may replace its
    // actions. Three entries, not six, show that the earlier ones were cleared.
    entries = windowEntries();
    QCOMPARE(entries.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(entries[i]->isChecked(), i == 0);
}

void TestMainFrame::cascadeKeepsWindowsAtAUsefulSize() {
    ThreeWindows w;
    QVERIFY(w.make());
    QMdiArea* area = theApp.m_pMainWnd->mdiArea();
    QMdiSubWindow* active = area->currentSubWindow();
    theApp.m_pMainWnd->RouteCommand(ID_WINDOW_CASCADE);
    const QSize room = area->viewport()->size();
    // Starts above the area, so that a first window at y = 0 passes the "lower than the last"
    // check.
    QPoint last(-1, -1);
    // Stacking order runs from back to front, so each window is compared with the one directly
    // behind it.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        // A window takes at least three quarters of the room, less one pixel for rounding: in a
        // room 1000 wide the least accepted width is 749.
        QVERIFY(sub->width() >= room.width() * 3 / 4 - 1);
        QVERIFY(sub->height() >= room.height() * 3 / 4 - 1);
        QVERIFY(QRect(QPoint(0, 0), room).contains(sub->geometry()));
        QVERIFY(sub->pos().y() > last.y());  // each title shows below the one behind it
        last = sub->pos();
    }
    QCOMPARE(area->currentSubWindow(), active);
    // The active window must also end on top, which is the last place in stacking order.
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), active);
}

// Where the platform tells the lock keys' state the panes name the locks that are on; where it does
// not they stay as they are.
void TestMainFrame::lockIndicatorsFollowTheKeyboard() {
    TestEnv env;
    // Makes the frame's idle update callable from the test, so a tick can be run at a chosen
    // moment.
    struct Frame : CMainFrame {
        void idleUpdate() { OnIdleUpdate(); }
    } f;
    QVERIFY(f.Create());
    auto pane = [&f](int i) { return f.m_wndStatusBar->findChild<QLabel*>(QStringLiteral("indicator%1").arg(i)); };
    QVERIFY(pane(3));
    KeyboardLocks::State state;
    state.caps = state.num = true;
    // The provider refers to the local state, so changing that variable changes the next answer.
    // It must be taken out again before the variable goes out of scope.
    KeyboardLocks::setProvider([&state] { return std::optional<KeyboardLocks::State>(state); });
    // Waits for the frame's own periodic update. Once this pane has changed the same tick has set
    // the others, so they are compared directly.
    QTRY_COMPARE(pane(1)->text(), QStringLiteral("CAP"));
    QCOMPARE(pane(2)->text(), QStringLiteral("NUM"));
    QCOMPARE(pane(0)->text(), QString());
    QCOMPARE(pane(3)->text(), QString());
    // Resets all locks before setting the new ones, so the CAP text has to disappear as well as
    // the new texts appear.
    state = KeyboardLocks::State();
    state.kana = state.scroll = true;
    QTRY_COMPARE(pane(0)->text(), QStringLiteral("ｶﾅ"));
    QCOMPARE(pane(3)->text(), QStringLiteral("SCRL"));
    QCOMPARE(pane(1)->text(), QString());
    // An empty optional means that the state is unknown, which differs from a state with all locks
    // off: the panes keep their last texts instead of being cleared.
    KeyboardLocks::setProvider([] { return std::optional<KeyboardLocks::State>(); });
    f.idleUpdate();  // a tick that learns nothing of the keys, run here rather than awaited
    QCOMPARE(pane(3)->text(), QStringLiteral("SCRL"));
    QCOMPARE(pane(0)->text(), QStringLiteral("ｶﾅ"));
    // Removes the provider that was set for this test, so that it does not carry over to later
    // ones.
    KeyboardLocks::setProvider({});
}

void TestMainFrame::versionBoxHasItsOkButton() {
    TestEnv env;
    CAboutDlg dlg;
    QVERIFY(dlg.okButton());
    QVERIFY(dlg.okButton()->isDefault());
    // Shown without exec(), which would block until the box closed and never reach the click.
    dlg.show();
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// Supplies main() with a full QApplication, which these tests need because they create widgets.
QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
