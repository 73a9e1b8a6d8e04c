// The slot commands of the XML item window (blank drawing, import, delete, turning, the
// information dialogs), their menus and states, the double-click and the file drops. They change
// only the slot column's data; the record is written when the window saves.
#include "imageselectview.h"

#include "xmlframe.h"
#include "xmlitemids.h"
#include "xmlmenus.h"

#include "shell/controls/filedialogex.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"
#include "shell/xml/drawingview.h"
#include "shell/xml/xmladdedinfodlg.h"
#include "shell/xml/xmlphotoinfodlg.h"

#include "drawing/stroke.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/drophelpers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

// Texts for Strings::get. FormatText fills IDS_ASK_DELETE and IDS_ASK_TO_DRAWING with the slot
// caption twice, IDS_ASK_REPLACE with it once and IDS_UNSUPPORTED_FILE with the file name, so a
// text and its argument list must change together.
enum {
    IDS_UNSUPPORTED_FILE = 2008,
    IDS_ASK_DELETE = 16201,
    IDS_ASK_REPLACE = 16202,
    IDS_ASK_TO_DRAWING = 16203,
    IDS_IMPORT_FILTER = 16205,
};

// An id added here also needs a case in IsSlotCommandEnabled and OnSlotCommand; without the first
// it stays greyed, without the second it does nothing.
constexpr int kSlotCommands[] = {ID_XML_TO_DRAWING, ID_XML_IMPORT_IMAGE, ID_XML_DELETE, ID_XML_ROTATE_RIGHT,
                                 ID_XML_ROTATE_LEFT, ID_XML_PHOTO_INFO, ID_XML_ADDED_INFO};

// True for slots 1 to 3. It turns away the photo (0) and the -1 of a missed hit test, and so also
// guards the n - 1 index into m_drawings.
bool isReference(int n) { return n >= 1 && n < CImageSelectView::kSlots; }

} // namespace

std::function<void(QWidget*, const QString&)> CImageSelectView::s_editPhotoInfo =
    [](QWidget* parent, const QString& path) { CXmlPhotoInfoDlg::EditRecord(parent, path); };
std::function<void(QWidget*, const QString&, int)> CImageSelectView::s_editAddedInfo =
    [](QWidget* parent, const QString& path, int index) { CXmlAddedInfoDlg::EditFigure(parent, path, index); };

// ---------------------------------------------------------------------------------------------
// Commands of the frame menu: they act on the current slot.

void CImageSelectView::registerCommands()
{
    for (int id : kSlotCommands) {
        // The enabled test is repeated when the command runs, so a call that comes without a fresh
        // menu update still cannot act on a slot that does not allow it. The slot is read at that
        // moment, not when the command is registered.
        addCommand(id, [this, id] {
            if (IsSlotCommandEnabled(id)) OnSlotCommand(id, m_nCurSlot);
        });
        addUpdate(id, [this, id](CmdUI& ui) {
            ui.Enable(IsSlotCommandEnabled(id));
            ui.SetText(XmlItemCommandCaption(id));
        });
    }
    // The record's save and the window's close; never the album's.
    addCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    addUpdate(ID_FILE_SAVE, [](CmdUI& ui) { ui.Enable(true); });
    for (int id : {int(ID_FILE_CLOSE), int(ID_XML_CLOSE)})
        addCommand(id, [this] {
            if (ChildFrameBase* frame = GetParentFrame()) frame->close();
        });
}

bool CImageSelectView::IsSlotCommandEnabled(int id) const
{
    const int s = m_nCurSlot;
    switch (id) {
    case ID_XML_TO_DRAWING: return s >= 1 && !IsDrawing(s);
    case ID_XML_IMPORT_IMAGE: return s >= 1;
    case ID_XML_DELETE: return s >= 1 && HasContents(s);
    case ID_XML_ROTATE_RIGHT:
    case ID_XML_ROTATE_LEFT: return s >= 0 && !m_strFileName[s].isEmpty() && !IsDrawing(s);
    case ID_XML_PHOTO_INFO: return s == 0;
    case ID_XML_ADDED_INFO: return s >= 1 && HasContents(s);
    default: return false;
    }
}

