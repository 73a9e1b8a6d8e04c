// The photo browser: its folder choice and title, the grid and selection rules, the drag's file
// list, and the worker with its cache: one cache per browser, thumbnails of the right pictures, no
// decode when a thumbnail comes back from its cache file, and a clean end while a decode runs.
#include "shell/dropfixture.h"

#include "shell/browser/browserworker.h"
#include "shell/controls/dirfiledialog.h"
#include "shell/browser/photobrowser.h"
#include "shell/app/mainframe.h"
#include "shell/browser/photochildwnd.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include "framework/doctemplate.h"
#include "framework/registrystore.h"
#include "model/record/photosmallfile.h"
#include "testenv.h"
#include "testfiles.h"
#include "otherrun.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

namespace {

// Picks the format by the lower-cased suffix: jpg and jpeg are written as JPG, everything else as
// BMP. A file named e.png or d.dib therefore holds BMP data. The format is passed explicitly
// because QImage would otherwise choose it from the suffix. Returning the path lets a caller write
// and name a picture in one expression.
QString writePicture(const QString& path, QColor colour, QSize size = QSize(40, 30)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString suffix = QFileInfo(path).suffix().toLower();
    img.save(path, suffix == "jpg" || suffix == "jpeg" ? "JPG" : "BMP");
    return path;
}

// A browser on folder, sized to show cols x rows cells, its first thumbnails drawn.
struct Browser {
    explicit Browser(const QString& folder, QSize cells = QSize(4, 3)) {
        // The hook answers in place of the folder dialog, so it has to be set before OnCreate asks
        // for a folder. It is taken away right afterwards, so that a later dialog does not get
        // this answer by accident.
        CDirFileDialog::setHook([folder](const CDirFileDialog&) { return folder; });
        view = new CPhotoBrowser;
        created = view->OnCreate();
        CDirFileDialog::setHook({});
        // A cell takes 166 x 126 pixels, so the default 4 x 3 cells give a window of 664 x 378.
        // The click and band positions in the tests count in the same steps.
        view->resize(cells.width() * 166, cells.height() * 126);
        view->show();
    }
    ~Browser() { delete view; }
    // Cells are turned into pixels as in the constructor. Pending events are run before returning,
    // so that the caller reads scroll bars that already follow the new size.
    void resize(int columns, int rows) {
        view->resize(columns * 166, rows * 126);
        QCoreApplication::processEvents();
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Waits until every visible cell has its thumbnail.
    bool settle(int visible) {
        // Both conditions are needed: an idle worker may have finished pictures the view has not
        // taken over yet. qWaitFor keeps events running meanwhile, and the result is false if 20
        // seconds pass first.
        return QTest::qWaitFor([&] {
            if (view->Worker()->IsBusy()) return false;
            for (int i = 0; i < visible; ++i)
                if (!view->HasThumbnail(i)) return false;
            return true;
        }, 20000);
    }
    // Reads the colour from what is really painted. The offset skips a 3 pixel frame and then goes
    // to the middle of the 160 x 120 that remain of a 166 x 126 cell, so for cell 0 at the origin
    // it reads pixel (83, 63).
    QColor thumbnailColour(int index) {
        const QImage shot = view->Viewport()->grab().toImage();
        return shot.pixelColor(view->CellRect(index).topLeft() + QPoint(3 + 80, 3 + 60));
    }

    CPhotoBrowser* view = nullptr;
    // Holds what OnCreate returned. The view is kept whatever the result, so a test that depends
    // on success has to check this itself.
    bool created = false;
};

// The largest difference in one channel, not a sum: (255, 0, 0) against (250, 4, 0) gives 5. The
// tests accept less than 16, because JPG does not bring back the exact colour.
int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Each live browser has one such folder in the home folder, so an empty list shows that every
// worker has cleaned up after itself.
QStringList cacheFolders(const QString& home) {
    return QDir(home).entryList({"PST-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which QtTest then runs
// once per row. Except for columns, each test body makes its own TestEnv, directly or inside
// DropAlbum, so files and settings do not pass from one test to the next.
class TstPhotoBrowser : public QObject {
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void folderChoiceScanTitleAndSetting();
    void noFolderNoWindow();
    void albumCommandOpensOneBrowser();
    void shiftAndCtrlClicks_data();
    void shiftAndCtrlClicks();
    void pressOnASelectedEntryKeepsTheSelectionForTheDrag();
    void rubberBand();
    void dragCarriesTheSelectedFiles();
    void dropsAreRefusedWithABeep();
    void draggedPicturesAreImportedAsCopies();
    void samePictureNamesGetTheirOwnThumbnails();
    void secondPassDecodesNothing();
    void cachePerBrowserAndFolderVisit();
    void staleCachesOfEndedRunsGo();
    void closingWhileDecodingEndsCleanly();
    void poolBuildsEachCellOnceAsOneThreadWould();
};

// A further column counts once 111 of its 166 pixels fit: 277 is 166 + 111 and gives 2, 443 is 2 *
// 166 + 111 and gives 3, while 442 is one pixel short. Widths 0 and 110 still give 1, so the
// column count does not fall to zero.
void TstPhotoBrowser::columns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("110") << 110 << 1;
    QTest::newRow("277") << 277 << 2;
    QTest::newRow("443") << 443 << 3;
    QTest::newRow("442") << 442 << 2;
}

void TstPhotoBrowser::columns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(CPhotoBrowser::Columns(width), columns);
}

void TstPhotoBrowser::folderChoiceScanTitleAndSetting() {
    TestEnv env;
    const QString folder = env.path("pictures");
    QDir().mkpath(folder);
    for (const char* name : {"a.JPG", "b.jpeg", "d.dib"}) writePicture(folder + '/' + name, Qt::red);
    writePicture(folder + "/c.Bmp", Qt::blue);
    writePicture(folder + "/e.png", Qt::blue);
    QVERIFY(writeAll(folder + "/f.txt", "text"));
    QDir().mkpath(folder + "/g.jpg");   // a folder, not a picture

    Browser b(folder);
    QVERIFY(b.created);
    // The four are a.JPG, b.jpeg, c.Bmp and d.dib, so the case of the suffix does not matter. The
    // name decides, not the content: e.png holds BMP data and is still left out.
    QCOMPARE(b.view->EntryCount(), 4);
    QCOMPARE(b.view->Folder(), folder + '/');
    QCOMPARE(b.view->windowTitle(), folder + "/  画像枚数：4");
    // The view's folder and title carry a trailing slash, the stored setting does not. The dialog
    // is later offered the stored form.
    QCOMPARE(RegistryStore::instance().string(QString(), "BrowseDefaultPath").value_or(QString()), folder);

    // The dialog starts in the stored folder; Cancel changes nothing.
    QString offered;
    // Notes the folder the dialog would open in, then returns an empty string, which stands for
    // Cancel.
    CDirFileDialog::setHook([&](const CDirFileDialog& dlg) { offered = dlg.m_strInitialFolder; return QString(); });
    b.view->OnSelectFolder();
    CDirFileDialog::setHook({});
    QCOMPARE(offered, folder);
    QCOMPARE(b.view->EntryCount(), 4);

    // Another folder: a new scan and title.
    const QString other = env.path("other");
    QDir().mkpath(other);
    writePicture(other + "/x.jpg", Qt::green);
    // This hook refers to a local variable, so it must be cleared before that variable goes out of
    // scope.
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return other; });
    b.view->OnSelectFolder();
    CDirFileDialog::setHook({});
    QCOMPARE(b.view->EntryCount(), 1);
    QVERIFY(b.view->windowTitle().endsWith("  画像枚数：1"));
    // One picture needs no horizontal scrolling, even where a second column would be cut.
    b.view->resize(300, 252);
    QCoreApplication::processEvents();
    // 300 lies between 277 and 443, hence two columns. These would need 332 pixels and be cut by
    // 32, but the single entry fills only the first 166, so there is nothing to scroll to.
    QCOMPARE(b.view->Columns(), 2);
    QCOMPARE(b.view->ScrollArea()->horizontalScrollBar()->maximum(), 0);
}

void TstPhotoBrowser::noFolderNoWindow() {
    TestEnv env;
    Document doc;
    // The document lives on the stack, so it must not be deleted along with its last view.
    doc.m_bAutoDelete = false;
    DocTemplate tmpl(237, nullptr, [] { return new CPhotoChildWnd; }, [] { return new CPhotoBrowser; });
    CDirFileDialog::setHook([](const CDirFileDialog&) { return QString(); });
    // Without a folder the view's creation fails, and the template then returns no frame. The
    // checks below retry with events running, so they also hold if the view is deleted a little
    // later.
    QVERIFY(!tmpl.CreateNewFrame(&doc));
    CDirFileDialog::setHook({});
    QTRY_VERIFY(doc.views().isEmpty());
    // The browser that was made for the frame has gone with its thread and cache.
    QTRY_COMPARE(cacheFolders(env.home()), QStringList());

    const QString folder = env.path("p");
    QDir().mkpath(folder);
    writePicture(folder + "/a.bmp", Qt::red);
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return folder; });
    // The pointer clears itself if the frame is destroyed. A frame made without a main window is
    // deleted by hand at the end of the test, while the document and template it uses still exist.
    QPointer<ChildFrameBase> frame = tmpl.CreateNewFrame(&doc);
    CDirFileDialog::setHook({});
    QVERIFY(frame);
    tmpl.InitialUpdateFrame(frame, &doc);
    QCOMPARE(frame->windowTitle(), folder + "/  画像枚数：1");
    delete frame;
}

