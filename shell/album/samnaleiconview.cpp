/*
 * Shows the records of an album's folder as a grid of cards and turns mouse, key, command and drag
 * input on them into changes of the folder list. Input arrives through eventFilter, which watches
 * the scroll area and its viewport. Handlers fetch the list anew through GetFolderList(), which
 * gives null once the album no longer names it. The focus is held as entry id, path and index:
 * MoveFocus changes the three together, and OnUpdate puts them back on the first entry, so it has
 * to run after the list's contents or order change by other means than a drag within the pane.
 */
#include "shell/album/samnaleiconview.h"

#include "shell/album/categorylistview.h"
#include "shell/album/panekeys.h"
#include "shell/album/changenamedlg.h"
#include "shell/album/exportoriginal.h"
#include "shell/photoinfo/photoinfocommand.h"
#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"
#include "shell/album/thumbnailcache.h"

#include "framework/fontfaces.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/drophelpers.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Ids = CCategoryListView;

enum {
    IDS_NAME_FACE = 1030,
    IDS_ASK_DELETE_FILES = 2115,
};
// The value of m_dwFocusId while no entry has the focus: the list is empty, or a drag is over a
// place without a card.
constexpr quint32 kNoEntry = 0xFFFFFFFFu;
const QColor kBackground(192, 192, 192);

// The sixteen colours the cell pictures are drawn in.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kLightGrey = qRgb(192, 192, 192);
const QRgb kMidGrey = qRgb(128, 128, 128);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 128, 0);

// Writes straight into 32-bit scan lines without clipping, so both corners must lie inside img and
// x0 must not pass x1.
void fill(QImage& img, int x0, int y0, int x1, int y1, QRgb colour) {  // inclusive corners
    for (int y = y0; y <= y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

// The bottom and right edges are drawn last and so take the two corners they share with the top
// and left ones.
void frameRect(QImage& img, int x0, int y0, int x1, int y1, QRgb topLeft, QRgb bottomRight) {
    fill(img, x0, y0, x1, y0, topLeft);
    fill(img, x0, y0, x0, y1, topLeft);
    fill(img, x0, y1, x1, y1, bottomRight);
    fill(img, x1, y0, x1, y1, bottomRight);
}

// Paints one cell background in layers, each covering part of the one before, so the order of the
// calls matters. An id that is none of the focus, XML or mark ones comes out as the plain card
// without focus.
QImage drawCellPicture(int id) {
    using V = CSamnaleIconView;
    const bool focus = id == V::IDB_XML_FOCUS || id == V::IDB_MARK_FOCUS || id == V::IDB_PLAIN_FOCUS;
    const bool xml = id == V::IDB_XML_FOCUS || id == V::IDB_XML;
    const bool mark = id == V::IDB_MARK_FOCUS || id == V::IDB_MARK;
    QImage img(V::kCell, V::kCell, QImage::Format_RGB32);
    img.fill(kLightGrey);
    // The card: mid-grey and sunken for the focus, light grey and raised for the others.
    fill(img, 5, 16, 174, 174, focus ? kMidGrey : kLightGrey);
    if (focus) frameRect(img, 5, 16, 174, 174, kBlack, kWhite);
    else frameRect(img, 5, 16, 174, 174, kWhite, kMidGrey);
    if (!xml) {
        // The page-break tab above the card: red when a new page starts here, green otherwise.
        frameRect(img, 10, 6, 64, 15, kBlack, kBlack);
        fill(img, 11, 7, 63, 14, mark ? kRed : kGreen);
        // Paints over the tab's lower edge in the card's colour, so the tab stands open towards
        // the card. Its black sides at x 10 and 64 stay.
        fill(img, 11, 15, 63, 15, focus ? kMidGrey : kLightGrey);
        if (mark) frameRect(img, 2, 2, 177, 177, kGreen, kGreen);
    }
    // The black window of the thumbnail.
    fill(img, V::kThumbX, V::kThumbY, V::kThumbX + 159, V::kThumbY + 119, kBlack);
    frameRect(img, V::kThumbX - 1, V::kThumbY - 1, V::kThumbX + 160, V::kThumbY + 120, focus ? kBlack : kMidGrey,
              kWhite);
    return img;
}

// The pane's scroll area, which tells the client size it would have without scroll bars.
class CardArea : public QAbstractScrollArea {
public:
    using QAbstractScrollArea::QAbstractScrollArea;
    QSize fullViewportSize() const { return maximumViewportSize(); }
};

// list's order with entries (the set moving) standing together from position on, in their order,
// and every other entry in its own: one pass (position runs from 0 to count - entries).
FileInfoItemList::Items placedAt(const FileInfoItemList& list, const QList<CFileInfoItem2*>& entries,
                                 const QSet<const CFileInfoItem2*>& moving, int position) {
    FileInfoItemList::Items order;
    order.reserve(list.size());
    // Counts only the entries that stay, so position is a place among those. With the list A B C D
    // E, entries D, B and position 1, A is kept, D and B go in before C, and the result is A D B C
    // E. Position 3 is never met in the loop, which gives A C E D B.
    int kept = 0;
    for (CFileInfoItem2* e : list) {
        if (moving.contains(e)) continue;
        if (kept++ == position) order << entries;
        order << e;
    }
    if (order.size() < list.size()) order << entries;  // at the end, or wherever position was off
    return order;
}

} // namespace

CSamnaleIconView::CSamnaleIconView(QWidget* parent)
    : CPrintingPane(ThumbnailPane, parent), m_area(new CardArea(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    setFocusProxy(m_area);
    m_area->setFocusPolicy(Qt::StrongFocus);
    m_area->viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint event, so paintCells has to cover every
    // exposed pixel itself.
    m_area->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_area->viewport()->setAcceptDrops(true);
    // Two filters are needed: painting, mouse and drag events go to the viewport, while keys and
    // focus changes go to the scroll area.
    m_area->viewport()->installEventFilter(this);
    m_area->installEventFilter(this);

    addCommand(Ids::ID_REFRESH_LIST, [this] { OnRefreshList(); });
    addCommand(Ids::ID_ITEM_DELETE, [this] { OnItemDelete(); });
    addCommand(Ids::ID_ITEM_RENAME, [this] { OnItemRename(); });
    addCommand(Ids::ID_ITEM_OPEN, [this] { OnItemOpen(); });
    addUpdate(Ids::ID_ITEM_OPEN, [this](CmdUI& ui) { ui.Enable(canOpenRecords() && m_dwFocusId != kNoEntry); });
    for (const auto& [id, kind] : PaneFolderList::SortCommands()) addCommand(id, [this, kind] { SortBy(kind); });
    addCommand(ID_EXPORT_ORIGINAL, [this] { OnExportOriginal(); });
    addUpdate(ID_EXPORT_ORIGINAL, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.Enable(doc && !doc->m_bXmlFolder);
    });
    addUpdate(Ids::ID_PHOTO_INFO, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.SetText(CPhotoInfoCommand::Caption(doc && doc->m_bXmlFolder));
        ui.Enable(CPhotoInfoCommand::CanRun(FocusRecordPaths()));
    });
    addCommand(Ids::ID_PHOTO_INFO, [this] { OnPhotoInfo(); });
}

