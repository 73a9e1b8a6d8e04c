// The user's manual as the build makes it: a PDF that opens, with its contents, every chapter and
// every menu item of the program; menus named as the program names them; steps numbered through
// each procedure; Japanese lines of a paragraph joined without a space; no heading or table header
// alone at the foot of a page, no table's last row alone at the top of one, and a table a page cuts
// closed there by its last row's rule; the pictures it names, each showing something, set large enough to
// read; and F1 (in windows, dialogs and wizards) and ﾍﾙﾌﾟ > 目次 asking to open exactly that file.
#include "support/testenv.h"

#include "manualbook.h"
#include "menutables.h"

#include "framework/clock.h"
#include "framework/doctemplate.h"
#include "framework/wizardsheet.h"
#include "output/layouttables.h"
#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/app/mainframe.h"
#include "shell/common/splitteclient.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kPdf = QStringLiteral(RUVO11_MANUAL_PDF);
const QString kPictures = QStringLiteral(RUVO11_MANUAL_PICTURES);
const QString kSource = QStringLiteral(RUVO11_MANUAL_SOURCE);

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text without any white space (a table cell or a title may be broken over lines), and with the
// full-width tilde as the wave dash: one glyph of the font serves both, and a PDF's text names one.
QString squeezed(QString text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space).replace(QChar(0xFF5E), QChar(0x301C));
}

QStringList chapterFiles() {
    return QDir(kSource).entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name);
}

QString readSource(const QString& name) {
    QFile f(kSource + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString chapterTitle(const QString& markdown) {
    for (const QString& line : markdown.split(u'\n'))
        if (line.startsWith(QStringLiteral("# "))) return line.mid(2).trimmed();
    return QString();
}

// The page of the contents' line for the first chapter: the first page of the chapters.
int firstChapterPage() {
    const QString contents = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                              QStringLiteral("5"), QStringLiteral("-layout"), kPdf, QStringLiteral("-")});
    const QString title = chapterTitle(readSource(chapterFiles().value(0)));
    const QRegularExpression line(QRegularExpression::escape(title) + QStringLiteral("\\s+(\\d+)\\s*$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(contents);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The headings ("# ", "## ", "### ") of Markdown text, squeezed.
QStringList headingsIn(const QString& markdown) {
    QStringList out;
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.+)$"), QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(markdown); it.hasNext();) out.append(squeezed(it.next().captured(1)));
    return out;
}

// A Markdown table with a header row: the header's and each body row's cells run together,
// squeezed, without emphasis or code marks ("\\|" is a bar inside a cell).
struct TableText {
    QString header;
    QStringList rows;
};

QList<TableText> tablesIn(const QString& markdown) {
    static const QRegularExpression rule(QStringLiteral("^\\|(\\s*:?-+:?\\s*\\|)+\\s*$"));
    static const QRegularExpression markup(QStringLiteral("\\*\\*|`|&nbsp;|\\\\(?=\\|)|(?<!\\\\)\\|"));
    QList<TableText> out;
    const QStringList lines = markdown.split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        if (!rule.match(lines[i]).hasMatch()) continue;
        TableText table{squeezed(QString(lines[i - 1]).remove(markup)), {}};
        for (++i; i < lines.size() && lines[i].trimmed().startsWith(u'|'); ++i)
            table.rows.append(squeezed(QString(lines[i]).remove(markup)));
        if (!table.header.isEmpty()) out.append(table);
    }
    return out;
}

// The header rows of Markdown tables (the row above a "|---|" rule), their cells run together.
QStringList tableHeadersIn(const QString& markdown) {
    QStringList out;
    for (const TableText& table : tablesIn(markdown)) out.append(table.header);
    return out;
}

struct PdfWord {
    double x, y;
    double height;  // of its line box: about the font's size in points
    QString text;
    double right = 0;
};

// The words of each page as pdftotext's bounding boxes give them (pages counted from 1).
QList<QList<PdfWord>> pdfWords(int firstPage, const QString& pdf = kPdf) {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(firstPage),
                                                           QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<QList<PdfWord>> pages;
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) pages.append(QList<PdfWord>());
        else if (!pages.isEmpty())
            pages.last().append({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(4).toDouble() - m.captured(2).toDouble(), m.captured(5),
                                 m.captured(3).toDouble()});
    }
    return pages;
}

// The frame the text of a page is set in, in points: A4 less 20 mm at the sides and the foot
// and 18 mm at the top. The page number stands below it.
const double kMm = 72.0 / 25.4;
const QRectF kFrame(20 * kMm, 18 * kMm, 170 * kMm, 259 * kMm);

// A line of a page's text: its words left to right, squeezed.
struct PdfRow {
    double top, bottom;
    double height;
    QString text;
};

// The lines of words inside a page's frame, top to bottom, each left to right.
QList<QList<PdfWord>> linesOf(QList<PdfWord> words) {
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    QList<QList<PdfWord>> lines;
    for (const PdfWord& w : std::as_const(words)) {
        if (w.y > kFrame.bottom()) continue;
        if (lines.isEmpty() || qAbs(w.y - lines.last().first().y) >= 2) lines.append(QList<PdfWord>());
        lines.last().append(w);
    }
    for (QList<PdfWord>& line : lines)
        std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
    return lines;
}

// The lines of text inside a page's frame, top to bottom.
QList<PdfRow> rowsOf(const QList<PdfWord>& words) {
    QList<PdfRow> rows;
    for (const QList<PdfWord>& line : linesOf(words)) {
        PdfRow row{line.first().y, 0, line.first().height, QString()};
        for (const PdfWord& w : line) {
            row.text += w.text;
            row.bottom = qMax(row.bottom, w.y + w.height);
        }
        row.text = squeezed(row.text);
        rows.append(row);
    }
    return rows;
}

