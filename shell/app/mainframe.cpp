#include "shell/app/mainframe.h"
#include "shell/app/apphooks.h"

#include "shell/options/optionpropertysheet.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include "framework/barlayout.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/keyboardlocks.h"
#include "framework/document.h"
#include "framework/profile.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/fileops.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

enum {
    IDS_DELETE_ALBUM_TITLE = 9210,
    IDS_DELETE_BACKED_UP = 9211,
    IDS_DELETE_NOT_BACKED_UP = 9212,
    IDS_DELETE_DONE = 9213,
    IDS_DELETE_REFUSED_OPEN = 9214,
    IDS_DELETE_REFUSED_LOCKED = 9215,
    IDS_DELETE_REFUSED_NAME = 9216,
    IDS_NO_RECENT_FILE = 9217,
    IDS_INDICATOR_KANA = 9220,
    IDS_INDICATOR_CAPS = 9221,
    IDS_INDICATOR_NUM = 9222,
    IDS_INDICATOR_SCRL = 9223,
};

// The main tool bar, left to right; 0 marks a separator.
const int kToolBarButtons[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_PRINT_ALBUM, ID_PRINT_ALBUM_ALL, ID_PRINT_CARD, ID_PRINT_SNAP, ID_PRINT_INDEX, ID_PRINT_COMPLETION, 0,
    ID_VIEW_THUMBNAIL, ID_VIEW_LIST, 0,
    ID_SORT_NAME, ID_SORT_SIZE, ID_SORT_DATE, ID_SORT_TYPE, 0,
    ID_SLIDESHOW_START, ID_SLIDESHOW_END, ID_SLIDESHOW_PAUSE, ID_SLIDESHOW_PREV, ID_SLIDESHOW_NEXT, 0,
    ID_APP_ABOUT,
};

// The drawing palette, two buttons per row.
const int kPaletteButtons[24] = {
    ID_TOOL_SELECT, ID_TOOL_ZOOM, ID_TOOL_LINE, ID_TOOL_TEXT, ID_TOOL_RECT, ID_TOOL_FILLRECT,
    ID_TOOL_ELLIPSE, ID_TOOL_FILLELLIPSE, ID_TOOL_ARC, ID_TOOL_PIE, ID_PART_CALL, ID_PARTIAL_ZOOM,
    ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT, ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V,
    ID_SHAPE_ALIGN_LEFT, ID_SHAPE_ALIGN_TOP, ID_SHAPE_GROUP, ID_SHAPE_UNGROUP,
    ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD, ID_VIEW_ALBUM_CARD, ID_CARD_MODE,
};

const QString kBarSection = QStringLiteral("General");

// The album's folder name: the file name without its extension (cut at the last dot).
QString albumFolderName(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : MainFrameBase(parent) {
    setObjectName(QStringLiteral("MainFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    setWindowTitle(Strings::get(IDS_MAIN_TITLE));
    // The program's icon, also for the album windows inside (which show Qt's own otherwise).
    const QIcon icon(QStringLiteral(":/icons/ruvo11.png"));
    setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);
}

CMainFrame::~CMainFrame() {
    if (StatusProgressHost::instance() == this) StatusProgressHost::install(nullptr);
}

QProgressBar* CMainFrame::beginProgress() {
    if (!m_wndStatusBar || m_wndStatusBar->isHidden()) return nullptr;
    m_wndStatusBar->clearMessage();
    auto* bar = new QProgressBar(m_wndStatusBar);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    const int h = m_wndStatusBar->height();
    bar->setGeometry(30, 2, qMin(200, qMax(0, m_wndStatusBar->width() / 2 - 30)), qMax(4, h - 4));
    bar->show();
    m_wndStatusBar->repaint();
    return bar;
}

void CMainFrame::endProgress(QProgressBar* bar) {
    delete bar;
}

bool CMainFrame::Create() {
    if (!createToolBar() || !createStatusBar() || !createPaletteBar()) return false;
    registerCommands();
    // The status bar's progress, help from every window and the menus of every window's template.
    InstallAppHooks(AppHookTime::FrameMade, theApp, this);
    ShowMenu(IDR_MAINFRAME);
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        int id = IDR_MAINFRAME;
        if (auto* f = qobject_cast<ChildFrameBase*>(w); f && f->GetMenuResourceId()) id = f->GetMenuResourceId();
        ShowMenu(MenuBuilderOf(id) ? id : IDR_MAINFRAME);
        OnUpdateFrameTitle();
    });
    LoadBarState();
    return true;
}