// Covers a pane that is destroyed without a close event. After closeEvent this does nothing, since
// Release has already forgotten the list.
CSamnaleIconView::~CSamnaleIconView() {
    m_folderList.Release(GetDocument());
}

void CSamnaleIconView::closeEvent(QCloseEvent* event) {
    m_folderList.Release(GetDocument());
    View::closeEvent(event);
}

CRuvo11Doc* CSamnaleIconView::GetDocument() const {
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

CRuvoFileInfoDoc* CSamnaleIconView::GetFolderList() const {
    return m_folderList.Get(GetDocument());
}

// One cache serves all panes. It is made at the first call and lives until the program ends.
ThumbnailCache& CSamnaleIconView::Thumbnails() {
    static ThumbnailCache cache;
    return cache;
}

// ---------------------------------------------------------------------------------------------
// Geometry

int CSamnaleIconView::Columns(int clientWidth) {
    // Only whole cards: a card cut at the right edge would need a horizontal scroll bar to be seen.
    return qMax(1, clientWidth / kCell);
}

CSamnaleIconView::CardLayout CSamnaleIconView::LayOut(int count, QSize full, int barWidth, int barHeight) {
    // As the scroll area decides: a bar wherever the cards pass the client area, and then perhaps
    // the other one too, since a vertical bar can narrow the pane to fewer columns (and so more
    // rows), and a pane narrowed below one card needs the horizontal bar.
    QSize client = full;
    bool vertical = false, horizontal = false;
    // Each pass adds a bar that was not there or ends the loop, so there are at most three. Take
    // five cards in an area two cells wide and two high: two columns need three rows, which adds
    // the vertical bar; the narrower area then holds one column, whose width fits, and the loop
    // ends with one column.
    for (;;) {
        const QSize total = ScrollSize(count, Columns(client.width()));
        const bool addH = barHeight > 0 && !horizontal && total.width() > client.width();
        const bool addV = barWidth > 0 && !vertical && total.height() > client.height();
        if (!addH && !addV) break;
        if (addH) {
            horizontal = true;
            client.rheight() -= barHeight;
        }
        if (addV) {
            vertical = true;
            client.rwidth() -= barWidth;
        }
    }
    // Bars larger than the pane would leave a negative size. Columns() still answers 1 for a width
    // of zero.
    client = client.expandedTo(QSize(0, 0));
    return {client, Columns(client.width())};
}

// Rows are rounded up, so a partly filled last row counts in full: five cards in three columns
// give (5 + 2) / 3 = 2 rows.
QSize CSamnaleIconView::ScrollSize(int count, int columns) {
    columns = qMax(1, columns);
    // No cards take no room (an empty folder in a narrow pane shows no bar).
    return QSize(count > 0 ? columns * kCell : 0, (qMax(0, count) + columns - 1) / columns * kCell);
}

// Cards run from left to right and then down. In three columns, index 7 stands in column 7 % 3 = 1
// and row 7 / 3 = 2, both counted from zero. The result is in logical coordinates, before
// scrolling.
QRect CSamnaleIconView::CellRect(int index, int columns) {
    columns = qMax(1, columns);
    return QRect(index % columns * kCell, index / columns * kCell, kCell, kCell);
}

// offset is measured from the cell's top left corner and both ends of each range count. The
// numbers follow the tab that drawCellPicture paints: its black left edge (x 10) and top edge (y
// 6) are outside. A change to the picture needs the same change here.
bool CSamnaleIconView::InPageTab(const QPoint& offset) {
    return offset.x() >= 11 && offset.x() <= 64 && offset.y() >= 7 && offset.y() <= 15;
}

// A point to the right of the last column means the start of the next row. In three columns, a
// drop in row 1 gives 4 over column 1 and 6 to the right of all three. The result can lie past the
// end of the list, so OnDrop limits it.
int CSamnaleIconView::DropPosition(const QPoint& logical, int columns) {
    const int column = logical.x() / kCell, row = qMax(0, logical.y()) / kCell;
    return column < columns ? qMax(0, column) + columns * row : columns * (row + 1);
}

int CSamnaleIconView::CellPictureId(bool xml, bool focus, bool pageBreak) {
    if (xml) return focus ? IDB_XML_FOCUS : IDB_XML;
    if (pageBreak) return focus ? IDB_MARK_FOCUS : IDB_MARK;
    return focus ? IDB_PLAIN_FOCUS : IDB_PLAIN;
}

// Each picture is drawn at its first use and then kept. The returned QImage shares its pixels with
// the kept one, so a call for each painted cell stays cheap.
QImage CSamnaleIconView::CellPicture(int id) {
    static QHash<int, QImage> pictures;
    auto it = pictures.find(id);
    if (it == pictures.end()) it = pictures.insert(id, drawCellPicture(id));
    return *it;
}

// The kind is read from the last four characters of the name, whatever their case; a null entry
// counts as not XML.
bool CSamnaleIconView::IsXmlEntry(const CFileInfoItem2* entry) {
    return entry && entry->m_strName.right(4).compare(QLatin1String(".dpd"), Qt::CaseInsensitive) == 0;
}

int CSamnaleIconView::columns() const { return Columns(m_area->viewport()->width()); }

QPoint CSamnaleIconView::scrollPosition() const {
    return QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
}

int CSamnaleIconView::HitTest(const QPoint& client) const {
    const QPoint logical = client + scrollPosition();
    // This has to come before the division, which rounds towards zero: a point just left of the
    // first card would otherwise count as column 0.
    if (logical.x() < 0 || logical.y() < 0) return -1;
    const int cols = columns();
    const int column = logical.x() / kCell;
    if (column >= cols) return -1;
    const qint64 index = column + qint64(cols) * (logical.y() / kCell);
    const CRuvoFileInfoDoc* list = GetFolderList();
    // The list can have changed since the last OnUpdate. Taking the smaller count makes an index
    // that is not -1 valid for m_itemList, and callers use it there without a check of their own.
    const int count = list ? qMin(m_nItemCount, int(list->m_itemList.size())) : 0;
    return index < count ? int(index) : -1;
}

void CSamnaleIconView::updateScrollSizes() {
    // The bars follow from the pane's whole size, not from the client area the bars shown before
    // left: a pane that holds its cards without a vertical bar never keeps one it no longer needs.
    QScrollBar* h = m_area->horizontalScrollBar();
    QScrollBar* v = m_area->verticalScrollBar();
    // A bar that is always shown is out of the full size already; an overlay bar takes no room.
    const bool overlay = m_area->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, v);
    // An extent of 0 tells LayOut not to add that bar: its room is already taken off, it floats
    // over the cards, or the policy hides it.
    auto room = [overlay](Qt::ScrollBarPolicy policy, int extent) {
        return policy == Qt::ScrollBarAsNeeded && !overlay ? extent : 0;
    };
    const CardLayout layout =
        LayOut(m_nItemCount, static_cast<const CardArea*>(m_area)->fullViewportSize(),
               room(m_area->verticalScrollBarPolicy(), v->sizeHint().width()),
               room(m_area->horizontalScrollBarPolicy(), h->sizeHint().height()));
    const QSize view = layout.client;
    const QSize total = ScrollSize(m_nItemCount, layout.columns);
    // A page is the visible part; a line a hundredth of the whole, at most a cell.
    h->setRange(0, qMax(0, total.width() - view.width()));
    h->setPageStep(qMax(1, view.width()));
    h->setSingleStep(qBound(1, total.width() / 100, int(kCell)));
    v->setRange(0, qMax(0, total.height() - view.height()));
    v->setPageStep(qMax(1, view.height()));
    v->setSingleStep(qBound(1, total.height() / 100, int(kCell)));
}

