#include "cardview.h"

#include "photomenus.h"

#include "shell/controls/filtertextedit.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "drawing/stroke.h"
#include "framework/fontfaces.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/drawhelpers.h"
#include "model/text/textmeasure.h"
#include "output/printsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <cmath>

namespace {

enum { IDS_UNDO = 1050 };

const QString kItemFace = QStringLiteral("ＭＳ ゴシック");
const QString kMemoFace = QStringLiteral("ＭＳ 明朝");
constexpr int kItemPoint = 110;          // tenths of a point, not magnified
constexpr int kMemoEditHeight = -18;     // character height in pixels
constexpr int kMemoPreviewCell = 188;    // cell height in stroke units, magnified
constexpr int kCaptionX = CCardView::kPhotoWidth + 390;
constexpr int kMemoIndex = 3;            // the memo is the record's fourth reserve text

// The memo's frame and its text area (stroke units, y up).
const EdgeRect kMemoFrame(10, -3600, 9240, -6400);
const EdgeRect kMemoText(50, -3635, 9200, -6360);

EdgeRect zoomed(const EdgeRect& r, int z)
{
    return EdgeRect(r.left * z, r.top * z, r.right * z, r.bottom * z);
}

} // namespace

CCardView::CCardView(QWidget* parent) : CPhotoView(parent), m_editMemo(new CFilterTextEdit(this))
{
    m_editor.SetPageSize(DrawingPageSize());
    // The memo edit: no border, no wrapping (lines end where the user breaks them), scrolling along
    // with the caret; shown only in text mode.
    m_editMemo->setObjectName(QStringLiteral("1"));
    m_editMemo->setFrameShape(QFrame::NoFrame);
    m_editMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editMemo->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | 0x0008);
    m_editMemo->hide();
    connect(m_editMemo, &QPlainTextEdit::textChanged, this, &CCardView::OnMemoChange);
    registerCommands();
}

CCardView::~CCardView()
{
    deletePageStrokes();
}

void CCardView::deletePageStrokes()
{
    qDeleteAll(m_pageStrokes);
    m_pageStrokes.clear();
}

// ---------------------------------------------------------------------------------------------
// Commands

void CCardView::registerCommands()
{
    addCommand(ID_CARD_MODE, [this] { OnCardModeMenu(); });
    const struct { int id; quint16 mode; } kModes[] = {
        {ID_CARD_TEXT_MODE, TextMode}, {ID_CARD_DRAW_MODE, DrawMode}, {ID_CARD_PREVIEW_MODE, PreviewMode}};
    for (const auto& m : kModes) {
        addCommand(m.id, [this, mode = m.mode] { SetCardMode(mode); });
        addUpdate(m.id, [this, mode = m.mode](CmdUI& ui) { ui.SetCheck(m_nCardMode == mode ? 1 : 0); });
    }
    addCommand(ID_VIEW_ALBUM, [this] { OnAlbumView(); });
    addUpdate(ID_VIEW_ALBUM, [](CmdUI& ui) { ui.SetCheck(0); });
    addCommand(ID_VIEW_CARD, [] {});
    addUpdate(ID_VIEW_CARD, [](CmdUI& ui) { ui.SetCheck(1); });
    addCommand(ID_PRINT_CARD, [this] { m_printing.OnPrintKind(this, PRINT_CARD); });
}

QMenu* CCardView::CreateContextMenu()
{
    return BuildShapeContextMenu(this, !m_editor.m_selection.isEmpty(), ShapeMenu::Card);
}

void CCardView::OnCardModeMenu()
{
    runMenu(BuildCardModeMenu(this));
}

void CCardView::OnAlbumView()
{
    SwitchTo(AppShell().m_pBitmapTemplate);
}

void CCardView::OnEditCommand(int id)
{
    if (m_nCardMode == PreviewMode) return;
    if (m_nCardMode == DrawMode) {
        CPhotoView::OnEditCommand(id);
        return;
    }
    // Text mode: the edit commands work on the memo.
    switch (id) {
    case ID_EDIT_COPY: m_editMemo->copy(); break;
    case ID_EDIT_CUT: m_editMemo->cut(); break;
    case ID_EDIT_PASTE: m_editMemo->paste(); break;
    case ID_EDIT_UNDO: m_editMemo->undo(); break;
    case ID_EDIT_CLEAR: {
        QTextCursor c = m_editMemo->textCursor();
        c.removeSelectedText();
        m_editMemo->setTextCursor(c);
        break;
    }
    default: break;
    }
}