void TstPhotoBrowser::albumCommandOpensOneBrowser() {
    TestEnv env;
    // A failed check returns from the test at once, so the cleanup sits in a destructor. As run is
    // declared after env, the documents are closed and the application ended before the test's
    // folders go.
    struct AppRun {
        ~AppRun() {
            DocManager::instance().CloseAllDocuments();
            theApp.ExitInstance();
        }
    } run;
    const QString album = env.path("site.dpa");
    // An empty file is enough to be opened as an album here.
    QVERIFY(writeAll(album, QByteArray()));
    const QString folder = env.path("camera");
    QDir().mkpath(folder);
    writePicture(folder + "/IMG_0001.JPG", Qt::red);
    theApp.RegisterTemplates();
    QCOMPARE(theApp.m_pBrowserTemplate->resourceId(), 237);
    QVERIFY(theApp.CreateMainFrame(false));
    CMainFrame* main = theApp.m_pMainWnd;
    QVERIFY(!main->UpdateCommand(ID_VIEW_BROWSER).enabled);   // no album
    Document* doc = theApp.OpenDocumentFile(album);
    QVERIFY(doc);
    QVERIFY(main->UpdateCommand(ID_VIEW_BROWSER).enabled);

    // Cancel in the folder dialog: no window.
    CDirFileDialog::setHook([](const CDirFileDialog&) { return QString(); });
    QVERIFY(main->RouteCommand(ID_VIEW_BROWSER));
    // The one window left is the album's. A browser frame made before the dialog was cancelled
    // must be gone by now.
    QTRY_COMPARE(main->mdiArea()->subWindowList().size(), 1);

    // This hook stays set until the command has been sent a second time. Should that command
    // wrongly open another browser, it would get a folder and show up as a third window, where a
    // real dialog would block the test.
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return folder; });
    QVERIFY(main->RouteCommand(ID_VIEW_BROWSER));
    QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
    auto* browserFrame = qobject_cast<CPhotoChildWnd*>(main->mdiArea()->activeSubWindow());
    QVERIFY(browserFrame);
    QCOMPARE(browserFrame->windowTitle(), folder + "/  画像枚数：1");
    QCOMPARE(main->shownMenu(), int(IDR_BROWSERTYPE));
    QVERIFY(main->UpdateCommand(ID_BROWSER_FOLDER).enabled);

    // The album has one browser: the command from the album window brings it forward.
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
    // Makes sure the album's window really is in front, as otherwise the next command would prove
    // nothing about bringing the browser forward.
    QVERIFY(main->MDIGetActive() != browserFrame);
    QVERIFY(main->RouteCommand(ID_VIEW_BROWSER));
    CDirFileDialog::setHook({});
    QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main->mdiArea()->activeSubWindow(), browserFrame);
    // The frame keeps the browser's caption when the windows are activated in turn.
    QTest::qWait(100);
    QCOMPARE(browserFrame->windowTitle(), folder + "/  画像枚数：1");

    // Closing the album closes its browser, whose worker ends and whose cache goes.
    QPointer<CPhotoChildWnd> gone(browserFrame);
    // From here on only the guarded pointer may be used, since browserFrame dangles once the frame
    // is deleted. The cache is checked after the frame has gone because the worker ends with its
    // view.
    doc->OnCloseDocument();
    QTRY_VERIFY(!gone);
    QCOMPARE(cacheFolders(env.home()), QStringList());
}

