#include "manualbook.h"

#include "bookpages.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

bool IsJapanese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

namespace {

// The page in millimetres.
constexpr double kPageW = 210.0, kPageH = 297.0;
constexpr double kMarginL = 20.0, kMarginR = 20.0, kMarginT = 18.0, kMarginB = 20.0;
constexpr int kResolution = 300;
// Screen pictures are printed at this many pixels per inch (a window of 1000 pixels becomes about
// 21 cm, then is reduced to the text width).
constexpr double kPictureDpi = 110.0;

const QString kBodyFace = QStringLiteral("IPAPGothic");
const QString kMonoFace = QStringLiteral("IPAGothic");

double mmToDevice(double mm) { return mm / 25.4 * kResolution; }

// The number a Markdown list item was written with travels into the document as a mark at the
// start of its text (the toolkit's Markdown reader numbers every list from 1): the digits between
// these two characters of the private-use area.
constexpr char16_t kNumberOpen = 0xE000, kNumberClose = 0xE001;

// Marks the number of every ordered list item ("3. ..." at the start of a line, indented by at
// most three spaces) inside its text.
QString markListNumbers(const QString& markdown) {
    static const QRegularExpression item(QStringLiteral("^( {0,3})(\\d{1,9})([.)])([ \t]+)(?=\\S)"),
                                         QRegularExpression::MultilineOption);
    QString out = markdown;
    out.replace(item, QStringLiteral("\\1\\2\\3\\4") + QChar(kNumberOpen) + QStringLiteral("\\2") + QChar(kNumberClose));
    return out;
}

// A line break inside a paragraph of the Markdown source is read as a space. Japanese is set
// without spaces: where the break stands between two Japanese characters, or next to a Japanese
// punctuation mark or bracket ("。", "、", "「" ...), the lines join without one. Between Latin words,
// and between a Japanese word and a Latin one (written with a space in the chapters, "PDF ファイル"),
// the space stays. The break is marked in the source by this character of the private-use area,
// which goes once the document is read.
constexpr char16_t kSoftBreak = 0xE002;

bool isJapanesePunctuation(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x303F) || u == 0x30FB || (u >= 0xFF00 && u <= 0xFFEF && !c.isLetterOrNumber());
}

bool joinsWithoutSpace(QChar before, QChar after) {
    return (IsJapanese(before) && IsJapanese(after)) || isJapanesePunctuation(before) || isJapanesePunctuation(after);
}

// Marks the end of every line that may go on in the next line of its paragraph with Japanese on
// one side of the break. The mark follows a Japanese character, or a Latin letter or digit before
// Japanese: it leaves tables, headings' closing marks and hard breaks as they are. A line that
// ends with marks of emphasis or code is marked before them, where the mark keeps them closing
// what they close. Inside code fences nothing is marked.
QString markSoftBreaks(const QString& markdown) {
    static const QString delimiters = QStringLiteral("*_`~");
    auto firstLetter = [](const QString& line) {
        qsizetype at = 0;
        while (at < line.size() && delimiters.contains(line[at])) ++at;
        return at < line.size() ? line[at] : QChar();
    };
    QStringList lines = markdown.split(u'\n');
    bool fenced = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString& line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~"))) {
            fenced = !fenced;
            continue;
        }
        const QString next = lines[i + 1].trimmed();
        if (fenced || trimmed.isEmpty() || next.isEmpty() || trimmed.startsWith(u'<') || trimmed.startsWith(u'|')) continue;
        qsizetype end = line.size();
        while (end > 0 && delimiters.contains(line[end - 1])) --end;
        if (end == 0) continue;
        const QChar last = line[end - 1];
        if (IsJapanese(last) || (last.unicode() < 0x3000 && last.isLetterOrNumber() && IsJapanese(firstLetter(next))))
            line.insert(end, QChar(kSoftBreak));
    }
    return lines.join(u'\n');
}

