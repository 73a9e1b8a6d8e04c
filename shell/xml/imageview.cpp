/*
 * Paints one still picture on grey and hands the slot commands of the menu on to the slot column.
 * OnInitialUpdate converts the frame's current picture into m_bitmap once, and OnDraw paints from
 * that copy alone, so a later change of the frame's picture shows here only after another
 * OnInitialUpdate.
 */
#include "imageview.h"

#include "imageselectview.h"
#include "xmlframe.h"
#include "xmlitemids.h"

#include "shell/common/resourceids.h"

#include "model/picture/dibimage.h"

#include <QPainter>

namespace {

// The stock grey brush around the picture.
const QColor kGrey(128, 128, 128);

} // namespace

CImageView::CImageView(QWidget* parent)
    : ScrollView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The slot commands of the window's menu act on the slot column's current slot.
    for (int id : {int(ID_XML_TO_DRAWING), int(ID_XML_IMPORT_IMAGE), int(ID_XML_DELETE), int(ID_XML_ROTATE_RIGHT),
                   int(ID_XML_ROTATE_LEFT), int(ID_XML_PHOTO_INFO), int(ID_XML_ADDED_INFO)}) {
        addCommand(id, [this, id] {
            if (CImageSelectView* column = GetSelectView()) column->OnCmdMsg(id);
        });
        // The column is looked up anew at each update. Without one, or when it does not know the
        // command, the entry is greyed.
        addUpdate(id, [this](CmdUI& ui) {
            CImageSelectView* column = GetSelectView();
            if (!column || !column->OnUpdateCmdUI(ui)) ui.Enable(false);
        });
    }
    // This pane saves nothing; the window closes as from its other panes.
    addCommand(ID_FILE_SAVE, [] {});
    addUpdate(ID_FILE_SAVE, [](CmdUI& ui) { ui.Enable(false); });
    for (int id : {int(ID_FILE_CLOSE), int(ID_XML_CLOSE)})
        addCommand(id, [this] {
            if (ChildFrameBase* frame = GetParentFrame()) frame->close();
        });
}

CImageView::~CImageView() = default;

CImageSelectView* CImageView::GetSelectView() const
{
    auto* frame = qobject_cast<CXMLFrame*>(GetParentFrame());
    return frame ? frame->GetSelectView() : nullptr;
}

void CImageView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    auto* frame = qobject_cast<CXMLFrame*>(GetParentFrame());
    m_pImage = frame ? frame->m_pSlotImage : nullptr;
    // Cleared first, so that a run without a loaded picture cannot leave the former one on show.
    m_bPrepared = false;
    m_bitmap = QImage();
    if (m_pImage && m_pImage->IsLoaded()) {
        m_bitmap = m_pImage->ToImage();
        m_bPrepared = !m_bitmap.isNull();
    }
    SetScrollSizes(MM_TEXT, m_bPrepared ? m_bitmap.size() : QSize(100, 100));
}

void CImageView::OnDraw(QPainter* dc)
{
    const QRect client(DPtoLP(QPoint(0, 0)), GetClientRect().size());
    const QRect picture = m_bPrepared ? QRect(QPoint(0, 0), m_bitmap.size()) : QRect();
    // Only the part outside the picture is filled, so the picture is never painted grey first.
    // With a 400x300 client at the origin and a 100x100 picture, grey covers the strip to the
    // right and the one below. Without a picture the second region is empty and the whole client
    // turns grey.
    const QRegion grey = QRegion(client) - QRegion(picture);
    for (const QRect& r : grey) dc->fillRect(r, kGrey);
    if (m_bPrepared) dc->drawImage(QPoint(0, 0), m_bitmap);
}
