/*
 * Runs a modeless sheet of four tabbed pages that edit one working record, the sheet's m_stroke
 * and m_nGrid. A page builds its controls when it is first activated and reloads them from the
 * record on every activation; a choice on a page writes just its own part of the record and
 * reports a modification. A 100 ms timer turns the pages' changed marks into the state of the
 * apply button. OK and apply copy the record into the application's defaults and queue a call to
 * the owner view, while cancel and the close box drop it. The rest draws the samples and list
 * items and keeps the sheet on the screen.
 */
#include "zokuseisheet.h"

#include "attrsheetowner.h"

#include "shell/common/appshell.h"

#include "drawing/attributecodes.h"
#include "framework/cp932.h"
#include "framework/fontfaces.h"
#include "framework/strings.h"
#include "framework/view.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <optional>

using namespace AttributeCodes;

namespace {

QColor fromColorRef(COLORREF cr)
{
    // A COLORREF holds red in its lowest byte, then green, then blue, so 0x0000FF is pure red.
    return QColor(int(cr & 0xFF), int((cr >> 8) & 0xFF), int((cr >> 16) & 0xFF));
}

COLORREF toColorRef(const QColor& c)
{
    // The reverse packing; alpha is dropped. Red 255, green 128, blue 0 gives 0x0080FF.
    return COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16;
}

Qt::PenStyle penOfStyle(int index)
{
    static const Qt::PenStyle pens[kStyleCount] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashDotLine};
    // An index outside the table draws a solid line instead of reading past the array.
    return (index >= 0 && index < kStyleCount) ? pens[index] : Qt::SolidLine;
}

// The white background of a sample: the client area less its last column and row.
void fillBackground(QPainter* p, const QSize& size)
{
    p->fillRect(QRect(0, 0, size.width() - 1, size.height() - 1), Qt::white);
}

// Dark left and top edges.
void drawEdges(QPainter* p, const QSize& size)
{
    // Width 0 makes a cosmetic pen, one device pixel wide under any scaling.
    p->setPen(QPen(Qt::black, 0));
    DrawLineExclusive(p, QPoint(0, 0), QPoint(0, size.height() - 1));
    DrawLineExclusive(p, QPoint(0, 0), QPoint(size.width() - 1, 0));
}

QFont sampleFont()
{
    return FontFaces::heightFont(-12, QStringLiteral("ＭＳ Ｐゴシック"));
}

// The arrow of a list item or a sample: the line 5 pixels inside R, the heads 5 pixels long.
void drawArrow(QPainter* p, const QRect& r, int code)
{
    // QRect::bottom() is the last row inside, so 1 is added to get the edge below it: an item with
    // top 0 and height 15 has its middle at row 7.
    const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
    // Both ends are inset by 5, the right one counted from the exclusive edge: an item from 0 to
    // 59 gives left 5 and right 55.
    const int left = r.left() + 5, right = r.right() + 1 - 5;
    p->setPen(QPen(Qt::black, 0));
    DrawLineExclusive(p, QPoint(left, mid), QPoint(right, mid));
    // Code 1 puts a head at the right end, 2 at the left and 3 at both; another code, such as 0,
    // leaves the plain line.
    if (code == 1 || code == 3) {
        DrawLineExclusive(p, QPoint(right, mid), QPoint(right - 5, mid - 5));
        DrawLineExclusive(p, QPoint(right, mid), QPoint(right - 5, mid + 5));
    }
    if (code == 2 || code == 3) {
        DrawLineExclusive(p, QPoint(left, mid), QPoint(left + 5, mid - 5));
        DrawLineExclusive(p, QPoint(left, mid), QPoint(left + 5, mid + 5));
    }
}

void drawWidthBar(QPainter* p, const QRect& r, int index, const QFont& font)
{
    const QFontMetrics fm(font);
    const int avg = fm.averageCharWidth();
    const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
    p->setFont(font);
    p->setPen(Qt::black);
    // An index outside the tables draws neither caption nor bar.
    if (index >= 0 && index < kWidthCount) {
        p->drawText(QRect(r.left() + avg / 2, r.top(), r.width(), r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                    Strings::get(kWidthCaptions[index]));
        const int t = kBarThickness[index];
        // The bar starts 11 average characters in, leaving that room for the caption, and is
        // centred on the middle row: with mid 7, a thickness of 4 covers rows 5 to 8 and a
        // thickness of 3 covers rows 6 to 8.
        p->fillRect(QRect(QPoint(r.left() + 11 * avg, mid - t / 2), QPoint(r.right(), mid - t / 2 + t - 1)), Qt::black);
    }
}

// The owner-drawn items of the line-type page's three lists, 15 pixels high.
class LineItemDelegate : public QAbstractItemDelegate {
public:
    // Decides what a row number stands for: an index of a pen style, an arrow code or an index
    // into the width tables.
    enum Kind { Style, Arrow, Width };
    LineItemDelegate(Kind kind, QObject* parent) : QAbstractItemDelegate(parent), m_kind(kind) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, Qt::white);
        const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
        // The row number itself is the value drawn and the item's text is not looked at, so the
        // rows must stay in the order of the codes.
        const int i = index.row();
        if (m_kind == Style) {
            p->setPen(QPen(Qt::black, 0, penOfStyle(i)));
            p->drawLine(QPoint(r.left(), mid), QPoint(r.right(), mid));
        } else if (m_kind == Arrow) {
            drawArrow(p, r, i);
        } else {
            drawWidthBar(p, r, i, option.font);
        }
        // The selection is a black frame; the focus is not drawn.
        p->setPen(QPen((option.state & QStyle::State_Selected) ? Qt::black : Qt::white, 0));
        p->setBrush(Qt::NoBrush);
        // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle's width and
        // height; the adjustment keeps it inside the item. Unselected items get the frame in
        // white, so the content is trimmed equally in both states.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->restore();
    }
    // The height of 15 is also used by CLineTypePage::OnInitDialog to size the lists; change both
    // together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(60, 15); }