void CCardView::OnUpdateEditCommand(CmdUI& ui)
{
    if (m_nCardMode == DrawMode) {
        CPhotoView::OnUpdateEditCommand(ui);
        return;
    }
    if (m_nCardMode == PreviewMode) {
        ui.Enable(false);
        return;
    }
    switch (ui.id) {
    case ID_EDIT_PASTE: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ui.Enable(data && data->hasText());
        break;
    }
    case ID_EDIT_UNDO:
        ui.Enable(m_editMemo->document()->isUndoAvailable());
        ui.SetText(Strings::get(IDS_UNDO) + QStringLiteral("\tCtrl+Z"));
        break;
    default:
        ui.Enable(m_editMemo->textCursor().hasSelection());
        break;
    }
}

void CCardView::OnIdleDoubleClick()
{
    // Preview: the photo information, when the last press of the selection tool hit nothing.
    if (m_nCardMode == PreviewMode && m_editor.m_nTool == ID_TOOL_SELECT && !m_editor.m_pHitStroke)
        OnCmdMsg(ID_PHOTO_INFO);
}

void CCardView::SetCardMode(quint16 mode)
{
    if (mode == m_nCardMode || mode < TextMode || mode > PreviewMode) return;
    m_editor.OnKillFocus();
    m_nCardMode = mode;
    m_editor.m_xform.nZoom = 1;
    SetScrollSizes(MM_HIENGLISH, DrawingPageSize());
    ScrollToPosition(QPoint(0, 0));
    placeMemo();
    if (mode != DrawMode) SetCursorShape(0);
    InvalidateAll();
    ScrollView::UpdateWindow();
    // Draw mode takes the keys; in text mode the user clicks into the memo.
    if (mode == DrawMode) setFocus(Qt::OtherFocusReason);
}

void CCardView::placeMemo()
{
    if (m_nCardMode != TextMode) {
        m_editMemo->hide();
        return;
    }
    const int z = m_editor.m_xform.nZoom;
    const EdgeRect r = zoomed(kMemoText, z);
    QRect area = LPtoDP(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    // Cut where the client area ends, so that the edit never covers the view's scroll bars; its
    // text keeps its place (the top-left corner is not moved).
    const QRect client = GetClientRect();
    area.setRight(qMin(area.right(), client.right()));
    area.setBottom(qMin(area.bottom(), client.bottom()));
    m_editMemo->setGeometry(area);
    m_editMemo->show();
}

void CCardView::OnScrolled()
{
    placeMemo();
}

void CCardView::resizeEvent(QResizeEvent* event)
{
    CPhotoView::resizeEvent(event);
    placeMemo();
}

void CCardView::OnMemoChange()
{
    // Filling the memo when the card opens is no change.
    if (m_bFillingMemo) return;
    m_strMemo = m_editMemo->crlfText();
    m_editor.m_bModified = true;
}

// ---------------------------------------------------------------------------------------------
// The record

void CCardView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    // An unreadable record gives an empty card with an empty memo. No window fitting.
    m_strMemo.clear();
    ReadRecordAtOpening([this](const CDpxFile& dpx) {
        CopyStrokes(dpx.m_cardStrokes, &m_editor.strokes());
        CopyStrokes(dpx.m_pageStrokes, &m_pageStrokes);
        m_strMemo = dpx.m_strReserve[kMemoIndex];
    });
    m_editMemo->setFont(FontFaces::heightFont(kMemoEditHeight, kMemoFace));
    // In an album that cannot be written the memo is read, not typed into: nothing typed there
    // could be kept.
    m_editMemo->setReadOnly(!ShapeEditing());
    m_bFillingMemo = true;
    m_editMemo->setCrlfText(m_strMemo);
    m_bFillingMemo = false;
    placeMemo();
}

bool CCardView::SaveCard()
{
    // Only the card's own list and the memo: the album page stays as it is on disk.
    return WriteRecord([this](CDpxFile& dpx) {
        qDeleteAll(dpx.m_cardStrokes);
        dpx.m_cardStrokes.clear();
        CopyStrokes(m_editor.strokes(), &dpx.m_cardStrokes);
        dpx.m_strReserve[kMemoIndex] = m_strMemo;
    });
}

