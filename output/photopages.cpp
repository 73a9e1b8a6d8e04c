// The page printers of one photo each: the card (picture, memo, items, description and the card
// drawings), the snap (the picture filling the page) and the completion drawing ("工事完成図": the
// picture with its title and a ruled comment column).
#include "output/albumprintengine.h"

#include "drawing/stroke.h"
#include "framework/cp932.h"
#include "framework/paintmap.h"
#include "framework/printinfo.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/picture/drawimagefile.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textmeasure.h"
#include "model/text/textutil.h"
#include "output/printtext.h"

#include <QPainter>

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kCompletionGothic = QStringLiteral("ＭＳゴシック");
const QString kCompletionMincho = QStringLiteral("ＭＳ明朝");

// Card geometry (0.001 inch at scale 1).
constexpr int kCardPictureWidth = 4680;
constexpr int kCardPictureHeight = 3510;
constexpr int kCardItemGap = 390;
constexpr int kCardMemoTop = 3600;
constexpr int kCardMemoInset = 10;
constexpr int kCardMemoTextX = 50;
constexpr int kCardMemoTextY = 3635;
constexpr int kCardMemoHeight = 188;
constexpr int kCardItemPoint = 110;
constexpr int kTextInset = 78;
constexpr int kMemoPen = 10;

// Completion-drawing geometry.
constexpr int kCommentColumn = 2808;
constexpr int kCompletionTitleBand = 975;
constexpr int kCommentGap = 195;
constexpr int kCommentPitch = 390;
constexpr int kCommentLineWidth = 2613;
constexpr int kCommentMaxBytes = 256;
constexpr int kTitleRuleRise = 117;

// The picture box of a completion drawing: below the title band, left of the comment column.
EdgeRect completionPictureBox(const PrintRect& d, int L, int R, int T, int B)
{
    return EdgeRect(d.left + L, d.top - T - kCompletionTitleBand, d.right - R - kCommentColumn, d.bottom + B);
}

} // namespace

PrintExtent CAlbumPrintEngine::CardPageExtent(const PrintRect& draw) const
{
    // The card at its page origin (L, -T), scale 1: picture, memo box and the clip reaching the
    // lower-right margin corner.
    const int x = MarginL(), y = -MarginT();
    const int right = draw.right - MarginR(), bottom = draw.bottom + MarginB();
    PrintExtent extent;
    extent.add(x, y, x + kCardPictureWidth, y - kCardPictureHeight);
    extent.add(x + kCardMemoInset, y - kCardMemoTop, right, bottom);
    extent.add(x, y, right, bottom);
    return extent;
}

PrintExtent CAlbumPrintEngine::SnapPageExtent(const PrintRect& draw) const
{
    PrintExtent extent;
    extent.add(draw.left + MarginL(), draw.top - MarginT(), draw.right - MarginR(), draw.bottom + MarginB());
    return extent;
}

PrintExtent CAlbumPrintEngine::CompletionPageExtent(const PrintRect& draw) const
{
    const EdgeRect P = completionPictureBox(draw, MarginL(), MarginR(), MarginT(), MarginB());
    PrintExtent extent;
    extent.add(P);
    extent.add(P.left, P.top + kTitleRuleRise, P.right, P.top + kTitleRuleRise);
    for (int yk = P.top - kCommentGap; yk >= P.bottom; yk -= kCommentPitch)
        extent.add(P.right + kCommentGap, yk, P.right + kCommentColumn, yk);
    return extent;
}

void CAlbumPrintEngine::SetCardClip(QPainter* dc, CPrintInfo* pInfo)
{
    const int x = m_pDoc->m_ptPrintOrigin.x(), y = m_pDoc->m_ptPrintOrigin.y();
    const int right = pInfo->m_rectDraw.right - MarginR();
    const int bottom = pInfo->m_rectDraw.bottom + MarginB();
    if (m_settings.m_pDrawArea) *m_settings.m_pDrawArea = QRect(QPoint(x, y), QPoint(right, bottom));
    // The memo box's pen stands on the card's right and bottom edges: the clip leaves room for it,
    // as an album cell's does.
    SetDrawingClip(dc, QRectF(QPointF(x, y), QPointF(right + kMemoPen, bottom - kMemoPen)));
}