private:
    Kind m_kind;
};

QListWidget* makeList(QWidget* parent, int id)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("list%1").arg(id));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

void selectRow(QListWidget* list, int row)
{
    if (!list) return;
    // Showing a value from the record must not look like a choice by the user: without the block,
    // onSelChange would write the record and report a modification.
    const QSignalBlocker block(list);
    // A row outside the list leaves the selection as it is.
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

// Our pictures of the bitmap buttons: a rainbow band (COLOR1) and six grids growing coarser
// (GLID1 blank).
QPixmap colorButtonPicture()
{
    QImage img(98, 32, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x) {
        // The hue runs from 0 to 296 over the 98 columns, stopping near magenta before the circle
        // comes round to red again.
        const QColor c = QColor::fromHsv(x * 300 / img.width(), 255, 255);
        for (int y = 0; y < img.height(); ++y) img.setPixelColor(x, y, c);
    }
    return QPixmap::fromImage(img);
}

QPixmap gridButtonPicture(int n)
{
    QImage img(88, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (n > 0) {
        QPainter p(&img);
        p.setPen(QColor(128, 128, 128));
        // The spacing grows by 2 pixels per button: 4 for n = 1, 12 for n = 5.
        const int step = 2 + n * 2;
        for (int x = 0; x < img.width(); x += step) p.drawLine(x, 0, x, img.height());
        for (int y = 0; y < img.height(); y += step) p.drawLine(0, y, img.width(), y);
    }
    return QPixmap::fromImage(img);
}

} // namespace

// Draws from a up to but not including b, as LineTo does in GDI, whereas QPainter::drawLine paints
// both ends. The end is pulled back one pixel on each axis that moves, which stays on the line for
// the horizontal, vertical and 45-degree lines used here.
void DrawLineExclusive(QPainter* p, const QPoint& a, const QPoint& b)
{
    // A line of no length paints nothing; drawLine would leave a dot.
    if (a == b) return;
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    // From (0,0) to (10,0) the last pixel is (9,0); from (55,7) to (50,2) it is (51,3).
    const QPoint last(b.x() - (dx > 0) + (dx < 0), b.y() - (dy > 0) + (dy < 0));
    p->drawLine(a, last);
}

// ---------------------------------------------------------------------------------------------
// Samples

CArrowStatic::CArrowStatic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("static%1").arg(IDC));
    setMinimumSize(60, 20);
}

void CArrowStatic::SetArrowStyle(quint16 style)
{
    m_wArrowStyle = style;
    update();
    // update() alone waits for the event loop; a visible sample is painted at once, so it keeps
    // pace with the choice.
    if (isVisible()) repaint();
}

// Takes size and style as arguments and reads no member, so the sample can be drawn on any painter
// without a widget.
void CArrowStatic::Paint(QPainter* p, const QSize& size, quint16 style)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    fillBackground(p, size);
    drawArrow(p, QRect(0, 0, size.width() - 1, size.height() - 1), style);
    // The edges come last because the background would paint over them.
    drawEdges(p, size);
    p->restore();
}

void CArrowStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(&p, size(), m_wArrowStyle);
}

CSampleStatic::CSampleStatic(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setMinimumSize(60, 20);
}

void CSampleStatic::repaintNow()
{
    update();
    if (isVisible()) repaint();
}