QAction* CMainFrame::commandAction(int id) {
    QAction* a = action(id, CommandCaption(id));
    if (a->icon().isNull()) {
        const QIcon icon = CommandIcon(id);
        if (!icon.isNull()) a->setIcon(icon);
        const QString tip = CommandToolTip(id);
        a->setToolTip(tip);
        a->setStatusTip(tip);
    }
    return a;
}

bool CMainFrame::createToolBar() {
    m_wndToolBar = new QToolBar(QStringLiteral("General"), this);
    m_wndToolBar->setObjectName(QStringLiteral("General"));
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : kToolBarButtons) {
        if (id == 0) m_wndToolBar->addSeparator();
        else m_wndToolBar->addAction(commandAction(id));
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    return true;
}

bool CMainFrame::createStatusBar() {
    m_wndStatusBar = statusBar();
    m_wndStatusBar->setObjectName(QStringLiteral("StatusBar"));
    // The indicator panes keep their width; they name a lock while it is on, where the platform
    // tells the lock keys' state (X11), and stay blank elsewhere, as they do while a lock is off.
    const int ids[4] = {IDS_INDICATOR_KANA, IDS_INDICATOR_CAPS, IDS_INDICATOR_NUM, IDS_INDICATOR_SCRL};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QStringLiteral("indicator%1").arg(i));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(Strings::get(ids[i])) + 12);
        pane->setProperty("indicatorText", Strings::get(ids[i]));
        m_wndStatusBar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
    return true;
}

bool CMainFrame::createPaletteBar() {
    m_wndPaletteBar = new QToolBar(QStringLiteral("Palette"), this);
    m_wndPaletteBar->setObjectName(QStringLiteral("Palette"));
    m_wndPaletteBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndPaletteBar->setMovable(true);
    auto* grid = new QWidget(m_wndPaletteBar);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < 24; ++i) {
        QAction* a = commandAction(kPaletteButtons[i]);
        auto* button = new QToolButton(grid);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setObjectName(QStringLiteral("palette%1").arg(kPaletteButtons[i]));
        layout->addWidget(button, i / 2, i % 2);
        m_paletteActions.append(a);
        addAction(a);  // keeps shortcuts alive while the bar is hidden
    }
    m_wndPaletteBar->addWidget(grid);
    addToolBar(Qt::LeftToolBarArea, m_wndPaletteBar);
    m_wndPaletteBar->hide();
    return true;
}

void CMainFrame::registerCommands() {
    addCommand(ID_VIEW_TOOLBAR, [this] { ShowControlBar(m_wndToolBar, m_wndToolBar->isHidden()); });
    addUpdate(ID_VIEW_TOOLBAR, [this](CmdUI& ui) { ui.SetCheck(!m_wndToolBar->isHidden()); });
    addCommand(ID_VIEW_STATUS_BAR, [this] { ShowControlBar(m_wndStatusBar, m_wndStatusBar->isHidden()); });
    addUpdate(ID_VIEW_STATUS_BAR, [this](CmdUI& ui) { ui.SetCheck(!m_wndStatusBar->isHidden()); });
    addCommand(ID_VIEW_PALETTEBAR, [this] { ShowControlBar(m_wndPaletteBar, m_wndPaletteBar->isHidden()); });
    addUpdate(ID_VIEW_PALETTEBAR, [this](CmdUI& ui) { ui.SetCheck(!m_wndPaletteBar->isHidden()); });
    addCommand(ID_FILE_DELETE_ALBUM, [this] { OnFileDeleteAlbum(); });
    addCommand(ID_OPTIONS, [this] { COptionPropertySheet::RunGeneral(this); });
    addCommand(ID_APP_EXIT, [this] { close(); });
    addCommand(ID_WINDOW_CASCADE, [this] { CascadeWindows(); });
    addCommand(ID_WINDOW_TILE_HORZ, [this] { mdiArea()->tileSubWindows(); });
    addCommand(ID_WINDOW_ARRANGE, [this] {
        // Minimised windows line up at the bottom of the area.
        for (QMdiSubWindow* w : mdiArea()->subWindowList())
            if (w->isMinimized()) w->showMinimized();
    });
    addCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](int id) { openRecentFile(id - ID_FILE_MRU_FILE1); });

    // F1 asks for help wherever the focus is in this window.
    QAction* help = action(ID_HELP);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
}