// The paragraphs of Markdown text as the PDF shows their text, squeezed: a list item is a
// paragraph of its own (its number stays, its bullet is drawn, not written); headings, tables,
// pictures and comments are not paragraphs.
QStringList paragraphsIn(const QString& markdown) {
    static const QRegularExpression bullet(QStringLiteral("^\\s*[-*+]\\s+"));
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+[.)]\\s+"));
    static const QRegularExpression markup(QStringLiteral("\\*\\*|`"));
    QStringList out;
    QString current;
    auto flush = [&] {
        if (!squeezed(current).isEmpty()) out.append(squeezed(current.remove(markup)));
        current.clear();
    };
    for (const QString& line : markdown.split(u'\n')) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u'|') || t.startsWith(QStringLiteral("![")) ||
            t.startsWith(QStringLiteral("<!--"))) {
            flush();
            continue;
        }
        if (bullet.match(line).hasMatch()) {
            flush();
            current = QString(line).remove(bullet);
        } else {
            if (number.match(line).hasMatch()) flush();
            current += line;
        }
    }
    flush();
    return out;
}

// A page of a PDF in shades of grey, at dpi pixels to the inch.
QImage pageImage(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".pgm"));
}

// Whether anything (a picture, a table's rules, text) is drawn across the frame of a page
// between two heights in points.
bool inkBetween(const QString& pdf, int page, double top, double bottom) {
    const QImage image = pageImage(pdf, page, 36);
    const double scale = 36.0 / 72.0;
    for (int y = int(top * scale) + 1; y < int(bottom * scale) && y < image.height(); ++y)
        for (int x = int(kFrame.left() * scale); x < int(kFrame.right() * scale) && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) return true;
    return false;
}

// A PDF the book writer made and what its chapters say: the pages from the first chapter on, the
// paragraphs' and headings' text, and the pairs of picture captions (the last of a grid and the
// one before it) that belong on one page.
struct BookText {
    QString pdf;
    int firstPage = 0;
    QList<QList<PdfRow>> pages;  // the lines of each page from the first chapter on
    QStringList paragraphs;
    QSet<QString> headings;
    QList<QPair<QString, QString>> gridEnds;
    QList<TableText> tables;  // the tables with a header row
    QString source;           // the chapters' lines as sourceLines() gives them
};

// Markdown's lines as the PDF may show each: without marks of emphasis and code, and with every
// run of white space one space. The lines stay lines: a space the PDF shows where the source
// breaks a line is none of the source's.
QString sourceLines(const QString& markdown) {
    static const QRegularExpression markup(QStringLiteral("\\*\\*|`"));
    static const QRegularExpression space(QStringLiteral("[ \t]+"));
    return QString(markdown).remove(markup).replace(space, QStringLiteral(" "));
}

// Kana text of about length characters that no other paragraph of the sample book has: it starts
// and ends with its number.
QString sampleText(int id, int length) {
    static const QString kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわ");
    QString text = QStringLiteral("文%1は").arg(id);
    for (int i = 0; text.size() < length; ++i) text += kana[(id * 7 + i) % kana.size()];
    return text + QStringLiteral("で終わる%1。").arg(id);
}

// A chapter of the sample book: a run of one-line items that grows with the chapter's number, so
// that across the book a page ends at every line of what follows: sections and sub-sections,
// paragraphs of one to seven lines, numbered steps, a table, a picture, a grid of pictures and
// at the end a table of one-line rows.
QString sampleChapter(int chapter, QList<QPair<QString, QString>>* gridEnds) {
    QString md = QStringLiteral("# 章%1\n\n").arg(chapter);
    for (int i = 0; i < chapter; ++i) md += QStringLiteral("- 詰め%1の%2。\n").arg(chapter).arg(i);
    int id = chapter * 100;
    md += QStringLiteral("\n## 節%1の一\n\n").arg(chapter);
    for (int length : {60, 150, 320, 40}) md += sampleText(++id, length) + QStringLiteral("\n\n");
    // In a few chapters, a paragraph written over lines, broken after "、" and "。", between kana,
    // between Latin words and at Latin's edges, with spaces of its own around "＞" (in every
    // chapter, the book would take seconds longer to set).
    if (chapter % 14 == 0)
        md += QStringLiteral("改行%1の段落は、\n次の行へ続きます。\nそして次の行へ\nつながり、Latin words\nrun on\nとなって\n"
                             "PDF ファイル ＞ 開く。\n\n").arg(chapter);
    md += QStringLiteral("### 項%1の二\n\n").arg(chapter);
    for (int step = 1; step <= 3; ++step) md += QStringLiteral("%1. ").arg(step) + sampleText(++id, step * 70) + u'\n';
    md += QStringLiteral("\n| 表%1 | 説明 |\n|---|---|\n").arg(chapter);
    for (int row = 1; row <= 4; ++row) md += QStringLiteral("| 行%1 | %2 |\n").arg(row).arg(sampleText(++id, 30 * row));
    md += u'\n' + sampleText(++id, 200) + QStringLiteral("\n\n## 図%1の三\n\n![絵](photo.png)\n\n").arg(chapter);
    md += sampleText(++id, 90) + QStringLiteral("\n\n");
    // Three rows of pictures, each a table of its own with the captions under the pictures.
    for (int row = 0; row < 3; ++row) {
        QString pictures = QStringLiteral("|"), captions = QStringLiteral("|");
        for (int col = 0; col < 3; ++col) {
            const bool empty = row == 2 && col > 0;
            pictures += empty ? QStringLiteral(" &nbsp; |") : QStringLiteral(" ![絵](small.png) |");
            captions += empty ? QStringLiteral(" &nbsp; |") : QStringLiteral(" 絵%1-%2 |").arg(chapter).arg(row * 3 + col);
        }
        md += QStringLiteral("| | | |\n|:-:|:-:|:-:|\n") + pictures + u'\n' + captions + QStringLiteral("\n\n");
    }
    gridEnds->append({QStringLiteral("絵%1-6").arg(chapter), QStringLiteral("絵%1-5").arg(chapter)});
    md += sampleText(++id, 100) + QStringLiteral("\n\n");
    // A table of one-line rows at the chapter's end: the book's pages end at each of its rows.
    md += QStringLiteral("| 一覧%1 | 値 |\n|---|---|\n").arg(chapter);
    for (int row = 1; row <= 7; ++row) md += QStringLiteral("| 項目%1の%2 | 値%2 |\n").arg(chapter).arg(row);
    return md;
}