// Draws one sample of the given kind from its arguments alone. Preview uses both colours,
// LineColor and FillColor one each, LineStyle and LineWidth only index; the other arguments are
// ignored.
void CSampleStatic::Paint(QPainter* p, const QSize& size, Kind kind, COLORREF line, COLORREF fill, int index)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    const int w = size.width(), h = size.height();
    const QRect r(0, 0, w - 1, h - 1);
    const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
    switch (kind) {
    case Preview:
        p->setPen(QPen(fromColorRef(line), 2));
        p->setBrush(fromColorRef(fill));
        // The outline runs from 1 to w - 1, so the 2-pixel pen centred on it covers 0 to w and is
        // not clipped.
        p->drawRect(QRect(1, 1, w - 2, h - 2));
        break;
    case LineColor:
        fillBackground(p, size);
        // The default square cap would lengthen this 2-pixel line by a pixel at each end.
        p->setPen(QPen(fromColorRef(line), 2, Qt::SolidLine, Qt::FlatCap));
        p->drawLine(QPoint(5, mid), QPoint(w - 1 - 5, mid));
        break;
    case FillColor:
        fillBackground(p, size);
        // Leaves a fifth of the height free above and below. For h = 21 the margin is 4 and the
        // colour fills rows 4 to 15 of the white rows 0 to 19.
        p->fillRect(QRect(QPoint(5, (h - 1) / 5), QPoint(w - 1 - 5 - 1, h - 1 - (h - 1) / 5 - 1)), fromColorRef(fill));
        break;
    case LineStyle:
        fillBackground(p, size);
        p->setPen(QPen(Qt::black, 0, penOfStyle(index)));
        p->drawLine(QPoint(0, mid), QPoint(w - 2, mid));
        drawEdges(p, size);
        break;
    case LineWidth:
        fillBackground(p, size);
        // The same font is set on the width list, so the bar begins at the same offset in the
        // sample as in the list.
        drawWidthBar(p, QRect(0, 0, w - 1, h - 1), index, sampleFont());
        drawEdges(p, size);
        break;
    }
    p->restore();
}

void CSampleStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(&p, size(), m_kind, m_crLine, m_crFill, m_nIndex);
}

// ---------------------------------------------------------------------------------------------
// Pages

CAttributePage::CAttributePage(int id, const QString& title, CZokuseiPropertySheet* sheet)
    : QWidget(nullptr), m_pSheet(sheet), m_nId(id), m_strTitle(title)
{
    setObjectName(QStringLiteral("page%1").arg(id));
}

// Called whenever the page comes to the front or the sheet wants it reloaded. Controls are created
// on the first call only; Refresh runs each time, because the record may have changed while
// another page was in front.
void CAttributePage::OnSetActive()
{
    if (!m_bBuilt) {
        m_bBuilt = true;
        OnInitDialog();
    }
    Refresh();
}

// ---- colour ----

CColorSelectPage::CColorSelectPage(CZokuseiPropertySheet* sheet)
    : CAttributePage(IDD, QStringLiteral("色選択"), sheet)
{
}

void CColorSelectPage::OnInitDialog()
{
    auto* layout = new QGridLayout(this);
    auto* preview = new QGroupBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), this);
    auto* pv = new QVBoxLayout(preview);
    m_colorSample = new CSampleStatic(CSampleStatic::Preview, preview);
    m_colorSample->setObjectName(QStringLiteral("static1067"));
    m_colorSample->setMinimumSize(80, 60);
    pv->addWidget(m_colorSample);
    layout->addWidget(preview, 0, 0, 2, 1);

    // Builds one column, the line colour or the fill colour, and hands its sample back through the
    // pointer argument. The click handler captures line by value, as it outlives this call.
    auto addColumn = [&](int column, const QString& caption, int buttonId, int sampleId, int useId, int usesText,
                         CSampleStatic** sample, bool line) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption, box);
        v->addWidget(label);
        *sample = new CSampleStatic(line ? CSampleStatic::LineColor : CSampleStatic::FillColor, box);
        (*sample)->setObjectName(QStringLiteral("static%1").arg(sampleId));
        v->addWidget(*sample);
        auto* button = new QPushButton(box);
        button->setObjectName(QStringLiteral("button%1").arg(buttonId));
        button->setIcon(colorButtonPicture());
        button->setIconSize(QSize(98, 32));
        button->setFixedSize(104, 38);
        connect(button, &QPushButton::clicked, this, [this, line] { runColorDialog(line); });
        v->addWidget(button);
        label->setBuddy(button);  // its access key chooses the colour
        auto* uses = new QGroupBox(QStringLiteral("対応"), box);
        auto* uv = new QVBoxLayout(uses);
        auto* text = new QLabel(Strings::get(usesText), uses);
        text->setObjectName(QStringLiteral("static%1").arg(useId));
        uv->addWidget(text);
        v->addWidget(uses);
        layout->addWidget(box, 0, column, 2, 1);
    };
    addColumn(1, QStringLiteral("線色(&L)"), 1063, 1060, 1065, 1997, &m_lineSample, true);
    addColumn(2, QStringLiteral("塗りつぶし色(&C)"), 1064, 1062, 1066, 1998, &m_fillSample, false);
}

