#include "photoview.h"

#include "photomenus.h"

#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"
#include "shell/controls/filedialogex.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/paintmap.h"
#include "framework/printjob.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/drawhelpers.h"
#include "model/picture/drawimagefile.h"
#include "output/albumprintengine.h"
#include "output/printsettings.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <cmath>

namespace {

enum {
    IDS_SAVE_DRAWING_FAILED = 15100,
    IDS_EXPORT_SELF = 15101,
    IDS_EXPORT_FAILED = 15102,
    IDS_UNREAD_RECORD = 15104,
};

const CStroke* rotationRecord(const QList<CStroke*>& strokes)
{
    for (const CStroke* s : strokes)
        if (s->m_wType == STROKE_ROTATION) return s;
    return nullptr;
}

} // namespace

CPhotoView::CPhotoView(QWidget* parent)
    : CDrawingEditView(parent)
{
    m_editor.SetDoubleClickCommand(ID_PHOTO_INFO);
    m_chooseExportFile = [this](const QString& defaultName) {
        CFileDialogEx dlg(false, QStringLiteral(".jpg"), defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg|BMP ﾌｧｲﾙ (*.bmp,*.dib)|*.bmp;*.dib|"
                                         "DPX ﾌｧｲﾙ (*.dpx)|*.dpx|All Files (*.*)|*.*||"),
                          AppShell().MainWindow() ? static_cast<QWidget*>(AppShell().MainWindow()) : window());
        dlg.m_purpose = DialogPurpose::Outputs;
        return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
    };
    registerCommands();
}

CPhotoView::~CPhotoView()
{
    // The editor deletes the shapes it owns; nothing is written here (OnDestroy has saved).
}

CRuvo11Doc* CPhotoView::GetDocument() const
{
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

// ---------------------------------------------------------------------------------------------
// Commands

void CPhotoView::registerCommands()
{
    addCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    addCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    addCommand(ID_FILE_SAVE_AS, [this] { OnExportOriginal(); });
    addCommand(ID_VIEW_ALBUM_CARD, [this] { OnViewSwitchMenu(); });
    addCommand(ID_PHOTO_INFO, [this] { OnPhotoInfo(); });
    addCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    addCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    addCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });

    // The zoom tool and the close-ups (the drawing commands are the base's).
    addCommand(ID_TOOL_ZOOM, [this] { runMenu(CreateZoomMenu()); });
    addUpdate(ID_TOOL_ZOOM, [this](CmdUI& ui) {
        ui.SetRadio(m_editor.IsToolChecked(ID_TOOL_ZOOM));
        ui.Enable(ShapeEditing());
    });
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) addCommand(id, [this, id] { m_editor.SetTool(id); });
    addUpdate(ID_ZOOM_IN, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.m_xform.nZoom < DrawingEditor::kMaxZoom); });
    addUpdate(ID_ZOOM_OUT, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.m_xform.nZoom > 1); });

    addCommand(ID_PARTIAL_ZOOM, [this] { OnPartialZoom(); });
}

// ---------------------------------------------------------------------------------------------
// Printing

void CPhotoView::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
    if (!pInfo) {
        ScrollView::OnPrepareDC(dc, pInfo);
        return;
    }
    PrintJob::SetMapModeHiEnglish(dc);
    View::OnPrepareDC(dc, pInfo);
}

void CPhotoView::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
    m_previewWindow.Begin(pInfo);
    CDrawingEditView::OnBeginPrinting(dc, pInfo);
}

void CPhotoView::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
    CAlbumPrintEngine(GetDocument(), AppShell().m_print).PrintPage(dc, pInfo);
}

void CPhotoView::OnEndPrinting(QPainter* dc, CPrintInfo* pInfo)
{
    m_previewWindow.End(pInfo);
    CDrawingEditView::OnEndPrinting(dc, pInfo);
    CAlbumPrintEngine(GetDocument(), AppShell().m_print).FreeAlbumPageBreaks();
}

QMenu* CPhotoView::CreateZoomMenu()
{
    return BuildZoomMenu(this);
}

void CPhotoView::OnViewSwitchMenu()
{
    runMenu(BuildAlbumCardMenu(this));
}

void CPhotoView::OnFileClose()
{
    // A close the user asked for: a page that cannot be saved keeps its window (it has said why).
    if (ChildFrameBase* f = GetParentFrame()) f->close();
}

void CPhotoView::OnPhotoInfo()
{
    // The dialog writes the items into the record itself: what the window changed goes there first,
    // and the window reads its lists again afterwards, so that its next save keeps the new items.
    if (m_editor.m_bModified && !SaveRecord()) return;
    CPhotoInfoCommand::Run(this, {m_strItemPath}, this);
    InvalidateAll();
    ScrollView::UpdateWindow();
}