// A picture with a little of a photograph's look: sky, ground and a few shapes.
QImage samplePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x6a, 0x9f, 0xd8));
    sky.setColorAt(0.6, QColor(0xc8, 0xdc, 0xee));
    sky.setColorAt(0.61, QColor(0x8a, 0x6a, 0x45));
    sky.setColorAt(1, QColor(0x5a, 0x44, 0x2c));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(0xe8, 0xb0, 0x20));
    p.drawRect(width / 2, height / 3, width / 5, height / 6);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(width / 5, height / 4, width / 5, height * 9 / 10);
    return image;
}

struct AppRun {
    ~AppRun() {
        DocManager::instance().CloseAllDocuments();
        theApp.ExitInstance();
    }
};

} // namespace

class TestManual : public QObject {
    Q_OBJECT
private slots:
    void pdfOpensWithContentsAndAPagePerChapter();
    void textHasEveryChapterAndMenuItem();
    void menusAreNamedAsTheProgramNamesThem();
    void listNumbersReachThePdf_data();
    void listNumbersReachThePdf();
    void stepsCountOnThroughEachProcedure();
    void noHeadingOrTableHeaderAloneAtAPageFoot();
    void picturesExistAndShowSomething();
    void screenPicturesPrintTheirTextLargeEnough();
    void helpOpensTheBuiltManual();
    void missingViewerIsToldAsSuch();

    void pageTextStaysInsideItsFrame_data() { books(); }
    void pageTextStaysInsideItsFrame();
    void paragraphsAreSetWholeAndOnce_data() { books(); }
    void paragraphsAreSetWholeAndOnce();
    void noParagraphLeavesALineAloneAtAPageEdge_data() { books(); }
    void noParagraphLeavesALineAloneAtAPageEdge();
    void headingsHaveTwoLinesUnderThemOnTheirPage_data() { books(); }
    void headingsHaveTwoLinesUnderThemOnTheirPage();
    void aGridOfPicturesKeepsItsLastRowCompany_data() { books(); }
    void aGridOfPicturesKeepsItsLastRowCompany();
    void noTableLeavesItsLastRowAloneOnAPage_data() { books(); }
    void noTableLeavesItsLastRowAloneOnAPage();
    void japaneseLinesJoinWithoutASpace_data();
    void japaneseLinesJoinWithoutASpace();
    void noSpaceInJapaneseTextButTheSources_data() { books(); }
    void noSpaceInJapaneseTextButTheSources();
    void aTableCutByAPageShowsTwoRowsClosedByTheirRule_data() { books(); }
    void aTableCutByAPageShowsTwoRowsClosedByTheirRule();
    void sortItemsWorkOnceTheListIsClickedAsChapter3Says();

private:
    // The built manual, and a sample book made here that puts every kind of block at every place
    // of a page: both are held to the same rules.
    void books();
    const BookText& book(const QString& name);

    BookText m_manual;
    BookText m_sample;
    QTemporaryDir m_sampleDir;
};

void TestManual::pdfOpensWithContentsAndAPagePerChapter() {
    QVERIFY2(QFileInfo(kPdf).isFile(), qPrintable(kPdf));
    const QString info = run(QStringLiteral("pdfinfo"), {kPdf});
    QVERIFY2(!info.isEmpty(), "pdfinfo cannot read the manual");
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int chapters = int(chapterFiles().size());
    QCOMPARE(chapters, 10);
    // A title page, the contents, then every chapter on pages of its own.
    QVERIFY(pages.captured(1).toInt() >= chapters + 2);
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // The contents (from page 2 on, before the first chapter) name each chapter with a page number.
    const QString contents = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                              QStringLiteral("5"), QStringLiteral("-layout"), kPdf, QStringLiteral("-")});
    QVERIFY(contents.contains(QStringLiteral("目次")));
    for (const QString& file : chapterFiles()) {
        const QString title = chapterTitle(readSource(file));
        const QRegularExpression line(QRegularExpression::escape(title) + QStringLiteral("\\s+\\d+\\s*$"),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(contents).hasMatch(), qPrintable(title));
    }

    // The fonts are the IPA fonts, embedded.
    const QString fonts = run(QStringLiteral("pdffonts"), {kPdf});
    QVERIFY(fonts.contains(QStringLiteral("IPA")));
    for (const QString& line : fonts.split(u'\n').mid(2))
        if (!line.trimmed().isEmpty()) QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
}

void TestManual::textHasEveryChapterAndMenuItem() {
    const QString text = squeezed(run(QStringLiteral("pdftotext"), {kPdf, QStringLiteral("-")}));
    QVERIFY(!text.isEmpty());
    for (const QString& file : chapterFiles()) {
        const QString title = chapterTitle(readSource(file));
        QVERIFY2(!title.isEmpty(), qPrintable(file));
        QVERIFY2(text.contains(squeezed(title)), qPrintable(title));
    }

    TestEnv env;
    AppRun run;
    QVERIFY(theApp.CreateMainFrame(false));
    const QList<WindowMenus> menus = CollectWindowMenus(theApp.m_pMainWnd);
    QVERIFY(menus.size() >= 5);
    int items = 0;
    for (const WindowMenus& w : menus) {
        QVERIFY2(text.contains(squeezed(w.window)), qPrintable(w.window));
        for (const MenuItemText& i : w.items) {
            QVERIFY2(text.contains(squeezed(i.popup)), qPrintable(i.popup));
            QVERIFY2(text.contains(squeezed(i.item)), qPrintable(w.window + QStringLiteral(": ") + i.item));
            ++items;
        }
    }
    QVERIFY(items > 50);
}

void TestManual::menusAreNamedAsTheProgramNamesThem() {
    // Every 「ﾒﾆｭｰ ＞ 項目」 of the chapters is an item (or a sub-menu) of some window's menu bar.
    TestEnv env;
    AppRun run;
    QVERIFY(theApp.CreateMainFrame(false));
    // Each item by its whole path, and each sub-menu by its own ("ﾂｰﾙ ＞ 写真の回転").
    QSet<QString> paths;
    for (const WindowMenus& w : CollectWindowMenus(theApp.m_pMainWnd))
        for (const MenuItemText& i : w.items) {
            paths.insert(i.popup + QStringLiteral(" ＞ ") + i.item);
            const QStringList levels = i.popup.split(QStringLiteral(" ＞ "));
            for (qsizetype n = 2; n <= levels.size(); ++n) paths.insert(levels.mid(0, n).join(QStringLiteral(" ＞ ")));
        }
    static const QRegularExpression reference(QStringLiteral("「([^「」]*＞[^「」]*)」"));
    int references = 0;
    for (const QString& file : chapterFiles())
        for (auto it = reference.globalMatch(readSource(file)); it.hasNext();) {
            const QString path = it.next().captured(1).simplified();
            QVERIFY2(paths.contains(path), qPrintable(file + QStringLiteral(": ") + path));
            ++references;
        }
    QVERIFY(references > 30);
}