// Loads both colours from the record into the page and its samples. The page's own copies are also
// what the colour dialog starts from.
void CColorSelectPage::Refresh()
{
    m_bChanged = false;
    if (!m_pSheet || !isBuilt()) return;
    m_crLine = m_pSheet->m_stroke.m_crLine;
    m_crFill = m_pSheet->m_stroke.m_crFill;
    m_lineSample->SetColor(m_crLine);
    m_colorSample->SetLineColor(m_crLine);
    m_fillSample->SetColor(m_crFill);
    m_colorSample->SetFillColor(m_crFill);
}

void CColorSelectPage::runColorDialog(bool line)
{
    const QColor chosen = QColorDialog::getColor(fromColorRef(line ? m_crLine : m_crFill), this);
    // A cancelled dialog returns an invalid colour; record and samples then stay untouched.
    if (chosen.isValid()) ChooseColor(line, toColorRef(chosen));
}

// The part of a colour choice that follows the dialog, callable without one. It does nothing
// before the page is built, since the samples do not exist yet.
void CColorSelectPage::ChooseColor(bool line, COLORREF cr)
{
    if (!isBuilt()) return;
    // Only the colour the user chose is written into the record.
    if (line) {
        m_crLine = cr;
        m_lineSample->SetColor(cr);
        m_colorSample->SetLineColor(cr);
        if (m_pSheet) m_pSheet->m_stroke.m_crLine = cr;
    } else {
        m_crFill = cr;
        m_fillSample->SetColor(cr);
        m_colorSample->SetFillColor(cr);
        if (m_pSheet) m_pSheet->m_stroke.m_crFill = cr;
    }
    SetModified();
}

// ---- line type ----

CLineTypePage::CLineTypePage(CZokuseiPropertySheet* sheet) : CAttributePage(IDD, QStringLiteral("線形態"), sheet) {}

void CLineTypePage::OnInitDialog()
{
    auto* layout = new QHBoxLayout(this);
    // Makes one titled column holding a list with its sample below, and hands the list back
    // through the pointer argument. The sample is created beforehand and moved into the column's
    // box here.
    auto column = [&](const QString& caption, QListWidget** list, int listId, LineItemDelegate::Kind kind, int count,
                      QWidget* sample) {
        auto* box = new QGroupBox(caption, this);
        auto* v = new QVBoxLayout(box);
        *list = makeList(box, listId);
        (*list)->setItemDelegate(new LineItemDelegate(kind, *list));
        (*list)->setUniformItemSizes(true);
        // The numbers only provide the rows; the delegate draws every item from its row number.
        for (int i = 0; i < count; ++i) (*list)->addItem(QString::number(i));
        // The delegate measures and draws with the font of the list, so it must be set here for
        // the bars to line up with the sample.
        if (kind == LineItemDelegate::Width) (*list)->setFont(sampleFont());
        (*list)->setFixedHeight(count * 15 + 2 * (*list)->frameWidth());
        v->addWidget(*list);
        sample->setParent(box);
        v->addWidget(sample);
        v->addStretch();
        layout->addWidget(box);
    };
    m_styleSample = new CSampleStatic(CSampleStatic::LineStyle, this);
    m_styleSample->setObjectName(QStringLiteral("static1058"));
    m_arrowSample = new CArrowStatic(this);
    m_widthSample = new CSampleStatic(CSampleStatic::LineWidth, this);
    m_widthSample->setObjectName(QStringLiteral("static1061"));
    column(QStringLiteral("線種(&S)"), &m_listStyle, 1055, LineItemDelegate::Style, kStyleCount, m_styleSample);
    column(QStringLiteral("矢印種類(&T)"), &m_listArrow, 1056, LineItemDelegate::Arrow, kArrowCount, m_arrowSample);
    column(QStringLiteral("太さ(&W)"), &m_listWidth, 1057, LineItemDelegate::Width, kWidthCount, m_widthSample);
    m_listWidth->setMinimumWidth(QFontMetrics(sampleFont()).averageCharWidth() * 11 + 40);
    // Connected after the lists are filled, so that building the page is not taken for a choice.
    // The handlers ignore the signal's row and let onSelChange read the list.
    connect(m_listStyle, &QListWidget::currentRowChanged, this, [this] { onSelChange(0); });
    connect(m_listArrow, &QListWidget::currentRowChanged, this, [this] { onSelChange(1); });
    connect(m_listWidth, &QListWidget::currentRowChanged, this, [this] { onSelChange(2); });
}

void CLineTypePage::Refresh()
{
    m_bChanged = false;
    if (!m_pSheet || !isBuilt()) return;
    // Style, arrow and width share this one word; each index below is decoded from its own part of
    // it.
    const quint16 word = m_pSheet->m_stroke.m_wLineStyle;
    m_nStyleIndex = StyleIndex(word, m_nStyleIndex);
    m_nArrowIndex = ArrowIndex(word, m_nArrowIndex);
    m_nWidthIndex = WidthIndex(word, m_nWidthIndex);
    // selectRow blocks the signals, so loading the record does not write it back through
    // onSelChange.
    selectRow(m_listStyle, m_nStyleIndex);
    selectRow(m_listArrow, m_nArrowIndex);
    selectRow(m_listWidth, m_nWidthIndex);
    m_styleSample->SetIndex(m_nStyleIndex);
    m_arrowSample->SetArrowStyle(quint16(m_nArrowIndex));
    m_widthSample->SetIndex(m_nWidthIndex);
}