// Takes the marks out, and with each the space the break became where the lines join without one.
void joinSoftBreaks(QTextDocument& doc) {
    QList<QPair<int, int>> cuts;  // position, length
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        for (qsizetype at = text.indexOf(QChar(kSoftBreak)); at >= 0; at = text.indexOf(QChar(kSoftBreak), at + 1)) {
            const bool join = at > 0 && at + 2 < text.size() && text[at + 1] == u' ' &&
                              joinsWithoutSpace(text[at - 1], text[at + 2]);
            cuts.append({b.position() + int(at), join ? 2 : 1});
        }
    }
    // From the last, so that the earlier marks keep their places.
    for (qsizetype i = cuts.size() - 1; i >= 0; --i) {
        QTextCursor c(&doc);
        c.setPosition(cuts[i].first);
        c.setPosition(cuts[i].first + cuts[i].second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
}

// Numbered list items become paragraphs that carry their number as text ("3. "), hanging by the
// number's width, so that a procedure broken by a picture or a table counts on as the chapter
// wrote it. The marks are taken out of every block, in a list or not.
void numberListItems(QTextDocument& doc, QPaintDevice* device) {
    struct Item { int position; int number; };
    QList<Item> items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        QList<QPair<qsizetype, qsizetype>> marks;
        for (qsizetype open = text.indexOf(QChar(kNumberOpen)); open >= 0; open = text.indexOf(QChar(kNumberOpen), open + 1)) {
            const qsizetype close = text.indexOf(QChar(kNumberClose), open);
            if (close >= 0) marks.append({open, close});
        }
        // From the last, so that the earlier marks keep their places.
        for (qsizetype i = marks.size() - 1; i >= 0; --i) {
            QTextCursor c(b);
            c.setPosition(b.position() + int(marks[i].first));
            c.setPosition(b.position() + int(marks[i].second) + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        const QTextList* list = b.textList();
        if (!marks.isEmpty() && marks.first().first == 0 && list && list->format().style() == QTextListFormat::ListDecimal)
            items.append({b.position(), text.mid(1, marks.first().second - 1).toInt()});
    }
    // From the last, so that the numbers put in do not move the blocks still to come.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const Item& item = items[i];
        QTextBlock b = doc.findBlock(item.position);
        QTextList* list = b.textList();
        if (!list) continue;
        const QString suffix = list->format().numberSuffix().isEmpty() ? QStringLiteral(".") : list->format().numberSuffix();
        list->remove(b);  // keeps the list's indent
        const QString mark = QString::number(item.number) + suffix + u' ';
        QTextCursor c(b);
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(mark, QTextCharFormat());
        QTextBlockFormat bf = c.blockFormat();
        bf.setTextIndent(-QFontMetricsF(doc.defaultFont(), device).horizontalAdvance(mark));
        c.setBlockFormat(bf);
    }
}

// A document laid out for the PDF writer: fonts in points at its resolution. It is not laid out
// while it is filled (an empty page size): a document with one is laid out again after every
// insertion. It gets its page size once it is whole.
void prepare(QTextDocument& doc, QPdfWriter& writer) {
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(kBodyFace);
    font.setPointSizeF(10.0);
    font.setStyleStrategy(QFont::PreferOutline);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(0, 0));
}