void TestManual::listNumbersReachThePdf_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("lines");  // the lines the PDF's text shows, in order
    QTest::newRow("on after a picture") << QStringLiteral("1. 一\n2. 二\n\n![絵](none.png)\n\n3. 三\n")
                                        << QStringList{QStringLiteral("1. 一"), QStringLiteral("2. 二"), QStringLiteral("3. 三")};
    QTest::newRow("on after a table") << QStringLiteral("1. 一\n\n| 表 |\n|---|\n| 行 |\n\n2. 二\n")
                                      << QStringList{QStringLiteral("1. 一"), QStringLiteral("表"), QStringLiteral("行"),
                                                     QStringLiteral("2. 二")};
    QTest::newRow("a new procedure") << QStringLiteral("1. 一\n\n文。\n\n1. 新\n")
                                     << QStringList{QStringLiteral("1. 一"), QStringLiteral("文。"), QStringLiteral("1. 新")};
    QTest::newRow("a number inside a paragraph") << QStringLiteral("文の\n3. 続き\n")
                                                 << QStringList{QStringLiteral("文の 3. 続き")};
}

// The lines of text a one-chapter book of a little Markdown shows (its chapter heading, "章", and
// its page number left out), and the whole text in *raw.
QStringList linesOfBook(const QString& markdown, QString* raw) {
    QTemporaryDir dir;
    ManualBook book;
    book.title = QStringLiteral("題");
    book.chapters = {QStringLiteral("# 章\n\n") + markdown};
    book.pictureFolder = dir.path();
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    QString error;
    if (!WriteManualPdf(book, pdf, &error)) return {error};
    *raw = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), pdf, QStringLiteral("-")});
    static const QRegularExpression pageNumber(QStringLiteral("^-\\s*\\d+\\s*-$"));
    QStringList shown;
    for (const QString& line : raw->split(u'\n'))
        if (const QString t = line.trimmed(); !t.isEmpty() && t != QStringLiteral("章") && !pageNumber.match(t).hasMatch())
            shown.append(t);
    return shown;
}

void TestManual::listNumbersReachThePdf() {
    // The toolkit's Markdown reader numbers every list from 1; the book keeps the numbers written.
    QFETCH(QString, markdown);
    QFETCH(QStringList, lines);
    QString text;
    QCOMPARE(linesOfBook(markdown, &text), lines);
    QVERIFY(!text.contains(QChar(0xE000)) && !text.contains(QChar(0xE001)));
}

void TestManual::japaneseLinesJoinWithoutASpace_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("lines");  // the lines the PDF's text shows, in order
    auto row = [](const char* name, const char* markdown, QStringList lines) {
        QTest::newRow(name) << QString::fromUtf8(markdown) << lines;
    };
    row("after a full stop", "並べ替えられます。\n並べ替えた順番", {QStringLiteral("並べ替えられます。並べ替えた順番")});
    row("after a comma", "整理し、\n写真に書き込み", {QStringLiteral("整理し、写真に書き込み")});
    row("kana and kanji, half-width kana", "写真の\n情報を\nﾂｰﾙで", {QStringLiteral("写真の情報をﾂｰﾙで")});
    row("Latin words keep their space", "open the\nfile", {QStringLiteral("open the file")});
    row("a full stop before Latin", "表示されます。\nPDF ビューアー", {QStringLiteral("表示されます。PDF ビューアー")});
    row("a Japanese word before Latin", "写真の\nCSV ファイル", {QStringLiteral("写真の CSV ファイル")});
    row("Latin before a Japanese word", "Enter\nキーで開く", {QStringLiteral("Enter キーで開く")});
    row("Latin before a bracket", "PDF\n「保存」", {QStringLiteral("PDF「保存」")});
    row("emphasis at the start of a line", "できません。\n**文字**の道具", {QStringLiteral("できません。文字の道具")});
    row("emphasis at the end of a line", "押すと**保存**\n画面が", {QStringLiteral("押すと保存画面が")});
    row("emphasis ending with a bracket", "**「保存」**\n画面が", {QStringLiteral("「保存」画面が")});
    row("Latin before emphasis", "PDF\n**「保存」**", {QStringLiteral("PDF「保存」")});
    row("code before Japanese", "拡張子\n`.JPG`\nの写真", {QStringLiteral("拡張子 .JPG の写真")});
    row("a list item's lines", "- 項目の\n  続き\n- 次の項目", {QStringLiteral("項目の続き"), QStringLiteral("次の項目")});
    row("a step's lines", "1. 手順の\n   続き\n2. 次", {QStringLiteral("1. 手順の続き"), QStringLiteral("2. 次")});
    row("spaces of the source", "ﾌｧｲﾙ ＞ 開く", {QStringLiteral("ﾌｧｲﾙ ＞ 開く")});
    row("a hard break", "一行目\\\n二行目", {QStringLiteral("一行目"), QStringLiteral("二行目")});
    row("a heading and its text", "## 見出し\n本文", {QStringLiteral("見出し"), QStringLiteral("本文")});
    row("a paragraph and a list", "次の通り。\n- 一つ目", {QStringLiteral("次の通り。"), QStringLiteral("一つ目")});
}

void TestManual::japaneseLinesJoinWithoutASpace() {
    // A line break inside a Japanese paragraph of the source sets no space; between Latin words,
    // and between a Japanese word and a Latin one, it does.
    QFETCH(QString, markdown);
    QFETCH(QStringList, lines);
    QString text;
    QCOMPARE(linesOfBook(markdown, &text), lines);
    QVERIFY(!text.contains(QChar(0xE002)));
}