void CLineTypePage::onSelChange(int list)
{
    if (!m_pSheet) return;
    // A reference, so the assignments below change the sheet's record directly.
    quint16& word = m_pSheet->m_stroke.m_wLineStyle;
    // Only the part of the word this list chooses changes.
    if (list == 0 && m_listStyle->currentRow() >= 0) {
        m_nStyleIndex = m_listStyle->currentRow();
        m_styleSample->SetIndex(m_nStyleIndex);
        word = WithStyle(word, m_nStyleIndex);
    } else if (list == 1 && m_listArrow->currentRow() >= 0) {
        m_nArrowIndex = m_listArrow->currentRow();
        m_arrowSample->SetArrowStyle(quint16(m_nArrowIndex));
        word = WithArrow(word, m_nArrowIndex);
    } else if (list == 2 && m_listWidth->currentRow() >= 0) {
        m_nWidthIndex = m_listWidth->currentRow();
        m_widthSample->SetIndex(m_nWidthIndex);
        word = WithWidth(word, m_nWidthIndex);
    } else {
        // Reached when the list has no current row (-1): nothing is written and no modification is
        // reported.
        return;
    }
    SetModified();
}

// ---- font ----

CFontSetPage::CFontSetPage(CZokuseiPropertySheet* sheet) : CAttributePage(IDD, QStringLiteral("ﾌｫﾝﾄ"), sheet) {}

// Lists the faces that can be stored in a LOGFONT: scalable families whose name converts to code
// page 932 and fits the name field.
QStringList CFontSetPage::AvailableFaces()
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isSmoothlyScalable(family)) continue;
        bool ok = false;
        const QByteArray bytes = Cp932::fromUnicode(family, &ok);
        // The length is counted in bytes, a full-width character taking two, and one byte stays
        // free for the closing zero.
        if (!ok || bytes.isEmpty() || bytes.size() > LOGFONT::kFaceSize - 1) continue;
        faces.append(family);
    }
    return faces;
}

void CFontSetPage::OnInitDialog()
{
    auto* layout = new QGridLayout(this);
    QLabel* captions[3] = {new QLabel(QStringLiteral("ﾌｫﾝﾄ名(&F):"), this), new QLabel(QStringLiteral("ｽﾀｲﾙ(&Y)"), this),
                           new QLabel(QStringLiteral("ｻｲｽﾞ(&S)"), this)};
    for (int i = 0; i < 3; ++i) layout->addWidget(captions[i], 0, i);
    m_comboFace = makeList(this, 1039);
    // Sorting also applies to a face added later by Refresh, which can shift the rows; that is why
    // faces are found by name and not by row.
    m_comboFace->setSortingEnabled(true);
    m_comboFace->setMinimumWidth(200);
    m_comboFace->addItems(AvailableFaces());
    m_comboStyle = makeList(this, 1040);
    // Here and in the size list the row number is the index passed to the font helpers, so both
    // lists keep the order of their tables and are not sorted.
    for (int id : kFontStyleCaptions) m_comboStyle->addItem(Strings::get(id));
    m_comboSize = makeList(this, 1041);
    for (int n : kSizes) m_comboSize->addItem(QString::number(n));
    for (QListWidget* l : {m_comboFace, m_comboStyle, m_comboSize}) {
        const QSignalBlocker block(l);
        // Gives each filled list a current row from the start, because Refresh passes the current
        // style and size rows on to FontStyleIndex and FontSizeIndex.
        if (l->count() > 0) l->setCurrentRow(0);
    }
    layout->addWidget(m_comboFace, 1, 0);
    layout->addWidget(m_comboStyle, 1, 1);
    layout->addWidget(m_comboSize, 1, 2);
    captions[0]->setBuddy(m_comboFace);
    captions[1]->setBuddy(m_comboStyle);
    captions[2]->setBuddy(m_comboSize);
    layout->setColumnStretch(0, 3);
    connect(m_comboFace, &QListWidget::currentRowChanged, this, [this] { onSelChange(0); });
    connect(m_comboStyle, &QListWidget::currentRowChanged, this, [this] { onSelChange(1); });
    connect(m_comboSize, &QListWidget::currentRowChanged, this, [this] { onSelChange(2); });
}