void CMainFrame::ShowControlBar(QWidget* bar, bool show) {
    if (bar) bar->setVisible(show);
}

// ---------------------------------------------------------------------------------------------
// Bar layout

void CMainFrame::SaveBarState() {
    QWidget* bars[3] = {m_wndToolBar, m_wndStatusBar, m_wndPaletteBar};
    const int ids[3] = {AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, ID_VIEW_PALETTEBAR};
    for (int i = 0; i < 3; ++i) {
        const QString section = kBarSection + QStringLiteral("-Bar%1").arg(i);
        Profile::writeInt(section, QStringLiteral("BarID"), ids[i]);
        Profile::writeInt(section, QStringLiteral("Visible"), bars[i] && !bars[i]->isHidden() ? 1 : 0);
    }
    const QString summary = kBarSection + QStringLiteral("-Summary");
    Profile::writeInt(summary, QStringLiteral("Bars"), 3);
    Profile::writeString(summary, QStringLiteral("Layout"), BarLayout::seal(saveState()));
}

void CMainFrame::LoadBarState() {
    const QString summary = kBarSection + QStringLiteral("-Summary");
    const int count = Profile::getInt(summary, QStringLiteral("Bars"), 0);
    if (count <= 0) return;  // first start: the defaults stand
    // A layout that is not whole and ours is dropped: the bars keep their default places.
    if (const auto layout = BarLayout::open(Profile::getString(summary, QStringLiteral("Layout")))) restoreState(*layout);
    for (int i = 0; i < qMin(count, 5); ++i) {
        const QString section = kBarSection + QStringLiteral("-Bar%1").arg(i);
        const int id = Profile::getInt(section, QStringLiteral("BarID"), 0);
        const int visible = Profile::getInt(section, QStringLiteral("Visible"), -1);
        if (visible < 0) continue;
        QWidget* bar = id == AFX_IDW_TOOLBAR ? static_cast<QWidget*>(m_wndToolBar)
                       : id == AFX_IDW_STATUS_BAR ? static_cast<QWidget*>(m_wndStatusBar)
                       : id == ID_VIEW_PALETTEBAR ? static_cast<QWidget*>(m_wndPaletteBar)
                                                  : nullptr;
        if (bar) bar->setVisible(visible != 0);
    }
    // The palette keeps its saved place but shows only while a drawing window is active, and none
    // is when the bars are restored (it was saved visible when the program closed with one open).
    if (m_wndPaletteBar) m_wndPaletteBar->hide();
}

// ---------------------------------------------------------------------------------------------
// Closing and drops

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveBarState();
    // Every album saves itself; one that cannot be saved keeps the program open (it has said why).
    DocManager& docs = DocManager::instance();
    if (!docs.SaveAllModified()) {
        event->ignore();
        return;
    }
    docs.CloseAllDocuments();
    MainFrameBase::closeEvent(event);
    // The program ends with its main window, whatever other top-level windows (a full-screen
    // slide show, a modeless sheet) are still up.
    if (event->isAccepted() && this == theApp.m_pMainWnd) QCoreApplication::quit();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // Files dropped outside the album panes are refused.
    Prompt::Beep();
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void CMainFrame::updateIndicators() {
    const std::optional<KeyboardLocks::State> locks = KeyboardLocks::query();
    if (!locks) return;
    const bool on[4] = {locks->kana, locks->caps, locks->num, locks->scroll};
    for (int i = 0; i < 4; ++i) {
        if (!m_indicators[i]) continue;
        const QString text = on[i] ? m_indicators[i]->property("indicatorText").toString() : QString();
        if (m_indicators[i]->text() != text) m_indicators[i]->setText(text);
    }
}