// ---------------------------------------------------------------------------------------------
// Filling and painting

void CSamnaleIconView::OnInitialUpdate() {
    // The list is opened first, so that anything the base class does for the first update finds it
    // in place.
    m_folderList.Open(GetDocument());
    View::OnInitialUpdate();
}

// Ignores its arguments and rebuilds the pane's state from the list: count, focus on the first
// entry, scroll ranges. The count has to be set before updateScrollSizes, which lays the cards out
// from it.
void CSamnaleIconView::OnUpdate(DocView*, long, QObject*) {
    WaitCursor wait;
    const CRuvoFileInfoDoc* list = GetFolderList();
    m_nItemCount = list ? int(list->m_itemList.size()) : 0;
    m_nFocusIndex = 0;
    if (m_nItemCount > 0) {
        m_dwFocusId = list->m_itemList.first()->m_nId;
        m_szFocusPath = list->GetItemPath(m_dwFocusId);
    } else {
        m_dwFocusId = kNoEntry;
        m_szFocusPath.clear();
    }
    updateScrollSizes();
    m_area->viewport()->update();
}

void CSamnaleIconView::paintCells(QPainter* painter, const QRegion& exposed) {
    painter->setClipRegion(exposed);
    // Fills the exposed area whether or not cards lie on it. This also blanks the pane once the
    // list is gone.
    for (const QRect& r : exposed) painter->fillRect(r, kBackground);
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!list) return;
    const QPoint scroll = scrollPosition();
    const QRect logical = exposed.boundingRect().translated(scroll);
    const QRegion logicalRegion = exposed.translated(scroll);
    const int cols = columns();
    const int count = int(list->m_itemList.size());
    painter->save();
    // From here on cells are drawn at their logical places, which is what CellRect gives. The clip
    // set above stays fixed to the viewport.
    painter->translate(-scroll);
    // Only the cells the exposed area meets.
    const int firstRow = qMax(0, logical.top() / kCell), lastRow = qMax(0, logical.bottom()) / kCell;
    // Without the limit of cols - 1, the strip to the right of the last whole card would count as
    // another column, and its index would be that of the next row's first card.
    const int firstColumn = qMax(0, logical.left() / kCell), lastColumn = qMin(cols - 1, qMax(0, logical.right()) / kCell);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const qint64 index = qint64(row) * cols + column;
            if (index >= count) break;
            // Cells updated far apart arrive as one region: those between them are not drawn.
            if (logicalRegion.intersects(CellRect(int(index), cols))) DrawCell(painter, int(index));
        }
    painter->restore();
}