// Headings: chapters start a new page; sizes and spacing of a printed manual.
void styleBlocks(QTextDocument& doc) {
    const double pt = kResolution / 72.0;
    bool firstChapter = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        if (level == 0) {
            if (!b.textList() && !c.currentTable()) bf.setBottomMargin(5 * pt);
            if (!c.currentTable()) bf.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
            c.setBlockFormat(bf);
            continue;
        }
        QTextCharFormat cf;
        cf.setFontWeight(QFont::Bold);
        cf.setFontPointSize(level == 1 ? 20 : level == 2 ? 14 : 11.5);
        cf.setForeground(level == 1 ? QColor(0x1a, 0x3c, 0x6e) : QColor(0x20, 0x20, 0x20));
        c.select(QTextCursor::BlockUnderCursor);
        c.movePosition(QTextCursor::StartOfBlock);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.mergeCharFormat(cf);
        bf.setTopMargin((level == 1 ? 0 : level == 2 ? 14 : 8) * pt);
        bf.setBottomMargin((level == 1 ? 14 : 6) * pt);
        bf.setPageBreakPolicy(level == 1 && !firstChapter ? QTextFormat::PageBreak_AlwaysBefore
                                                          : QTextFormat::PageBreak_Auto);
        if (level == 1) firstChapter = false;
        c.setBlockFormat(bf);
    }
    // Code spans (file names, extensions) in the IPA fonts too, not a Latin monospace face.
    QList<QPair<int, int>> code;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontFixedPitch()) code.append({it.fragment().position(), it.fragment().length()});
    for (const auto& [position, length] : code) {
        QTextCursor c(&doc);
        c.setPosition(position);
        c.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontFamilies({kMonoFace});
        c.mergeCharFormat(f);
    }

    // Tables: thin grey rules, a little padding.
    QList<QTextTable*> tables;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) tables.append(t);
    for (QTextTable* t : tables) {
        QTextTableFormat tf = t->format();
        tf.setBorder(0.5 * pt);
        tf.setBorderBrush(QColor(0x99, 0x99, 0x99));
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setCellPadding(2 * pt);
        tf.setCellSpacing(0);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tf.setTopMargin(4 * pt);
        tf.setBottomMargin(8 * pt);
        // A table of pictures is written with an empty header row (Markdown wants one): it goes.
        bool emptyHead = t->rows() > 1;
        for (int col = 0; col < t->columns() && emptyHead; ++col) {
            const QTextTableCell head = t->cellAt(0, col);
            emptyHead = head.firstCursorPosition().position() == head.lastCursorPosition().position();
        }
        if (emptyHead) {
            // Its columns share the width alike, whether a cell holds a picture or not, and the
            // tables of one grid stand close together.
            t->removeRows(0, 1);
            tf.setColumnWidthConstraints(
                QList<QTextLength>(t->columns(), QTextLength(QTextLength::PercentageLength, 100.0 / t->columns())));
            tf.setTopMargin(0);
            tf.setBottomMargin(6 * pt);
            t->setFormat(tf);
            continue;
        }
        // The header row comes again at the top of each page a long table runs on to.
        tf.setHeaderRowCount(1);
        t->setFormat(tf);
        for (int col = 0; col < t->columns(); ++col) {
            QTextTableCell head = t->cellAt(0, col);
            QTextCharFormat hf = head.format();
            hf.setBackground(QColor(0xe6, 0xec, 0xf4));
            head.setFormat(hf);
        }
    }
}

// Pictures at kPictureDpi, never wider than the text or taller than most of a page.
// A picture that could not be made shows as a grey box naming it (the manual's test reports it).
QImage missingPicture(const QString& name) {
    QImage image(480, 120, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xee, 0xee));
    QPainter p(&image);
    p.setPen(Qt::darkGray);
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    QFont f(kBodyFace);
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("（画像がありません: %1）").arg(name));
    return image;
}

void placePictures(QTextDocument& doc, const QString& folder, double maxW, double maxH, QStringList* missing) {
    struct Found { int pos; int len; QTextImageFormat fmt; };
    QList<Found> found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                found.append({f.position(), f.length(), f.charFormat().toImageFormat()});
        }
    for (Found& f : found) {
        const QString name = f.fmt.name();
        // A picture in a table shares the width with the table's other columns.
        double width = maxW;
        QTextCursor at(&doc);
        at.setPosition(f.pos);
        // (Nine tenths of its share, less the cell's padding and rules: a picture as wide as its
        // cell runs into the rules, and one a pixel wider widens the table past the text.)
        if (QTextTable* table = at.currentTable())
            width = maxW / table->columns() * 0.9 - 8 * kResolution / 72.0;
        QImage image(folder + u'/' + name);
        if (image.isNull()) {
            missing->append(name);
            image = missingPicture(name);
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        // Image sizes in a document are counted in pixels of a 96-dpi screen, whatever device it is
        // laid out for; maxW and maxH are in the writer's pixels.
        const double screen = 96.0 / kResolution;
        const double w = image.width() * 96.0 / kPictureDpi;
        const double h = image.height() * 96.0 / kPictureDpi;
        const double scale = std::min({1.0, width * screen / w, maxH * screen / h});
        f.fmt.setWidth(w * scale);
        f.fmt.setHeight(h * scale);
        QTextCursor c(&doc);
        c.setPosition(f.pos);
        c.setPosition(f.pos + f.len, QTextCursor::KeepAnchor);
        c.setCharFormat(f.fmt);
        // A picture stands in its own centred paragraph, its line as high as the picture.
        QTextBlockFormat bf = c.blockFormat();
        bf.setAlignment(Qt::AlignHCenter);
        bf.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        bf.setTopMargin(4 * kResolution / 72.0);
        bf.setBottomMargin(8 * kResolution / 72.0);
        c.setBlockFormat(bf);
    }
}