void CMainFrame::OnIdleUpdate() {
    MainFrameBase::OnIdleUpdate();
    updateIndicators();
    if (m_wndPaletteBar && m_wndPaletteBar->isVisible()) UpdateActions(m_paletteActions);
    OnUpdateFrameTitle();
}

void CMainFrame::OnUpdateFrameTitle() {
    QString title = Strings::get(IDS_MAIN_TITLE);
    if (ChildFrameBase* f = MDIGetActive())
        if (Document* doc = f->GetActiveDocument(); doc && !doc->GetTitle().isEmpty()) {
            // A maximised window's name is shown in brackets, once: the area adds "- [name]" to a
            // title that does not carry it yet.
            if (f->isMaximized()) title += QStringLiteral(" - [%1]").arg(f->windowTitle());
            else title += QStringLiteral(" - ") + doc->GetTitle();
        }
    if (windowTitle() != title) setWindowTitle(title);
}

// ---------------------------------------------------------------------------------------------
// Menus

void CMainFrame::RegisterMenu(int resourceId, MenuBuilder builder) { RegisterMenuBuilder(resourceId, std::move(builder)); }

void CMainFrame::ShowMenu(int resourceId) {
    if (resourceId == m_shownMenu) return;
    const MenuBuilder builder = MenuBuilderOf(resourceId);
    if (!builder) return;
    QMenuBar* bar = menuBar();
    const QList<QMenu*> old = bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    bar->clear();
    // A menu command may be what changed the window (閉じる, ｱﾌﾟﾘｹｰｼｮﾝの終了): its menu is still inside its
    // own mouse handling, so the old menus go once that has returned.
    for (QMenu* m : old) m->deleteLater();
    builder(this, bar);
    m_shownMenu = resourceId;
}

QMenu* CMainFrame::addPopup(QMenuBar* bar, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    watchMenu(menu);
    if (caption.startsWith(QStringLiteral("ｳｨﾝﾄﾞｳ")))
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateWindowList(menu); });
    return menu;
}

void CMainFrame::updateWindowList(QMenu* menu) {
    static const char* const kWindowEntry = "windowEntry";
    for (QAction* a : menu->actions())
        if (a->property(kWindowEntry).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = mdiArea()->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* active = MDIGetActive();
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        auto* f = qobject_cast<ChildFrameBase*>(w);
        if (!w->isVisible() && !w->isMinimized()) continue;
        if (f && f->isBeingDestroyed()) continue;
        if (number == 0) menu->addSeparator()->setProperty(kWindowEntry, true);
        ++number;
        QString title = w->windowTitle();
        title.replace(u'&', QStringLiteral("&&"));
        auto* a = menu->addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title);
        a->setProperty(kWindowEntry, true);
        // Only the active window carries a mark, as desktop window lists show it.
        a->setCheckable(w == active);
        a->setChecked(w == active);
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdiArea()->setActiveSubWindow(target);
            target->raise();
        });
    }
}

void CMainFrame::CascadeWindows() {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdiArea()->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) windows.append(w);
    if (windows.isEmpty()) return;
    const QSize area = mdiArea()->viewport()->size();
    const QSize size(qMax(area.width() * 3 / 4, 320), qMax(area.height() * 3 / 4, 240));
    // One step is a title bar, so that every title stays readable.
    const int step = qMax(16, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4);
    const int rows = qMax(1, (area.height() - size.height()) / step + 1);
    QMdiSubWindow* active = mdiArea()->activeSubWindow();
    // The window in front goes last, onto the top of the pile.
    if (active && windows.contains(active)) {
        windows.removeOne(active);
        windows.append(active);
    }
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized()) w->showNormal();
        const int offset = step * (i % rows);
        w->setGeometry(QRect(QPoint(offset, offset), size));
        w->raise();
    }
    if (active) mdiArea()->setActiveSubWindow(active);
}

