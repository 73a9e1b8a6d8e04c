/*
 * Frames one record's window: a slot column on the left that reads the record, and a picture pane
 * on the right that takes its photo from that column. OnCreateClient builds both inside a splitter
 * with provisional widths, and the first showEvent sets the final ones. The title and saving go
 * through the slot column, while the menu follows the active pane. The accessors return null as
 * long as there is no splitter, and most callers test for that.
 */
#include "xmlframe.h"

#include "imageselectview.h"
#include "imageview.h"
#include "xmlitemids.h"

#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"
#include "shell/common/splitteclient.h"

#include <QFileInfo>
#include <QShortcut>
#include <QTimer>

CXMLFrame::CXMLFrame(QWidget* parent)
    : ChildFrameBase(parent)
{
    // The caption is the record's name, never the album's.
    setAddsDocTitle(false);
    addCommand(ID_TOGGLE_PANE, [this] { OnTogglePane(); });
    auto* toggle = new QShortcut(QKeySequence(Qt::Key_Tab), this);
    // Tab switches panes only while the focus is inside this frame, so other open record windows
    // do not react to it.
    toggle->setContext(Qt::WidgetWithChildrenShortcut);
    connect(toggle, &QShortcut::activated, this, [this] { RouteCommand(ID_TOGGLE_PANE); });
    // Whatever pane is active, these close the window (which saves first).
    for (int id : {int(ID_FILE_CLOSE), int(ID_XML_CLOSE)}) addCommand(id, [this] { close(); });
}

CXMLFrame::~CXMLFrame() = default;

bool CXMLFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_wndSplitter = new CSplitteClient(this);
    // Hidden until both panes exist, so that no half-built window is seen.
    m_wndSplitter->hide();
    setWidget(m_wndSplitter);
    const int client = contentsRect().width();
    const int w = SlotColumnWidthFor(client);
    // The slot column is made first: it reads the record, and the picture pane reads the photo
    // from it in its own initial update.
    auto* slotColumn = new CImageSelectView;
    auto* picture = new CImageView;
    // The || keeps the order: the slot column is created first, and the picture is not tried if
    // that fails. On failure both views are deleted here, whichever of them failed.
    if (!m_wndSplitter->CreateView(0, 0, slotColumn, w, doc) ||
        !m_wndSplitter->CreateView(0, 1, picture, client - w, doc)) {
        delete slotColumn;
        delete picture;
        return false;
    }
    m_wndSplitter->setSizes({w, client - w});
    // When the window is resized, the picture takes the change and the slot column keeps its
    // width.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    SetActiveView(slotColumn);
    m_wndSplitter->show();
    return true;
}

CImageSelectView* CXMLFrame::GetSelectView() const
{
    return m_wndSplitter ? qobject_cast<CImageSelectView*>(m_wndSplitter->GetPane(0, 0)) : nullptr;
}

// Returned as a plain View because the caller should not count on a CImageView; GetMenuResourceId
// also allows for a CDrawingView.
View* CXMLFrame::GetRightPane() const
{
    return m_wndSplitter ? m_wndSplitter->GetPane(0, 1) : nullptr;
}

void CXMLFrame::OnTogglePane()
{
    if (!m_wndSplitter) return;
    int row = 0, column = 0;
    // With no active pane there is nothing to switch from, and the focus stays put.
    if (!m_wndSplitter->GetActivePane(&row, &column)) return;
    m_wndSplitter->SetActivePane(row, column == 0 ? 1 : 0);
}

// No active pane, or no splitter yet, counts as not drawing and gives the item menu.
int CXMLFrame::GetMenuResourceId() const
{
    View* active = m_wndSplitter ? m_wndSplitter->GetActivePane() : nullptr;
    return qobject_cast<CDrawingView*>(active) ? IDR_XMLDRAWINGTYPE : IDR_XMLITEMTYPE;
}

void CXMLFrame::SyncMenu()
{
    MainFrameBase* main = AppShell().MainWindow();
    // The menu belongs to the main window and is shared by its child windows, so only the active
    // one may change it, and not while it is being destroyed.
    if (!main || main->MDIGetActive() != this || isBeingDestroyed()) return;
    AppShell().ShowMenu(GetMenuResourceId());
}

void CXMLFrame::OnActiveViewChanged()
{
    SyncMenu();
}

void CXMLFrame::OnUpdateFrameTitle()
{
    CImageSelectView* slotColumn = GetSelectView();
    const QString title = slotColumn ? QFileInfo(slotColumn->m_strPath).fileName() : QString();
    // Only the file name is shown: "A/B.JPG" gives "B.JPG". With an empty path the earlier title
    // stays.
    if (!title.isEmpty()) setWindowTitle(title);
}

void CXMLFrame::saveDrawingSlot()
{
    if (CImageSelectView* slotColumn = GetSelectView()) slotColumn->OnFileSave();
}

void CXMLFrame::closeDrawingSlot()
{
    close();
}

// The two widths and the handle together fill the splitter: with a width of 1000, a column of 250
// and a handle of 5, the picture gets 745. qMax keeps a very narrow window from giving a negative
// width.
void CXMLFrame::splitQuarter()
{
    const int client = m_wndSplitter->width();
    const int w = SlotColumnWidthFor(client);
    m_wndSplitter->setSizes({w, qMax(0, client - w - m_wndSplitter->handleWidth())});
}

void CXMLFrame::showEvent(QShowEvent* event)
{
    ChildFrameBase::showEvent(event);
    // The frame gets its size from the area once shown: the quarter is taken of that size.
    if (!m_bSplitDone && m_wndSplitter) {
        // Done once per window, so that showing it again keeps a divider the user has moved.
        m_bSplitDone = true;
        // The delay of 0 lets the pending layout finish first, so splitQuarter sees the real
        // width. With this as context, the call is dropped if the frame is destroyed before.
        QTimer::singleShot(0, this, [this] { splitQuarter(); });
    }
}
