// The slot column of the XML item window: layout and painting, reading the record, handing a slot
// to the right pane, changing the selected slot, and saving. The slot commands and file drops are
// in imageselectview_commands.cpp.
#include "imageselectview.h"

#include "imageview.h"
#include "xmlframe.h"
#include "xmlitemids.h"

#include "shell/common/resourceids.h"
#include "shell/common/splitteclient.h"

#include "drawing/stroke.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "model/picture/drawimagefile.h"
#include "model/picture/thumbnailrows.h"
#include "model/picture/turnedjpeg.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

namespace {

constexpr int kSlotSize = 180;
constexpr int kSlotPitch = 190;
constexpr int kMargin = 10;
constexpr QSize kScrollSize(200, 770);
// Pictures re-encoded from their stored bytes are decoded at their own size, not the display's.
constexpr int kFullSize = 32767;

enum { IDS_SAVE_FAILED = 16200, IDS_NO_PICTURE = 16204, IDS_FIRST_CAPTION = 16206 };

// The two slot frames, 180 x 180: a dark one around the selected (or drop-target) slot and a light
// one around the others.
QImage slotFrame(bool dark)
{
    QImage img(kSlotSize, kSlotSize, QImage::Format_RGB32);
    const QColor face = dark ? QColor(0x20, 0x30, 0x68) : QColor(0xd8, 0xd8, 0xd8);
    const QColor light = dark ? QColor(0x50, 0x68, 0xb0) : QColor(0xff, 0xff, 0xff);
    const QColor shade = dark ? QColor(0x08, 0x10, 0x30) : QColor(0x90, 0x90, 0x90);
    img.fill(face);
    QPainter p(&img);
    for (int i = 0; i < 3; ++i) {
        p.setPen(light);
        p.drawLine(i, i, kSlotSize - 1 - i, i);
        p.drawLine(i, i, i, kSlotSize - 1 - i);
        p.setPen(shade);
        p.drawLine(i, kSlotSize - 1 - i, kSlotSize - 1 - i, kSlotSize - 1 - i);
        p.drawLine(kSlotSize - 1 - i, i, kSlotSize - 1 - i, kSlotSize - 1 - i);
    }
    // A sunken edge just around the thumbnail, wherever the slot places it.
    const QRect thumb = CImageSelectView::ThumbnailRect(0).translated(-CImageSelectView::SlotRect(0).topLeft());
    p.setPen(shade);
    p.drawRect(thumb.adjusted(-1, -1, 0, 0));
    return img;
}

const QImage& frameImage(bool dark)
{
    static const QImage darkFrame = slotFrame(true);
    static const QImage lightFrame = slotFrame(false);
    return dark ? darkFrame : lightFrame;
}

} // namespace

CImageSelectView::Progress::Progress() : m_host(StatusProgressHost::instance())
{
    if (m_host) m_bar = m_host->beginProgress();
}

CImageSelectView::Progress::~Progress()
{
    if (m_host && m_bar) m_host->endProgress(m_bar);
}

CImageSelectView::CImageSelectView(QWidget* parent)
    : ScrollView(parent)
{
    for (QByteArray& t : m_thumbnails) t = QByteArray(kThumbBytes, '\0');
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    registerCommands();
}