// Every row starts from the selection in "before" and then clicks entry 5. In the first row the
// range runs from 2 to 5, and 9 stays selected without 6 to 8 being filled in. With nothing
// selected below 5, the range runs up to 9 instead. Ctrl only adds: a click on the selected 5 does
// not deselect it.
void TstPhotoBrowser::shiftAndCtrlClicks_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("after");
    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Shift from below") << QList<int>{2, 9} << shift << QList<int>{2, 3, 4, 5, 9};
    QTest::newRow("Shift up to above") << QList<int>{9} << shift << QList<int>{5, 6, 7, 8, 9};
    QTest::newRow("Shift, none selected") << QList<int>{} << shift << QList<int>{5};
    QTest::newRow("Ctrl adds") << QList<int>{1} << ctrl << QList<int>{1, 5};
    QTest::newRow("Ctrl keeps a selected one") << QList<int>{5, 7} << ctrl << QList<int>{5, 7};
    QTest::newRow("plain click") << QList<int>{1, 8} << 0 << QList<int>{5};
}

void TstPhotoBrowser::shiftAndCtrlClicks() {
    QFETCH(QList<int>, before);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, after);
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    // Names are padded to two digits so that their text order is also their number order, and
    // entry 5 is 05.bmp.
    for (int i = 0; i < 12; ++i) writePicture(folder + QString("/%1.bmp").arg(i, 2, 10, QChar('0')), Qt::gray);
    Browser b(folder, QSize(4, 3));
    // Calls the mouse handlers directly with viewport positions. Press and release share one
    // point, so it counts as a click and not as a drag or a band.
    auto click = [&](int index, Qt::KeyboardModifiers m) {
        const QPoint at = b.view->CellRect(index).center();
        b.view->OnLButtonDown(at, m);
        b.view->OnLButtonUp(at);
    };
    // Ctrl clicks build the starting selection, since each adds one entry and keeps the others. An
    // empty list leaves nothing selected. The lists are written in ascending order because
    // SelectedEntries is compared in that order.
    for (int i : before) click(i, Qt::ControlModifier);
    QCOMPARE(b.view->SelectedEntries(), before);
    click(5, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(b.view->SelectedEntries(), after);
    // The frames show it: green when selected, white otherwise.
    const QImage shot = b.view->Viewport()->grab().toImage();
    // The top left pixel of a cell belongs to its frame, so the picture inside does not affect the
    // colour read here.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(shot.pixelColor(b.view->CellRect(i).topLeft()),
                 after.contains(i) ? QColor(0, 255, 0) : QColor(Qt::white));
}