void CSamnaleIconView::DrawCell(QPainter* painter, int index) {
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!list || index < 0 || index >= list->m_itemList.size()) return;
    const CFileInfoItem2* entry = list->m_itemList.at(index);
    // The focus is recognised by id and not by index, so no card is dark while m_dwFocusId is
    // kNoEntry, even though m_nFocusIndex keeps its value.
    const bool focus = entry->m_nId == m_dwFocusId;
    const QRect cell = CellRect(index, columns());
    painter->drawImage(cell.topLeft(), CellPicture(CellPictureId(IsXmlEntry(entry), focus, entry->m_bPageBreak != 0)));
    painter->drawImage(QRect(cell.left() + kThumbX, cell.top() + kThumbY, ThumbnailCache::kWidth,
                             ThumbnailCache::kHeight),
                       Thumbnails().Get(list->GetItemPath(entry->m_nId)));

    const QFont font = FontFaces::pointFont(100, Strings::get(IDS_NAME_FACE), m_area->viewport());
    const QFontMetrics metrics(font);
    const int h = metrics.height() + metrics.leading();
    const int bottom = cell.top() + kCell - 1, right = cell.left() + kCell - 1;
    // One text line high, ending 12 pixels above the cell's last row and set in by 10 at each
    // side. A name too long for it is cut at the right, so its beginning stays readable.
    const QRect band(QPoint(cell.left() + 10, bottom - 12 - h), QPoint(right - 10, bottom - 12));
    painter->setFont(font);
    painter->setPen(focus ? Qt::white : Qt::black);
    painter->drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entry->m_strName);
}