CImageSelectView::~CImageSelectView()
{
    for (QList<CStroke*>& list : m_drawings) {
        qDeleteAll(list);
        list.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

QRect CImageSelectView::SlotRect(int n)
{
    return QRect(kMargin, kMargin + kSlotPitch * n, kSlotSize, kSlotSize);
}

QRect CImageSelectView::ThumbnailRect(int n)
{
    return QRect(20, kMargin + kSlotPitch * n + 20, kThumbWidth, kThumbHeight);
}

QString CImageSelectView::SlotCaption(int n)
{
    return n >= 1 && n < kSlots ? Strings::get(IDS_FIRST_CAPTION + n - 1) : QString();
}

void CImageSelectView::OnDraw(QPainter* dc)
{
    dc->fillRect(QRect(DPtoLP(QPoint(0, 0)), GetClientRect().size()), palette().window());
    for (int n = 0; n < kSlots; ++n) DrawSlot(dc, n, n == m_nCurSlot || n == m_nDropSlot);
}

void CImageSelectView::DrawSlot(QPainter* dc, int n, bool highlight)
{
    if (n < 0 || n >= kSlots) return;
    const QRect square = SlotRect(n);
    dc->save();
    dc->drawImage(square.topLeft(), frameImage(highlight));
    const QRect thumb = ThumbnailRect(n);
    dc->drawImage(thumb, ThumbnailRows::ToImage(m_thumbnails[n]));

    dc->setFont(font());
    const QFontMetrics fm(font(), dc->device());
    const int lineHeight = fm.height() + fm.leading();
    const int bottom = square.top() + 172;
    dc->setPen(highlight ? Qt::white : Qt::black);
    dc->drawText(QRect(20, bottom - lineHeight, kThumbWidth, lineHeight), Qt::AlignCenter | Qt::TextSingleLine,
                 SlotCaption(n));
    if (n >= 1 && !HasContents(n)) {
        dc->setPen(Qt::white);
        dc->drawText(thumb, Qt::AlignCenter | Qt::TextSingleLine, Strings::get(IDS_NO_PICTURE));
    }
    dc->restore();
}

int CImageSelectView::HitTestSlot(const QPoint& device) const
{
    const QPoint p = DPtoLP(device);
    for (int n = 0; n < kSlots; ++n)
        if (SlotRect(n).contains(p)) return n;
    return -1;
}

void CImageSelectView::InvalidateSlot(int n)
{
    if (n >= 0 && n < kSlots) InvalidateRect(LPtoDP(SlotRect(n)));
}

CImageSelectView::SlotState CImageSelectView::GetSlotState(int n) const
{
    if (n == 0) return SlotPicture;
    if (n < 0 || n >= kSlots) return SlotEmpty;
    if (m_sizeDrawing[n].width() > 0) return SlotDrawing;
    return m_strFileName[n].isEmpty() ? SlotEmpty : SlotPicture;
}

// ---------------------------------------------------------------------------------------------
// The record

void CImageSelectView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, kScrollSize);
    CXMLFrame* frame = GetXmlFrame();
    if (frame) frame->m_pSlotImage = &m_images[0];

    auto* album = dynamic_cast<CRuvo11Doc*>(GetDocument());
    m_strPath = album ? album->m_szItemPath : QString();
    // The album panes find the window of a record by this property.
    setProperty("m_strItemPath", m_strPath);

    CDpdFile record;
    // Reading never makes a read-only record writable; only a save does.
    const bool wasReadOnly = QFileInfo::exists(m_strPath) && FileUtil::isReadOnly(m_strPath);
    const bool read = !m_strPath.isEmpty() && record.LoadWithImages(m_strPath);
    if (wasReadOnly) FileUtil::setReadOnly(m_strPath, true);
    if (read) {
        for (int i = 0; i < kSlots; ++i) {
            m_strFileName[i] = record.m_strPictureName[i];
            m_strWorkFile[i] = record.m_strImageFile[i];
            m_thumbnails[i] = record.m_thumbnail[i];
            m_thumbnails[i].resize(kThumbBytes, '\0');
        }
        for (int i = 1; i < kSlots; ++i) {
            m_sizeDrawing[i] = record.m_figureSize[i - 1];
            // A drawing needs a page: a stored size without width or height is no drawing.
            if (m_sizeDrawing[i].width() <= 0 || m_sizeDrawing[i].height() <= 0) m_sizeDrawing[i] = QSize(0, 0);
            for (const CStroke* s : record.m_figureStrokes[i - 1]) {
                auto* copy = new CStroke;
                copy->Copy(*s);
                copy->m_bSelected = 0;
                m_drawings[i - 1].append(copy);
            }
        }
        LoadImages();
    }
    setWindowTitle(QFileInfo(m_strPath).fileName());
    if (frame) {
        frame->OnUpdateFrameTitle();
        // The picture pane made with the window may have started before the photo was read.
        if (auto* picture = qobject_cast<CImageView*>(frame->GetRightPane())) picture->OnInitialUpdate();
    }
    record.Close();
    for (QString& w : m_strWorkFile) w.clear();
}