bool CPhotoView::SwitchTo(DocTemplate* tmpl)
{
    CRuvo11Doc* doc = GetDocument();
    if (!tmpl || !doc) return false;
    if (m_editor.m_bModified && !SaveRecord()) return false;
    // A record gone meanwhile opens no other window on it.
    if (!CheckRecordOpens(m_strItemPath, this)) return false;
    doc->m_szItemPath = m_strItemPath;
    // The new window first: the album never loses its last window on the way.
    ChildFrameBase* frame = tmpl->CreateNewFrame(doc);
    if (!frame) return false;
    tmpl->InitialUpdateFrame(frame, doc, true);
    if (ChildFrameBase* own = GetParentFrame()) own->close();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record

void CPhotoView::ReadRecordAtOpening(const std::function<void(const CDpxFile&)>& takeLists)
{
    const CRuvo11Doc* doc = GetDocument();
    m_strItemPath = doc ? doc->m_szItemPath : QString();
    m_editor.SetPageSize(DrawingPageSize());
    CDpxFile dpx;
    m_bRecordRead = !m_strItemPath.isEmpty() && dpx.Open(m_strItemPath);
    if (m_bRecordRead) {
        takeLists(dpx);
        m_editor.m_selection.clear();
        m_strPictureName = dpx.m_strPictureName;
        LoadImage(dpx.GetImageFileName());
        SetScrollSizes(MM_HIENGLISH, DrawingPageSize());
    }
    setWindowTitle(QFileInfo(m_strItemPath).fileName());
    dpx.Close();
    m_editor.m_bModified = false;
}

void CPhotoView::CopyStrokes(const QList<CStroke*>& from, QList<CStroke*>* to)
{
    for (const CStroke* s : from) {
        auto* c = new CStroke;
        c->Copy(*s);
        c->m_bSelected = 0;
        to->append(c);
    }
}

bool CPhotoView::WriteRecord(const std::function<void(CDpxFile&)>& fill)
{
    // A record that could not be read when the window opened is never written. What was drawn on
    // it cannot be kept: that is said once, and the window stays open this time.
    if (!m_bRecordRead) {
        if (!m_editor.m_bModified) return true;
        m_editor.m_bModified = false;
        Prompt::warn(FormatText(Strings::get(IDS_UNREAD_RECORD), {m_strItemPath}), this);
        return false;
    }
    CDpxFile dpx;
    bool ok = dpx.Open(m_strItemPath);
    if (ok) {
        fill(dpx);
        ok = dpx.Save();
    }
    dpx.Close();
    if (!ok) {
        // The record stays as it was; the window keeps its changes for another try.
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_DRAWING_FAILED), {m_strItemPath}), this);
        return false;
    }
    m_editor.m_bModified = false;
    return true;
}

bool CPhotoView::LoadImage(const QString& path)
{
    WaitCursor wait;
    StatusProgressHost* progress = StatusProgressHost::instance();
    QProgressBar* bar = progress ? progress->beginProgress() : nullptr;
    if (m_dib.Load(path, bar) == 0) {
        if (const CStroke* rotation = rotationRecord(InfoStrokes()))
            m_dib.Rotate(short(rotation->RotationTurns()));
        m_bImageLoaded = true;
        makePicture();
    }
    InvalidateAll();
    ScrollView::UpdateWindow();
    if (bar) progress->endProgress(bar);
    return m_bImageLoaded;
}

bool CPhotoView::RotatePicture(int step)
{
    if (!m_bImageLoaded || !m_dib.Rotate(short(step))) return false;
    makePicture();
    return true;
}

void CPhotoView::makePicture()
{
    const QSize size = m_dib.GetSize();
    m_nImageWidth = qint16(size.width());
    m_nImageHeight = qint16(size.height());
    // The decoded rows themselves, bottom-up (no copy): only the size drawn is ever made of them.
    const QSize dib = m_dib.GetDibSize();
    m_picture = QImage(m_dib.GetBits(), dib.width(), dib.height(), CDibImage::Stride(dib.width()),
                       QImage::Format_BGR888);
    m_scaledPicture = QImage();
}

bool CPhotoView::GetItemText(quint16 type, QString* text) const
{
    for (const CStroke* s : InfoStrokes()) {
        if (s->type() != type) continue;
        if (text) *text = s->GetDescription(false);
        return true;
    }
    return false;
}

void CPhotoView::OnExportOriginal()
{
    const QString target = m_chooseExportFile ? m_chooseExportFile(m_strPictureName) : QString();
    if (!target.isEmpty()) ExportOriginalTo(target);
}