void TestManual::noSpaceInJapaneseTextButTheSources() {
    // No space stands between two Japanese characters of a line, nor after "。" or "、", but where
    // the source writes one on its line ("ﾌｧｲﾙ ＞ 開く"). A space is a gap between two words of a
    // line narrower than half the text's size (a table's columns stand further apart), wider than
    // a tenth of it (words of one run of text that changes its face meet without one).
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(!b.pdf.isEmpty());
    const QList<QList<PdfWord>> pages = pdfWords(b.firstPage, b.pdf);
    QVERIFY(pages.size() > 30);
    int held = 0;
    for (int p = 0; p < pages.size(); ++p)
        for (const QList<PdfWord>& line : linesOf(pages[p]))
            for (qsizetype i = 1; i < line.size(); ++i) {
                const PdfWord& left = line[i - 1];
                const PdfWord& right = line[i];
                const double gap = right.x - left.right;
                if (gap < 0.1 * left.height || gap > 0.5 * left.height) continue;
                const QChar before = left.text.back(), after = right.text.front();
                if (!(IsJapanese(before) && IsJapanese(after)) && before != u'。' && before != u'、') continue;
                const QString shown = left.text.right(2) + u' ' + right.text.left(2);
                QVERIFY2(b.source.contains(shown), qPrintable(QStringLiteral("page %1: %2").arg(b.firstPage + p).arg(shown)));
                ++held;
            }
    // Both books hold spaces of their own between Japanese words ("ﾌｧｲﾙ ＞ 開く").
    QVERIFY(held > 0);
}

void TestManual::aTableCutByAPageShowsTwoRowsClosedByTheirRule() {
    // Where a page cuts a table (its header row comes again at the top of the next page), the
    // page shows two rows of it or more (the header row and one, or two), and the last of them
    // at its own height, closed by its rule: nothing of the table is drawn below that rule.
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    int cut = 0;
    for (int p = 0; p + 1 < b.pages.size(); ++p) {
        const QList<PdfRow>& rows = b.pages[p];
        const QList<PdfRow>& next = b.pages[p + 1];
        if (rows.isEmpty() || next.isEmpty()) continue;
        // The table the page's last line belongs to (tables of one header are told apart by how
        // many of the lines above they hold) and how many of its rows start on the page.
        int shown = -1;
        for (const TableText& table : b.tables) {
            if (table.header != next.first().text) continue;
            auto holds = [&](const QString& line, bool start) {
                return line == table.header || std::any_of(table.rows.begin(), table.rows.end(), [&](const QString& row) {
                           return start ? row.startsWith(line) : row.contains(line);
                       });
            };
            int starting = 0;
            for (qsizetype i = rows.size() - 1; i >= 0 && holds(rows[i].text, false); --i) starting += holds(rows[i].text, true);
            if (holds(rows.last().text, false)) shown = qMax(shown, starting);
        }
        if (shown < 0) continue;
        ++cut;
        const QString where = QStringLiteral("page %1: %2").arg(b.firstPage + p).arg(rows.last().text);
        QVERIFY2(shown >= 2, qPrintable(where));
        // At 144 pixels to the inch, two pixels to the point: the rule is the first line of grey
        // across the frame under the last line of text, a few points below it. Below it, nothing
        // is drawn, not a faint pixel, from a little beside the frame on either side.
        constexpr int kScale = 2;
        const QImage image = pageImage(b.pdf, b.firstPage + p, 72 * kScale);
        QVERIFY(!image.isNull());
        auto inked = [&](int y, int level, double margin) {
            int n = 0;
            for (int x = int((kFrame.left() - margin) * kScale); x < int((kFrame.right() + margin) * kScale); ++x)
                n += qGray(image.pixel(x, y)) < level;
            return n;
        };
        const int across = int((kFrame.width() - 6) * kScale);
        int rule = -1;
        for (int y = int(rows.last().bottom * kScale); y < int((rows.last().bottom + 16) * kScale) && rule < 0; ++y)
            if (inked(y, 230, -3) > across * 95 / 100) rule = y;
        QVERIFY2(rule > 0, qPrintable(QStringLiteral("no rule under the last row, ") + where));
        for (int y = rule + 2 * kScale; y < int(kFrame.bottom() * kScale); ++y)
            QVERIFY2(inked(y, 250, 3) == 0,
                     qPrintable(QStringLiteral("drawn %1 pt below the last row's rule, ").arg((y - rule) / kScale) + where));
    }
    // The manual's tables run on to another page at least once, the sample book's at each of
    // their rows.
    QVERIFY(cut > (book == u"sample" ? 2 : 0));
}

void TestManual::stepsCountOnThroughEachProcedure() {
    // The steps of a section are one procedure: 1, 2, 3 ... however many pictures and tables stand
    // between them (a list broken by a picture must not start again at 1).
    const int first = firstChapterPage();
    QVERIFY(first > 2);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(first), kPdf, QStringLiteral("-")});
    QVERIFY(!text.isEmpty());
    QSet<QString> headings;
    for (const QString& file : chapterFiles())
        for (const QString& h : headingsIn(readSource(file))) headings.insert(h);
    static const QRegularExpression step(QStringLiteral("^(\\d{1,2})\\.\\s"));
    QList<QPair<QString, QStringList>> sections{{QStringLiteral("(start)"), {}}};
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (headings.contains(squeezed(line))) sections.append({line, {}});
        else if (const QRegularExpressionMatch m = step.match(line); m.hasMatch()) sections.last().second.append(m.captured(1));
    }
    int procedures = 0;
    for (const auto& [heading, numbers] : std::as_const(sections)) {
        QStringList expected;
        for (int i = 1; i <= numbers.size(); ++i) expected.append(QString::number(i));
        QVERIFY2(numbers == expected, qPrintable(heading + QStringLiteral(": ") + numbers.join(u',')));
        if (numbers.size() > 1) ++procedures;
    }
    // The album, import, photo information, delivery and troubleshooting chapters all have steps.
    QVERIFY(procedures >= 12);
}