void CSamnaleIconView::redrawCell(int index) {
    if (index < 0) return;
    m_area->viewport()->update(CellRect(index, columns()).translated(-scrollPosition()));
}

// ---------------------------------------------------------------------------------------------
// Focus, mouse and keys

void CSamnaleIconView::MoveFocus(int index) {
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!list || index < 0 || index >= list->m_itemList.size()) return;
    const int old = m_nFocusIndex;
    m_dwFocusId = list->m_itemList.at(index)->m_nId;
    m_szFocusPath = list->GetItemPath(m_dwFocusId);
    // update() only queues the painting, so both cells are drawn later against the new id: the old
    // one becomes plain and the new one dark. With the same index twice, as after a page-break
    // toggle, the card is simply repainted.
    redrawCell(old);
    m_nFocusIndex = index;
    redrawCell(index);
}

// Moves the focus to the pressed card, toggles its page break when the press is on the tab, and
// arms a drag. The drag itself starts in eventFilter, once the mouse has moved far enough from
// m_ptPress.
void CSamnaleIconView::onLeftPress(const QPoint& client) {
    CRuvoFileInfoDoc* list = GetFolderList();
    const int index = HitTest(client);
    if (!list || index < 0) return;
    CFileInfoItem2* entry = list->m_itemList.at(index);
    const QPoint offset = client + scrollPosition() - CellRect(index, columns()).topLeft();
    bool toggled = false;
    // Only a record that shows a tab has a page-break mark to toggle (XML records print no pages).
    const CommandWindow commandWindow(this);
    // RefuseChange() is asked last, so it is called only for a press that would really change the
    // mark.
    if (InPageTab(offset) && !IsXmlEntry(entry) && !(GetDocument() && GetDocument()->RefuseChange())) {
        entry->m_bPageBreak = entry->m_bPageBreak ? 0 : 1;
        PaneFolderList::SaveChange(list);
        toggled = true;
    }
    if (entry->m_nId != m_dwFocusId || toggled) MoveFocus(index);
    // Read after MoveFocus, so it is the position of the pressed card. OnDrop uses it as the
    // starting place of a move within the list.
    m_nDragFrom = m_nFocusIndex;
    m_bDragArmed = true;
    m_ptPress = client;
}

void CSamnaleIconView::onDoubleClick(const QPoint& client) {
    CRuvoFileInfoDoc* list = GetFolderList();
    CRuvo11Doc* doc = GetDocument();
    const int index = HitTest(client);
    if (!list || !doc || index < 0 || !canOpenRecords()) return;
    // What is opened below is taken from m_dwFocusId, so the focus has to be on the clicked card
    // first.
    if (list->m_itemList.at(index)->m_nId != m_dwFocusId) MoveFocus(index);
    list->m_dwOpenItemId = m_dwFocusId;
    doc->m_szItemPath = list->GetItemPath(m_dwFocusId);
    OpenPhoto(doc->m_szItemPath);
}

void CSamnaleIconView::onRightPress(const QPoint& client) {
    const CRuvoFileInfoDoc* list = GetFolderList();
    const int index = HitTest(client);
    if (!list || index < 0) return;
    if (list->m_itemList.at(index)->m_nId != m_dwFocusId) MoveFocus(index);
    QMenu* menu = CreateContextMenu();
    QAction* chosen = menu->exec(m_area->viewport()->mapToGlobal(client));
    // The id is read before the menu is deleted, because the chosen action belongs to the menu. 0
    // means that the menu was closed without a choice.
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (id) OnCmdMsg(id);
}

// The actions are connected to nothing: each carries its command id as data, which onRightPress
// reads back and sends through OnCmdMsg. The caller deletes the menu, which would otherwise live
// as long as the pane, its parent.
QMenu* CSamnaleIconView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(QStringLiteral("開く"));
    open->setData(int(Ids::ID_ITEM_OPEN));
    open->setEnabled(canOpenRecords());
    menu->addAction(QStringLiteral("削除"))->setData(int(Ids::ID_ITEM_DELETE));
    menu->addAction(QStringLiteral("名前の変更"))->setData(int(Ids::ID_ITEM_RENAME));
    menu->addSeparator();
    const CRuvo11Doc* doc = GetDocument();
    QAction* info = menu->addAction(CPhotoInfoCommand::Caption(doc && doc->m_bXmlFolder));
    info->setData(int(Ids::ID_PHOTO_INFO));
    info->setEnabled(CPhotoInfoCommand::CanRun(FocusRecordPaths()));
    return menu;
}

