/*
 * Hosts the running slide show of an album, either in an MDI child window or in a frameless
 * full-screen window, and drives it from a 100 ms timer. StartShow creates the view, OnCreate
 * builds the music, the show and the frame image and registers the view with the album, and
 * DissolvePicture brings each picture into m_memory, which painting only copies out. EndShow
 * closes the window a step later through the event loop. finish releases everything once,
 * whichever of closing, destruction or the album's end comes first, and gives back the main
 * window's menus greyed during the show.
 */
#include "slideshowview.h"

#include "slideshowsetdlg.h"

#include "shell/album/albumcommands.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "output/slideshowmusic.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kTickMs = 100;

// Collects the settings in one object, taken at the moment OnCreate builds the show.
SlideShowSettings currentSettings()
{
    SlideShowSettings s;
    s.m_bSearchSubFolder = AppShell().m_bSearchSubFolder;
    s.m_bUseBGM = AppShell().m_bUseBGM;
    s.m_strBGMPath = AppShell().m_strBGMPath;
    s.m_nDisplayTime = quint16(AppShell().m_nDisplayTime);
    s.m_bRepeat = AppShell().m_bRepeat;
    s.m_bAutoPage = AppShell().m_bAutoPage;
    s.m_nScreenStyle = AppShell().m_nScreenStyle;
    return s;
}

bool isWindowMenu(const QAction* a)
{
    // Only the beginning is compared, so a mnemonic after the title does not matter. greyMenus
    // leaves this menu usable during the show.
    return a->text().startsWith(QStringLiteral("ｳｨﾝﾄﾞｳ"));
}

} // namespace

// While this is empty, OnCreate makes a CQtSlideShowMusic; an object made here passes into the
// ownership of the view.
std::function<CSlideShowMusic*()> CSlideShowView::s_makeMusic;

CSlideShowView::CSlideShowView(QWidget* parent) : View(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole area itself, so Qt need not erase it first, which could flicker
    // between the dissolve passes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setWindowTitle(QStringLiteral("ｽﾗｲﾄﾞｼｮｰ"));
    registerCommands();
}

CSlideShowView::~CSlideShowView()
{
    // For a view deleted without having been closed; after an earlier finish this does nothing.
    finish();
}

void CSlideShowView::Install()
{
    CAlbumCommands::s_slideShowStart = [](CRuvo11Doc& album) { StartShow(album); };
    CAlbumCommands::s_slideShowSetting = [](CRuvo11Doc&) { CSlideShowSetDlg::OnSlideShowSetting(AppShell().MainWindow()); };
}

void CSlideShowView::StartShow(CRuvo11Doc& album)
{
    if (album.m_bXmlFolder) return;
    // One show per album: a running one comes forward.
    if (auto* running = dynamic_cast<CSlideShowView*>(album.m_pSlideShowView)) {
        running->activateRecordWindow();
        return;
    }
    // Style 1 needs the template too: without one, it falls through to full screen, as does any
    // style other than 1.
    if (AppShell().m_nScreenStyle == 1 && AppShell().m_pSlideShowTemplate) {
        DocTemplate* tmpl = AppShell().m_pSlideShowTemplate;
        ChildFrameBase* frame = tmpl->CreateNewFrame(&album);
        if (!frame) return;
        tmpl->InitialUpdateFrame(frame, &album, true);
        return;
    }
    // Full screen: a window of its own, frameless and on top, over the primary screen.
    auto* view = new CSlideShowView;
    // OnInitialUpdate sets these two for a child window; here they are set by hand, and before
    // OnCreate, which gives up without m_pDoc.
    view->m_pDoc = &album;
    view->m_nStartStyle = 0;
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The view has no parent to delete it, so the close() in EndShow has to do so.
    view->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen* screen = QGuiApplication::primaryScreen()) view->setGeometry(screen->geometry());
    view->showFullScreen();
    // Called after the geometry is set, so that the first image is made for the screen's size; a
    // later resize replaces it.
    view->OnCreate();
    view->raise();
    view->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
}

void CSlideShowView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    if (m_bCreated) return;
    m_pDoc = dynamic_cast<CRuvo11Doc*>(GetDocument());
    m_nStartStyle = 1;
    OnCreate();
}