void CImageSelectView::LoadImages()
{
    WaitCursor wait;
    Progress progress;
    for (int i = 0; i < kSlots; ++i) {
        if (m_strWorkFile[i].isEmpty()) continue;
        if (QProgressBar* bar = progress.bar()) bar->setRange(0, 100);
        // A picture that cannot be read leaves its slot without a picture; the others still load.
        const bool loaded = m_images[i].Load(m_strWorkFile[i], progress.bar()) == 0;
        if (!loaded) m_images[i].Clear();
        m_bStoredPicture[i] = loaded && !IsDrawing(i);
        m_nTurns[i] = 0;
    }
    m_bLoaded = true;
    InvalidateAll();
    UpdateWindow();
}

CXMLFrame* CImageSelectView::GetXmlFrame() const
{
    return qobject_cast<CXMLFrame*>(GetParentFrame());
}

CDrawingView* CImageSelectView::GetDrawingPane() const
{
    CXMLFrame* frame = GetXmlFrame();
    return frame ? qobject_cast<CDrawingView*>(frame->GetRightPane()) : nullptr;
}

void CImageSelectView::SelectSlot(int n)
{
    CXMLFrame* frame = GetXmlFrame();
    if (!frame || !frame->splitter() || n < 0 || n >= kSlots) return;
    frame->m_pSlotImage = &m_images[n];
    // The pane that goes lets go of what it shows first (a drawing its selection and undo step).
    if (View* old = frame->GetRightPane()) old->CallOnDestroy();
    if (n == 0 || !IsDrawing(n)) {
        frame->splitter()->ReplaceView(0, 1, [] { return new CImageView; }, 10);
    } else {
        // Set before the new pane starts: it binds itself to the slot in its initial update.
        frame->m_pDrawingList = &m_drawings[n - 1];
        frame->m_pDrawingSize = &m_sizeDrawing[n];
        frame->m_pThumbnail = &m_thumbnails[n];
        frame->splitter()->ReplaceView(0, 1, [] { return new CDrawingView; }, 10);
    }
    frame->SyncMenu();
}

void CImageSelectView::commitDrawingPane(bool deselect)
{
    CDrawingView* drawing = GetDrawingPane();
    if (!drawing) return;
    if (deselect) drawing->DeselectAll();
    if (drawing->CommitDrawing()) m_bSlotChanged[m_nCurSlot] = true;
}

void CImageSelectView::changeSlot(int s, bool deselect)
{
    if (s == m_nCurSlot || s < 0 || s >= kSlots) return;
    commitDrawingPane(deselect);
    const int old = m_nCurSlot;
    m_nCurSlot = s;
    InvalidateSlot(old);
    InvalidateSlot(s);
    UpdateWindow();
    SelectSlot(s);
}

void CImageSelectView::mousePressEvent(QMouseEvent* event)
{
    const int s = HitTestSlot(event->position().toPoint());
    // Outside the slots nothing happens at all.
    if (s < 0) return;
    if (event->button() == Qt::LeftButton) {
        changeSlot(s, true);
    } else if (event->button() == Qt::RightButton) {
        m_nMenuSlot = s;
        QMenu* menu = CreateSlotMenu(s);
        const QPoint global = event->globalPosition().toPoint();
        QAction* chosen = m_runMenu ? m_runMenu(menu, global) : menu->exec(global);
        const int id = chosen ? chosen->data().toInt() : 0;
        delete menu;
        if (id != 0) OnSlotCommand(id, m_nMenuSlot);
    }
    setFocus(Qt::MouseFocusReason);
}

void CImageSelectView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int s = m_nCurSlot + (event->key() == Qt::Key_Up ? -1 : 1);
        // Deselected before the commit, as a click does, so that no handle is rendered.
        if (s >= 0 && s < kSlots) changeSlot(s, true);
        return;
    }
    ScrollView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Saving