bool CPhotoView::ExportOriginalTo(const QString& target)
{
    // The record itself is never the target: writing the picture over it would lose the record.
    const QFileInfo to(target), from(m_strItemPath);
    if (to.exists() && from.exists() &&
        (to.canonicalFilePath() == from.canonicalFilePath() ||
         to.absoluteFilePath().compare(from.absoluteFilePath(), Qt::CaseInsensitive) == 0)) {
        Prompt::warn(FormatText(Strings::get(IDS_EXPORT_SELF), {target}), this);
        return false;
    }
    bool ok = false;
    try {
        CDpxFile dpx;
        ok = dpx.ExportOriginal(m_strItemPath, target);
    } catch (const ArchiveException&) {
        ok = false;
    }
    if (!ok) Prompt::warn(FormatText(Strings::get(IDS_EXPORT_FAILED), {target}), this);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Window

bool CPhotoView::ShapeEditing() const
{
    const CRuvo11Doc* doc = GetDocument();
    return !(doc && doc->IsReadOnlyAlbum());
}

bool CPhotoView::CanCloseFrame()
{
    // An album that cannot be written closes its windows as they are.
    const CRuvo11Doc* doc = GetDocument();
    if (doc && doc->IsReadOnlyAlbum()) return true;
    return !m_editor.m_bModified || SaveRecord();
}

void CPhotoView::OnDestroy()
{
    m_editor.OnKillFocus();
    const CRuvo11Doc* doc = GetDocument();
    if (m_editor.m_bModified && !(doc && doc->IsReadOnlyAlbum())) SaveRecord();
    if (m_bActive) OnActivateView(false, nullptr, this);
    m_editor.DeleteAllStrokes();
}

void CPhotoView::zoomChanged(const QPoint& zoomedPoint)
{
    const int z = m_editor.m_xform.nZoom;
    const QSize page = DrawingPageSize() * z;
    SetScrollSizes(MM_HIENGLISH, page);
    const QSize client = DPtoLPSize(GetClientRect().size());
    ScrollToPosition(DrawingEditor::ZoomScrollPosition(zoomedPoint, page, client));
    InvalidateAll();
    ScrollView::UpdateWindow();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CPhotoView::DrawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight)
{
    if (text.isEmpty()) return;
    dc->save();
    dc->resetTransform();
    dc->setClipRect(box, Qt::IntersectClip);
    dc->drawText(QRectF(box), (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine |
                                  Qt::TextDontClip, text);
    dc->restore();
}

QRegion CPhotoView::DrawPageAndPicture(QPainter* dc, const QSize& pageSize, const QSize& boxSize, const QRect& clipBox)
{
    const int Z = m_editor.m_xform.nZoom;
    const int PW = boxSize.width(), PH = boxSize.height();
    const QRect client = GetClientRect();
    const QRect page = DeviceRect(dc, EdgeRect(0, 0, pageSize.width() * Z, -pageSize.height() * Z));
    const QRect box = DeviceRect(dc, EdgeRect(0, 0, PW * Z, -PH * Z));

    // Grey around the page, white on the page outside the picture box.
    FillDevice(dc, (QRegion(client) - QRegion(page)) & clipBox, QColor(128, 128, 128));
    const QRegion around = QRegion(page) - QRegion(box);
    FillDevice(dc, around & clipBox, Qt::white);

    // The picture, fitted and unsmoothed; white around it; a frame 2 x Z wide round the box.
    const bool boxToPaint = box.adjusted(-2 * Z, -2 * Z, 2 * Z, 2 * Z).intersects(clipBox);
    if (!boxToPaint) return around;
    if (m_bImageLoaded && !m_picture.isNull()) {
        // Fitted at zoom 1 and then magnified: the fit works in 16-bit sizes.
        const EdgeRect fit1 = FitRectKeepAspectYUp(EdgeRect(0, 0, PW, -PH), m_nImageWidth, m_nImageHeight);
        const EdgeRect fitted(fit1.left * Z, fit1.top * Z, fit1.right * Z, fit1.bottom * Z);
        const QRect target = DeviceRect(dc, fitted);
        FillDevice(dc, QRegion(box) - QRegion(target), Qt::white);
        if (!target.isEmpty()) {
            if (m_scaledPicture.size() != target.size())
                m_scaledPicture = m_picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                      .mirrored(false, true)
                                      .convertToFormat(QImage::Format_RGB32);
            dc->save();
            dc->resetTransform();
            dc->drawImage(target.topLeft(), m_scaledPicture);
            dc->restore();
        }
    } else {
        FillDevice(dc, QRegion(box), Qt::white);
    }
    dc->save();
    dc->setBrush(Qt::NoBrush);
    if (IsPrinting(dc) || 2 * Z * DevicePixelsPerUnit(dc) >= 1.0) {
        dc->setPen(QPen(Qt::black, 2 * Z, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        dc->drawRect(QRectF(QPointF(0, 0), QPointF(PW * Z, -PH * Z)));
    } else {
        // On the screen the frame is thinner than a pixel, which the raster leaves faint or broken:
        // it is the box's outermost pixels instead, one whole pixel wide at every zoom.
        dc->resetTransform();
        dc->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        dc->setPen(pen);
        dc->drawRect(box.adjusted(0, 0, -1, -1));
    }
    dc->restore();
    return around;
}