// The table of contents: chapters bold, sections indented, page numbers on the right.
void buildContents(QTextDocument& toc, const QList<ManualHeading>& headings) {
    const double pt = kResolution / 72.0;
    QTextCursor c(&toc);
    QTextBlockFormat titleFormat;
    titleFormat.setBottomMargin(14 * pt);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(20);
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setForeground(QColor(0x1a, 0x3c, 0x6e));
    c.setBlockFormat(titleFormat);
    c.insertText(QStringLiteral("目次"), titleChars);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(1.5 * pt);
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                  QTextLength(QTextLength::PercentageLength, 10)});
    c.movePosition(QTextCursor::End);
    QTextTable* table = c.insertTable(int(headings.size()), 2, tf);
    for (int i = 0; i < headings.size(); ++i) {
        const ManualHeading& h = headings[i];
        QTextCharFormat chars;
        chars.setFontPointSize(h.level == 1 ? 11.5 : 10);
        if (h.level == 1) chars.setFontWeight(QFont::Bold);
        QTextBlockFormat left;
        left.setLeftMargin(h.level == 1 ? 0 : 14 * pt);
        if (h.level == 1 && i > 0) left.setTopMargin(6 * pt);
        QTextCursor cell = table->cellAt(i, 0).firstCursorPosition();
        cell.setBlockFormat(left);
        cell.insertText(h.text, chars);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        if (h.level == 1 && i > 0) right.setTopMargin(6 * pt);
        QTextCursor num = table->cellAt(i, 1).firstCursorPosition();
        num.setBlockFormat(right);
        num.insertText(QString::number(h.page), chars);
    }
}

// A page of the document: what lies between the page's top and bottom edges, and nothing of the
// lines that touch them from the pages before and after (the toolkit draws a line whose edge meets
// the area it is asked to draw, and a PDF keeps the text of what the page clips away).
// A table's row cut by the page's foot ends at its own height, closed by its rule.
void drawPage(QPainter& p, QTextDocument& doc, int index, const QRectF& text, const QList<TableFoot>& feet = {}) {
    constexpr qreal kHair = 0.5;  // of the writer's pixels: less than any line's height
    const qreal top = index * text.height();
    const QRectF area(0, top + kHair, text.width(), text.height() - 2 * kHair);
    p.save();
    p.translate(text.left(), text.top() - top);
    QPainterPath shown;
    shown.addRect(area);
    QList<TableFoot> here;
    for (const TableFoot& foot : feet)
        if (foot.page == index) {
            QPainterPath cleared;
            cleared.addRect(foot.cleared);
            shown = shown.subtracted(cleared);
            here.append(foot);
        }
    // As QTextDocument::drawContents draws, but within the page less what the feet clear.
    p.setClipPath(shown);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    doc.documentLayout()->draw(&p, context);
    p.setClipping(false);
    for (const TableFoot& foot : here) {
        p.setPen(QPen(foot.brush, foot.width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(foot.rule);
    }
    p.restore();
}

void drawFooter(QPainter& p, int number) {
    QFont f(kBodyFace);
    f.setPointSizeF(9);
    p.setFont(f);
    p.setPen(QColor(0x55, 0x55, 0x55));
    const QRectF footer(0, mmToDevice(kPageH - kMarginB + 6), mmToDevice(kPageW), mmToDevice(8));
    p.drawText(footer, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("- %1 -").arg(number));
}

void drawTitlePage(QPainter& p, const ManualBook& book, QPdfWriter& writer) {
    const double pt = kResolution / 72.0;
    const double w = mmToDevice(kPageW);
    p.fillRect(QRectF(0, mmToDevice(40), w, mmToDevice(3)), QColor(0x1a, 0x3c, 0x6e));
    QFont title(kBodyFace);
    title.setPointSizeF(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1a, 0x3c, 0x6e));
    p.drawText(QRectF(0, mmToDevice(55), w, 40 * pt), Qt::AlignHCenter, book.title);
    QFont sub(kBodyFace);
    sub.setPointSizeF(16);
    p.setFont(sub);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, mmToDevice(75), w, 24 * pt), Qt::AlignHCenter, book.subtitle);
    if (!book.titlePicture.isEmpty()) {
        const QImage image(book.pictureFolder + u'/' + book.titlePicture);
        if (!image.isNull()) {
            const QSizeF box(mmToDevice(150), mmToDevice(120));
            QSizeF size = QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
            const QRectF target((w - size.width()) / 2, mmToDevice(110), size.width(), size.height());
            p.drawImage(target, image);
            p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.5 * pt));
            p.drawRect(target);
        }
    }
    p.fillRect(QRectF(0, mmToDevice(260), w, mmToDevice(1)), QColor(0x1a, 0x3c, 0x6e));
    Q_UNUSED(writer);
}

} // namespace