void TestManual::noHeadingOrTableHeaderAloneAtAPageFoot() {
    // The last line of a page's text (above its page number) is never a heading, and never the
    // header row of a table whose rows begin on the next page.
    TestEnv env;
    AppRun app;
    QVERIFY(theApp.CreateMainFrame(false));
    const QString menus = MenusMarkdown(CollectWindowMenus(theApp.m_pMainWnd));
    QSet<QString> headings, headers;
    QStringList sources{menus};
    for (const QString& file : chapterFiles()) sources.append(readSource(file));
    for (const QString& md : std::as_const(sources)) {
        for (const QString& h : headingsIn(md)) headings.insert(h);
        for (const QString& h : tableHeadersIn(md)) headers.insert(h);
    }
    headers.insert(squeezed(QStringLiteral("ボタン 名前")));  // the tool bar's and the palette's tables
    QVERIFY(headers.size() > 10);

    const int first = firstChapterPage();
    QVERIFY(first > 2);
    const QList<QList<PdfWord>> pages = pdfWords(first);
    QVERIFY(pages.size() > 30);
    static const QRegularExpression pageNumber(QStringLiteral("^-?\\d+-?$"));
    for (int p = 0; p < pages.size(); ++p) {
        // The page number stands alone at the foot; the text's last line is the lowest row above it.
        QList<PdfWord> words = pages[p];
        double footer = -1;
        for (const PdfWord& w : words)
            if (pageNumber.match(w.text).hasMatch() && w.y > footer) footer = w.y;
        double last = -1;
        for (const PdfWord& w : words)
            if (w.y < footer - 1 && w.y > last) last = w.y;
        if (last < 0) continue;
        QList<PdfWord> row;
        for (const PdfWord& w : words)
            if (qAbs(w.y - last) < 2) row.append(w);
        std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
        QString text;
        for (const PdfWord& w : row) text += w.text;
        text = squeezed(text);
        const QString where = QStringLiteral("page %1: %2").arg(first + p).arg(text);
        // Headings are set larger than the text (11.5 points and up); a menu item may bear a
        // heading's words.
        QVERIFY2(!headings.contains(text) || row.first().height < 11, qPrintable(where));
        QVERIFY2(!headers.contains(text), qPrintable(where));
    }
}

void TestManual::picturesExistAndShowSomething() {
    QStringList names;
    for (const QString& file : chapterFiles()) names += PicturesNamedIn(readSource(file));
    // The page layouts are pictured into the printing chapter by the build.
    for (int i = 1; i <= 19; ++i) names.append(QStringLiteral("layout-%1.png").arg(i, 2, 10, QChar(u'0')));
    names.removeDuplicates();
    QVERIFY(names.size() > 20);
    for (const QString& name : names) {
        const QImage image(kPictures + u'/' + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(image.width() >= 100 && image.height() >= 100, qPrintable(name));
        // Not one colour or a few: a window or a page shows text and lines.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() <= 16; y += 3)
            for (int x = 0; x < image.width() && colours.size() <= 16; x += 3) colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 16, qPrintable(name));
    }
}

void TestManual::screenPicturesPrintTheirTextLargeEnough() {
    // The windows are pictured with a 10-point face (13.3 pixels): set at no more than 137 pixels to
    // the inch, their text prints at 7 points or more. Printed pages (which show paper, not a screen)
    // and the title page's picture are not held to it.
    QSet<QPair<int, int>> pages;
    for (const QString& name : QDir(kPictures).entryList({QStringLiteral("print-*.png"), QStringLiteral("layout-*.png")})) {
        const QImage image(kPictures + u'/' + name);
        if (name != QStringLiteral("print-preview.png")) pages.insert({image.width(), image.height()});
    }
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kPdf});
    QVERIFY(!list.isEmpty());
    int checked = 0;
    for (const QString& line : list.split(u'\n').mid(2)) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() < 14 || f[0].toInt() <= 1 || f[2] != QStringLiteral("image")) continue;
        const int width = f[3].toInt(), height = f[4].toInt();
        if (pages.contains({width, height}) || width < 100) continue;
        QVERIFY2(f[12].toDouble() <= 137.5, qPrintable(line));
        ++checked;
    }
    QVERIFY(checked > 20);
}

void TestManual::helpOpensTheBuiltManual() {
    TestEnv env;
    AppRun run;
    FixedClock clock(0, 10000);
    Clock* previous = Clock::install(&clock);
    QVERIFY(theApp.CreateMainFrame(false));
    CMainFrame* frame = theApp.m_pMainWnd;
    QStringList opened;
    theApp.m_openManual = [&opened](const QString& path) {
        opened.append(path);
        return true;
    };
    const QString built = QFileInfo(kPdf).canonicalFilePath();
    auto advance = [&clock] { clock.setTick(clock.tickCount() + 1000); };

    // F1 in the main window: the manual beside the program, the one the build made.
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened.last()).canonicalFilePath(), built);

    // F1 in a dialog of the program.
    advance();
    QDialog dialog(frame);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(opened.size(), 2);
    dialog.close();

    // F1 in a wizard (the wizards show no ヘルプ button of their own).
    advance();
    WizardSheet sheet(QStringLiteral("ウィザード"), frame);
    sheet.AddPage(new WizardPage(1, QStringLiteral("ページ")));
    sheet.Start();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QTest::keyClick(&sheet, Qt::Key_F1);
    QCOMPARE(opened.size(), 3);
    sheet.close();

    // ﾍﾙﾌﾟ > 目次, in the menu of every window.
    for (const WindowMenus& w : CollectWindowMenus(frame)) {
        bool found = false;
        for (const MenuItemText& i : w.items) found = found || (i.popup == QStringLiteral("ﾍﾙﾌﾟ") && i.item == QStringLiteral("目次"));
        QVERIFY2(found, qPrintable(w.window));
    }
    frame->RouteCommand(ID_HELP_INDEX);
    QCOMPARE(opened.size(), 4);
    QCOMPARE(QFileInfo(opened.last()).canonicalFilePath(), built);
    theApp.m_openManual = nullptr;
    Clock::install(previous);
}

void TestManual::missingViewerIsToldAsSuch() {
    TestEnv env;
    CRuvo11App app;
    app.m_openManual = [](const QString&) { return false; };  // no program takes PDF files
    app.WinHelp(0, HELP_INDEX);
    QCOMPARE(env.prompt.entries.size(), 1);
    QVERIFY(env.prompt.lastText().contains(QStringLiteral("PDF ビューアー")));
    QVERIFY(!env.prompt.lastText().contains(QStringLiteral("見つかりません")));
}