bool CSlideShowView::OnCreate()
{
    if (!m_pDoc || m_bCreated) return false;
    m_bCreated = true;
    // From here on StartShow finds this view through the album and brings it forward instead of
    // opening a second one.
    m_pDoc->m_pSlideShowView = this;
    m_music.reset(s_makeMusic ? s_makeMusic() : new CQtSlideShowMusic);
    CSlideShow::Host* host = this;
    // The show gets the music as a plain pointer, so m_music has to outlive m_show; finish resets
    // them in that order.
    m_show = std::make_unique<CSlideShow>(host, m_music.get(), currentSettings());
    // At least 1 x 1, because an image with a zero side is null and can be neither filled nor
    // painted on: 0 x 300 becomes 1 x 300.
    m_memory = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_memory.fill(Qt::black);
    m_show->SetClientSize(size());
    m_show->CollectPictures(m_pDoc, m_pDoc->m_nCurCategory, this);

    if (m_nStartStyle == 1) {
        // The album window that was active keeps its maximised state after the show.
        QMdiArea* area = DocTemplate::mdiArea();
        ChildFrameBase* own = GetParentFrame();
        QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
        // Read before the show's own frame is maximised, and only from another window. With no
        // other window the flag is false, and EndShow returns the frame to its normal size.
        m_bChildWasMaximized = active && active != own && active->isMaximized();
        if (active != own) m_pStartedFrom = active;
        if (own) own->showMaximized();
    }
    setFocus(Qt::OtherFocusReason);
    m_timer.start(kTickMs, this);
    greyMenus();
    return true;
}

void CSlideShowView::registerCommands()
{
    // The commands are registered in the constructor, before OnCreate builds m_show, and remain
    // after finish has dropped it, so the handlers that use the show test the pointer first.
    addCommand(ID_SLIDESHOW_END, [this] {
        if (m_show) m_show->OnSlideShowEnd();
    });
    addUpdate(ID_SLIDESHOW_END, [this](CmdUI& ui) { ui.Enable(m_show != nullptr); });
    addCommand(ID_SLIDESHOW_NEXT, [this] {
        if (m_show) m_show->OnSlideShowNext();
    });
    addUpdate(ID_SLIDESHOW_NEXT, [this](CmdUI& ui) { ui.Enable(m_show && m_show->CanGoNext()); });
    addCommand(ID_SLIDESHOW_PREV, [this] {
        if (m_show) m_show->OnSlideShowPrev();
    });
    addUpdate(ID_SLIDESHOW_PREV, [this](CmdUI& ui) { ui.Enable(m_show && m_show->CanGoPrev()); });
    addCommand(ID_SLIDESHOW_PAUSE, [this] {
        if (m_show) m_show->OnSlideShowPause();
    });
    addUpdate(ID_SLIDESHOW_PAUSE, [this](CmdUI& ui) {
        ui.Enable(m_show != nullptr);
        ui.SetCheck(m_show && m_show->IsPauseChecked() ? 1 : 0);
    });
    // Start, new and open album, save, list and thumbnail display and the settings wait for the show.
    for (int id : {ID_SLIDESHOW_START, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_VIEW_LIST, ID_VIEW_THUMBNAIL,
                   ID_SLIDESHOW_SETTING}) {
        addCommand(id, [] {});
        addUpdate(id, [](CmdUI& ui) { ui.Enable(false); });
    }
}

// ---------------------------------------------------------------------------------------------
// Showing

void CSlideShowView::DissolvePicture()
{
    if (!m_show || !m_show->IsLoaded()) return;
    const QSize client = size().expandedTo(QSize(1, 1));
    const QImage next = CSlideShow::ComposeFrame(client, m_show->Picture());
    // The image and the next frame must have the same size before the passes; after a change of
    // size the dissolve starts from black.
    if (m_memory.size() != client) {
        m_memory = QImage(client, QImage::Format_RGB32);
        m_memory.fill(Qt::black);
    }
    // A hidden view still runs the passes, so m_memory ends with the new picture and the next
    // paint shows it.
    const bool visible = isVisible();
    for (int id : CSlideShow::DissolveBitmaps(client)) {
        CSlideShow::DissolvePass(&m_memory, next, id);
        // Each pass is painted at once: no event is handled between the passes.
        if (visible) repaint();
    }
}