bool CImageSelectView::OnSlotCommand(int id, int n)
{
    // True means that the id was recognised, not that the slot changed: a question answered No
    // still gives true. Nothing is checked for being enabled here; the slot operations test their
    // own slot.
    switch (id) {
    case ID_XML_TO_DRAWING: MakeBlankDrawing(n); return true;
    case ID_XML_IMPORT_IMAGE: ImportImage(n); return true;
    case ID_XML_DELETE: DeleteSlot(n); return true;
    case ID_XML_ROTATE_RIGHT: RotateSlotImage(n, 1); return true;
    case ID_XML_ROTATE_LEFT: RotateSlotImage(n, -1); return true;
    case ID_XML_PHOTO_INFO: OnXmlPhotoInfo(); return true;
    case ID_XML_ADDED_INFO: OnXmlAddedInfo(n); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The slot's own menu (233) and the double-click: they act on the slot clicked.

QMenu* CImageSelectView::CreateSlotMenu(int n)
{
    auto* menu = new QMenu(this);
    const SlotState state = GetSlotState(n);
    auto add = [&](int id, bool enabled) {
        QAction* a = menu->addAction(XmlItemCommandCaption(id));
        // The id travels in the action, so that whoever runs the menu can pass the chosen one on
        // to OnSlotCommand.
        a->setData(id);
        a->setEnabled(enabled);
    };
    const bool reference = isReference(n);
    add(ID_XML_TO_DRAWING, reference && state != SlotDrawing);
    add(ID_XML_IMPORT_IMAGE, reference);
    add(ID_XML_DELETE, reference && state != SlotEmpty);
    menu->addSeparator();
    // The photo's turn items are enabled without looking at its state; RotateSlotImage does
    // nothing when there is no picture to turn.
    const bool turnable = n == 0 || state == SlotPicture;
    add(ID_XML_ROTATE_RIGHT, turnable);
    add(ID_XML_ROTATE_LEFT, turnable);
    menu->addSeparator();
    // The photo has its information, a figure its additional information; the other is removed.
    if (n == 0) add(ID_XML_PHOTO_INFO, true);
    else add(ID_XML_ADDED_INFO, state != SlotEmpty);
    return menu;
}

void CImageSelectView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int s = HitTestSlot(event->position().toPoint());
    // A double-click outside the slots does nothing, and neither does one on an empty figure,
    // which has no information to edit.
    if (s < 0) return;
    m_nMenuSlot = s;
    if (s == 0) OnSlotCommand(ID_XML_PHOTO_INFO, m_nMenuSlot);
    else if (HasContents(s)) OnSlotCommand(ID_XML_ADDED_INFO, m_nMenuSlot);
}

// ---------------------------------------------------------------------------------------------
// Slot operations

bool CImageSelectView::askYesNo(const QString& text)
{
    // No is the default: only a deliberate Yes goes on.
    return Prompt::instance().message(window(), text, Strings::get(IDS_APP_CAPTION), Prompt::Question,
                                      Prompt::YesNo, 1) == Prompt::IdYes;
}

void CImageSelectView::releaseDrawingPane(int n)
{
    // The drawing pane edits the shapes of the current slot in place: before they go it drops its
    // selection and its undo step, which point at them.
    if (n != m_nCurSlot) return;
    if (CDrawingView* drawing = GetDrawingPane()) drawing->CallOnDestroy();
}

void CImageSelectView::clearDrawing(int n)
{
    if (!isReference(n)) return;
    // The slot owns its strokes. Deleting them leaves dangling pointers in the list, so the clear
    // has to follow at once. The photo has no list, hence n - 1: slot 3 uses m_drawings[2].
    qDeleteAll(m_drawings[n - 1]);
    m_drawings[n - 1].clear();
}

void CImageSelectView::renderThumbnail(int n)
{
    // The buffer must have its full size before GetFittedBits writes into it through the raw
    // pointer: 160 x 120 x 4 = 76800 bytes.
    m_thumbnails[n] = QByteArray(kThumbBytes, '\0');
    m_images[n].GetFittedBits(kThumbWidth, kThumbHeight, m_thumbnails[n].data());
}

void CImageSelectView::finishSlotChange(int n)
{
    // Comes last in a slot operation: SelectSlot hands the slot to the right pane again, so its
    // name, size, image and shapes must already agree. The mark is what makes the next save write
    // this slot.
    m_bSlotChanged[n] = true;
    if (n == m_nCurSlot) SelectSlot(n);
    InvalidateSlot(n);
    UpdateWindow();
}

void CImageSelectView::DeleteSlot(int n)
{
    if (!isReference(n)) return;
    // An empty slot is cleared without a question, but it is still marked as changed.
    if (HasContents(n)) {
        const QString caption = SlotCaption(n);
        if (!askYesNo(FormatText(Strings::get(IDS_ASK_DELETE), {caption, caption}))) return;
    }
    // Must stay ahead of clearDrawing, which deletes the strokes the drawing pane may still point
    // at.
    releaseDrawingPane(n);
    m_thumbnails[n] = QByteArray(kThumbBytes, '\0');
    clearDrawing(n);
    m_strFileName[n].clear();
    m_images[n].Clear();
    // With the name cleared above and no drawing size, the slot now counts as empty.
    m_sizeDrawing[n] = QSize(0, 0);
    m_bStoredPicture[n] = false;
    m_nTurns[n] = 0;
    finishSlotChange(n);
}

void CImageSelectView::MakeBlankDrawing(int n)
{
    // A drawing stays the drawing it is (the command is disabled there).
    if (!isReference(n) || IsDrawing(n)) return;
    // Only a picture would be lost, so an empty slot becomes a drawing without a question.
    if (IsPicture(n)) {
        const QString caption = SlotCaption(n);
        if (!askYesNo(FormatText(Strings::get(IDS_ASK_TO_DRAWING), {caption, caption}))) return;
    }
    QImage white(kBlankDrawingPixels, kBlankDrawingPixels, QImage::Format_RGB32);
    white.fill(Qt::white);
    m_images[n].Clear();
    m_images[n].CreateFromDC(white, white.rect());
    renderThumbnail(n);
    clearDrawing(n);
    m_strFileName[n].clear();
    // The size together with the cleared name turns the slot into a drawing; it matches the 100 x
    // 100 white image made above.
    m_sizeDrawing[n] = QSize(kBlankDrawingPixels, kBlankDrawingPixels);
    m_bStoredPicture[n] = false;
    m_nTurns[n] = 0;
    finishSlotChange(n);
}

void CImageSelectView::RotateSlotImage(int n, int direction)
{
    if (n < 0 || n >= kSlots || !IsPicture(n)) return;
    // A picture that cannot be turned (none was read) changes nothing.
    if (!m_images[n].Rotate(short(direction))) return;
    // Counted only after the image has really turned, so that the count and the pixels agree when
    // a save turns the stored bytes again. It is a running sum, not reduced: right, right, left
    // gives 1, and four turns right give 4. m_bStoredPicture stays as it is, since a turned
    // picture still comes from the same source.
    m_nTurns[n] += direction;
    renderThumbnail(n);
    finishSlotChange(n);
}

void CImageSelectView::ImportImage(int n)
{
    if (!isReference(n)) return;
    CFileDialogEx dlg(true, QStringLiteral(".jpg"), QString(), OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                      Strings::get(IDS_IMPORT_FILTER), AppShell().MainWindow() ? static_cast<QWidget*>(AppShell().MainWindow()) : window());
    dlg.m_purpose = DialogPurpose::Pictures;
    // The replace question comes before the file dialog. A No here, or a cancelled dialog after
    // it, leaves the slot as it was. LoadImageIntoSlot does not ask, so its callers have to.
    if (HasContents(n) && !askYesNo(FormatText(Strings::get(IDS_ASK_REPLACE), {SlotCaption(n)}))) return;
    if (dlg.DoModal() != CFileDialogEx::IDOK) return;
    const QString path = dlg.GetPathName();
    if (path.isEmpty()) return;
    LoadImageIntoSlot(n, path);
}

void CImageSelectView::LoadImageIntoSlot(int n, const QString& path)
{
    if (!isReference(n)) return;
    const QString name = QFileInfo(path).fileName();
    bool loaded = false;
    {
        // The inner block ends the wait cursor and the progress bar before a warning can come up.
        WaitCursor wait;
        Progress progress;
        if (QProgressBar* bar = progress.bar()) bar->setRange(0, 100);
        // Decoded into a local image first: a file that cannot be read leaves the slot's picture,
        // name and shapes alone, and the drawing pane keeps its selection and undo step.
        CDibImage picture;
        // Quiet: whatever fails, the one message below names the file.
        if (picture.Load(path, progress.bar(), true) == 0) {
            releaseDrawingPane(n);
            loaded = m_images[n].Copy(picture);
        }
    }
    if (!loaded) {
        // After a drop another program may still be in front, so the window is brought forward
        // before the message.
        window()->raise();
        window()->activateWindow();
        Prompt::warn(FormatText(Strings::get(IDS_UNSUPPORTED_FILE), {name}), window());
        InvalidateSlot(n);
        return;
    }
    renderThumbnail(n);
    // The name alone, without its folder; the pixels are already held in m_images.
    m_strFileName[n] = name;
    clearDrawing(n);
    // A slot that held a drawing becomes a picture only when its drawing size goes as well.
    m_sizeDrawing[n] = QSize(0, 0);
    m_bStoredPicture[n] = false;
    m_nTurns[n] = 0;
    finishSlotChange(n);
}

void CImageSelectView::OnXmlPhotoInfo()
{
    // The dialog works on the record file by its path, not on the slot data, so no slot is marked
    // as changed.
    if (s_editPhotoInfo) s_editPhotoInfo(window(), m_strPath);
}

void CImageSelectView::OnXmlAddedInfo(int n)
{
    if (!isReference(n) || !HasContents(n)) return;
    // The dialog counts the figures from 0: slot 1 is index 0, slot 3 is index 2.
    if (s_editAddedInfo) s_editAddedInfo(window(), m_strPath, n - 1);
}

// ---------------------------------------------------------------------------------------------
// File drops: exactly one file from outside the program, onto a reference figure.

void CImageSelectView::dragEnterEvent(QDragEnterEvent* event)
{
    m_bDropAccepted = false;
    QStringList files;
    // The program's own drags (records, folders) are never taken here, only files.
    if (GetDroppedFileList(&files, event->mimeData()) == PayloadShellFiles && files.size() == 1 &&
        QFileInfo(files.first()).isFile()) {
        // These three members carry the drag from here through the moves to the drop or the leave,
        // which reset them. The drag is accepted before any slot is known; dragMoveEvent then
        // decides slot by slot.
        m_bDropAccepted = true;
        m_strDropFile = files.first();
        m_nDropSlot = -1;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CImageSelectView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_bDropAccepted) {
        event->ignore();
        return;
    }
    const int s = HitTestSlot(event->position().toPoint());
    if (!isReference(s)) {
        InvalidateSlot(m_nDropSlot);
        // Forgetting the slot keeps a release over the photo or between slots from loading into
        // the figure passed last. m_bDropAccepted stays set, so the drag can still move on to a
        // figure.
        m_nDropSlot = -1;
        UpdateWindow();
        event->ignore();
        return;
    }
    // Moves arrive continually, so only a change of slot repaints. Going from slot 1 to 2, slot 1
    // is invalidated before m_nDropSlot is overwritten, then slot 2.
    if (s != m_nDropSlot) {
        InvalidateSlot(m_nDropSlot);
        m_nDropSlot = s;
        InvalidateSlot(s);
        UpdateWindow();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CImageSelectView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_bDropAccepted = false;
    m_strDropFile.clear();
    InvalidateSlot(m_nDropSlot);
    m_nDropSlot = -1;
    event->accept();
}

void CImageSelectView::dropEvent(QDropEvent* event)
{
    // Copied before the drag state is reset below; the delayed load uses these copies, not the
    // members.
    const int slot = m_nDropSlot;
    const QString path = m_strDropFile;
    InvalidateSlot(m_nDropSlot);
    m_nDropSlot = -1;
    m_bDropAccepted = false;
    m_strDropFile.clear();
    setFocus(Qt::OtherFocusReason);
    if (!isReference(slot) || path.isEmpty()) {
        event->ignore();
        return;
    }
    // A copy: the file stays where it came from.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The question and the load run once the drop has returned, so that the drag's source is not
    // held while a question waits.
    QPointer<CImageSelectView> self(this);
    QTimer::singleShot(0, this, [self, slot, path] {
        if (self) self->DropFileOnSlot(slot, path);
    });
}

void CImageSelectView::DropFileOnSlot(int n, const QString& path)
{
    if (!isReference(n)) return;
    // Tested when the delayed call runs, so the question reflects what the slot holds then rather
    // than at the moment of the drop.
    if (HasContents(n)) {
        window()->raise();
        window()->activateWindow();
        if (!askYesNo(FormatText(Strings::get(IDS_ASK_REPLACE), {SlotCaption(n)}))) return;
    }
    LoadImageIntoSlot(n, path);
}