QAction* CMainFrame::addItem(QMenu* menu, int id, const QString& caption) {
    QAction* a = commandAction(id);
    if (!caption.isEmpty()) action(id, caption);
    menu->addAction(a);
    return a;
}

void CMainFrame::addRecentFiles(QMenu* menu) {
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) menu->addAction(commandAction(id));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateRecentFiles(menu); });
}

void CMainFrame::updateRecentFiles(QMenu*) {
    const QStringList files = DocManager::instance().recentFiles().files();
    for (int i = 0; i < 4; ++i) {
        QAction* a = action(ID_FILE_MRU_FILE1 + i);
        if (i < files.size()) {
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]));
            a->setVisible(true);
            a->setEnabled(true);
        } else if (i == 0) {
            a->setText(Strings::get(IDS_NO_RECENT_FILE));
            a->setVisible(true);
            a->setEnabled(false);
        } else {
            a->setVisible(false);
        }
    }
}

void CMainFrame::openRecentFile(int index) {
    RecentFileList& recent = DocManager::instance().recentFiles();
    const QStringList files = recent.files();
    if (index < 0 || index >= files.size()) return;
    if (!theApp.OpenDocumentFile(files[index])) {
        // The open has said why; an album that cannot be opened leaves the list.
        recent.remove(index);
        recent.save();
    }
}

// ---------------------------------------------------------------------------------------------
// Album deletion

void CMainFrame::OnFileDeleteAlbum() {
    const QString path = theApp.ChooseAlbumFile(this, Strings::get(IDS_DELETE_ALBUM_TITLE));
    if (!path.isEmpty()) DeleteAlbum(path);
}

void CMainFrame::DeleteAlbum(const QString& path) {
    Prompt& prompt = Prompt::instance();
    const QString caption = AppCaption();
    auto refuse = [&](int id) { prompt.message(nullptr, FormatText(Strings::get(id), {path}), caption, Prompt::Warning, Prompt::Ok); };

    // The photo folder is "Photo/<name>": a name that is empty, "." or ".." would name the folder
    // of every album, or the one above it.
    const QString name = albumFolderName(path);
    if (name.isEmpty() || name == u"." || name == u"..") return refuse(IDS_DELETE_REFUSED_NAME);
    // An album in use keeps its files: open here, or locked by a program that has it open.
    if (DocManager::instance().FindOpenDocument(path)) return refuse(IDS_DELETE_REFUSED_OPEN);
    const QString lock = CRuvo11Doc::LockFilePath(path);
    if (!lock.isEmpty() && (QFileInfo::exists(lock) || QFileInfo(lock).isSymLink())) return refuse(IDS_DELETE_REFUSED_LOCKED);

    if (prompt.message(nullptr, Strings::get(IDS_DELETE_ALBUM_QUESTION), caption, Prompt::Question, Prompt::YesNo) !=
        Prompt::IdYes)
        return;

    const int slot = CRuvo11App::FindBackupSlot(path);
    const QString date = slot ? Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("LastDate%1").arg(slot))
                              : QString();
    const QString question = !date.isEmpty() ? FormatText(Strings::get(IDS_DELETE_BACKED_UP), {path, date})
                                             : FormatText(Strings::get(IDS_DELETE_NOT_BACKED_UP), {path});
    if (prompt.message(nullptr, question, caption, Prompt::Question, Prompt::YesNo) != Prompt::IdYes) return;

    const QString folder = QFileInfo(path).absolutePath();
    const QString photo = folder + QStringLiteral("/Photo");
    const QString albumFolder = photo + u'/' + name;
    // A link in the album's place goes itself, never what it points to.
    if (!FileOps::RemoveTree(albumFolder)) return;  // the album stays as far as it could be kept; nothing more is deleted
    FileOps::RemoveEmptyFolder(photo);  // only when no other album's photos are there
    FileOps::RemoveFile(path);

    theApp.RemoveBackupInfo(path);
    // A deleted album is no recent album.
    RecentFileList& recent = DocManager::instance().recentFiles();
    if (recent.removePath(path)) recent.save();
    prompt.message(nullptr, FormatText(Strings::get(IDS_DELETE_DONE), {path}), caption, Prompt::Information, Prompt::Ok);
}