void CSlideShowView::EndShow()
{
    if (m_bEnding) return;
    // Set first: while the close is pending, neither keys nor the delayed part of a resize reach
    // the show.
    m_bEnding = true;
    m_timer.stop();
    // The window goes once the tick that ended the show has returned.
    if (m_nStartStyle != 1) {
        hide();
        // close() leads to finish, which deletes m_show; called directly, it would destroy the
        // show while one of its own functions may still be running.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    if (!m_bChildWasMaximized) frame->showNormal();
    // Guarded pointers, since either window can be deleted before the event loop gets to the call
    // below.
    QPointer<ChildFrameBase> f(frame);
    // The window the show was started from comes back to the front, not whichever the area takes
    // next (also when the show ends before its window has shown).
    QPointer<QMdiSubWindow> from = m_pStartedFrom;
    QTimer::singleShot(0, frame, [f, from] {
        if (f) f->DestroyFrame();
        if (QMdiArea* area = DocTemplate::mdiArea(); area && from) area->setActiveSubWindow(from);
    });
}

void CSlideShowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // What the picture leaves free is black.
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m_memory);
}

void CSlideShowView::keyPressEvent(QKeyEvent* event)
{
    // The four keys go to the show only while it runs; other keys, and these four once it is
    // ending, go to the base class.
    if (m_show && !m_bEnding) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_Left:
        case Qt::Key_Right:
            m_show->OnKeyDown(event->key());
            event->accept();
            return;
        default: break;
        }
    }
    View::keyPressEvent(event);
}

void CSlideShowView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    m_memory = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_memory.fill(Qt::black);
    // A resize can come before OnCreate has built the show; OnCreate then passes the size itself.
    if (m_show) m_show->SetClientSize(size());
    // Shown again at the new size once the resize has been handled.
    QTimer::singleShot(0, this, [this] {
        if (m_show && !m_bEnding) m_show->OnSize();
    });
}

void CSlideShowView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        View::timerEvent(event);
        return;
    }
    // Repeated on each tick, so that a menu added or enabled again since the last one is greyed as
    // well.
    greyMenus();
    if (m_show) m_show->OnTimer();
}

void CSlideShowView::closeEvent(QCloseEvent* event)
{
    // A closed widget is merely hidden unless it deletes itself, so the show is released here and
    // does not wait for the destructor.
    finish();
    View::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The end

void CSlideShowView::OnDocumentClosing()
{
    // The album goes: the show lets go of it first, and a full-screen window goes with it.
    const bool fullScreen = m_nStartStyle != 1 && !GetParentFrame();
    // Also clears m_pDoc, so the view holds no pointer to the album once it is gone.
    finish();
    if (fullScreen) {
        // The window disappears at once, while the deletion waits for the event loop.
        hide();
        deleteLater();
    }
}

void CSlideShowView::OnDestroy()
{
    finish();
}

void CSlideShowView::finish()
{
    // Several of the callers can run for the same view, so only the first gets through. m_bCreated
    // stays set, so a finished view cannot be started again.
    if (m_bFinished) return;
    m_bFinished = true;
    m_bEnding = true;
    m_timer.stop();
    // The music stops with the show; a picture being prepared is waited for.
    m_show.reset();
    m_music.reset();
    // Cleared only while the album still points to this view, so that another view's entry is left
    // alone.
    if (m_pDoc && m_pDoc->m_pSlideShowView == this) m_pDoc->m_pSlideShowView = nullptr;
    m_pDoc = nullptr;
    restoreMenus();
}

void CSlideShowView::activateRecordWindow()
{
    if (ChildFrameBase* frame = GetParentFrame()) {
        if (QMdiArea* area = DocTemplate::mdiArea()) area->setActiveSubWindow(frame);
        return;
    }
    raise();
    activateWindow();
}

void CSlideShowView::greyMenus()
{
    MainFrameBase* main = AppShell().MainWindow();
    if (!main) return;
    for (QAction* a : main->menuBar()->actions()) {
        // Menus that are already disabled are not recorded, so restoreMenus does not enable one
        // that was off before the show.
        if (!a->menu() || isWindowMenu(a) || !a->isEnabled()) continue;
        a->setEnabled(false);
        m_greyed.append(a);
    }
}

void CSlideShowView::restoreMenus()
{
    // Given back exactly: only what the show greyed, on whatever menu still shows it.
    for (const QPointer<QAction>& a : std::as_const(m_greyed))
        if (a) a->setEnabled(true);
    m_greyed.clear();
    if (MainFrameBase* main = AppShell().MainWindow()) main->menuBar()->update();
}