bool CImageSelectView::SaveItem()
{
    bool anyChanged = false;
    for (bool changed : m_bSlotChanged) anyChanged = anyChanged || changed;
    // Nothing changed: the record is neither read nor touched.
    if (!anyChanged) return true;

    // Read again, so that what the information dialogs wrote meanwhile stays; only the changed
    // slots are put into it. The pictures of the other slots are copied from the record file
    // straight into the new one.
    CDpdFile record;
    if (!record.LoadKeepingPictures(m_strPath)) {
        record.Close();
        return false;
    }

    WaitCursor wait;
    Progress progress;
    QProgressBar* const previousCtrl = g_pJpegProgressCtrl;
    const int previousPercent = g_nJpegProgressPercent;
    bool ok = true;
    for (int i = 0; i < kSlots && ok; ++i) {
        if (!m_bSlotChanged[i]) continue;
        const int turns = ((m_nTurns[i] % 4) + 4) % 4;
        // The picture stays as it is stored when it is the stored one, not turned (also a photo
        // whose picture could not be read: its bytes are kept, never emptied).
        const bool keepStored = (m_bStoredPicture[i] && turns == 0) || (i == 0 && !m_images[i].IsLoaded());
        if (!keepStored && m_images[i].IsLoaded()) {
            if (QProgressBar* bar = progress.bar()) bar->setRange(0, 100);
            g_pJpegProgressCtrl = progress.bar();
            g_nJpegProgressPercent = 0;
            // A stored picture that was only turned is encoded again from its own bytes at full size,
            // not from the reduced copy on the screen.
            const QByteArray stored = m_bStoredPicture[i] ? record.ReadKeptPicture(i) : QByteArray();
            QByteArray turned;
            bool written = !stored.isEmpty() && TurnJpeg(stored, turns, &turned, &CDpdFile::JpegSaveProgress);
            if (written) record.SetPicture(i, turned);
            QString work;
            if (!written) {
                work = FileUtil::createTempFile(QStringLiteral("Ddd"));
                if (work.isEmpty()) {
                    ok = false;
                    break;
                }
            }
            if (!written && !stored.isEmpty()) {
                // Stored bytes that are no JPEG (a bitmap): the picture is decoded whole and turned.
                CDibImage full;
                written = full.LoadFittedFromMemory(stored, kFullSize, kFullSize, true) == 0 &&
                          full.Rotate(short(turns)) && full.SaveJpeg(work, 75, &CDpdFile::JpegSaveProgress);
            }
            if (!written) written = m_images[i].SaveJpeg(work, 75, &CDpdFile::JpegSaveProgress);
            if (!written) {
                if (!work.isEmpty()) QFile::remove(work);
                ok = false;
                break;
            }
            if (!work.isEmpty()) record.SetPictureFile(i, work);
        } else if (!keepStored) {
            record.SetPictureFile(i, QString());   // the slot was emptied
        }
        record.m_strPictureName[i] = m_strFileName[i];
        record.m_thumbnail[i] = m_thumbnails[i];
        if (i >= 1) {
            record.m_figureSize[i - 1] = m_sizeDrawing[i];
            qDeleteAll(record.m_figureStrokes[i - 1]);
            record.m_figureStrokes[i - 1].clear();
            for (const CStroke* s : std::as_const(m_drawings[i - 1])) {
                auto* copy = new CStroke;
                copy->Copy(*s);
                copy->m_bSelected = 0;
                record.m_figureStrokes[i - 1].append(copy);
            }
        }
    }
    g_pJpegProgressCtrl = previousCtrl;
    g_nJpegProgressPercent = previousPercent;
    ok = ok && record.SaveWithImages();
    record.Close();
    // The marks go only once the record holds the slots: a failed save writes them next time.
    if (ok)
        for (int i = 0; i < kSlots; ++i) {
            if (!m_bSlotChanged[i]) continue;
            m_bSlotChanged[i] = false;
            m_bStoredPicture[i] = m_images[i].IsLoaded() && !IsDrawing(i);
            m_nTurns[i] = 0;
        }
    return ok;
}

void CImageSelectView::warnSaveFailed()
{
    Prompt::warn(Strings::get(IDS_SAVE_FAILED), window());
}

bool CImageSelectView::OnFileSave()
{
    commitDrawingPane(false);
    if (!SaveItem()) {
        warnSaveFailed();
        return false;
    }
    InvalidateSlot(m_nCurSlot);
    UpdateWindow();
    return true;
}

bool CImageSelectView::CanCloseFrame()
{
    return OnFileSave();
}

void CImageSelectView::OnDestroy()
{
    commitDrawingPane(false);
    if (m_bLoaded && !SaveItem()) warnSaveFailed();
}

void CImageSelectView::activateRecordWindow()
{
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->show();
}