void TstPhotoBrowser::pressOnASelectedEntryKeepsTheSelectionForTheDrag() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    for (int i = 0; i < 6; ++i) writePicture(folder + QString("/%1.bmp").arg(i), Qt::gray);
    Browser b(folder, QSize(3, 2));
    for (int i : {1, 2, 4}) b.view->OnLButtonDown(b.view->CellRect(i).center(), Qt::ControlModifier);
    const QPoint at = b.view->CellRect(2).center();
    // At the moment of the press it is still open whether a drag or a click follows. The selection
    // is therefore left alone, and only a release without a drag reduces it to the entry pressed.
    b.view->OnLButtonDown(at, Qt::NoModifier);
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{1, 2, 4}));   // still all three to drag
    b.view->OnLButtonUp(at);
    QCOMPARE(b.view->SelectedEntries(), QList<int>{2});            // a click selects only it
}

void TstPhotoBrowser::rubberBand() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    for (int i = 0; i < 10; ++i) writePicture(folder + QString("/%1.bmp").arg(i), Qt::gray);
    // 4 columns by 4 rows leaves room below the ten entries, so nothing scrolls and viewport
    // positions equal grid positions until the resize near the end.
    Browser b(folder, QSize(4, 4));   // 4 columns: rows 0-1 full, row 2 holds 8 and 9
    QCOMPARE(b.view->Columns(), 4);

    // From the empty cell right of entry 9 up to entry 5: a band; entries leaving it are deselected.
    const QPoint start(3 * 166 + 80, 2 * 126 + 60);
    b.view->OnLButtonDown(start, Qt::NoModifier);
    QVERIFY(b.view->IsBanding());
    // The press was in column 3, row 2, and this point is in column 1, row 1. The band covers
    // cells 5, 6, 7 and 9, 10, 11; the last two have no entry, which leaves 5, 6, 7 and 9.
    b.view->OnMouseMove(QPoint(166 + 10, 126 + 10), Qt::NoModifier, true);
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{5, 6, 7, 9}));
    // Now the band spans only columns 2 and 3 of row 2, the empty cells 10 and 11. The selection
    // is worked out anew at each move, so the earlier hits go.
    b.view->OnMouseMove(QPoint(2 * 166 + 10, 2 * 126 + 10), Qt::NoModifier, true);
    QCOMPARE(b.view->SelectedEntries(), QList<int>{});
    // The selection stays as the last move left it; the point given on release plays no part.
    b.view->OnLButtonUp(QPoint());
    QVERIFY(!b.view->IsBanding());

    // A band reaching right of the grid and above the first row selects only cells of the grid.
    b.view->OnLButtonDown(QPoint(4 * 166 + 40, 126 + 60), Qt::NoModifier);   // off the grid
    // The band covers column 3 and a column 4 that does not exist, in rows 0 and 1. The column has
    // to be limited to the grid: counted as row * 4 + column, column 4 would wrongly hit entries 4
    // and 8 at the start of the next rows.
    b.view->OnMouseMove(QPoint(3 * 166 + 20, -300), Qt::NoModifier, true);
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{3, 7}));
    b.view->OnLButtonUp(QPoint());
    // Without a modifier a press off the entries clears the selection and starts a new band.
    b.view->OnLButtonDown(QPoint(4 * 166 + 40, 10), Qt::NoModifier);
    // Checked before any move: the press alone already clears the selection.
    QCOMPARE(b.view->SelectedEntries(), QList<int>{});
    // Both ends are at height 10, so this band has no height at all, yet it still selects the
    // cells it crosses.
    b.view->OnMouseMove(QPoint(10, 10), Qt::NoModifier, true);   // band over 0..3
    b.view->OnLButtonUp(QPoint());
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{0, 1, 2, 3}));

    // With Shift the band adds, and cells it leaves stay selected.
    b.view->OnLButtonDown(QPoint(3 * 166 + 80, 2 * 126 + 60), Qt::ShiftModifier);
    // The band runs along row 2 from column 3 back to column 0 and meets entries 8 and 9, which
    // join the 0 to 3 selected before.
    b.view->OnMouseMove(QPoint(10, 2 * 126 + 10), Qt::ShiftModifier, true);
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{0, 1, 2, 3, 8, 9}));
    b.view->OnMouseMove(QPoint(3 * 166 + 10, 2 * 126 + 10), Qt::ShiftModifier, true);
    b.view->OnLButtonUp(QPoint());
    QCOMPARE(b.view->SelectedEntries(), (QList<int>{0, 1, 2, 3, 8, 9}));

    // Near the bottom edge the band scrolls the grid.
    b.resize(4, 2);
    // Ten entries in 4 columns make 3 rows, or 378 pixels, against a height of 252, so the grid
    // can now scroll.
    QScrollBar* v = b.view->ScrollArea()->verticalScrollBar();
    QVERIFY(v->maximum() > 0);
    b.view->OnLButtonDown(QPoint(4 * 166 + 40, 10), Qt::NoModifier);
    b.view->OnMouseMove(QPoint(10, b.view->Viewport()->height() - 5), Qt::NoModifier, true);
    // The scroll step is called by hand instead of waiting for it. No events run between the move
    // and the check, so the bar must stand at exactly one single step.
    QVERIFY(b.view->AutoScrollBand());
    QCOMPARE(v->value(), v->singleStep());
    b.view->OnLButtonUp(QPoint());
}