void CFontSetPage::Refresh()
{
    if (!m_pSheet || !isBuilt()) return;
    const LOGFONT lf = m_pSheet->m_stroke.GetLogFont();
    const QString face = lf.faceName();
    // A record without a face name leaves the list's current face alone.
    if (!face.isEmpty()) {
        // The record's face is listed even when it is not installed (it is drawn through its stand-in).
        QList<QListWidgetItem*> found = m_comboFace->findItems(face, Qt::MatchExactly);
        if (found.isEmpty()) {
            // Adding and selecting the face must stay silent, or onSelChange would treat it as a
            // choice.
            const QSignalBlocker block(m_comboFace);
            m_comboFace->addItem(face);
            found = m_comboFace->findItems(face, Qt::MatchExactly);
        }
        const QSignalBlocker block(m_comboFace);
        if (!found.isEmpty()) m_comboFace->setCurrentItem(found.first());
    }
    selectRow(m_comboStyle, FontStyleIndex(lf, m_comboStyle->currentRow()));
    selectRow(m_comboSize, FontSizeIndex(lf, m_comboSize->currentRow()));
}

void CFontSetPage::onSelChange(int list)
{
    if (!m_pSheet) return;
    // Works on a copy of the record's font: it is read, changed in one respect and stored back
    // whole, which keeps the fields this page does not show.
    LOGFONT lf = m_pSheet->m_stroke.GetLogFont();
    // Only what this list chooses changes; width, escapement and the character set stay.
    if (list == 0 && m_comboFace->currentItem()) lf.setFaceName(m_comboFace->currentItem()->text());
    else if (list == 1) SetFontStyle(&lf, m_comboStyle->currentRow());
    else if (list == 2) SetFontSize(&lf, m_comboSize->currentRow());
    else return;
    m_pSheet->m_stroke.SetLogFont(lf);
    SetModified();
}

// ---- grid ----

CGlidPropertyPage::CGlidPropertyPage(CZokuseiPropertySheet* sheet)
    : CAttributePage(IDD, QStringLiteral("ｸﾞﾘｯﾄﾞ"), sheet)
{
}

void CGlidPropertyPage::OnInitDialog()
{
    auto* layout = new QGridLayout(this);
    for (int n = 0; n < kGridCount; ++n) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(IDC_FIRST_BUTTON + n));
        button->setIcon(gridButtonPicture(n));
        button->setIconSize(QSize(88, 32));
        button->setFixedSize(94, 38);
        connect(button, &QPushButton::clicked, this, [this, n] { OnGridButton(n); });
        m_labels[n] = new QLabel(Strings::get(kGridCaptions[n]), this);
        m_labels[n]->setObjectName(QStringLiteral("static%1").arg(IDC_FIRST_LABEL + n));
        m_labels[n]->setAlignment(Qt::AlignCenter);
        m_labels[n]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_labels[n]->setAutoFillBackground(true);
        // Three buttons to a row, each with its label in the layout row below: button 4 sits in
        // row 2, column 1, and its label in row 3.
        const int row = (n / 3) * 2, column = n % 3;
        layout->addWidget(button, row, column, Qt::AlignCenter);
        layout->addWidget(m_labels[n], row + 1, column);
    }
    paintLabels();
}

// Marks the selected grid by a green label and turns all others white, so the highlight moves
// without remembering which label had it.
void CGlidPropertyPage::paintLabels()
{
    for (int n = 0; n < kGridCount; ++n) {
        // Before the page is built there are no labels, and OnGridButton may already be called.
        if (!m_labels[n]) continue;
        QPalette pal = m_labels[n]->palette();
        pal.setColor(QPalette::Window, n == m_nSelected ? QColor(0, 255, 0) : QColor(Qt::white));
        m_labels[n]->setPalette(pal);
        if (m_labels[n]->isVisible()) m_labels[n]->repaint();
    }
}

void CGlidPropertyPage::Refresh()
{
    m_bChanged = false;
    if (!m_pSheet || !isBuilt()) return;
    // The record holds a grid step, not a button number, so it is translated into the button to
    // highlight.
    m_nSelected = GridIndex(m_pSheet->m_nGrid, m_nSelected);
    paintLabels();
}

void CGlidPropertyPage::OnGridButton(int n)
{
    // Keeps n inside the grid tables before it is used as an index.
    if (n < 0 || n >= kGridCount) return;
    m_nSelected = n;
    paintLabels();
    // Stores the step that belongs to the button, not the button's number.
    if (m_pSheet) m_pSheet->m_nGrid = qint16(kGridSteps[n]);
    SetModified();
}

// ---------------------------------------------------------------------------------------------
// The sheet

