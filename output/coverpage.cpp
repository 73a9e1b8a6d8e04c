// The cover page of album prints: the album title, then the construction information in fixed
// rows, each labelled with a cover caption and ruled, as far as the captions are switched on.
#include "output/albumprintengine.h"

#include "framework/printinfo.h"
#include "model/text/drawhelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textmeasure.h"
#include "output/printtext.h"

#include <QPainter>

namespace {

const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kTitlePoint = 160;
constexpr int kLabelPoint = 110;
constexpr int kValuePoint = 100;
constexpr int kRowHeight = 314;

// Lays the cover out: draws its texts, rules and frames on a painter, or (without one) only gathers
// what of them must stay on the paper into an extent. Coordinates are from the margins' corner
// (dx, dy on the page).
class CoverWriter {
public:
    explicit CoverWriter(QPainter* dc) : m_dc(dc) {}
    CoverWriter(PrintExtent* extent, int dx, int dy) : m_extent(extent), m_dx(dx), m_dy(dy) {}
    void select(int point)
    {
        if (!m_dc || point == m_point) return;
        m_dc->setFont(PrintText::deviceFont(m_dc, point, kPGothic));
        m_point = point;
    }
    void text(int point, const QString& s, int left, int top, int right, int bottom,
              PrintText::Align align = PrintText::Left)
    {
        if (!m_dc) return add(left, top, right, bottom);
        select(point);
        PrintText::drawInRect(m_dc, point, kPGothic, s, left, top, right, bottom, align);
    }
    // A row's text from its top edge, kRowHeight high.
    void row(int point, const QString& s, int left, int right, int top) { text(point, s, left, top, right, top - kRowHeight); }
    void rule(int y, int from, int to)
    {
        if (!m_dc) return add(from, y, to, y);
        m_dc->drawLine(QPoint(from, y), QPoint(to, y));
    }
    void frame(int left, int top, int right, int bottom)
    {
        if (!m_dc) return add(left, top, right, bottom);
        m_dc->drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
    }
    // Text wrapped into a box, running on below it as long as it is: not part of the extent.
    void wrapped(int point, const QString& s, const EdgeRect& box)
    {
        if (!m_dc) return;
        select(point);
        const TextMeasure measure(point, kPGothic);
        CRuvo11Doc::DrawWrappedText(m_dc, s, &box, &measure);
    }

private:
    void add(int left, int top, int right, int bottom) { m_extent->add(left + m_dx, top + m_dy, right + m_dx, bottom + m_dy); }