void TstPhotoBrowser::dragCarriesTheSelectedFiles() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) writePicture(folder + '/' + name, Qt::gray);
    Browser b(folder);
    // Entry 2 is picked before entry 0, yet the drag is expected to list a.jpg first: the files
    // come in entry order, not in the order of the clicks.
    for (int i : {2, 0}) b.view->OnLButtonDown(b.view->CellRect(i).center(), Qt::ControlModifier);
    // The caller owns the returned data, as no drag is started that would take it over.
    std::unique_ptr<QMimeData> data(b.view->CreateDragData());
    QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(folder + "/a.jpg"), QUrl::fromLocalFile(folder + "/c.jpg")}));
}

void TstPhotoBrowser::dropsAreRefusedWithABeep() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    Browser b(folder);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(env.path("x.jpg"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to be accepted although the drop is refused, because Qt delivers no drop
    // to a widget that declined the enter. Without that there would be no beep.
    QApplication::sendEvent(b.view->Viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.view->Viewport(), &drop);
    QCOMPARE(env.prompt.beeps, 1);
    // The browser's frame refuses them the same way.
    CPhotoChildWnd frame;
    QDragEnterEvent frameEnter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &frameEnter);
    QVERIFY(frameEnter.isAccepted());
    QDropEvent frameDrop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &frameDrop);
    // The count goes on from the view's drop, so 2 means one beep from the frame.
    QCOMPARE(env.prompt.beeps, 2);
    QVERIFY(!QFileInfo::exists(folder + "/x.jpg"));
}

