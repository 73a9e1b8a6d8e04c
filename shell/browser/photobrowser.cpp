/*
 * Shows a folder's pictures as a scrolling grid of thumbnails from which selected files can be
 * dragged out. CPhotoBrowserArea turns viewport events into calls on the browser, which holds the
 * thumbnails and the press and band state; the entries and their selected flags stay with the
 * worker and are read under its lock. Painting and updating both end in requestVisible, which asks
 * for missing cells; the worker answers with thumbnailsReady, and takeThumbnails stores the images
 * and repaints their cells. Cells, hits and the band are worked out in grid coordinates, the
 * client point plus the scroll offset.
 */
#include "shell/browser/photobrowser.h"

#include "shell/common/commands.h"
#include "shell/controls/dirfiledialog.h"

#include "framework/childframebase.h"
#include "framework/cp932.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/album/drophelpers.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

enum { IDS_BROWSE_DEFAULT_PATH = 1979, IDS_PICTURE_COUNT = 2301 };

// Division rounding toward minus infinity, so that points above or left of the grid never fall
// into its first row or column.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// The scrolling surface of the grid: its viewport's events go to the browser.
class CPhotoBrowserArea : public QAbstractScrollArea {
public:
    explicit CPhotoBrowserArea(CPhotoBrowser* browser) : QAbstractScrollArea(browser), m_browser(browser) {
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(false);
        // With this attribute Qt does not clear the viewport before a paint, so paintGrid has to
        // fill the whole region itself.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setAcceptDrops(true);
        viewport()->setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_browser->paintGrid(event); }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        m_browser->updateScrollSizes();
    }
    void scrollContentsBy(int, int) override {
        // The grid can slide under a mouse that stands still, so the band is recomputed from the
        // last client point against the new offset.
        if (m_browser->m_bBanding) m_browser->moveBand(m_browser->m_ptLastMove, m_browser->m_bandModifiers);
        viewport()->update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_browser->OnLButtonDown(event->position().toPoint(), event->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_browser->OnMouseMove(event->position().toPoint(), event->modifiers(), event->buttons() & Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_browser->OnLButtonUp(event->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent* event) override { m_browser->contextMenu(event->globalPos()); }
    // Files dropped here are refused audibly; the browser's own drag is not taken at all.
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Accepting the drag is what lets the drop event arrive, and with it the beep. For a drag
        // made by startDrag, source() is the viewport.
        if (event->mimeData()->hasUrls() && event->source() != viewport()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->source() != viewport()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        Prompt::Beep();
        event->ignore();
    }

private:
    CPhotoBrowser* m_browser;
};

CPhotoBrowser::CPhotoBrowser(QWidget* parent) : View(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = new CPhotoBrowserArea(this);
    layout->addWidget(m_area);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // A step is a third of a cell: 126 / 3 = 42 pixels down, 166 / 3 = 55 across. With the 50 ms
    // timer below, a band scrolls by about 840 pixels a second.
    m_area->verticalScrollBar()->setSingleStep(kPitchY / 3);
    m_area->horizontalScrollBar()->setSingleStep(kPitchX / 3);
    m_band = new QRubberBand(QRubberBand::Rectangle, m_area->viewport());
    m_bandScroll = new QTimer(this);
    m_bandScroll->setInterval(50);
    connect(m_bandScroll, &QTimer::timeout, this, [this] { AutoScrollBand(); });

    m_worker = new CBrowserWorker(this);
    // Queued, so that takeThumbnails runs from this widget's own event loop and not inside the
    // worker's emit.
    connect(m_worker, &CBrowserWorker::thumbnailsReady, this, [this] { takeThumbnails(); }, Qt::QueuedConnection);

    addCommand(ID_BROWSER_FOLDER, [this] { OnSelectFolder(); });
}

// Deleted by hand because Qt's cleanup of child objects would run only after this class's own
// members are gone.
CPhotoBrowser::~CPhotoBrowser() {
    // The worker's threads finish the cells in hand and end; only then does its cache go.
    delete m_worker;
    m_worker = nullptr;
}

QWidget* CPhotoBrowser::Viewport() const { return m_area->viewport(); }

// ---------------------------------------------------------------------------------------------
// Folder

bool CPhotoBrowser::ShowBrowser(Document* album, DocTemplate* tmpl) {
    if (!album) return false;
    // One browser per album (not counting one whose folder choice failed or whose window closes).
    for (DocView* dv : album->views())
        if (auto* browser = dynamic_cast<CPhotoBrowser*>(dv); browser && browser->m_bFolderChosen)
            if (ChildFrameBase* frame = browser->GetParentFrame(); frame && !frame->isHidden()) {
                // A minimized frame is restored before it is activated. Hidden frames fail the
                // test above, so they do not stop a new browser from being made.
                if (frame->isMinimized()) frame->showNormal();
                if (QMdiArea* area = DocTemplate::mdiArea()) area->setActiveSubWindow(frame);
                return true;
            }
    ChildFrameBase* frame = tmpl ? tmpl->CreateNewFrame(album) : nullptr;
    if (!frame) return false;
    tmpl->InitialUpdateFrame(frame, album, true);
    return true;
}

// OnSelectFolder returns nothing, so the flag tells whether a folder was picked. Clearing it first
// also makes the first choice count as a new visit, even if it is the program folder set here.
bool CPhotoBrowser::OnCreate() {
    m_szFolder = ProgramFolder::path() + u'/';
    m_bFolderChosen = false;
    OnSelectFolder();
    if (!m_bFolderChosen) return false;
    UpdateTitle();
    return true;
}

QString CPhotoBrowser::LoadBrowseFolder() {
    return RegistryStore::instance().string(QString(), Strings::get(IDS_BROWSE_DEFAULT_PATH)).value_or(QString());
}

void CPhotoBrowser::SaveBrowseFolder(const QString& folder) {
    // A folder whose name the setting cannot hold is not stored as a different name.
    if (Cp932::canEncode(folder))
        RegistryStore::instance().setString(QString(), Strings::get(IDS_BROWSE_DEFAULT_PATH), folder);
}

void CPhotoBrowser::OnSelectFolder() {
    CDirFileDialog dlg(false, QString(), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE,
                       QString(), window());
    const QString start = LoadBrowseFolder();
    if (!start.isEmpty()) dlg.SetInitialFolder(start);
    dlg.m_purpose = DialogPurpose::Pictures;
    // Cancel leaves the folder, entries and title as they were. During OnCreate the flag then
    // stays false and creation fails.
    if (dlg.DoModal() != CDirFileDialog::IDOK) return;
    const QString folder = dlg.GetFolderPath();
    // Folders differ by letter case on this file system: another case is another folder.
    const bool changed = !m_bFolderChosen || withSlash(folder) != m_szFolder;
    // This must follow the comparison above, which needs the old folder. The stored path ends in a
    // slash once ScanFolder has run, so withSlash lets a second choice of "D:/a" match "D:/a/".
    m_szFolder = folder;
    SaveBrowseFolder(folder);
    m_bFolderChosen = true;
    // The same folder is listed again too, so added or removed files show up. The title and scroll
    // sizes come afterwards because both read the new entry count.
    ScanFolder(changed);
    UpdateTitle();
    OnUpdate(nullptr, 0, nullptr);
}

void CPhotoBrowser::ScanFolder(bool newVisit) {
    m_szFolder = withSlash(m_szFolder);
    QList<CPhotoFileInfo> entries;
    for (const QString& name : FileUtil::listFolder(m_szFolder, QStringLiteral("*"), FileUtil::Files)) {
        const qint16 type = CRuvo11Doc::GetImageFileType(name, false);
        // Tested before the cast below, since quint16 would turn -1 into 65535.
        if (type < 0) continue;
        CPhotoFileInfo e;
        e.m_nType = quint16(type);
        e.m_strName = name;
        e.m_strPath = m_szFolder + name;
        entries.append(e);
    }
    if (m_bBanding) endBand();
    m_bandItems.clear();
    m_bDragPending = m_bDeselectOnRelease = false;
    // Thumbnails, requests and band items are keyed by entry index, and an index now means another
    // picture. If m_lastRequest were kept, a new folder missing the same cells, say 0 to 11, would
    // look already requested and stay black.
    m_thumbs.clear();
    m_lastRequest.clear();
    m_worker->SetEntries(std::move(entries), newVisit);
}

void CPhotoBrowser::UpdateTitle() {
    const QString title = m_szFolder + QStringLiteral("  ") + FormatText(Strings::get(IDS_PICTURE_COUNT), {EntryCount()});
    setWindowTitle(title);
    if (ChildFrameBase* frame = GetParentFrame()) frame->setWindowTitle(title);
}

void CPhotoBrowser::OnUpdate(DocView*, long, QObject*) {
    // New ranges can clamp the scroll position, so they are set before requestVisible reads it.
    updateScrollSizes();
    Viewport()->update();
    // The worker starts on the cells now, not only once the window has painted.
    requestVisible();
}

// ---------------------------------------------------------------------------------------------
// Geometry

int CPhotoBrowser::Columns(int clientWidth) { return std::max(1, (clientWidth + 55) / kPitchX); }

int CPhotoBrowser::Columns() const { return Columns(Viewport()->width()); }

int CPhotoBrowser::EntryCount() const {
    QMutexLocker lock(&m_worker->Lock());
    return int(m_worker->Entries().size());
}

QPoint CPhotoBrowser::scrollOffset() const {
    return QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
}

int CPhotoBrowser::HitTest(QPoint client) const {
    const QPoint p = client + scrollOffset();
    // Integer division truncates toward zero, so -5 / 166 would otherwise hit column 0.
    if (p.x() < 0 || p.y() < 0) return -1;
    const int cols = Columns();
    const int column = p.x() / kPitchX;
    if (column >= cols) return -1;
    // With 3 columns, grid point (170, 130) is in column 1, row 1, which gives entry 1 + 3 * 1 =
    // 4. The one-pixel gap after a cell counts as part of it.
    const int k = column + cols * (p.y() / kPitchY);
    return k < EntryCount() ? k : -1;
}

QRect CPhotoBrowser::CellRect(int index) const {
    const int cols = Columns();
    // With 3 columns and the grid scrolled down by 100, entry 4 starts at (166, 126) - (0, 100) =
    // (166, 26).
    return QRect(QPoint((index % cols) * kPitchX, (index / cols) * kPitchY) - scrollOffset(),
                 QSize(kCellWidth, kCellHeight));
}

void CPhotoBrowser::updateScrollSizes() {
    const QSize view = Viewport()->size();
    // A column counts once 111 of its 166 pixels fit. A width of 443 gives (443 + 55) / 166 = 3
    // columns, and the horizontal range below covers the remaining 498 - 443 = 55 pixels.
    const int cols = Columns(view.width());
    const int n = EntryCount();
    // Rounds up so that a partly filled last row can be reached: 10 entries in 3 columns make 12 /
    // 3 = 4 rows.
    const int rows = (n + cols - 1) / cols;
    QScrollBar* h = m_area->horizontalScrollBar();
    QScrollBar* v = m_area->verticalScrollBar();
    // As wide as the columns in use: an empty or short folder needs no horizontal scrolling.
    h->setRange(0, std::max(0, std::min(cols, n) * kPitchX - view.width()));
    h->setPageStep(std::max(1, view.width()));
    v->setRange(0, std::max(0, rows * kPitchY - view.height()));
    v->setPageStep(std::max(1, view.height()));
}

void CPhotoBrowser::updateCell(int index) { Viewport()->update(CellRect(index)); }

// ---------------------------------------------------------------------------------------------
// Painting

void CPhotoBrowser::paintCell(QPainter& p, int index, bool selected, QPoint at) const {
    // The cell's black comes from the background, which paintGrid fills first.
    const auto thumb = m_thumbs.constFind(index);
    // A 160 x 120 image at (3, 3) ends at column 162 and row 122, just short of the frame's right
    // and bottom strips, which start at 163 and 123. A cell whose image has not arrived gets its
    // frame alone.
    if (thumb != m_thumbs.constEnd()) p.drawImage(at + QPoint(3, 3), *thumb);
    // A 3-pixel outline centred on the cell's edge, of which the cell keeps the inner two pixels.
    const QColor frame = selected ? QColor(0, 255, 0) : QColor(Qt::white);
    p.fillRect(at.x(), at.y(), kCellWidth, 2, frame);
    p.fillRect(at.x(), at.y() + kCellHeight - 2, kCellWidth, 2, frame);
    p.fillRect(at.x(), at.y(), 2, kCellHeight, frame);
    p.fillRect(at.x() + kCellWidth - 2, at.y(), 2, kCellHeight, frame);
}

void CPhotoBrowser::paintGrid(QPaintEvent* event) {
    // Only the region asked for: cells updated far apart are not joined into one large repaint.
    const QRegion region = event->region();
    QPainter p(Viewport());
    p.setClipRegion(region);
    for (const QRect& r : region) p.fillRect(r, Qt::black);
    const QPoint off = scrollOffset();
    const QRect area = event->rect().translated(off);
    const int cols = Columns();
    const int c0 = std::max(0, area.left() / kPitchX);
    const int c1 = std::min(cols - 1, area.right() / kPitchX);
    const int r0 = std::max(0, area.top() / kPitchY);
    // Not limited to the last row, as the test against entries.size() below drops cells past the
    // end.
    const int r1 = area.bottom() / kPitchY;
    QList<QPair<int, bool>> cells;
    {
        // Indexes and flags are copied out under the lock and drawn after it is released, so the
        // worker is not held up by painting.
        QMutexLocker lock(&m_worker->Lock());
        const QList<CPhotoFileInfo>& entries = m_worker->Entries();
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const int i = r * cols + c;
                if (i < entries.size() && region.intersects(QRect(QPoint(c * kPitchX, r * kPitchY) - off,
                                                                  QSize(kCellWidth, kCellHeight))))
                    cells.append({i, entries[i].m_bSelected});
            }
    }
    for (const auto& [i, selected] : std::as_const(cells))
        paintCell(p, i, selected, QPoint((i % cols) * kPitchX, (i / cols) * kPitchY) - off);
    p.end();
    // Scrolling merely schedules a repaint, so this call is what asks for the cells it uncovers.
    requestVisible();
}

void CPhotoBrowser::requestVisible() {
    const QRect visible(scrollOffset(), Viewport()->size());
    const int cols = Columns();
    const int n = EntryCount();
    const int first = std::max(0, visible.top() / kPitchY) * cols;
    // Ends with the last cell of the row at the bottom edge. With 3 columns, offset 300 and height
    // 400, rows 300 / 126 = 2 to 699 / 126 = 5 give entries 6 to 17. An empty folder gives -1 and
    // the loop does not run.
    const int last = std::min(n - 1, (visible.bottom() / kPitchY + 1) * cols - 1);
    QList<int> missing;
    const int c0 = std::max(0, visible.left() / kPitchX);
    const int c1 = std::min(cols - 1, visible.right() / kPitchX);
    for (int i = first; i <= last; ++i) {
        const int c = i % cols;
        if (c >= c0 && c <= c1 && !m_thumbs.contains(i)) missing.append(i);
    }
    // Thumbnails of cells more than two screens away go; their cache files bring them back.
    const int keep = 2 * std::max(1, last - first + 1);
    // For 12 visible cells keep is 24, so pruning starts above 72 images and leaves at most 24 +
    // 12 + 24 = 60. That margin stops it from running again on each paint.
    if (m_thumbs.size() > 3 * keep) {
        for (auto it = m_thumbs.begin(); it != m_thumbs.end();)
            it = (it.key() < first - keep || it.key() > last + keep) ? m_thumbs.erase(it) : std::next(it);
    }
    // Compared element by element: QList's own compare hands memcmp a null pointer when one of
    // two empty lists has never held anything.
    if (!std::ranges::equal(missing, m_lastRequest)) {
        // Repaints that miss the same cells send nothing. When the last missing cell has arrived,
        // the empty list is sent once.
        m_lastRequest = missing;
        m_worker->Request(missing);
    }
}

void CPhotoBrowser::takeThumbnails() {
    const QHash<int, QImage> arrived = m_worker->TakeThumbnails();
    for (auto it = arrived.begin(); it != arrived.end(); ++it) {
        m_thumbs.insert(it.key(), it.value());
        updateCell(it.key());
    }
}

void CPhotoBrowser::DropThumbnails() {
    m_thumbs.clear();
    // Without this the repaint would find the same cells missing as before and not ask for them
    // again.
    m_lastRequest.clear();
    Viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Selection

QList<int> CPhotoBrowser::SelectedEntries() const {
    QList<int> out;
    QMutexLocker lock(&m_worker->Lock());
    const QList<CPhotoFileInfo>& entries = m_worker->Entries();
    // The ascending order matters: OnLButtonDown relies on it to find the selected neighbours of a
    // pressed entry.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].m_bSelected) out.append(i);
    return out;
}

// Indexes out of range and entries already in the wanted state are skipped, so moveBand can pass
// its whole span on each mouse move and repaint just the cells that changed.
void CPhotoBrowser::setSelected(const QList<int>& indexes, bool selected) {
    QList<int> changed;
    {
        QMutexLocker lock(&m_worker->Lock());
        QList<CPhotoFileInfo>& entries = m_worker->Entries();
        for (int i : indexes)
            if (i >= 0 && i < entries.size() && entries[i].m_bSelected != selected) {
                entries[i].m_bSelected = selected;
                changed.append(i);
            }
    }
    for (int i : changed) updateCell(i);
}

// With keep = -1 nothing is removed from the list, so the whole selection is cleared. Otherwise
// keep ends up selected even if it was not before.
void CPhotoBrowser::deselectAllBut(int keep) {
    QList<int> others = SelectedEntries();
    others.removeAll(keep);
    setSelected(others, false);
    if (keep >= 0) setSelected({keep}, true);
}

void CPhotoBrowser::OnLButtonDown(QPoint client, Qt::KeyboardModifiers modifiers) {
    if (m_bBanding) endBand();
    m_bDragPending = m_bDeselectOnRelease = false;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int k = HitTest(client);
    if (k >= 0) {
        const QList<int> selected = SelectedEntries();
        if (shift) {
            // From the highest selected entry below k, else up to the lowest selected above it.
            int below = -1, above = -1;
            // With 2 and 9 selected, a press on 5 finds below = 2 and adds 3 to 5. With 9 alone it
            // finds above = 9 and adds 5 to 8.
            for (int i : selected) {
                if (i < k) below = i;
                else if (i > k && above < 0) above = i;
            }
            QList<int> range;
            if (below >= 0) for (int i = below + 1; i <= k; ++i) range.append(i);
            else if (above >= 0) for (int i = k; i < above; ++i) range.append(i);
            else range.append(k);
            setSelected(range, true);
        } else if (ctrl || selected.contains(k)) {
            // Ctrl only adds. A plain press on a selected entry keeps the others for the drag; a
            // release without a drag leaves k alone selected.
            setSelected({k}, true);
            m_bDeselectOnRelease = !ctrl && selected.size() > 1;
        } else {
            deselectAllBut(k);
        }
        m_bDragPending = true;
        m_nPressedEntry = k;
        m_ptPress = client;
        return;
    }
    if (!shift && !ctrl) deselectAllBut(-1);
    m_bBanding = true;
    m_bandModifiers = modifiers;
    // Kept in grid coordinates so that the starting corner stays on the same cell while the grid
    // scrolls.
    m_ptBandStart = m_ptBandEnd = client + scrollOffset();
    // Set at the press as well, so a band begun close to the top or bottom edge scrolls before the
    // mouse has moved.
    m_ptLastMove = client;
    m_bandItems.clear();
    m_band->setGeometry(QRect(client, QSize(1, 1)));
    m_band->show();
    m_bandScroll->start();
}

void CPhotoBrowser::OnMouseMove(QPoint client, Qt::KeyboardModifiers modifiers, bool leftButton) {
    if (m_bDragPending && leftButton &&
        (client - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag, which blocks until the drop, so that a later release cannot
        // reduce the selection to the pressed entry.
        m_bDragPending = m_bDeselectOnRelease = false;
        startDrag();
        return;
    }
    if (m_bBanding) {
        m_ptLastMove = client;
        m_bandModifiers = modifiers;
        moveBand(client, modifiers);
    }
}

void CPhotoBrowser::OnLButtonUp(QPoint) {
    // Still set only if no drag began, so the press was a plain click on one of several selected
    // entries.
    if (m_bDeselectOnRelease) deselectAllBut(m_nPressedEntry);
    m_bDragPending = m_bDeselectOnRelease = false;
    if (m_bBanding) endBand();
}

void CPhotoBrowser::moveBand(QPoint client, Qt::KeyboardModifiers modifiers) {
    const QPoint off = scrollOffset();
    m_ptBandEnd = client + off;
    m_band->setGeometry(QRect(m_ptBandStart - off, client).normalized());
    const int cols = Columns();
    // With 3 columns, a band from (170, 10) to (340, 130) covers columns 1 to 2 and rows 0 to 1,
    // hence entries 1, 2, 4 and 5. A right edge at -5 floors to column -1 and selects nothing.
    const int c0 = std::max(0, floorDiv(std::min(m_ptBandStart.x(), m_ptBandEnd.x()), kPitchX));
    const int c1 = std::min(cols - 1, floorDiv(std::max(m_ptBandStart.x(), m_ptBandEnd.x()), kPitchX));
    const int r0 = std::max(0, floorDiv(std::min(m_ptBandStart.y(), m_ptBandEnd.y()), kPitchY));
    const int r1 = floorDiv(std::max(m_ptBandStart.y(), m_ptBandEnd.y()), kPitchY);
    const int n = EntryCount();
    QList<int> span;
    for (int r = r0; r <= r1 && r * cols < n; ++r)
        for (int c = c0; c <= c1; ++c)
            if (r * cols + c < n) span.append(r * cols + c);
    setSelected(span, true);
    // Without Shift or Ctrl the band is the selection: cells it leaves are deselected.
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QList<int> left;
        // Looks just at the cells of the previous step. The modifiers are those of the latest
        // move, so cells left while Shift or Ctrl was down stay selected after the key is
        // released.
        for (const CSelectItem& item : std::as_const(m_bandItems))
            if (!span.contains(item.m_nIndex)) left.append(item.m_nIndex);
        setSelected(left, false);
    }
    m_bandItems.clear();
    for (int i : span) m_bandItems.append(CSelectItem(i));
}

bool CPhotoBrowser::AutoScrollBand() {
    if (!m_bBanding) return false;
    QScrollBar* v = m_area->verticalScrollBar();
    const int before = v->value();
    // In a viewport 400 pixels high, y up to 40 scrolls up and y from 360 scrolls down, including
    // points outside it. The top zone wins if the two overlap.
    if (m_ptLastMove.y() <= kBandScrollZone) v->setValue(before - v->singleStep());
    else if (m_ptLastMove.y() >= Viewport()->height() - kBandScrollZone) v->setValue(before + v->singleStep());
    // At either end of the range the scroll bar clamps the value, so this is false.
    return v->value() != before;   // scrollContentsBy moves the band along
}

// The selection stays as the last moveBand left it.
void CPhotoBrowser::endBand() {
    m_bBanding = false;
    m_band->hide();
    m_bandScroll->stop();
}

// ---------------------------------------------------------------------------------------------
// Drag and context menu

QMimeData* CPhotoBrowser::CreateDragData() const {
    QMimeData* data = CreateDropFiles();
    QMutexLocker lock(&m_worker->Lock());
    for (const CPhotoFileInfo& e : std::as_const(m_worker->Entries()))
        if (e.m_bSelected) AppendDropFile(data, e.m_strPath);
    return data;
}

void CPhotoBrowser::startDrag() {
    std::unique_ptr<QMimeData> data(CreateDragData());
    // With no selected file there is no drag, and the unique_ptr frees the data.
    if (data->urls().isEmpty()) return;
    auto* drag = new QDrag(Viewport());
    // QDrag takes ownership of the data here, hence the release.
    drag->setMimeData(data.release());
    const auto thumb = m_thumbs.constFind(m_nPressedEntry);
    if (thumb != m_thumbs.constEnd()) drag->setPixmap(QPixmap::fromImage(thumb->scaled(80, 60)));
    m_bOwnDrag = true;
    // Copy is the one action offered, so a drop target is not invited to move the originals.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    m_bOwnDrag = false;
}

void CPhotoBrowser::contextMenu(QPoint global) {
    QMenu menu(this);
    QAction* folder = menu.addAction(CommandCaption(ID_BROWSER_FOLDER));
    // A dismissed menu returns null, which does not match the action, so the folder stays.
    if (menu.exec(global) == folder) OnSelectFolder();
}
