// The user's manual as the build makes it: a PDF that opens, with its contents, every chapter and
// every menu item of the program; the pictures it names, each showing something; and F1, the
// wizards' Help button and ﾍﾙﾌﾟ > 目次 asking to open exactly that file.
#include "support/testenv.h"

#include "manualbook.h"
#include "menutables.h"

#include "framework/clock.h"
#include "framework/doctemplate.h"
#include "framework/wizardsheet.h"
#include "shell/app/mainframe.h"
#include "shell/app/resourceids.h"
#include "shell/app/ruvo11app.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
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
    void picturesExistAndShowSomething();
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

    // A wizard's ヘルプ button.
    advance();
    WizardSheet sheet(QStringLiteral("ウィザード"), frame);
    sheet.GetButton(WizardSheet::IDHELP)->click();
    QCOMPARE(opened.size(), 3);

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