QStringList PicturesNamedIn(const QString& markdown) {
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    QStringList names;
    for (auto it = picture.globalMatch(markdown); it.hasNext();) names.append(it.next().captured(1));
    return names;
}

bool WriteManualPdf(const ManualBook& book, const QString& pdfPath, QString* error, QList<ManualHeading>* contents,
                    QStringList* missingPictures) {
    QPdfWriter writer(pdfPath);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setTitle(book.title);
    writer.setCreator(QStringLiteral("Ruvo11"));
    // The text's height in 1/64 pixels, as the document's layout counts its pages: each page is
    // cut where the layout ends it.
    const QRectF text(mmToDevice(kMarginL), mmToDevice(kMarginT), mmToDevice(kPageW - kMarginL - kMarginR),
                      std::floor(mmToDevice(kPageH - kMarginT - kMarginB) * 64) / 64);

    QTextDocument body;
    prepare(body, writer);
    body.setMarkdown(markSoftBreaks(markListNumbers(book.chapters.join(QStringLiteral("\n\n")))),
                     QTextDocument::MarkdownDialectGitHub);
    QStringList missing;
    {
        // One edit block: the document is laid out once, not after every change of format.
        QTextCursor edit(&body);
        edit.beginEditBlock();
        joinSoftBreaks(body);
        styleBlocks(body);
        numberListItems(body, &writer);
        placePictures(body, book.pictureFolder, text.width(), text.height() * 0.62, &missing);
        edit.endEditBlock();
    }
    body.setPageSize(text.size());
    KeepTogether(body, text.height());
    TidyPageEnds(body, text.height());
    if (missingPictures) *missingPictures = missing;

    const int bodyPages = body.pageCount();

    // Headings and the page each falls on (counted within the body first).
    QList<ManualHeading> headings;
    QAbstractTextDocumentLayout* layout = body.documentLayout();
    for (QTextBlock b = body.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 1 || level > 2) continue;
        const qreal top = layout->blockBoundingRect(b).top() + (b.layout()->lineCount() > 0 ? b.layout()->lineAt(0).y() : 0);
        headings.append({level, b.text().trimmed(), int(top / text.height())});
    }

    // The contents' own length decides where the body starts; page 1 is the title page.
    int tocPages = 0;
    {
        QTextDocument draft;
        prepare(draft, writer);
        buildContents(draft, headings);
        draft.setPageSize(text.size());
        tocPages = draft.pageCount();
    }
    const int firstBodyPage = 2 + tocPages;
    for (ManualHeading& h : headings) h.page += firstBodyPage;
    QTextDocument toc;
    prepare(toc, writer);
    buildContents(toc, headings);
    toc.setPageSize(text.size());
    TidyPageEnds(toc, text.height());

    QPainter p;
    if (!p.begin(&writer)) {
        *error = QStringLiteral("cannot write %1").arg(pdfPath);
        return false;
    }
    drawTitlePage(p, book, writer);
    int number = 1;
    for (int i = 0; i < toc.pageCount(); ++i) {
        writer.newPage();
        drawPage(p, toc, i, text);
        drawFooter(p, ++number);
    }
    const QList<TableFoot> feet = TableFeet(body, text.height());
    for (int i = 0; i < bodyPages; ++i) {
        writer.newPage();
        drawPage(p, body, i, text, feet);
        drawFooter(p, ++number);
    }
    if (!p.end()) {
        *error = QStringLiteral("cannot finish %1").arg(pdfPath);
        return false;
    }
    if (contents) *contents = headings;
    return true;
}