void TstPhotoBrowser::draggedPicturesAreImportedAsCopies() {
    // The browser's drag dropped on a folder of an album window, then on the list pane of another
    // folder: the pictures are imported as records, and the browsed pictures stay where they are.
    DropAlbum w;
    const QString folder = w.env.path("camera");
    QDir().mkpath(folder);
    const QStringList pictures{writePicture(folder + "/IMG_0001.JPG", Qt::red), writePicture(folder + "/IMG_0002.JPG", Qt::blue),
                               writePicture(folder + "/IMG_0003.JPG", Qt::green)};
    Browser b(folder);
    b.view->OnLButtonDown(b.view->CellRect(0).center(), Qt::NoModifier);
    b.view->OnLButtonUp(b.view->CellRect(0).center());
    // Shift extends from the clicked entry 0 to entry 2, so all three pictures are selected.
    b.view->OnLButtonDown(b.view->CellRect(2).center(), Qt::ShiftModifier);
    b.view->OnLButtonUp(b.view->CellRect(2).center());
    std::unique_ptr<QMimeData> data(b.view->CreateDragData());
    QCOMPARE(data->urls().size(), 3);

    // Both drops use the same data object, so an import must leave it unchanged. The answer has to
    // be copy: on a move, the source of the drag might remove the pictures.
    QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true), int(DROPEFFECT_COPY));
    QCoreApplication::processEvents();
    QCOMPARE(w.listed("工程2"), (QStringList{"IMG_0001.dpx", "IMG_0002.dpx", "IMG_0003.dpx"}));
    w.select("工程3");
    QCOMPARE(dropOn(w.list(), data.get(), QPoint(10, 10), true), int(DROPEFFECT_COPY));
    QCoreApplication::processEvents();
    QCOMPARE(w.listed("工程3"), (QStringList{"IMG_0001.dpx", "IMG_0002.dpx", "IMG_0003.dpx"}));
    // The second drop already needed these files, and they must still be there after it.
    for (const QString& picture : pictures) QVERIFY(QFileInfo::exists(picture));
    QCOMPARE(b.view->EntryCount(), 3);
}

void TstPhotoBrowser::samePictureNamesGetTheirOwnThumbnails() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    writePicture(folder + "/a.bmp", Qt::blue);
    writePicture(folder + "/a.jpg", Qt::red);
    QVERIFY(writeAll(folder + "/b.jpg", "not a picture"));
    Browser b(folder);
    QVERIFY(b.settle(3));
    QVERIFY(distance(b.thumbnailColour(0), Qt::blue) < 16);
    QVERIFY(distance(b.thumbnailColour(1), Qt::red) < 16);
    // The file that cannot be decoded counts as built too. It gets a cache file like the others,
    // so it is not tried again on every pass.
    QCOMPARE(b.view->Worker()->BuiltCount(), 3);
    // The cache files of one folder visit share a folder. Their names keep the picture's own
    // suffix; without it a.bmp and a.jpg would both become a.PST and show the same thumbnail.
    const QString visit = QFileInfo(b.view->Worker()->Entries().at(0).m_strCachePath).path();
    QCOMPARE(QDir(visit).entryList(QDir::Files), (QStringList{"a.bmp.PST", "a.jpg.PST", "b.jpg.PST"}));
    QCOMPARE(env.prompt.entries.size(), 0);   // the undecodable one reads "Unknown Format", quietly
}

void TstPhotoBrowser::secondPassDecodesNothing() {
    TestEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    // Red rises by 30 per file, so entry 6 has 180 and a thumbnail in the wrong cell would show in
    // the colour.
    for (int i = 0; i < 8; ++i) writePicture(folder + QString("/%1.jpg").arg(i), QColor(30 * i, 100, 200));
    Browser b(folder, QSize(4, 2));
    QVERIFY(b.settle(8));
    QCOMPARE(b.view->Worker()->BuiltCount(), 8);
    const QColor before = b.thumbnailColour(6);
    // Only the thumbnails held in memory go; the cache files stay. The view then has to ask the
    // worker for all eight again.
    b.view->DropThumbnails();
    QVERIFY(b.settle(8));
    QCOMPARE(b.view->Worker()->BuiltCount(), 8);
    // All eight came back from cache files while the built count stood still. The colour is
    // compared exactly, since a thumbnail read back must equal the one first shown.
    QCOMPARE(b.view->Worker()->LoadedCount(), 8);
    QCOMPARE(b.thumbnailColour(6), before);

    // Choosing the same folder again keeps its cache; another folder and back decodes again.
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return folder; });
    b.view->OnSelectFolder();
    QVERIFY(b.settle(8));
    QCOMPARE(b.view->Worker()->BuiltCount(), 8);
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return env.work(); });
    b.view->OnSelectFolder();
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return folder; });
    b.view->OnSelectFolder();
    CDirFileDialog::setHook({});
    QVERIFY(b.settle(8));
    // The counter runs on across folder changes: 8 from the first visit and 8 from the return,
    // because leaving the folder dropped its cache files.
    QCOMPARE(b.view->Worker()->BuiltCount(), 16);
}