    QPainter* m_dc = nullptr;
    PrintExtent* m_extent = nullptr;
    int m_dx = 0;
    int m_dy = 0;
    int m_point = 0;
};

// The title and the rows of the album's construction information, as far as their captions are on,
// Wc wide.
void layOutCover(CoverWriter& out, const PrintSettings& settings, const CRuvo11Doc* doc, int Wc)
{
    const QString* info = doc->m_strKoujiInfo;
    auto on = [&](int k) { return settings.m_bTitleItemPrint[k]; };
    auto label = [&](int k) { return settings.m_szTitleItem[k]; };

    out.text(kTitlePoint, doc->m_strAlbumTitle, 0, -844, Wc, -1160, PrintText::Center);
    // Upper block: u counts the rows drawn.
    int u = 0;
    auto rowTop = [&] { return -(1248 + 507 * u); };
    auto ruleAt = [&] { return -(1443 + 507 * u); };
    if (on(0)) {
        out.row(kLabelPoint, label(0), 0, 1092, rowTop());
        out.row(kLabelPoint, info[0], 1014, Wc, rowTop());
        out.row(kLabelPoint, QStringLiteral("年度"), 1404, Wc, rowTop());
        out.rule(ruleAt(), 0, 1950);
        ++u;
    }
    if (on(1) || on(2)) {
        if (on(1)) {
            out.row(kLabelPoint, label(1), 0, 1092, rowTop());
            out.row(kLabelPoint, info[1], 1014, Wc, rowTop());
        }
        if (on(2)) {
            const int lx = on(1) ? 2535 : 0, vx = on(1) ? 3510 : 1014;
            out.row(kLabelPoint, label(2), lx, Wc, rowTop());
            out.row(kLabelPoint, info[2], vx, Wc, rowTop());
        }
        out.rule(ruleAt(), 0, Wc);
        ++u;
    }
    for (int k : {3, 4}) {
        if (!on(k)) continue;
        out.row(kLabelPoint, label(k), 0, Wc, rowTop());
        out.row(kLabelPoint, info[k], 1014, Wc, rowTop());
        out.rule(ruleAt(), 0, Wc);
        ++u;
    }
    // The date rows; 工期 heads the first of them.
    if (on(6) || on(7)) {
        static const int withTerm[6][2] = {{3315, 3705}, {3705, 3900}, {4095, 4329}, {4368, 4563}, {4680, 4914}, {4953, 5148}};
        static const int alone[6][2] = {{1014, 1404}, {1404, 1599}, {1794, 2028}, {2067, 2262}, {2379, 2613}, {2652, 2847}};
        const bool term = on(5);
        const auto& at = term ? withTerm : alone;
        bool first = true;
        bool startRow = false;
        for (int k : {6, 7}) {
            if (!on(k)) continue;
            // 竣工 under 着工 stands 117 higher than a row of its own would.
            const int raise = (k == 7 && startRow) ? 117 : 0;
            const int top = rowTop() + raise, rule = ruleAt() + raise;
            if (first && term) out.row(kLabelPoint, label(5), 0, Wc, top);
            if (term) out.row(kLabelPoint, label(k), 1014, Wc, top);
            else out.row(kLabelPoint, label(k), 0, k == 6 ? 1287 : Wc, top);
            const int field = k == 6 ? 5 : 8;
            const QString parts[6] = {info[field], QStringLiteral("年"), info[field + 1], QStringLiteral("月"),
                                      info[field + 2], QStringLiteral("日")};
            for (int i = 0; i < 6; ++i) out.row(kLabelPoint, parts[i], at[i][0], at[i][1], top);
            out.rule(rule, term ? 1014 : 0, Wc);
            startRow = k == 6;
            first = false;
            ++u;
        }
    }

    // Lower block.
    int f = (on(6) && on(7)) ? 29 : 32;
    f += 13 * u;
    int v = 0;
    auto lowerTop = [&] { return -(f + 12 * v) * 39; };
    struct Lower {
        int label;
        int field;
        int labelRight;  // 0: the usable width
        int valueRight;
        int valuePoint;
    };
    const Lower rows[] = {
        {8, 11, 2730, 2730, kValuePoint}, {9, 12, 0, 0, kValuePoint},  {10, 13, 2730, 0, kValuePoint},
        {11, 14, 0, 0, kValuePoint},      {12, 15, 2730, 0, kValuePoint}, {13, 17, 0, 0, kLabelPoint},
    };
    for (const Lower& r : rows) {
        if (!on(r.label)) continue;
        out.row(kLabelPoint, label(r.label), 0, r.labelRight ? r.labelRight : Wc, lowerTop());
        out.row(r.valuePoint, info[r.field], 1014, r.valueRight ? r.valueRight : Wc, lowerTop());
        out.rule(-39 * f - 468 * v - 195, 0, Wc);
        ++v;
    }

    // Construction contents, side by side on the next row.
    const int top = -39 * f - 468 * v;
    auto contents = [&](int k, int field, int half) {
        const int x = half ? Wc / 2 : 0;
        const int right = half ? Wc : Wc / 2;
        out.row(kLabelPoint, label(k), x, Wc, top);
        out.wrapped(kValuePoint, info[field], EdgeRect(x + 975, top, right - 78, top - 702));
        out.frame(x + 936, 39 + top, right - 39, top - 741);
    };
    if (on(14)) contents(14, 18, 0);
    if (on(15)) contents(15, 19, on(14) ? 1 : 0);
}

} // namespace

namespace {
// The usable width of the cover: half the sheet on the folded A3 and B4 sheets of three rows.
int coverWidth(int layout, int W, int L, int R)
{
    return (layout == 8 || layout == 16 ? W / 2 : W) - L - R;
}
} // namespace

void CAlbumPrintEngine::PrintCoverPage(QPainter* dc, CPrintInfo* pInfo)
{
    if (!dc || !pInfo || !m_pDoc) return;
    const int L = MarginL(), T = MarginT();
    const int Wc = coverWidth(m_settings.layout(), pInfo->m_rectDraw.Width(), L, MarginR());

    dc->save();
    // Coordinates from the corner inside the margins.
    dc->translate(L, -T);
    dc->setClipping(false);
    dc->setPen(PrintText::solidPen(9));
    dc->setBrush(Qt::NoBrush);
    dc->setBackgroundMode(Qt::TransparentMode);
    CoverWriter out(dc);
    layOutCover(out, m_settings, m_pDoc, Wc);
    dc->restore();
}

PrintExtent CAlbumPrintEngine::CoverPageExtent(const PrintRect& draw) const
{
    PrintExtent extent;
    if (!m_pDoc) return extent;
    const int L = MarginL();
    CoverWriter out(&extent, draw.left + L, draw.top - MarginT());
    layOutCover(out, m_settings, m_pDoc, coverWidth(m_settings.layout(), draw.Width(), L, MarginR()));
    return extent;
}