void CSamnaleIconView::OnKey(int key) {
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!list || list->m_itemList.isEmpty()) return;
    const int count = int(list->m_itemList.size());
    int step = 0;
    switch (key) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -columns(); break;
    case Qt::Key_Down: step = columns(); break;
    default: return;
    }
    // The focus entry's position (where the focus was put, unless the list has changed since);
    // the last one when no entry is the focus.
    int at = count - 1;
    if (m_nFocusIndex >= 0 && m_nFocusIndex < count && list->m_itemList.at(m_nFocusIndex)->m_nId == m_dwFocusId) {
        at = m_nFocusIndex;
    } else {
        for (int i = 0; i < count; ++i)
            if (list->m_itemList.at(i)->m_nId == m_dwFocusId) {
                at = i;
                break;
            }
    }
    // A step past either end stops at the first or last entry. With ten entries in four columns,
    // Down from 7 aims at 11 and lands on 9, and Up from 2 aims at -2 and lands on 0.
    const int next = qBound(0, at + step, count - 1);
    if (list->m_itemList.at(next)->m_nId != m_dwFocusId) MoveFocus(next);
    // The keys keep the focus cell in sight.
    const QRect cell = CellRect(next, columns());
    QScrollBar* v = m_area->verticalScrollBar();
    if (cell.top() < v->value()) v->setValue(cell.top());
    else if (cell.bottom() > v->value() + m_area->viewport()->height() - 1)
        v->setValue(cell.bottom() + 1 - m_area->viewport()->height());
}

bool CSamnaleIconView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area->viewport()) {
        // Drag events are taken first and go to this object's own OnDrag handlers. Anything else
        // comes back false and goes on to the switch.
        if (DispatchDragEvent(this, m_area, event)) return true;
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_area->viewport());
            paintCells(&painter, static_cast<QPaintEvent*>(event)->region());
            return true;
        }
        case QEvent::Resize:
            updateScrollSizes();
            // Not consumed, so the resize still gets its ordinary handling.
            return false;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            m_area->setFocus(Qt::MouseFocusReason);
            if (e->button() == Qt::LeftButton) onLeftPress(e->position().toPoint());
            else if (e->button() == Qt::RightButton) onRightPress(e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_bDragArmed && e->buttons().testFlag(Qt::LeftButton) &&
                (e->position().toPoint() - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
                // Disarmed before the call, because OnBeginDrag returns only when the drag is over
                // and a later move must not start a second one from the same press.
                m_bDragArmed = false;
                OnBeginDrag();
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_bDragArmed = false;
            return true;
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) onDoubleClick(e->position().toPoint());
            return true;
        }
        case QEvent::ContextMenu:
            return true;  // the right button's press shows the menu
        default:
            return false;
        }
    }
    if (watched == m_area) {
        if (ClaimPaneKeys(event, {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left, Qt::Key_Right,
                                  Qt::Key_Up, Qt::Key_Down}))
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            switch (key) {
            case Qt::Key_Delete:
                if (m_dwFocusId != kNoEntry) OnCmdMsg(Ids::ID_ITEM_DELETE);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_dwFocusId != kNoEntry) OnItemOpen();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                OnKey(key);
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut && m_bOwnDrag) {
            EndOwnDrag();
        }
    }
    return View::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Entry commands

bool CSamnaleIconView::canOpenRecords() const {
    // The kind of folder decides which document template has to exist: without it there is nothing
    // to make a record window with, and opening is disabled in the menus and ignored for Enter and
    // double clicks.
    const CRuvo11Doc* doc = GetDocument();
    if (!doc) return false;
    return doc->m_bXmlFolder ? AppShell().m_pXmlTemplate != nullptr : AppShell().m_pBitmapTemplate != nullptr;
}

bool CSamnaleIconView::OpenPhoto(const QString& path) {
    return OpenRecordWindow(GetDocument(), path);
}

void CSamnaleIconView::OnItemOpen() {
    CRuvoFileInfoDoc* list = GetFolderList();
    CRuvo11Doc* doc = GetDocument();
    // Tested here as well as in the command's update handler, because the Enter key calls this
    // method directly, past the command's enabled state.
    if (!list || !doc || m_dwFocusId == kNoEntry || !canOpenRecords()) return;
    list->m_dwOpenItemId = m_dwFocusId;
    doc->m_szItemPath = list->GetItemPath(m_dwFocusId);
    OpenPhoto(doc->m_szItemPath);
}

void CSamnaleIconView::OnExportOriginal() {
    const CRuvo11Doc* doc = GetDocument();
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!doc || doc->m_bXmlFolder || !list || m_dwFocusId == kNoEntry) return;
    ExportOriginalOfRecord(this, list->GetItemPath(m_dwFocusId));
}

QStringList CSamnaleIconView::FocusRecordPaths() const {
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list || m_dwFocusId == kNoEntry) return {};
    return {list->GetItemPath(m_dwFocusId)};
}