void TestManual::books() {
    QTest::addColumn<QString>("book");
    QTest::newRow("manual") << QStringLiteral("manual");
    QTest::newRow("sample book") << QStringLiteral("sample");
}

const BookText& TestManual::book(const QString& name) {
    if (name == u"manual") {
        if (m_manual.pdf.isEmpty()) {
            TestEnv env;
            AppRun app;
            if (!theApp.CreateMainFrame(false)) return m_manual;
            QStringList sources{MenusMarkdown(CollectWindowMenus(theApp.m_pMainWnd))};
            for (const QString& file : chapterFiles()) sources.append(readSource(file));
            for (const QString& md : std::as_const(sources)) {
                m_manual.source += sourceLines(md) + u'\n';
                m_manual.paragraphs += paragraphsIn(md);
                for (const QString& h : headingsIn(md)) m_manual.headings.insert(h);
                m_manual.tables += tablesIn(md);
            }
            // The page layouts of the printing chapter, three to a row, named by the program.
            for (int i = 0; i < LAYOUT_COUNT; ++i) m_manual.source += sourceLines(g_layoutName[i].toString()) + u'\n';
            m_manual.gridEnds = {{squeezed(g_layoutName[LAYOUT_COUNT - 1].toString()),
                                  squeezed(g_layoutName[LAYOUT_COUNT - 2].toString())}};
            m_manual.firstPage = firstChapterPage();
            m_manual.pdf = kPdf;
            for (const QList<PdfWord>& page : pdfWords(m_manual.firstPage)) m_manual.pages.append(rowsOf(page));
        }
        return m_manual;
    }
    if (m_sample.pdf.isEmpty()) {
        samplePicture(480, 320).save(m_sampleDir.filePath(QStringLiteral("photo.png")));
        samplePicture(160, 120).save(m_sampleDir.filePath(QStringLiteral("small.png")));
        ManualBook sample;
        sample.title = QStringLiteral("見本");
        sample.pictureFolder = m_sampleDir.path();
        // One line more before the same section in each chapter: a page holds about 54 lines.
        for (int chapter = 0; chapter < 56; ++chapter) sample.chapters.append(sampleChapter(chapter, &m_sample.gridEnds));
        for (const QString& md : std::as_const(sample.chapters)) {
            m_sample.source += sourceLines(md) + u'\n';
            m_sample.paragraphs += paragraphsIn(md);
            for (const QString& h : headingsIn(md)) m_sample.headings.insert(h);
            m_sample.tables += tablesIn(md);
        }
        const QString pdf = m_sampleDir.filePath(QStringLiteral("sample.pdf"));
        QString error;
        QList<ManualHeading> contents;
        if (WriteManualPdf(sample, pdf, &error, &contents) && !contents.isEmpty()) {
            m_sample.firstPage = contents.first().page;
            m_sample.pdf = pdf;
            for (const QList<PdfWord>& page : pdfWords(m_sample.firstPage, pdf)) m_sample.pages.append(rowsOf(page));
        }
    }
    return m_sample;
}

void TestManual::pageTextStaysInsideItsFrame() {
    // Every word of a page lies inside the page's frame, but the page number under it: a line of
    // the page before, drawn above the frame where it is clipped away, is still found by search
    // and copy.
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(!b.pdf.isEmpty());
    const QList<QList<PdfWord>> pages = pdfWords(2, b.pdf);
    QVERIFY(pages.size() > 30);
    static const QRegularExpression pageNumber(QStringLiteral("^[-0-9]+$"));
    const QRectF frame = kFrame.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int p = 0; p < pages.size(); ++p)
        for (const PdfWord& w : pages[p]) {
            if (w.y > kFrame.bottom() && pageNumber.match(w.text).hasMatch()) continue;
            const QRectF box(QPointF(w.x, w.y), QPointF(w.right, w.y + w.height));
            QVERIFY2(frame.contains(box), qPrintable(QStringLiteral("page %1 (%2, %3): %4").arg(p + 2).arg(w.x).arg(w.y).arg(w.text)));
        }
}

void TestManual::paragraphsAreSetWholeAndOnce() {
    // Read from the top of the chapters to the end, line after line, the text holds every
    // paragraph once and unbroken, however the pages cut and move them (and no table's header
    // row is drawn again over the first lines of a page its table does not reach).
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    QString text;
    for (const QList<PdfRow>& page : b.pages)
        for (const PdfRow& row : page) text += row.text;
    QVERIFY(b.paragraphs.size() > 100);
    for (const QString& paragraph : b.paragraphs)
        QVERIFY2(text.count(paragraph) == b.paragraphs.count(paragraph), qPrintable(paragraph));
}

void TestManual::noParagraphLeavesALineAloneAtAPageEdge() {
    // The last line of a paragraph never stands alone at the top of a page, nor its first alone
    // at the foot of one: the line that ends a page and the one that starts the next are never
    // a paragraph's last two, nor its first two.
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    int across = 0;
    for (int p = 0; p + 1 < b.pages.size(); ++p) {
        // The lines a reader sees (what stands above the frame is the subject of another test).
        const QList<PdfRow>& here = b.pages[p];
        QList<PdfRow> next = b.pages[p + 1];
        next.removeIf([](const PdfRow& row) { return row.top < kFrame.top() - 1; });
        if (here.isEmpty() || next.isEmpty()) continue;
        const QString foot = here.last().text, top = next.first().text;
        for (const QString& paragraph : b.paragraphs) {
            if (!paragraph.contains(foot + top)) continue;
            ++across;
            const QString where = QStringLiteral("pages %1-%2: %3 / %4").arg(b.firstPage + p).arg(b.firstPage + p + 1).arg(foot, top);
            QVERIFY2(!paragraph.endsWith(foot + top), qPrintable(QStringLiteral("last line alone, ") + where));
            QVERIFY2(!paragraph.startsWith(foot + top), qPrintable(QStringLiteral("first line alone, ") + where));
        }
    }
    // In the sample book some paragraphs do run on from one page to the next, two lines or more
    // on each (the manual's chapters may have none that do).
    if (book == u"sample") QVERIFY(across > 0);
}

