/*
 * Drives the real program to picture its windows for the manual and saves each picture as a PNG in
 * the picture folder. Start opens the main window, TakeAll builds a sample album and walks through
 * the windows, and Finish closes everything, so they run in that order and the button tables are
 * asked for in between. Menu commands go through route(); where one opens a modal window,
 * ModalScript hands that window to a callback which pictures and answers it. The steps share
 * m_album and the record paths gathered while importing, and they rely on the album window being
 * the current one. A failed picture is reported through problem() and the run goes on.
 */
#include "manualshots.h"

#include "modalscript.h"
#include "samplephotos.h"

#include "framework/doctemplate.h"
#include "framework/prompt.h"
#include "framework/scrollview.h"
#include "framework/wizardsheet.h"
#include "framework/printpreview.h"
#include "drawing/stroke.h"
#include "model/album/categoryitem.h"
#include "model/record/dpxfile.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/layouttables.h"
#include "shell/album/albuminfofields.h"
#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/album/createalbumdlg.h"
#include "shell/common/importpictures.h"
#include "shell/app/mainframe.h"
#include "shell/photoinfo/photoinfofields.h"
#include "shell/photo/zokuseisheet.h"
#include "shell/print/printformatdlg.h"
#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/splitteclient.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <QRadioButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

namespace {

// The main window's size in every picture of it: as wide as the text, its 10-point text prints at
// 7 points.
const QSize kMainSize(880, 620);

// Messages of the program are answered as Enter would and written to standard error.
class QuietPrompt : public Prompt {
public:
    // Line breaks become spaces, so that each message stays on one line of standard error.
    Answer message(QWidget*, const QString& text, const QString& caption, Icon, Buttons buttons, int defaultButton) override {
        std::fprintf(stderr, "ruvo_manual: message: %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
        Q_UNUSED(caption);
        // Both tables are indexed by the Buttons value, so their entries must keep the order of
        // that enum, and a new kind of buttons needs an entry in each. With index 2, a
        // defaultButton of 1 answers IdNo and any other value answers IdYes.
        static const Answer first[] = {IdOk, IdOk, IdYes, IdYes, IdRetry, IdAbort};
        static const Answer second[] = {IdOk, IdCancel, IdNo, IdNo, IdCancel, IdRetry};
        return defaultButton == 1 ? second[buttons] : first[buttons];
    }
    void beep() override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};
// Static, because the constructor installs its address and the program may ask for it until the
// destructor takes it out again.
QuietPrompt g_prompt;

// Lets timers, queued calls and paints run for a moment.
void settle(int ms = 10) {
    // Runs a nested event loop for ms milliseconds, then handles what is still queued. Windows can
    // open, close or be deleted meanwhile, so a window pointer held across a call may no longer be
    // valid.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

// Null when no window is current or when the current one is not an album frame, for example while
// a photo window is in front; callers have to check.
CChildFrame* activeAlbumFrame() {
    return qobject_cast<CChildFrame*>(theApp.m_pMainWnd->mdiArea()->currentSubWindow());
}

// The sample job: five work-process folders and the photos of each.
struct Folder {
    // The name becomes the category's name and is what selectFolder looks for later; scene chooses
    // the drawing in the sample photos, and kousyu goes both into the photo and into its record.
    const char16_t* name;
    int scene;
    int photos;
    const char16_t* kousyu;
};
// The order counts: entry i names the i-th category that is not the root, and the records of the
// first entry are the ones opened in photo windows. The photo counts add up to 18, giving
// P0001.jpg to P0018.jpg.
const Folder kFolders[] = {
    {u"土工", 0, 6, u"掘削工"},
    {u"擁壁工", 1, 4, u"場所打擁壁工"},
    {u"鉄筋工", 2, 3, u"鉄筋組立"},
    {u"舗装工", 3, 3, u"表層工"},
    {u"排水構造物工", 4, 2, u"函渠工"},
};

} // namespace

// cleanPath drops a trailing slash from the root, which showUserPaths depends on when it looks for
// the root followed by one slash. The guard timer belongs to qApp and its callback uses this
// object, so the object has to live as long as events are handled.
ManualShots::ManualShots(const QString& pictureFolder, const QString& photoFolder, const QString& root)
    : m_pictures(pictureFolder), m_photos(photoFolder), m_root(QDir::cleanPath(root)) {
    Prompt::install(&g_prompt);
    // A dialog that nothing here answers would stop the build: after a few seconds it is closed
    // and named as a problem.
    auto* guard = new QTimer(qApp);
    guard->setInterval(500);
    // Timers keep firing inside a modal window's own event loop, which is how the guard can reach
    // it. The first tick that meets a window only remembers it; the tenth tick after that closes
    // it, so a window gets about five seconds. A different window starts the count anew, and the
    // QPointer turns null when its window is deleted, so a new window at the same address is not
    // mistaken for the old one.
    QObject::connect(guard, &QTimer::timeout, [this] {
        static QPointer<QWidget> seen;
        static int ticks = 0;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal != seen) {
            seen = modal;
            ticks = 0;
            return;
        }
        if (++ticks < 10) return;
        problem(QStringLiteral("a window nobody answered was closed: %1").arg(modal->windowTitle()));
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
        // Counting starts again, so a window that stays open in spite of this gets another five
        // seconds before the next attempt and the next report.
        ticks = 0;
    });
    guard->start();
}

ManualShots::~ManualShots() { Prompt::install(nullptr); }

// On false there may be no main window, so nothing else here can be called. The window is set to
// its normal state before the resize, since a maximized one would not keep the fixed size.
bool ManualShots::Start() {
    if (!theApp.InitInstance()) return false;
    CMainFrame* main = theApp.m_pMainWnd;
    main->showNormal();
    main->resize(kMainSize);
    settle();
    return true;
}

// Documents are closed while the main window still exists, and the window is deleted only after
// ExitInstance. Afterwards m_pMainWnd is null, so the button tables have to be made before this.
void ManualShots::Finish() {
    DocManager::instance().CloseAllDocuments();
    settle();
    theApp.ExitInstance();
    delete theApp.m_pMainWnd;
    theApp.m_pMainWnd = nullptr;
}

// Pictures a widget in four steps: shorten the paths it shows, grab it, lay the drawing views over
// the grab, and put the texts back. A null widget is reported and skipped, so callers may pass the
// result of a failed lookup.
void ManualShots::save(QWidget* widget, const QString& name) {
    if (!widget) {
        problem(QStringLiteral("%1: no window to picture").arg(name));
        return;
    }
    settle();
    const QList<std::function<void()>> restore = showUserPaths(widget);
    // The shortened texts need one more round of events to be laid out and painted before the
    // grab.
    if (!restore.isEmpty()) settle();
    QImage image = widget->grab().toImage();
    // The drawing views paint their picture in device coordinates; drawn as children of a larger
    // grab they would miss their place, so each is grabbed on its own and laid over the whole.
    QPainter p(&image);
    for (ScrollView* view : widget->findChildren<ScrollView*>()) {
        // Views on hidden pages or wholly covered by other windows would otherwise be painted over
        // what is really in front of them.
        if (!view->isVisible() || view->visibleRegion().isEmpty()) continue;
        const QPoint at = view->mapTo(widget, QPoint(0, 0)) * image.devicePixelRatio();
        // Clipped to the part that shows, so that anything lying over the view stays as the first
        // grab has it.
        p.setClipRegion(view->visibleRegion().translated(at));
        p.drawPixmap(at, view->grab());
    }
    p.end();
    for (const auto& undo : std::as_const(restore)) undo();
    saveImage(image, name);
}

// Returns one undo call for each changed text; an empty list means nothing was changed. The calls
// hold plain pointers to the widgets and tree items, so they must run before any of these can be
// deleted.
QList<std::function<void()>> ManualShots::showUserPaths(QWidget* widget) {
    // Paths show as the user's disk has them: the work folder, standing for its root, is left out
    // while the picture is taken (the texts' own signals are held back, and the caller puts every
    // text back afterwards).
    QList<std::function<void()>> restore;
    // Handles one text through its setter. A text without the root is left alone. With the root
    // /tmp/work, "/tmp/work/album/a.dpx" shows as "/album/a.dpx", while a text that is the root
    // alone, without a slash after it, keeps its wording.
    auto replace = [&](QObject* owner, const QString& text, const std::function<void(const QString&)>& set) {
        if (!text.contains(m_root)) return;
        // Captures owner and setter by value, because the undo call outlives this function's local
        // variables.
        auto quietSet = [owner, set](const QString& t) {
            const QSignalBlocker quiet(owner);
            set(t);
        };
        restore.append([quietSet, text] { quietSet(text); });
        quietSet(QString(text).replace(m_root + u'/', QStringLiteral("/")));
    };
    for (QLineEdit* e : widget->findChildren<QLineEdit*>()) replace(e, e->text(), [e](const QString& t) { e->setText(t); });
    for (QLabel* l : widget->findChildren<QLabel*>()) replace(l, l->text(), [l](const QString& t) { l->setText(t); });
    for (QPlainTextEdit* e : widget->findChildren<QPlainTextEdit*>())
        replace(e, e->toPlainText(), [e](const QString& t) { e->setPlainText(t); });
    // Tree items are not QObjects and send no signals of their own, so the tree itself is the
    // owner whose signals are blocked.
    for (QTreeWidget* tree : widget->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int c = 0; c < (*it)->columnCount(); ++c)
                replace(tree, (*it)->text(c), [item = *it, c](const QString& t) { item->setText(c, t); });
    return restore;
}

// The name comes without extension. QImage::save makes no folders, so the picture folder has to
// exist beforehand; a null image and a failed write are both reported in the same way.
void ManualShots::saveImage(const QImage& image, const QString& name) {
    if (image.isNull() || !image.save(m_pictures + u'/' + name + QStringLiteral(".png")))
        problem(QStringLiteral("%1: the picture could not be saved").arg(name));
}

// Returns only when the command has finished. A command that runs a modal window would wait here
// for an answer, so those calls are wrapped in ModalScript::Run.
void ManualShots::route(int id) {
    theApp.m_pMainWnd->RouteCommand(id);
    settle();
}

// Selects the first category with this name. If there is none, the tree keeps its selection but
// still becomes the active view. Without an album, or with another kind of window in front,
// nothing happens.
void ManualShots::selectFolder(const QString& name) {
    CChildFrame* frame = activeAlbumFrame();
    if (!frame || !m_album) return;
    CCategoryTreeView* tree = frame->GetTreePane();
    for (const CCategoryItem* c : m_album->m_categoryList)
        if (c->m_strName == name) {
            tree->SelectCategoryById(tree->GetRootItem(), c->m_nId);
            break;
        }
    // The next command then starts from the folder; selectRows makes the photo list active
    // instead.
    frame->SetActiveView(tree);
    tree->setFocus();
    settle();
}

// Replaces the selection in the photo list, the right-hand pane. Rows past the end are dropped:
// with three rows, first 2 and count 4 select only row 2. The first selected row also becomes the
// current one.
void ManualShots::selectRows(int first, int count) {
    CChildFrame* frame = activeAlbumFrame();
    if (!frame) return;
    auto* list = qobject_cast<CCategoryListView*>(frame->splitter()->GetPane(0, 1));
    if (!list) return;
    CategoryListCtrl* rows = list->GetListCtrl();
    rows->clearSelection();
    for (int i = first; i < first + count && i < rows->rowCount(); ++i) {
        if (i == first) rows->setCurrentRow(i);
        rows->setRowSelected(i);
    }
    frame->SetActiveView(list);
    list->setFocus();
    settle();
}

// makeAlbum comes first because it sets m_album and m_records for the other steps. lockedAlbum
// comes last because it closes the album and clears m_album, after which selectFolder does
// nothing.
void ManualShots::TakeAll() {
    if (!makeAlbum()) {
        problem(QStringLiteral("the sample album could not be made"));
        return;
    }
    albumWindow();
    photoDialogs();
    photoWindows();
    printing();
    options();
    xmlFolder();
    lockedAlbum();
}

// ---------------------------------------------------------------------------------------------
// The sample album, made through File > New and the picture import.

bool ManualShots::makeAlbum() {
    // The position in the array is what tells AlbumInfoFields::Put which field a text belongs to,
    // so the entries cannot be moved. Entries 5 to 7 and 8 to 10 each hold a date as year, month
    // and day; entry 16 stays empty.
    QString kouji[20];
    kouji[0] = QStringLiteral("令和8年度");
    kouji[1] = QStringLiteral("第12-345号");
    kouji[2] = QStringLiteral("市道○○線");
    kouji[3] = QStringLiteral("市道○○線道路改良工事");
    kouji[4] = QStringLiteral("○○市△△町地内");
    kouji[5] = QStringLiteral("2026");
    kouji[6] = QStringLiteral("4");
    kouji[7] = QStringLiteral("1");
    kouji[8] = QStringLiteral("2027");
    kouji[9] = QStringLiteral("3");
    kouji[10] = QStringLiteral("15");
    kouji[11] = QStringLiteral("国土交通省");
    kouji[12] = QStringLiteral("○○地方整備局");
    kouji[13] = QStringLiteral("○○河川国道事務所");
    kouji[14] = QStringLiteral("工務課");
    kouji[15] = QStringLiteral("ルボ建設株式会社");
    kouji[17] = QStringLiteral("現場代理人　山田太郎");
    kouji[18] = QStringLiteral("道路改良　L=320m");
    kouji[19] = QStringLiteral("排水構造物　一式");

    // If another window than the album dialog turns up, the callback leaves it unanswered; unless
    // an album frame is in front afterwards, the check below ends makeAlbum with false.
    ModalScript::Run([this] { route(ID_FILE_NEW); },
                     {[&](QWidget* w) {
                         auto* dlg = qobject_cast<CCreateAlbumDlg*>(w);
                         if (!dlg) return;
                         AlbumInfoFields::Controls controls;
                         // Tries the whole range of control ids and keeps those the dialog has, so
                         // gaps in the numbering do no harm.
                         for (int id = 1000; id <= 1113; ++id)
                             if (QWidget* c = dlg->GetDlgItem(id)) controls.insert(id, c);
                         AlbumInfoFields::Put(controls, dlg->m_strTitle, kouji);
                         save(dlg, QStringLiteral("create-album"));
                         dlg->OnOkButton();
                     }});
    CChildFrame* frame = activeAlbumFrame();
    if (!frame) return false;
    m_album = dynamic_cast<CRuvo11Doc*>(frame->GetActiveDocument());
    if (!m_album) return false;
    frame->showMaximized();

    // The five work-process folders get the names of the job.
    QList<quint32> ids;
    for (const CCategoryItem* c : m_album->m_categoryList)
        if (c->m_nId != m_album->m_nRootCategory) ids.append(c->m_nId);
    // Stops at the shorter of the two lists. The ids were collected beforehand, so the category
    // list is not being walked while categories are renamed.
    for (int i = 0; i < ids.size() && i < int(std::size(kFolders)); ++i)
        m_album->RenameCategory(ids[i], QString::fromUtf16(kFolders[i].name));
    frame->GetTreePane()->RebuildTree();

    int number = 0;
    // For each folder: write the photos, import them into the folder, then fill in their records.
    // The photo number runs on across folders, so no file name occurs twice.
    for (const Folder& f : kFolders) {
        QStringList files;
        for (int i = 0; i < f.photos; ++i) {
            SamplePhoto photo;
            photo.fileName = QStringLiteral("P%1.jpg").arg(++number, 4, 10, QChar(u'0'));
            photo.kousyu = QString::fromUtf16(f.kousyu);
            // The third photo of a folder (i = 2) gets "No.12+10"; the record's Sokuten text below
            // uses the same formula, so that photo and record agree.
            photo.sokuten = QStringLiteral("No.%1+%2").arg(10 + i).arg(5 * i);
            // The first photo shows the state before work and the last one the finished work; a
            // folder of two photos has nothing in between.
            photo.note = i == 0 ? QStringLiteral("着手前") : i + 1 == f.photos ? QStringLiteral("完了") : QStringLiteral("施工状況");
            photo.scene = f.scene;
            if (!WriteSamplePhoto(photo, m_photos)) continue;
            // Taken on the days of the job, as a camera would date them.
            QFile taken(m_photos + u'/' + photo.fileName);
            // Qt sets a file's time only while the file is open. Photo i = 4 is dated 14 June
            // 2026, 13:30 (month 5 + 4/3 = 6, day 10 + 4, hour 9 + 4); the record's date below is
            // worked out in the same way and has to stay in step.
            if (taken.open(QIODevice::ReadWrite))
                taken.setFileTime(QDateTime(QDate(2026, 5 + i / 3, 10 + i), QTime(9 + i, 30)), QFileDevice::FileModificationTime);
            files.append(taken.fileName());
        }
        // The import is given no folder, so the target has to be selected before it. The same
        // selection decides which folder m_pCurFileInfoDoc points to below.
        selectFolder(QString::fromUtf16(f.name));
        ImportPicturesIntoAlbum(m_album, files, theApp.m_pMainWnd);
        settle();
        // Photo information, as the photo-information dialog writes it.
        const QString folder = m_album->m_pCurFileInfoDoc ? QFileInfo(m_album->m_pCurFileInfoDoc->GetPathName()).path() : QString();
        // Without a current file-info document the folder is empty and the whole loop is skipped;
        // if that happens for the first folder, m_records stays empty and makeAlbum returns false.
        for (int i = 0; i < files.size() && !folder.isEmpty(); ++i) {
            // The record lies beside the imported photo under the same base name: P0001.jpg has
            // P0001.dpx. One that cannot be opened is passed over.
            const QString record = folder + u'/' + QFileInfo(files[i]).completeBaseName() + QStringLiteral(".dpx");
            CDpxFile r;
            if (!r.Open(record)) continue;
            PhotoInfoTexts t;
            // Reads before writing, so that texts not set here keep what the import put there.
            t.Read(r);
            t.year = QStringLiteral("2026");
            t.month = QString::number(5 + i / 3);
            t.day = QString::number(10 + i);
            t.text[PhotoInfoTexts::SeiriKubun] = QStringLiteral("施工状況写真");
            t.text[PhotoInfoTexts::Kousyu] = QStringLiteral("道路改良");
            t.text[PhotoInfoTexts::Syubetu] = QString::fromUtf16(f.name);
            t.text[PhotoInfoTexts::Saibetu] = QString::fromUtf16(f.kousyu);
            t.text[PhotoInfoTexts::Sokuten] = QStringLiteral("No.%1+%2").arg(10 + i).arg(5 * i);
            t.text[PhotoInfoTexts::Setsumei] = i == 0 ? QStringLiteral("着手前の状況") : QStringLiteral("施工状況\r\n%1").arg(QString::fromUtf16(f.kousyu));
            t.text[PhotoInfoTexts::Title] = QString::fromUtf16(f.name);
            t.Write(r);
            // Compares addresses, which works because the loop variable is a reference into
            // kFolders. Only the very first photo is marked, and it is the one photoWindows opens.
            if (&f == &kFolders[0] && i == 0) {
                // What a site engineer marks on a photo: the blackboard framed, an arrow to the work.
                auto* board = new CStroke;
                board->m_wType = STROKE_RECT;
                board->m_rect = {150, -1700, 1660, -3140};
                board->m_crLine = 0x000000FF;
                board->m_wLineStyle = 0x1901;
                auto* arrow = new CStroke;
                arrow->m_wType = STROKE_LINE;
                arrow->m_rect = {3500, -500, 2650, -1150};
                arrow->m_crLine = 0x000000FF;
                arrow->m_wLineStyle = 0x1911;
                // The strokes are handed to the record's page list and not deleted here; they have
                // to be in it before Save.
                r.m_pageStrokes.append(board);
                r.m_pageStrokes.append(arrow);
            }
            r.Save();
            r.Close();
            // Only the first folder's records are kept.
            if (&f == &kFolders[0]) m_records.append(record);
        }
    }
    selectFolder(QString::fromUtf16(kFolders[0].name));
    return !m_records.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// The album window

void ManualShots::albumWindow() {
    selectFolder(QString::fromUtf16(kFolders[0].name));
    save(theApp.m_pMainWnd, QStringLiteral("main-window"));
    route(ID_VIEW_THUMBNAIL);
    // A longer wait than usual, to let the thumbnails be drawn.
    settle(150);
    save(theApp.m_pMainWnd, QStringLiteral("thumbnails"));
    // Back to the list before the next steps, because selectRows works on the rows of a
    // CCategoryListView.
    route(ID_VIEW_LIST);
    selectFolder(QString::fromUtf16(kFolders[0].name));
}

void ManualShots::photoDialogs() {
    // Makes a callback that pictures the window and then cancels it, so that the sample album
    // stays unchanged for the next picture. The name is copied into the callback.
    auto grabAndClose = [this](const QString& name) {
        return [this, name](QWidget* w) {
            save(w, name);
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        };
    };
    selectRows(0, 1);
    ModalScript::Run([this] { route(ID_PHOTO_INFO); }, {grabAndClose(QStringLiteral("photo-info"))});
    selectFolder(QString::fromUtf16(kFolders[0].name));
    ModalScript::Run([this] { route(ID_BULK_SETTING); }, {grabAndClose(QStringLiteral("bulk-setting"))});
    ModalScript::Run([this] { route(ID_SEARCH); }, {grabAndClose(QStringLiteral("search"))});
    ModalScript::Run([this] { route(ID_SLIDESHOW_SETTING); }, {grabAndClose(QStringLiteral("slideshow-settings"))});
}

// ---------------------------------------------------------------------------------------------
// Photo windows

void ManualShots::photoWindows() {
    if (m_records.isEmpty()) return;
    // The photo windows are pictured on their own, the album window out of the way.
    if (CChildFrame* album = activeAlbumFrame()) album->showMinimized();
    // The album's item path is set to the record about to be opened; xmlFolder does the same for
    // its delivery photo.
    m_album->m_szItemPath = m_records.first();
    if (!OpenRecordWindow(m_album, m_records.first())) {
        problem(QStringLiteral("the album page did not open"));
        return;
    }
    settle(100);
    save(theApp.m_pMainWnd, QStringLiteral("album-page"));

    route(ID_SHAPE_ATTRIBUTES);
    // This sheet is not modal, so route() returns with it still open; it is reached through theApp
    // and closed here by hand.
    if (theApp.m_pZokuseiSheet) {
        save(static_cast<QWidget*>(theApp.m_pZokuseiSheet), QStringLiteral("shape-attributes"));
        static_cast<QWidget*>(theApp.m_pZokuseiSheet)->close();
        settle();
    } else {
        problem(QStringLiteral("shape-attributes: the sheet did not open"));
    }

    route(ID_VIEW_CARD);
    settle(100);
    save(theApp.m_pMainWnd, QStringLiteral("card"));
    if (QMdiSubWindow* w = theApp.m_pMainWnd->mdiArea()->currentSubWindow()) w->close();
    settle();
    // Brings the album window back to the front. The later steps find it through activeAlbumFrame,
    // which looks only at the current window.
    for (QMdiSubWindow* w : theApp.m_pMainWnd->mdiArea()->subWindowList())
        if (qobject_cast<CChildFrame*>(w)) {
            theApp.m_pMainWnd->mdiArea()->setActiveSubWindow(w);
            w->showMaximized();
        }
    settle();
}

// ---------------------------------------------------------------------------------------------
// Printing: the pages come from the preview, which draws them through the print engine.

void ManualShots::printing() {
    // Layout and cover setting belong to the program and are changed below, so they are kept here
    // and put back. The layout also serves as index into the paper tables.
    const qint16 layout = theApp.m_nPaperSize;
    const qint16 cover = theApp.m_nCoverPage;
    // Runs one print preview. The first callback gets the format dialog, checks the button at
    // IDC_FORMAT_FIRST + format and accepts; the second gets the preview window, lets take()
    // picture it while it is open, and closes it. With pictureFormat the format dialog is pictured
    // as well.
    auto preview = [this](int format, const std::function<void(CPrintPreviewWnd*)>& take, bool pictureFormat) {
        selectFolder(QString::fromUtf16(kFolders[0].name));
        ModalScript::Run([this] { route(ID_FILE_PRINT_PREVIEW); },
                         {[=, this](QWidget* w) {
                              auto* dlg = qobject_cast<CPrintFormatDlg*>(w);
                              if (!dlg) return;
                              if (QAbstractButton* b = dlg->GetDlgItem(CPrintFormatDlg::IDC_FORMAT_FIRST + format)) b->setChecked(true);
                              if (pictureFormat) save(dlg, QStringLiteral("print-format"));
                              dlg->accept();
                          },
                          [=](QWidget* w) {
                              auto* wnd = qobject_cast<CPrintPreviewWnd*>(w);
                              if (wnd) take(wnd);
                              if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                          }});
    };
    // The page as the print engine draws it, rendered larger than the window shows it.
    auto page = [](CPrintPreviewWnd* w, int height) {
        // Zooms in until the page is at least as high as wanted, so that it is scaled down and
        // stays sharp; at the last zoom level it takes what there is.
        while (w->pageImage().height() < height && w->zoomLevel() + 1 < CPrintPreviewWnd::kZoomLevels) {
            w->OnZoomIn();
            settle();
        }
        QImage sheet = w->pageImage().scaledToHeight(height, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        // The sheet's edge, so that a white page stands out on the white of the manual.
        QPainter p(&sheet);
        p.setPen(QColor(0x99, 0x99, 0x99));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so without the
        // adjustment the right and bottom edges would fall outside the picture.
        p.drawRect(sheet.rect().adjusted(0, 0, -1, -1));
        return sheet;
    };

    // The nineteen layouts, without the cover.
    theApp.m_nCoverPage = 0;
    QString names, pictures;
    m_layoutTable.clear();
    for (int i = 0; i < LAYOUT_COUNT; ++i) {
        theApp.m_nPaperSize = qint16(i);
        // The printer's paper has to follow the layout, or the page would be drawn on the paper of
        // the one before.
        theApp.SetPrinterPaper(g_layoutPaperSize[i], g_layoutOrientation[i]);
        const QString name = QStringLiteral("layout-%1").arg(i + 1, 2, 10, QChar(u'0'));
        preview(0, [&](CPrintPreviewWnd* w) {
            w->resize(760, 900);
            settle();
            saveImage(page(w, 240), name);
        }, false);
        pictures += QStringLiteral(" ![%1](%2.png) |").arg(g_layoutName[i].toString(), name);
        names += QStringLiteral(" %1 |").arg(g_layoutName[i].toString());
        // Each cell brings its own closing bar and the row's opening bar is added when the table
        // is written. With nineteen layouts the last one has i = 18, so i % 3 is 0 and the loop
        // adds two filler cells; after a full row i % 3 is 2 and it adds none.
        if (i % 3 == 2 || i + 1 == LAYOUT_COUNT) {
            // Three layouts to a table of their own, so that a page ends between two of them and
            // never inside a row of pictures. A short last row is filled with cells holding a
            // no-break space (an empty cell would be joined to the one on its left); the empty
            // header row (Markdown wants one) is not printed.
            for (int empty = i % 3; empty < 2; ++empty) {
                pictures += QStringLiteral(" &nbsp; |");
                names += QStringLiteral(" &nbsp; |");
            }
            m_layoutTable += QStringLiteral("| | | |\n|:-:|:-:|:-:|\n|") + pictures + QStringLiteral("\n|") + names + QStringLiteral("\n\n");
            names.clear();
            pictures.clear();
        }
    }

    // The usual layout with its cover page, and the preview window itself.
    theApp.m_nPaperSize = layout;
    theApp.m_nCoverPage = 1;
    theApp.SetPrinterPaper(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
    preview(0, [&](CPrintPreviewWnd* w) {
        w->resize(900, 740);
        settle();
        // The window is pictured before page() is called, because page() changes its zoom.
        save(w, QStringLiteral("print-preview"));
        saveImage(page(w, 520), QStringLiteral("print-cover"));
    }, true);
    theApp.m_nCoverPage = cover;

    // The other print kinds: card, snap, index, completion drawing.
    const struct { int format; const char16_t* name; } kinds[] = {
        {2, u"print-card"}, {3, u"print-snap"}, {4, u"print-index"}, {5, u"print-completion"}};
    // format counts from the dialog's first button, which stands for the album layouts pictured
    // above.
    for (const auto& k : kinds) {
        preview(k.format, [&](CPrintPreviewWnd* w) {
            w->resize(900, 740);
            settle();
            saveImage(page(w, 420), QString::fromUtf16(k.name));
        }, false);
    }
    theApp.m_nPaperSize = layout;
    theApp.SetPrinterPaper(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
}

// ---------------------------------------------------------------------------------------------
// Options

void ManualShots::options() {
    selectFolder(QString::fromUtf16(kFolders[0].name));
    ModalScript::Run([this] { route(ID_ALBUM_OPTIONS); },
                     {[this](QWidget* w) {
                         if (auto* tabs = w->findChild<QTabWidget*>()) {
                             // Keyed by the tab's title without its "&" mark. A title not in this
                             // table falls back to its position, so an unknown fourth tab is saved
                             // as options-4.
                             const QHash<QString, QString> names = {{QStringLiteral("一般"), QStringLiteral("general")},
                                                                    {QStringLiteral("印刷"), QStringLiteral("print")},
                                                                    {QStringLiteral("余白設定"), QStringLiteral("margins")}};
                             for (int i = 0; i < tabs->count(); ++i) {
                                 tabs->setCurrentIndex(i);
                                 const QString tab = tabs->tabText(i).remove(u'&');
                                 save(w, QStringLiteral("options-") + names.value(tab, QString::number(i + 1)));
                             }
                         } else {
                             problem(QStringLiteral("options: no pages"));
                         }
                         if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                     }});
}

// ---------------------------------------------------------------------------------------------
// The XML folder: delivery photos, their window, the export, the check and the import.

void ManualShots::xmlFolder() {
    CChildFrame* frame = activeAlbumFrame();
    if (!frame) return;
    frame->showMaximized();
    frame->GetTreePane()->OnAddXmlFolder();
    settle();
    // Finds the new folder by this name, so it has to match the one OnAddXmlFolder gives.
    selectFolder(QStringLiteral("XML"));
    QStringList files;
    // Sorted by name, so the first four are P0001.jpg to P0004.jpg if all the sample photos were
    // written.
    const QStringList names = QDir(m_photos).entryList({QStringLiteral("P00*.jpg")}, QDir::Files, QDir::Name);
    for (int i = 0; i < 4 && i < names.size(); ++i) files.append(m_photos + u'/' + names[i]);
    ImportPicturesIntoAlbum(m_album, files, theApp.m_pMainWnd);
    settle(100);
    save(theApp.m_pMainWnd, QStringLiteral("xml-folder"));
    // If there is no file-info document, m_xmlRecords stays empty and the step for the delivery
    // photo's window reports it.
    if (m_album->m_pCurFileInfoDoc) {
        const QString folder = QFileInfo(m_album->m_pCurFileInfoDoc->GetPathName()).path();
        for (const QString& f : files) m_xmlRecords.append(folder + u'/' + QFileInfo(f).completeBaseName() + QStringLiteral(".dpd"));
    }

    auto grabAndClose = [this](const QString& name) {
        return [this, name](QWidget* w) {
            save(w, name);
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        };
    };
    selectRows(0, 1);
    ModalScript::Run([this] { route(ID_PHOTO_INFO); }, {grabAndClose(QStringLiteral("xml-photo-info"))});
    // Selecting the row made the list active; this goes back to the folder for the next commands.
    selectFolder(QStringLiteral("XML"));
    ModalScript::Run([this] { route(ID_XML_KOUJI_INFO); }, {grabAndClose(QStringLiteral("xml-kouji-info"))});

    // The export wizard, page by page.
    ModalScript::Run([this] { route(ID_XML_EXPORT); },
                     {[this](QWidget* w) {
                         auto* sheet = qobject_cast<WizardSheet*>(w);
                         if (!sheet) {
                             problem(QStringLiteral("xml-export: no wizard"));
                             if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                             return;
                         }
                         // Next is clicked only after pages 1 and 2, and the wizard is then
                         // cancelled, so it is never finished. If Next is disabled, the same page
                         // is pictured again under the next number.
                         for (int page = 1; page <= 3; ++page) {
                             save(sheet, QStringLiteral("xml-export-%1").arg(page));
                             QPushButton* next = sheet->GetButton(WizardSheet::ID_WIZNEXT);
                             if (page < 3 && next && next->isVisible() && next->isEnabled()) next->click();
                             settle();
                         }
                         static_cast<QDialog*>(sheet)->reject();
                     }});

    // The check: the standard, then its report window.
    ModalScript::Run([this] { route(ID_XML_CHECK); },
                     {[this](QWidget* w) {
                         save(w, QStringLiteral("xml-check-standard"));
                         // Accepted rather than cancelled like the other dialogs, since the check
                         // has to run for its report window to open.
                         if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
                     }});
    settle(100);
    if (QMdiSubWindow* w = theApp.m_pMainWnd->mdiArea()->currentSubWindow()) w->showMaximized();
    save(theApp.m_pMainWnd, QStringLiteral("xml-check"));
    // The comparison with frame keeps the album open when no report window came up and the album
    // is still the current one.
    if (QMdiSubWindow* w = theApp.m_pMainWnd->mdiArea()->currentSubWindow(); w && w != frame) w->close();
    settle();

    // The window of a delivery photo and its reference figures.
    if (!m_xmlRecords.isEmpty()) m_album->m_szItemPath = m_xmlRecords.first();
    if (!m_xmlRecords.isEmpty() && OpenRecordWindow(m_album, m_xmlRecords.first())) {
        settle(100);
        if (QMdiSubWindow* w = theApp.m_pMainWnd->mdiArea()->currentSubWindow()) w->showMaximized();
        save(theApp.m_pMainWnd, QStringLiteral("xml-item"));
        if (QMdiSubWindow* w = theApp.m_pMainWnd->mdiArea()->currentSubWindow()) w->close();
        settle();
    } else {
        problem(QStringLiteral("xml-item: the window did not open"));
    }

    ModalScript::Run([this] { route(ID_XML_IMPORT); },
                     {[this](QWidget* w) {
                         save(w, QStringLiteral("xml-import"));
                         if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                     }});
}

// ---------------------------------------------------------------------------------------------
// An album that another computer has open: its lock file is there when it is opened.

void ManualShots::lockedAlbum() {
    if (!m_album) return;
    // The path is read first, because closing the documents leaves m_album pointing at nothing
    // usable. The lock file is made only after that, so that it stands for another user and not
    // for this program's own open album.
    const QString path = m_album->GetPathName();
    DocManager::instance().CloseAllDocuments();
    m_album = nullptr;
    settle();
    QFile lock(CRuvo11Doc::LockFilePath(path));
    if (!lock.open(QIODevice::WriteOnly)) {
        problem(QStringLiteral("lock-error: no lock file"));
        return;
    }
    // An empty file is enough, as it only has to be there when the album is opened.
    lock.close();
    ModalScript::Run([path] { theApp.OpenDocumentFile(path); },
                     {[this](QWidget* w) {
                         save(w, QStringLiteral("lock-error"));
                         if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                     }});
    settle();
    // Removed again, so that the album is not left looking as if it were in use.
    QFile::remove(lock.fileName());
}

// ---------------------------------------------------------------------------------------------
// Buttons

QString ManualShots::buttonTable(const QList<QAction*>& actions) {
    QString md = QStringLiteral("| ボタン | 名前 |\n|:-:|---|\n");
    for (QAction* a : actions) {
        if (a->isSeparator() || a->icon().isNull()) continue;
        // The picture is named after the number stored in the action, so two buttons with the same
        // number share one file and the later one overwrites it.
        const QString name = QStringLiteral("button-%1").arg(a->data().toInt());
        saveImage(a->icon().pixmap(24, 24).toImage(), name);
        QString text = a->toolTip();
        // A bar inside the text would end the table cell, so "A|B" becomes "A/B". The replaced
        // text serves both as the picture's alternative text and as the name beside it.
        md += QStringLiteral("| ![%1](%2.png) | %1 |\n").arg(text.replace(u'|', u'/'), name);
    }
    return md;
}

QString ManualShots::ToolBarTable() { return buttonTable(theApp.m_pMainWnd->m_wndToolBar->actions()); }

QString ManualShots::PaletteTable() { return buttonTable(theApp.m_pMainWnd->m_paletteActions); }