void CCardView::ReloadLists()
{
    // The items were written by someone else: both lists are read again; the memo stays.
    m_editor.DeleteAllStrokes();
    deletePageStrokes();
    CDpxFile dpx;
    if (m_bRecordRead && dpx.ReadRecordOnly(m_strItemPath)) {
        CopyStrokes(dpx.m_cardStrokes, &m_editor.strokes());
        CopyStrokes(dpx.m_pageStrokes, &m_pageStrokes);
    }
    m_editor.m_bModified = false;
    InvalidateAll();
}

bool CCardView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !pInfo) return false;
    // The engine prints the record as stored: a changed card is saved first, so the print shows
    // what the window shows (a failed save has been reported; the stored card is printed).
    if (m_editor.m_bModified) SaveCard();
    // Every print of this window is the card.
    AppShell().m_nPrintKind = PRINT_CARD;
    return m_printing.PrepareRecord(this, doc, m_strItemPath, pInfo);
}

void CCardView::OnDestroy()
{
    CPhotoView::OnDestroy();
    deletePageStrokes();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CCardView::OnDraw(QPainter* dc)
{
    const int Z = m_editor.m_xform.nZoom;

    // 1. and 4. The card, grey around it, the picture in its box.
    const QRect clipBox = DeviceClipBox(dc);
    DrawPageAndPicture(dc, DrawingPageSize(), QSize(kPhotoWidth, kPhotoHeight), clipBox);

    // 2. The memo frame in every mode, a black pen of fixed width.
    dc->save();
    dc->setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    dc->setBrush(Qt::NoBrush);
    const EdgeRect frame = zoomed(kMemoFrame, Z);
    dc->drawRect(QRectF(QPointF(frame.left, frame.top), QPointF(frame.right, frame.bottom)));
    dc->restore();

    // 3. Preview: the memo as printed, broken only where its own lines end, clipped to its area.
    if (m_nCardMode == PreviewMode && !m_strMemo.isEmpty()) {
        const QRect area = DeviceRect(dc, zoomed(kMemoText, Z));
        dc->save();
        const int cell = qMax(1, int(std::lround(kMemoPreviewCell * Z * DevicePixelsPerUnit(dc))));
        dc->resetTransform();
        dc->setClipRect(area, Qt::IntersectClip);
        dc->setFont(FontFaces::heightFont(cell, kMemoFace));
        dc->setPen(Qt::black);
        QString text = m_strMemo;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        dc->drawText(QRectF(area), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs, text);
        dc->restore();
    }

    // 5. Everything that follows stays on the card.
    dc->save();
    ClipToPage(dc);

    // 6. The items in one column right of the photo, from two lines below the top; no photo number.
    const TextMeasure measure(kItemPoint, kItemFace);
    const int LH = measure.lineHeight() * Z + 39;
    const int x0 = kCaptionX * Z;
    const int right = kCardWidth * Z;
    int y = -2 * LH;
    dc->setFont(FontFaces::pointFont(kItemPoint, kItemFace, DevicePixelsPerUnit(dc) * 1000.0));
    dc->setPen(Qt::black);
    dc->setBackgroundMode(Qt::TransparentMode);
    const bool* on = AppShell().m_bPrintItem;
    auto caption = [](int i) { return AppShell().m_szPhotoItem[i] + QStringLiteral("："); };
    int cap = 0;
    if (on[10])
        for (int i = 1; i <= 8; ++i)
            if (on[i]) cap = qMax(cap, measure.width(caption(i)));
    for (int i = 1; i <= 8; ++i) {
        QString text;
        if (!on[i] || !GetItemText(quint16(54 + i), &text)) continue;
        if (on[10]) DrawCellText(dc, DeviceRect(dc, EdgeRect(x0, y, x0 + cap, y - LH)), caption(i), true);
        DrawCellText(dc, DeviceRect(dc, EdgeRect(x0 + cap, y, right, y - LH)), text, false);
        y -= LH;
    }

    // 7. The description, one line lower, wrapped into ten lines.
    QString description;
    if (on[9] && GetItemText(STROKE_INFO_DESCRIPTION, &description)) {
        y -= LH;
        const EdgeRect rect(x0, y, right, y - 10 * LH);
        CRuvo11Doc::DrawWrappedText(dc, description, &rect, &measure);
    }

    // 8. The card's shapes, hidden in text mode.
    if (m_nCardMode != TextMode) DrawShapes(dc);
    dc->restore();
}
