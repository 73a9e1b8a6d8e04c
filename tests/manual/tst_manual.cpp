// The user's manual as the build makes it: a PDF that opens, with its contents, every chapter and
// every menu item of the program; menus named as the program names them; steps numbered through
// each procedure; no heading or table header alone at the foot of a page; the pictures it names,
// each showing something, set large enough to read; and F1 (in windows, dialogs and wizards) and
// ﾍﾙﾌﾟ > 目次 asking to open exactly that file.
#include "support/testenv.h"

#include "manualbook.h"
#include "menutables.h"

#include "framework/clock.h"
#include "framework/doctemplate.h"
#include "framework/wizardsheet.h"
#include "shell/app/mainframe.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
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

// The header rows of Markdown tables (the row above a "|---|" rule), their cells run together.
QStringList tableHeadersIn(const QString& markdown) {
    QStringList out;
    const QStringList lines = markdown.split(u'\n');
    static const QRegularExpression rule(QStringLiteral("^\\|(\\s*:?-+:?\\s*\\|)+\\s*$"));
    for (int i = 1; i < lines.size(); ++i)
        if (rule.match(lines[i]).hasMatch()) {
            QString head = lines[i - 1];
            head.remove(u'|');
            if (!squeezed(head).isEmpty()) out.append(squeezed(head));
        }
    return out;
}

struct PdfWord {
    double x, y;
    double height;  // of its line box: about the font's size in points
    QString text;
};

// The words of each page as pdftotext's bounding boxes give them (pages counted from 1).
QList<QList<PdfWord>> pdfWords(int firstPage) {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(firstPage),
                                                           QStringLiteral("-bbox"), kPdf, QStringLiteral("-")});
    QList<QList<PdfWord>> pages;
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) pages.append(QList<PdfWord>());
        else if (!pages.isEmpty())
            pages.last().append({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble() - m.captured(2).toDouble(), m.captured(4)});
    }
    return pages;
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

void TestManual::listNumbersReachThePdf() {
    // The toolkit's Markdown reader numbers every list from 1; the book keeps the numbers written.
    QFETCH(QString, markdown);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    ManualBook book;
    book.title = QStringLiteral("題");
    book.chapters = {QStringLiteral("# 章\n\n") + markdown};
    book.pictureFolder = dir.path();
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    QString error;
    QVERIFY2(WriteManualPdf(book, pdf, &error), qPrintable(error));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), pdf, QStringLiteral("-")});
    QStringList shown;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("章") && !line.contains(u'-')) shown.append(line.trimmed());
    QCOMPARE(shown, lines);
    QVERIFY(!text.contains(QChar(0xE000)) && !text.contains(QChar(0xE001)));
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

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