void TstPhotoBrowser::cachePerBrowserAndFolderVisit() {
    TestEnv env;
    const QString one = env.path("one"), two = env.path("two");
    QDir().mkpath(one);
    QDir().mkpath(two);
    writePicture(one + "/same.jpg", Qt::red);
    writePicture(two + "/same.jpg", Qt::green);
    // Held by pointer so that this browser can be closed halfway while the second one lives on.
    auto first = std::make_unique<Browser>(one);
    Browser second(two);
    QVERIFY(first->settle(1));
    QVERIFY(second.settle(1));
    QVERIFY(first->view->Worker()->CacheFolder() != second.view->Worker()->CacheFolder());
    QCOMPARE(cacheFolders(env.home()).size(), 2);
    QVERIFY(distance(first->thumbnailColour(0), Qt::red) < 16);
    QVERIFY(distance(second.thumbnailColour(0), Qt::green) < 16);

    // A folder change deletes only the last visit's files: the picture of the same name in the
    // new folder gets its own thumbnail.
    const QString firstCache = first->view->Worker()->CacheFolder();
    // Read before the folder changes, because the entries are replaced then.
    const QString oldFile = first->view->Worker()->Entries().at(0).m_strCachePath;
    CDirFileDialog::setHook([&](const CDirFileDialog&) { return two; });
    first->view->OnSelectFolder();
    CDirFileDialog::setHook({});
    // No waiting here: the old visit's files must be gone by the time OnSelectFolder returns.
    QVERIFY(!QFileInfo::exists(oldFile));
    QVERIFY(first->settle(1));
    QVERIFY(distance(first->thumbnailColour(0), Qt::green) < 16);

    // Closing one browser leaves the other's cache.
    const QString secondFile = second.view->Worker()->Entries().at(0).m_strCachePath;
    first.reset();
    QVERIFY(!QFileInfo::exists(firstCache));
    // Checked before the thumbnails are dropped. If the file were missing, the worker could decode
    // the picture again and the colour check below would still pass.
    QVERIFY(QFileInfo::exists(secondFile));
    second.view->DropThumbnails();
    QVERIFY(second.settle(1));
    QVERIFY(distance(second.thumbnailColour(0), Qt::green) < 16);
}

// Cache folders of ended runs go when a browser opens; those of living runs, of runs this one
// cannot see into (another pid namespace: a container sharing the program folder) and of the older
// form stay.
void TstPhotoBrowser::staleCachesOfEndedRunsGo() {
    TestEnv env;
    OtherRun living(FileUtil::TempWrite), gone(FileUtil::TempWrite);
    const pid_t goneId = gone.pid;
    gone.end();
    // The tag of the ended run with only its pid namespace changed. Its process is not found here
    // either, but that says nothing about a process in another namespace, so its folder has to
    // stay.
    const FileUtil::RunTag contained = changedRun(gone.run(), [](FileUtil::RunTag& r) { ++r.pidNamespace; });
    const QString stale = env.home() + "/PST-" + gone.run().toString() + "-1";
    const QStringList kept = {env.home() + "/PST-" + living.run().toString() + "-3",
                              env.home() + "/PST-" + contained.toString() + "-2",
                              env.home() + QString("/PST-%1-1").arg(goneId)};
    // Each folder gets a visit folder with a file in it, so removing the stale one has to work on
    // a folder that is not empty.
    for (const QString& f : kept + QStringList{stale}) {
        QVERIFY(QDir().mkpath(f + "/1"));
        QVERIFY(writeAll(f + "/1/a.jpg.PST", "x"));
    }
    // Matches PST-* but carries no run tag, so it must not be taken for a cache.
    QVERIFY(QDir().mkpath(env.home() + "/PST-notes"));
    // The cleanup happens in the constructor, which is why the results are checked right after it.
    CBrowserWorker worker;
    QVERIFY(!QFileInfo::exists(stale));
    for (const QString& f : kept) QVERIFY2(QFileInfo::exists(f + "/1/a.jpg.PST"), qPrintable(f));
    QVERIFY(QFileInfo::exists(env.home() + "/PST-notes"));
    // This browser's own folder is named after this run.
    QCOMPARE(QFileInfo(worker.CacheFolder()).fileName().mid(4, FileUtil::RunTag::kLength),
             FileUtil::RunTag::current().toString());
}