CZokuseiPropertySheet::CZokuseiPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ZokuseiSheet"));
    m_pageColor = new CColorSelectPage(this);
    m_pageLineType = new CLineTypePage(this);
    m_pageFont = new CFontSetPage(this);
    m_pageGrid = new CGlidPropertyPage(this);
    m_pages[0] = m_pageColor;
    m_pages[1] = m_pageLineType;
    m_pages[2] = m_pageFont;
    m_pages[3] = m_pageGrid;

    m_tabs = new QTabWidget(this);
    // The tab order must match m_pages, since tab indices are used directly to index that array.
    for (CAttributePage* p : m_pages) m_tabs->addTab(p, p->title());

    // The sheet's own buttons in a strip at the right of the pages.
    const QFont font = FontFaces::heightFont(-12, QStringLiteral("ＭＳ 明朝"));
    const QFontMetrics fm(font);
    const int w = fm.averageCharWidth(), h = fm.height();
    auto makeButton = [&](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setFont(font);
        // Push buttons in a dialog are auto-default otherwise, and Enter pressed in a list could
        // trigger one of them.
        b->setAutoDefault(false);
        // The size is 50 by 14 dialog units, a quarter of the average character width and an
        // eighth of the font height each, with a lower limit. Average width 6 and height 12 give
        // 75 by 21, raised to 75 by 22.
        b->setFixedSize(qMax(60, w * 50 / 4), qMax(22, h * 14 / 8));
        return b;
    };
    m_btnOK = makeButton(QStringLiteral("OK"), IDC_OK);
    m_btnCancel = makeButton(QStringLiteral("ｷｬﾝｾﾙ"), IDC_CANCEL);
    m_btnApply = makeButton(QStringLiteral("更新"), IDC_APPLY);
    m_btnApply->setEnabled(false);
    connect(m_btnOK, &QPushButton::clicked, this, &CZokuseiPropertySheet::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &CZokuseiPropertySheet::OnCancel);
    connect(m_btnApply, &QPushButton::clicked, this, &CZokuseiPropertySheet::OnApplyNow);
    auto* strip = new QVBoxLayout;
    strip->setSpacing(10);
    strip->addSpacing(h * 14 / 8);
    strip->addWidget(m_btnOK);
    strip->addWidget(m_btnCancel);
    strip->addWidget(m_btnApply);
    strip->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(strip);

    // Connected after the tabs are added, because adding the first one already makes it current.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 4) m_pages[index]->OnSetActive();
    });
    // A first page outside 0 to 3 is brought to the nearest end: -1 opens page 0 and 7 opens page
    // 3.
    setActivePage(qBound(0, firstPage, 3));
    // Needed for page 0, which is current already, so that no change is signalled. For another
    // page the signal has built it, and this second call only refreshes it.
    m_pages[activePageIndex()]->OnSetActive();
    m_nTimerID = startTimer(100);
}

CZokuseiPropertySheet::~CZokuseiPropertySheet()
{
    // Covers a sheet deleted without finish, for instance along with its parent. The comparison
    // protects a newer sheet that has been registered since.
    if (AppShell().m_pZokuseiSheet == this) AppShell().m_pZokuseiSheet = nullptr;
}

int CZokuseiPropertySheet::activePageIndex() const
{
    return m_tabs->currentIndex();
}

void CZokuseiPropertySheet::setActivePage(int index)
{
    m_tabs->setCurrentIndex(index);
}

// Reloads the page in front after the record was changed from outside; the other pages reload when
// their tab is chosen.
void CZokuseiPropertySheet::UpdateActivePage()
{
    const int i = activePageIndex();
    if (i >= 0 && i < 4) m_pages[i]->OnSetActive();
}

void CZokuseiPropertySheet::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimerID) OnTimer();
    else QDialog::timerEvent(event);
}

// Polls the pages' marks, so a page need not know the button. The button is touched only when the
// combined state differs from the last one seen.
void CZokuseiPropertySheet::OnTimer()
{
    bool changed = false;
    for (const CAttributePage* p : m_pages) changed = changed || p->m_bChanged;
    if (changed != m_bApplyEnabled) {
        m_btnApply->setEnabled(changed);
        m_bApplyEnabled = changed;
    }
}

// Publishes the record: first the application's defaults, then the built pages' OnApply, and last
// the queued call to the owner, which thus finds the defaults already set.
void CZokuseiPropertySheet::applyRecord()
{
    AppShell().m_defaultStroke.Copy(m_stroke);
    AppShell().m_nGridSize = quint16(m_nGrid);
    for (CAttributePage* p : m_pages)
        if (p->isBuilt()) p->OnApply();
    // The owner applies after this command has finished (for OK, after the sheet has gone); a view
    // that has gone by then gets nothing.
    if (View* owner = m_pOwnerView) {
        // The QPointer turns null when the view is deleted before the queued call runs.
        QPointer<View> target(owner);
        QMetaObject::invokeMethod(
            owner,
            [target] {
                // A null pointer or a view that is not a CAttrSheetOwner fails the cast and is
                // passed over.
                if (auto* o = dynamic_cast<CAttrSheetOwner*>(target.data())) o->OnApplyAttributes();
            },
            Qt::QueuedConnection);
    }
}