void TestManual::headingsHaveTwoLinesUnderThemOnTheirPage() {
    // The last heading of a page has at least two lines of text under it there, or a picture or
    // table; only a chapter's last section may end with less (the next page starts a chapter).
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    // Headings are set larger than the text (11.5 points and up; chapters at 20); a menu item may
    // bear a heading's words.
    auto isHeading = [&](const PdfRow& row) { return b.headings.contains(row.text) && row.height > 11; };
    int checked = 0;
    for (int p = 0; p + 1 < b.pages.size(); ++p) {
        const QList<PdfRow>& rows = b.pages[p];
        qsizetype last = rows.size() - 1;
        while (last >= 0 && !isHeading(rows[last])) --last;
        if (last < 0) continue;
        ++checked;
        const qsizetype under = rows.size() - 1 - last;
        if (under >= 2) continue;
        const QList<PdfRow>& next = b.pages[p + 1];
        if (!next.isEmpty() && isHeading(next.first()) && next.first().height > 18 && under > 0) continue;
        if (inkBetween(b.pdf, b.firstPage + p, rows.last().bottom + 1, kFrame.bottom())) continue;
        QFAIL(qPrintable(QStringLiteral("page %1: %2 has %3 line(s) under it").arg(b.firstPage + p).arg(rows[last].text).arg(under)));
    }
    QVERIFY(checked > 20);
}

void TestManual::aGridOfPicturesKeepsItsLastRowCompany() {
    // The last row of a grid of pictures (the page layouts of the printing chapter) shares its page
    // with the row before it.
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    auto pageOf = [&](const QString& caption) {
        for (int p = 0; p < b.pages.size(); ++p)
            for (const PdfRow& row : b.pages[p])
                if (row.text.contains(caption)) return b.firstPage + p;
        return -1;
    };
    QVERIFY(!b.gridEnds.isEmpty());
    for (const auto& [last, before] : b.gridEnds) {
        QVERIFY2(pageOf(last) > 0, qPrintable(last));
        QVERIFY2(pageOf(last) == pageOf(before), qPrintable(QStringLiteral("%1 on page %2, %3 on page %4").arg(last).arg(pageOf(last)).arg(before).arg(pageOf(before))));
    }
}

void TestManual::noTableLeavesItsLastRowAloneOnAPage() {
    // A table that runs on to another page takes more than its last row there: a page whose text
    // starts with a table's header row (drawn again by the table) never goes on with that table's
    // last row. A row's first line is the start of its text when only its last cell wraps, as in
    // every table here.
    QFETCH(QString, book);
    const BookText& b = this->book(book);
    QVERIFY(b.pages.size() > 30);
    QVERIFY(b.tables.size() > 5);
    int runOn = 0;
    for (int p = 1; p < b.pages.size(); ++p) {
        const QList<PdfRow>& rows = b.pages[p];
        if (rows.size() < 2) continue;
        const QString& next = rows[1].text;
        for (const TableText& table : b.tables) {
            if (table.header != rows[0].text || table.rows.size() < 2) continue;
            QList<qsizetype> starting;
            for (qsizetype r = 0; r < table.rows.size(); ++r)
                if (table.rows[r].startsWith(next)) starting.append(r);
            if (starting.isEmpty()) continue;
            ++runOn;
            QVERIFY2(starting != QList<qsizetype>{table.rows.size() - 1},
                     qPrintable(QStringLiteral("page %1: %2 / %3").arg(b.firstPage + p).arg(table.header, next)));
        }
    }
    // The sample book's tables run on to another page at each of their rows.
    if (book == u"sample") QVERIFY(runOn > 2);
}

void TestManual::sortItemsWorkOnceTheListIsClickedAsChapter3Says() {
    // The sort items of 表示 (and their tool bar buttons) are grey right after a folder is chosen
    // in the tree and work once the list has been clicked; the folder sort is the other way round.
    // Chapter 3 tells so where it tells how to sort.
    TestEnv env;
    AppRun app;
    theApp.m_strBaseFolder = env.work();
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(false));
    CMainFrame* main = theApp.m_pMainWnd;
    main->show();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QString kouji[20];
    kouji[3] = QStringLiteral("現場");
    QVERIFY(theApp.CreateNewAlbum(QStringLiteral("工事用ｱﾙﾊﾞﾑ"), kouji));
    auto* frame = qobject_cast<CChildFrame*>(main->mdiArea()->activeSubWindow());
    QVERIFY(frame && frame->GetTreePane());
    QTreeWidget* tree = frame->GetTreePane()->GetTreeCtrl();
    QVERIFY(tree->topLevelItem(0) && tree->topLevelItem(0)->childCount() > 0);
    tree->expandAll();
    QTreeWidgetItem* folder = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(folder).center());
    QTRY_VERIFY(tree->hasFocus());
    for (int id : {ID_SORT_NAME, ID_SORT_SIZE, ID_SORT_DATE, ID_SORT_TYPE}) QVERIFY(!main->UpdateCommand(id).enabled);
    QVERIFY(main->UpdateCommand(ID_FOLDER_SORT).enabled);

    // The folder's list (the pane is made anew for the folder chosen).
    auto* list = qobject_cast<CCategoryListView*>(frame->splitter()->GetPane(0, 1));
    QVERIFY(list);
    QTest::mouseClick(list->GetListCtrl()->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    QTRY_VERIFY(list->GetListCtrl()->hasFocus());
    for (int id : {ID_SORT_NAME, ID_SORT_SIZE, ID_SORT_DATE, ID_SORT_TYPE}) QVERIFY(main->UpdateCommand(id).enabled);
    QVERIFY(!main->UpdateCommand(ID_FOLDER_SORT).enabled);

    // The manual's section on sorting says so.
    QString section;
    bool in = false;
    for (const QList<PdfRow>& page : book(QStringLiteral("manual")).pages)
        for (const PdfRow& row : page) {
            const bool heading = row.height > 11;
            if (heading) in = row.text == QStringLiteral("並べ替え");
            else if (in) section += row.text;
        }
    QVERIFY2(section.contains(QStringLiteral("フォルダーツリーでフォルダーを選んだ直後は")), qPrintable(section));
    QVERIFY2(section.contains(QStringLiteral("薄く表示されて使えません")), qPrintable(section));
    QVERIFY2(section.contains(QStringLiteral("一度クリックすると使えるようになります")), qPrintable(section));
}

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