void TstPhotoBrowser::closingWhileDecodingEndsCleanly() {
    TestEnv env;
    const QString folder = env.path("big");
    QDir().mkpath(folder);
    const QString first = writePicture(folder + "/000.jpg", Qt::darkCyan, QSize(3000, 2000));
    QList<int> all;
    // Copying saves encoding the large picture 29 more times. Together with 000.jpg this makes 30
    // files, each slow enough to decode that the stop falls into running work.
    for (int i = 1; i < 30; ++i) QFile::copy(first, folder + QString("/%1.jpg").arg(i, 3, 10, QChar('0')));
    for (int i = 0; i < 30; ++i) all.append(i);

    auto* worker = new CBrowserWorker;
    QList<CPhotoFileInfo> entries;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        CPhotoFileInfo e;
        e.m_strName = name;
        e.m_strPath = folder + '/' + name;
        entries.append(e);
    }
    QCOMPARE(worker->SetEntries(entries, true), 30);
    const QString cache = worker->CacheFolder();
    worker->Request(all);
    // Waits for the first finished cell, so that Stop meets a worker that is really decoding.
    QVERIFY(QTest::qWaitFor([&] { return worker->BuiltCount() >= 1; }, 20000));
    worker->Stop();   // waits for the cell in hand
    QVERIFY(!worker->IsRunning());
    // Fewer than 30 shows that Stop gave up the waiting requests and did not work through them.
    QVERIFY(worker->BuiltCount() < 30);
    delete worker;
    QVERIFY(!QFileInfo::exists(cache));

    // The same through the window: it closes while its worker decodes.
    auto b = std::make_unique<Browser>(folder, QSize(6, 5));
    // The 6 x 5 cells show all 30 pictures, so plenty of work is still waiting when the window
    // closes.
    QVERIFY(QTest::qWaitFor([&] { return b->view->Worker()->BuiltCount() >= 1; }, 20000));
    const QString viewCache = b->view->Worker()->CacheFolder();
    b.reset();
    QVERIFY(!QFileInfo::exists(viewCache));
    QCOMPARE(cacheFolders(env.home()), QStringList());
}

void TstPhotoBrowser::poolBuildsEachCellOnceAsOneThreadWould() {
    TestEnv env;
    const QString folder = env.path("many");
    QDir().mkpath(folder);
    QList<CPhotoFileInfo> entries;
    QList<QColor> colours;
    for (int i = 0; i < 12; ++i) {
        // Hues 30 degrees apart at this strength differ by at least 110 in one channel, as (220,
        // 0, 0) and (220, 110, 0) do. A thumbnail at the wrong index is therefore far beyond the
        // tolerance of 16.
        const QColor colour = QColor::fromHsv(30 * i, 255, 220);
        const QString name = QString("%1.%2").arg(i, 2, 10, QChar('0')).arg(i % 3 == 2 ? "bmp" : "jpg");
        writePicture(folder + '/' + name, colour, QSize(400 + 40 * i, 300));
        CPhotoFileInfo e;
        e.m_strName = name;
        e.m_strPath = folder + '/' + name;
        entries.append(e);
        colours.append(colour);
    }
    CBrowserWorker worker(nullptr, 4);
    QCOMPARE(worker.ThreadCount(), 4);
    QCOMPARE(worker.SetEntries(entries, true), 12);
    QList<int> all;
    for (int i = 0; i < 12; ++i) all.append(i);
    worker.Request(all);
    QHash<int, QImage> arrived;
    QVERIFY(QTest::qWaitFor([&] {
        // Collects what has arrived so far by index. A cell delivered twice would only overwrite
        // itself in the hash, so the hash cannot show double work; the built count of exactly 12
        // does.
        arrived.insert(worker.TakeThumbnails());
        return arrived.size() == 12 && !worker.IsBusy();
    }, 20000));
    // Every cell built once, each thumbnail at its own index, each cache file byte for byte what
    // one thread building it alone writes.
    QCOMPARE(worker.BuiltCount(), 12);
    QCOMPARE(worker.LoadedCount(), 0);
    // The worker's threads write to the entries, so the list is copied under the lock. The lock is
    // released before the slow comparisons, which use only the copy.
    QMutexLocker lock(&worker.Lock());
    const QList<CPhotoFileInfo> built = worker.Entries();
    lock.unlock();
    for (int i = 0; i < 12; ++i) {
        QVERIFY2(distance(arrived[i].pixelColor(80, 60), colours[i]) < 16, qPrintable(built[i].m_strName));
        QVERIFY(built[i].m_bReady);
        // The reference is built on the test's own thread, outside the worker's cache, from the
        // same source picture. Equal bytes show that the four threads did not disturb each other's
        // files.
        CPhotoSmallFile alone;
        const QString reference = env.path(QString("ref%1.PST").arg(i));
        QVERIFY(alone.CreateFromImage(reference, built[i].m_strPath));
        QCOMPARE(readAll(built[i].m_strCachePath), readAll(reference));
    }
}

QTEST_MAIN(TstPhotoBrowser)
#include "tst_photobrowser.moc"