// The common end of OK, cancel and the close box. The sheet is unregistered at once, so another
// can be opened before this one is really deleted.
void CZokuseiPropertySheet::finish()
{
    if (m_nTimerID) killTimer(m_nTimerID);
    // Zeroed so that a second call does not kill the timer again.
    m_nTimerID = 0;
    if (AppShell().m_pZokuseiSheet == this) AppShell().m_pZokuseiSheet = nullptr;
    hide();
    // Deletion is deferred because this runs inside a handler of the sheet or of one of its
    // buttons, which must return first.
    deleteLater();
}

void CZokuseiPropertySheet::OnOK()
{
    applyRecord();
    finish();
}

void CZokuseiPropertySheet::OnApplyNow()
{
    applyRecord();
}

// Drops what was changed since the last apply; anything applied earlier stays in force.
void CZokuseiPropertySheet::OnCancel()
{
    finish();
}

// ---- place on the screen ----

namespace {

// Where the user last had the sheet in this run (its frame's top-left corner).
std::optional<QPoint> s_lastPlace;

QScreen* screenOf(const QWidget* w)
{
    // The screen under the window's centre counts. If the centre lies off every screen, the screen
    // Qt assigns to the widget is taken, then the primary one.
    if (w)
        if (QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center())) return s;
    if (w && w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// Gives the sheet's outer rectangle, estimating the window frame when the sheet has none yet, so
// that it can be placed correctly before it is shown.
QRect CZokuseiPropertySheet::ScreenFrame(const QWidget* main) const
{
    QRect frame = frameGeometry();
    if (frame == geometry() && main && main->isWindow()) {
        // Not framed yet: the window manager frames it as it framed the main window.
        const QRect mainFrame = main->frameGeometry(), mainClient = main->geometry();
        // With margins of 8 left, right and bottom and 31 on top, a sheet of 400 by 300 is taken
        // as 416 by 339. The top-left corner stays, as move() places the frame's corner.
        const QMargins m(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top(),
                         mainFrame.right() - mainClient.right(), mainFrame.bottom() - mainClient.bottom());
        // Negative differences cannot come from a real frame; the plain rectangle is kept then.
        if (m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0)
            frame = QRect(frame.topLeft(), frame.size().grownBy(m));
    }
    return frame;
}

// Chooses the opening place, to be called before the sheet is shown: the last place in this run if
// there is one, else a spot by the main window, else the origin.
void CZokuseiPropertySheet::PlaceOnScreen(const QWidget* main)
{
    // Comes first because the place is computed from the sheet's final width.
    adjustSize();
    QPoint place;
    if (s_lastPlace) {
        place = *s_lastPlace;
    } else if (main) {
        // Beside the drawing rather than over it: at the main window's upper right corner.
        const QRect frame = main->frameGeometry();
        // With the main frame's right edge at 1919 and a sheet 400 wide, x becomes 1919 - 400 - 24
        // = 1495.
        place = QPoint(frame.right() - ScreenFrame(main).width() - 24, frame.top() + 96);
    }
    move(place);
    keepInsideScreen();
}

void CZokuseiPropertySheet::keepInsideScreen()
{
    // The move below can bring further events, and resizeEvent calls this method again; the flag
    // stops that recursion.
    if (m_bPlacing) return;
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // A hidden sheet is fitted to the main window's screen; once visible, it is fitted to the
    // screen the user has it on.
    QScreen* screen = isVisible() ? screenOf(this) : screenOf(main);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = ScreenFrame(main);
    QPoint to = frame.topLeft();
    // Right and bottom first, so that a sheet larger than the screen keeps its title bar in reach.
    if (frame.right() > area.right()) to.rx() -= frame.right() - area.right();
    // With the area ending at row 1079, a frame from 900 to 1199 moves up by 120 to 780. One from
    // 0 to 1199 would go to -120, and the clamp to the area's top below brings it back to 0.
    if (frame.bottom() > area.bottom()) to.ry() -= frame.bottom() - area.bottom();
    to.setX(qMax(to.x(), area.left()));
    to.setY(qMax(to.y(), area.top()));
    if (to != frame.topLeft()) {
        m_bPlacing = true;
        move(to);
        m_bPlacing = false;
        // A correction made while the sheet is hidden is not remembered as its place.
        if (isVisible()) s_lastPlace = to;
    }
}

// Moves before the sheet is visible, such as those of PlaceOnScreen, are not recorded.
void CZokuseiPropertySheet::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The place the user drags the sheet to is where it opens next.
    if (isVisible()) s_lastPlace = frameGeometry().topLeft();
}

void CZokuseiPropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A sheet that grows may reach past the screen's edge. While it is hidden this is left to
    // showEvent.
    if (isVisible()) keepInsideScreen();
}

void CZokuseiPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Comes after the base class, because QDialog may position a dialog itself when it is shown.
    keepInsideScreen();
}

void CZokuseiPropertySheet::closeEvent(QCloseEvent* event)
{
    // Refusing the event keeps Qt from closing and deleting the sheet on its own; finish does
    // both, along with the timer and the registration.
    event->ignore();
    finish();
}