void CSamnaleIconView::OnPhotoInfo() {
    CPhotoInfoCommand::Run(this, FocusRecordPaths());
}

void CSamnaleIconView::SortBy(quint16 kind) {
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list) return;
    list->SortItems(kind);
    PaneFolderList::SaveChange(list);
    // The order is new, so the old index no longer fits. The focus goes to the first entry and not
    // with the entry that had it.
    OnUpdate(this, 0, nullptr);
}

bool CSamnaleIconView::OnRefreshList() {
    // When no entry was removed, OnUpdate is skipped and the focus stays where the user left it.
    if (!PaneFolderList::RemoveMissingEntries(GetFolderList())) return false;
    OnUpdate(this, 0, nullptr);
    return true;
}

void CSamnaleIconView::OnItemDelete() {
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list || m_dwFocusId == kNoEntry) return;
    if (Prompt::instance().message(this, Strings::get(IDS_ASK_DELETE_FILES), AppCaption(), Prompt::Question,
                                   Prompt::YesNo) != Prompt::IdYes)
        return;
    PaneFolderList::DeleteRecords(list, {m_dwFocusId}, this);
    // Runs whether or not the record could be deleted; one that stayed is still in the list and is
    // shown again.
    OnUpdate(this, 0, nullptr);
}

void CSamnaleIconView::OnItemRename() {
    CRuvoFileInfoDoc* list = GetFolderList();
    const CRuvo11Doc* doc = GetDocument();
    if (!list || !doc || m_dwFocusId == kNoEntry) return;
    // Copied because the focus can change while the dialog is open; the rename must still apply to
    // the entry it was opened for.
    const quint32 id = m_dwFocusId;
    list->m_dwOpenItemId = id;
    QString folder, name;
    SplitPath(list->GetItemPath(id), &folder, &name);
    CChangeNameDlg dlg(this);
    dlg.m_strFolder = folder;
    dlg.m_strName = name;
    dlg.m_bXmlFolder = doc->m_bXmlFolder;
    QPointer<CSamnaleIconView> self(this);
    // The comparison heeds case, so changing only the case of a name still counts as a rename.
    if (dlg.exec() != QDialog::Accepted || !self || dlg.m_strName == name) return;
    // The dialog ran its own event loop, in which the album may have stopped naming this list, so
    // the pointer from before is not used again.
    list = GetFolderList();
    if (!list) return;
    PaneFolderList::RenameRecord(list, id, dlg.m_strName, this);
    OnUpdate(this, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void CSamnaleIconView::OnBeginDrag() {
    const CRuvo11Doc* doc = GetDocument();
    if (!doc || m_dwFocusId == kNoEntry || m_szFocusPath.isEmpty()) return;
    QByteArray payload;
    if (!BuildFileDragPayload(doc->m_bXmlFolder, {m_szFocusPath}, &payload)) return;
    const QPixmap picture = QPixmap::fromImage(Thumbnails().Get(m_szFocusPath).scaled(80, 60));
    QPointer<CSamnaleIconView> self(this);
    // Set before the drag runs, because this pane's own OnDragEnter, OnDragOver and OnDrop are
    // called from inside RunPaneDrag and read it to tell a reorder from an import.
    m_bOwnDrag = true;
    const int effect = RunPaneDrag(m_area->viewport(), payload, picture);
    if (effect == DROPEFFECT_MOVE) AppShell().RefreshListViews();
    // The pane may have been destroyed while the drag was running, and then no member may be
    // touched.
    if (self) m_bOwnDrag = false;
}

// Does not stop the drag itself. It clears the tree's highlight and makes this pane treat what
// follows as a drag from elsewhere.
void CSamnaleIconView::EndOwnDrag() {
    AppShell().ClearTreeDropHighlight();
    m_bOwnDrag = false;
}

int CSamnaleIconView::dropEffectAt(const PaneDrop& drop) const {
    const CRuvo11Doc* doc = GetDocument();
    return PaneDropEffect(DropPane::Thumbnails, drop, m_nDropPayload, m_bDropFromXml, doc && doc->m_bXmlFolder,
                          m_bOwnDrag);
}

int CSamnaleIconView::OnDragEnter(const PaneDrop& drop) {
    const CRuvo11Doc* doc = GetDocument();
    // An album that cannot be written takes nothing in, nor is its order changed.
    if (doc && doc->IsReadOnlyAlbum()) return m_bDropAccepted = false, DROPEFFECT_NONE;
    // On refusal the three payload fields keep the values of an earlier drag. That does no harm,
    // since dropEffectAt, which reads them, is called only after acceptance.
    m_bDropAccepted = AcceptRecordDrop(drop, doc && doc->m_bXmlFolder, &m_nDropPayload, &m_bDropFromXml, &m_bDropCopy);
    return m_bDropAccepted ? dropEffectAt(drop) : DROPEFFECT_NONE;
}

int CSamnaleIconView::OnDragOver(const PaneDrop& drop) {
    if (!m_bDropAccepted) return DROPEFFECT_NONE;
    // The dark cell follows the cursor.
    const int index = HitTest(drop.pos);
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (index >= 0 && list && list->m_itemList.at(index)->m_nId != m_dwFocusId) {
        MoveFocus(index);
    } else if (index < 0 && m_dwFocusId != kNoEntry) {
        // Only the id is cleared. m_nFocusIndex still has to name the card that was dark, so that
        // the next line can redraw it as plain.
        m_dwFocusId = kNoEntry;
        redrawCell(m_nFocusIndex);
    }
    return dropEffectAt(drop);
}

void CSamnaleIconView::OnDragLeave() {
    // The focus stays where the drag left it, so it can be on another card than before the drag,
    // or on none.
    m_bDropAccepted = false;
}

// Handles two cases: a drag that began in this pane reorders the list, any other imports the files
// and then places their entries. Every path returns false, which makes DispatchDragEvent report
// IgnoreAction to the source.
bool CSamnaleIconView::OnDrop(const PaneDrop& drop, int effect) {
    m_bDropAccepted = false;
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list) return false;
    m_nDropTo = DropPosition(drop.pos + scrollPosition(), columns());

    if (m_bOwnDrag) {
        // The dragged entry moves to another place in the same list.
        const int count = int(list->m_itemList.size());
        // The starting place dates from the mouse press, and the list may have become shorter
        // since.
        if (count == 0 || m_nDragFrom < 0 || m_nDragFrom >= count) return false;
        // DropPosition knows nothing of the list's length. With five entries in three columns, a
        // drop to the right of row 1 gives 6, which becomes 4, the last place.
        m_nDropTo = qMin(m_nDropTo, count - 1);
        list->MoveItem(m_nDragFrom, m_nDropTo);
        PaneFolderList::SaveChange(list);
        // Set directly and not through OnUpdate, which would put the focus on the first entry. The
        // whole viewport is redrawn because the cards between the two places have shifted as well.
        m_dwFocusId = list->m_itemList.at(m_nDropTo)->m_nId;
        m_szFocusPath = list->GetItemPath(m_dwFocusId);
        m_nFocusIndex = m_nDropTo;
        m_area->viewport()->update();
        return false;
    }

    int type = PayloadNone;
    const QStringList files = DroppedRecordFiles(drop.data, &type);
    if (!files.isEmpty()) {
        // The ids present before the import. An entry found afterwards whose id is not among them
        // came from this drop.
        QSet<quint32> before;
        before.reserve(list->m_itemList.size());
        for (const CFileInfoItem2* e : list->m_itemList) before.insert(e->m_nId);
        // Files from the desktop are never treated as a move, whatever the effect says: only the
        // panes' own payload may have its sources deleted.
        MovedSources policy =
            MovedSourcePolicy(files, effect == DROPEFFECT_MOVE && type == PayloadFiles, drop.sameProcess);
        QHash<QString, QString> recordOf;
        // Notes which record each source file became. The callback holds a reference to the local
        // recordOf, so policy must not be used outside this block.
        policy.made = [&recordOf](const QString& source, const QString& record) { recordOf.insert(source, record); };
        const CommandWindow commandWindow(this);
        ImportImageFiles(files, list, policy);
        // The entries this import added or replaced, found by path, go to the drop position in the
        // order dropped (a file dropped twice once), as far on as lets them all stand there.
        QList<CFileInfoItem2*> placed;
        QSet<const CFileInfoItem2*> moving;
        for (const QString& file : files) {
            const auto record = recordOf.constFind(file);
            CFileInfoItem2* e = record == recordOf.cend() ? nullptr : list->FindItemByPath(*record);
            // Leaves out a file without a record, an entry that was there before under the same
            // id, and a second mention of the same file.
            if (e && !before.contains(e->m_nId) && !moving.contains(e)) {
                moving.insert(e);
                placed << e;
            }
        }
        if (!placed.isEmpty()) {
            // The upper limit leaves room for the whole group. With five entries after the import
            // and two of them placed, a drop at 4 becomes 3, and the two take places 3 and 4.
            const int at = qBound(0, m_nDropTo, int(list->m_itemList.size() - placed.size()));
            list->m_itemList.reorder(placedAt(list->m_itemList, placed, moving, at));
            list->SetModifiedFlag();
            list->OnSaveDocument(list->GetPathName());
        }
    }
    // Needed even when no file was taken: the drag-over may have cleared the focus, and this puts
    // it back on an entry if there is one.
    OnUpdate(this, 0, nullptr);
    AppShell().RefreshListViews();
    // Nothing is reported to the source: a moved source learns of the move through the refresh.
    return false;
}