void CAlbumPrintEngine::DrawCardPage(QPainter* dc, CPrintInfo* pInfo, int nRecord)
{
    const QString path = PrintRecordPath(nRecord);
    if (path.isEmpty()) return;
    const int x = m_pDoc->m_ptPrintOrigin.x(), y = m_pDoc->m_ptPrintOrigin.y();
    const int s = qMax<int>(1, m_pDoc->m_nPrintScale);
    const int right = pInfo->m_rectDraw.right - MarginR();
    const int bottom = pInfo->m_rectDraw.bottom + MarginB();

    CDpxFile record;
    const bool opened = OpenRecordQuietly(&record, path);

    dc->save();
    SetCardClip(dc, pInfo);
    dc->setBackgroundMode(Qt::TransparentMode);

    // Picture and its frame.
    const EdgeRect box(x, y, x + kCardPictureWidth * s, y - kCardPictureHeight * s);
    if (opened) DrawImageFileWithProgress(record.GetImageFileName(), &box, short(record.GetRotation()), dc);
    dc->setBrush(Qt::NoBrush);
    dc->setPen(PrintText::solidPen(9));
    dc->drawRect(QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).normalized());

    // Memo box and the card memo, line by line as typed.
    dc->setPen(PrintText::solidPen(kMemoPen));
    dc->drawRect(QRectF(QPointF(x + kCardMemoInset * s, y - kCardMemoTop * s), QPointF(right, bottom)).normalized());
    dc->setPen(Qt::black);
    if (opened && !record.m_strReserve[3].isEmpty()) {
        dc->setFont(PrintText::cellHeightFont(dc, kCardMemoHeight * s, kMincho));
        PrintText::drawLinesInRect(dc, record.m_strReserve[3], x + kCardMemoTextX * s, y - kCardMemoTextY * s,
                                   right - kTextInset, bottom + kTextInset);
    }

    // Photo items beside the picture (the photo number is not printed on a card).
    const TextMeasure measure(kCardItemPoint, kGothic);
    const int lh = measure.lineHeight() * s + 39;
    const int x0 = x + (kCardPictureWidth + kCardItemGap) * s;
    int ly = y - 2 * lh * s;
    dc->setFont(PrintText::deviceFont(dc, kCardItemPoint, kGothic));
    const bool captions = m_settings.m_bPrintItem[10];
    auto caption = [&](int k) { return FormatText(QStringLiteral("%s："), {m_settings.m_szPhotoItem[k]}); };
    int cw = 0;
    if (captions)
        for (int k = 1; k <= 8; ++k)
            if (m_settings.m_bPrintItem[k]) cw = qMax(cw, measure.width(caption(k)));
    if (opened) {
        for (int k = 1; k <= 8; ++k) {
            QString value;
            if (!m_settings.m_bPrintItem[k] || !record.GetTextItem(quint16(STROKE_INFO_NEGANO + k), &value)) continue;
            if (captions)
                PrintText::drawInRect(dc, kCardItemPoint, kGothic, caption(k), x0, ly, x0 + cw, ly - lh, PrintText::Right);
            PrintText::drawInRect(dc, kCardItemPoint, kGothic, value, x0 + cw, ly, right - kTextInset, ly - lh,
                                  PrintText::Left);
            ly -= lh;
        }
        QString description;
        if (m_settings.m_bPrintItem[9] && record.GetTextItem(STROKE_INFO_DESCRIPTION, &description)) {
            ly -= lh;
            const EdgeRect area(x0, ly, right - kTextInset, ly - 10 * lh);
            CRuvo11Doc::DrawWrappedText(dc, description, &area, &measure);
        }

        // The card drawings (not the album page's).
        const DRAWTRANSFORM tr{qint16(s), x, y};
        for (const CStroke* stroke : record.m_cardStrokes) stroke->Draw(dc, &tr, false, nullptr, false, false);
        record.Close();
    }
    dc->restore();
}

void CAlbumPrintEngine::DrawSnapPage(QPainter* dc, CPrintInfo* pInfo, int nRecord)
{
    const QString path = PrintRecordPath(nRecord);
    if (path.isEmpty()) return;
    CDpxFile record;
    if (!OpenRecordQuietly(&record, path)) return;
    const PrintRect& d = pInfo->m_rectDraw;
    const EdgeRect box(d.left + MarginL(), d.top - MarginT(), d.right - MarginR(), d.bottom + MarginB());
    DrawImageFileWithProgress(record.GetImageFileName(), &box, short(record.GetRotation()), dc);
    record.Close();
}

void CAlbumPrintEngine::DrawCompletionDrawingPage(QPainter* dc, CPrintInfo* pInfo, int nRecord)
{
    const QString path = PrintRecordPath(nRecord);
    if (path.isEmpty()) return;
    const EdgeRect P = completionPictureBox(pInfo->m_rectDraw, MarginL(), MarginR(), MarginT(), MarginB());

    CDpxFile record;
    const bool opened = OpenRecordQuietly(&record, path);
    QString title, comment;
    if (opened) {
        DrawImageFileWithProgress(record.GetImageFileName(), &P, short(record.GetRotation()), dc);
        record.GetTextItem(STROKE_INFO_TITLE, &title);
        record.GetTextItem(STROKE_INFO_COMMENT, &comment);
        record.Close();
    }

    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setPen(PrintText::solidPen(9));
    dc->drawLine(QPoint(P.left, P.top + kTitleRuleRise), QPoint(P.right, P.top + kTitleRuleRise));
    int rules = 0;
    for (int yk = P.top - kCommentGap; yk >= P.bottom; yk -= kCommentPitch, ++rules)
        dc->drawLine(QPoint(P.right + kCommentGap, yk), QPoint(P.right + kCommentColumn, yk));

    dc->setPen(Qt::black);
    dc->setFont(PrintText::cellHeightFont(dc, 312, kCompletionGothic));
    DrawTextUpright(dc, QPointF(P.left, P.top + 897), QStringLiteral("工事完成図"));
    if (!title.isEmpty()) {
        dc->setFont(PrintText::cellHeightFont(dc, 234, kCompletionGothic));
        DrawTextUpright(dc, QPointF(P.left, P.top + 429), title);
    }

    // The comment, one piece per rule: up to its own line end, at most as many bytes as "X"s fit
    // in the column (and 256), a double-byte character never split. What does not fit is dropped.
    dc->setFont(PrintText::cellHeightFont(dc, 195, kCompletionMincho));
    const int xWidth = TextMeasure::ofPainter(dc).width(QStringLiteral("X"));
    const int lineBytes = xWidth > 0 ? kCommentLineWidth / xWidth : 0;
    QByteArray rest = Cp932::fromUnicode(comment);
    for (int k = 0; k < rules && lineBytes > 0 && !rest.isEmpty(); ++k) {
        QByteArray piece;
        int consumed = 0;
        CopyFirstLine(rest, kCommentMaxBytes + 1, lineBytes, &piece, &consumed);
        if (consumed <= 0) break;  // a column narrower than one character
        rest.remove(0, consumed);
        if (!piece.isEmpty())
            DrawTextUpright(dc, QPointF(P.right + kCommentGap, P.top - kCommentPitch * k + 39), Cp932::toUnicode(piece));
    }
    dc->restore();
}
