// The print-job loop and the preview: the hooks in their order, page ranges, jobs of unknown length
// ended by the continue flag, PDF files with one sheet per page that are whole under their name or
// not there at all, the drawing rectangle of a sheet, the print dialog's output line, and a preview
// that renders only the page it shows; the printer queue's spooled size.
#include "framework/document.h"
#include "framework/fileutil.h"
#include "framework/strings.h"
#include "framework/paintmap.h"
#include "framework/printinfo.h"
#include "framework/printerqueue.h"
#include "framework/printjob.h"
#include "framework/printpreview.h"
#include "framework/view.h"
#include "support/otherrun.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A view whose job has `pages` pages (or, open-ended, as many as endAfter lets through).
class PagesView : public View {
public:
    int pages = 10;
    bool openEnded = false;
    int endAfter = 0;  // open-ended: the last page the view lets through (0: the framework decides)
    QStringList calls;
    QList<int> printed;
    QList<bool> printing;
    std::function<void(int page)> onPage;  // called as each page is drawn

    bool OnPreparePrinting(CPrintInfo* info) override
    {
        calls << (info->m_bPreview ? QStringLiteral("prepare preview") : QStringLiteral("prepare"));
        if (!openEnded) info->SetMaxPage(pages);
        else info->m_bNoPageNums = true;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(QPainter*, CPrintInfo*) override { calls << QStringLiteral("begin"); }
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override
    {
        PrintJob::SetMapModeHiEnglish(dc);
        View::OnPrepareDC(dc, info);
        if (openEnded && endAfter > 0) info->m_bContinuePrinting = info->m_nCurPage <= endAfter;
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override
    {
        printed << info->m_nCurPage;
        printing << IsPrinting(dc);
        if (onPage) onPage(info->m_nCurPage);
        // A black square of one inch at (1 inch, -1 inch) of the drawing rectangle.
        dc->fillRect(QRectF(1000, -2000, 1000, 1000), Qt::black);
    }
    void OnEndPrinting(QPainter*, CPrintInfo*) override { calls << QStringLiteral("end"); }
};

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The print dialog is answered with OK and a PDF file of that name.
void answerPrintDialogWith(const QString& pdf)
{
    PrintJob::installDialog([pdf](QWidget*, QPrinter* printer, CPrintInfo*) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
}

int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000)) return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A prepared preview of a view's job on a PDF printer.
struct Preview {
    PagesView view;
    CPrintInfo info;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<CPrintPreviewWnd> window;
    explicit Preview(int pages, bool openEnded = false, int endAfter = 0)
    {
        view.pages = pages;
        view.openEnded = openEnded;
        view.endAfter = endAfter;
        info.m_bPreview = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (view.OnPreparePrinting(&info)) window = std::make_unique<CPrintPreviewWnd>(&view, &info, &printer);
    }
};

} // namespace

class TestPrintJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PrintJob::setShowProgress(false); }
    void cleanup() { PrintJob::installDialog(nullptr); }

    void drawRectOfASheet_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("A4 portrait") << int(QPageSize::A4) << false << 8267 << 11692;
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true << 11692 << 8267;
        QTest::newRow("A3 landscape") << int(QPageSize::A3) << true << 16535 << 11692;
        QTest::newRow("B5 (JIS) portrait") << int(QPageSize::JisB5) << false << 7165 << 10118;
    }
    void drawRectOfASheet()
    {
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(int, w);
        QFETCH(int, h);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // A PDF file is drawn on its whole sheet, top-left corner at the origin.
        QCOMPARE(PrintJob::drawRectFor(&printer), (PrintRect{0, 0, w, -h}));
    }

    void pagesOfAJob_data()
    {
        QTest::addColumn<bool>("openEnded");
        QTest::addColumn<int>("endAfter");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("every page") << false << 0 << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("pages 3 to 5 chosen") << false << 0 << 3 << 5 << QList<int>{3, 4, 5};
        QTest::newRow("open-ended, ended by the view") << true << 4 << 0 << 0 << QList<int>{1, 2, 3, 4};
        QTest::newRow("open-ended, nobody ends it: first page only") << true << 0 << 0 << 0 << QList<int>{1};
    }
    void pagesOfAJob()
    {
        QFETCH(bool, openEnded);
        QFETCH(int, endAfter);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, expected);
        TestEnv env;
        const QString pdf = env.path(QStringLiteral("job.pdf"));
        bool offeredRange = false;
        PrintJob::installDialog([&](QWidget*, QPrinter* printer, CPrintInfo* info) {
            offeredRange = !info->m_bNoPageNums;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            if (from > 0) info->SetFromToPages(from, to);
            return true;
        });
        PagesView view;
        view.openEnded = openEnded;
        view.endAfter = endAfter;
        view.OnFilePrint();
        QCOMPARE(view.printed, expected);
        QCOMPARE(offeredRange, !openEnded);
        QVERIFY(!view.printing.contains(false));
        QCOMPARE(view.calls, (QStringList{QStringLiteral("prepare"), QStringLiteral("begin"), QStringLiteral("end")}));
        // One sheet per printed page.
        QCOMPARE(pdfPages(pdf), int(expected.size()));
    }

    void pdfFileIsNamedAfterTheDocument()
    {
        TestEnv env;
        Document doc;
        doc.m_bAutoDelete = false;
        doc.SetPathName(env.path(QStringLiteral("県道.dpa")));
        PagesView view;
        view.AttachDocument(&doc);
        QPrinter* printer = PrintJob::printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString());
        QString offered;
        PrintJob::installDialog([&](QWidget*, QPrinter* p, CPrintInfo*) {
            offered = p->outputFileName();
            return false;
        });
        view.OnFilePrint();
        QCOMPARE(offered, env.path(QStringLiteral("県道.pdf")));
        QCOMPARE(printer->docName(), QStringLiteral("県道.dpa"));
        printer->setOutputFileName(QString());
    }

    // A print to a PDF file is written beside it under a temporary name of the program and takes
    // the name only when its last page is out. 中止 leaves what was there (nothing, a file, a link)
    // as it was and nothing else; a job that fails does the same and says so. The rename replaces
    // a link at the name, never the file it leads to, and a new file has the user's usual mode.
    void pdfFileIsWholeOrAbsent_data()
    {
        QTest::addColumn<QString>("before");  // what stands at the chosen name: none, file, link
        QTest::addColumn<int>("stopAt");      // the page during which the job is stopped; 0: never
        QTest::addColumn<bool>("viewGoes");   // stopped by the view going, not by 中止
        QTest::newRow("whole, new") << QStringLiteral("none") << 0 << false;
        QTest::newRow("whole, over a file") << QStringLiteral("file") << 0 << false;
        QTest::newRow("whole, over a link") << QStringLiteral("link") << 0 << false;
        QTest::newRow("中止, nothing before") << QStringLiteral("none") << 3 << false;
        QTest::newRow("中止, over a file") << QStringLiteral("file") << 3 << false;
        QTest::newRow("中止, over a link") << QStringLiteral("link") << 3 << false;
        QTest::newRow("failed, over a file") << QStringLiteral("file") << 3 << true;
    }
    void pdfFileIsWholeOrAbsent()
    {
        QFETCH(QString, before);
        QFETCH(int, stopAt);
        QFETCH(bool, viewGoes);
        TestEnv env;
        const QString out = env.path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString pdf = out + QStringLiteral("/アルバム.pdf");
        const QString elsewhere = env.path(QStringLiteral("elsewhere.pdf"));
        const QByteArray old = "%PDF-1.4 the album delivered last week\n%%EOF\n";
        if (before == u"file") QVERIFY(writeBytes(pdf, old));
        if (before == u"link") {
            QVERIFY(writeBytes(elsewhere, old));
            QVERIFY(QFile::link(elsewhere, pdf));
        }
        const QStringList there = FileUtil::listFolder(out);
        answerPrintDialogWith(pdf);
        PrintJob::setShowProgress(true);
        auto* view = new PagesView;
        view->pages = 5;
        QStringList duringJob;
        QByteArray atNameDuringJob;
        QPointer<PagesView> alive(view);
        view->onPage = [&](int page) {
            if (page == 2) {
                duringJob = FileUtil::listFolder(out);
                atNameDuringJob = readBytes(pdf);
            }
            if (page != stopAt) return;
            if (viewGoes) {
                // The window is closed while the job runs (the program ended by a signal).
                QTimer::singleShot(0, qApp, [&alive] { delete alive.data(); });
                return;
            }
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(top)) progress->cancel();
        };
        view->OnFilePrint();
        PrintJob::setShowProgress(false);
        delete alive.data();

        QCOMPARE(FileUtil::listFolder(out), stopAt == 0 ? QStringList{QStringLiteral("アルバム.pdf")} : there);
        if (before == u"link") QCOMPARE(readBytes(elsewhere), old);
        if (stopAt == 0) {
            QCOMPARE(pdfPages(pdf), 5);
            QVERIFY(!QFileInfo(pdf).isSymLink());
            QVERIFY(env.prompt.texts().isEmpty());
            if (before != u"file") {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                struct stat st {};
                QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &st), 0);
                QCOMPARE(int(st.st_mode & 0777), int(0666 & ~mask));
            }
        } else {
            QCOMPARE(QFileInfo(pdf).isSymLink(), before == u"link");
            if (before != u"none") QCOMPARE(readBytes(pdf), old);
            QCOMPARE(env.prompt.texts(), viewGoes ? QStringList{FormatText(Strings::get(9752), {pdf})} : QStringList());
        }
        // While the pages go out the name is untouched, and the pages go into a temporary beside it
        // that an ended run's clean-up knows by its name.
        QCOMPARE(duringJob.size(), there.size() + 1);
        for (const QString& name : std::as_const(there)) QVERIFY(duringJob.contains(name));
        const QStringList added = QStringList(duringJob).filter(QStringLiteral("~ruvow"));
        QCOMPARE(added.size(), 1);
        QVERIFY(FileUtil::isTemporaryName(added[0]));
        QCOMPARE(atNameDuringJob, before == u"none" ? QByteArray() : old);
    }

    // What a print cut off by the end of its run left beside its file goes with the next print into
    // that folder; a living run's temporary, and everything else there, stays.
    void endedPrintsLeftoverGoes()
    {
        TestEnv env;
        OtherRun ended(FileUtil::TempWrite), living(FileUtil::TempWrite);
        ended.end();
        for (const QString& name : {ended.name, living.name, QStringLiteral("~ruvo-mine.tmp")})
            QVERIFY(writeBytes(env.path(name), "%PDF-1.4 a few pages"));
        const QString pdf = env.path(QStringLiteral("album.pdf"));
        answerPrintDialogWith(pdf);
        PagesView view;
        view.pages = 1;
        view.OnFilePrint();
        QStringList expected{QStringLiteral("album.pdf"), living.name, QStringLiteral("~ruvo-mine.tmp")};
        expected.sort(Qt::CaseInsensitive);
        QStringList left = FileUtil::listFolder(env.work());
        left.sort(Qt::CaseInsensitive);
        QCOMPARE(left, expected);
    }

    void cancelledDialogPrintsNothing()
    {
        PrintJob::installDialog([](QWidget*, QPrinter*, CPrintInfo*) { return false; });
        PagesView view;
        view.OnFilePrint();
        QVERIFY(view.printed.isEmpty());
        QCOMPARE(view.calls, QStringList{QStringLiteral("prepare")});
    }

    // A PDF file whose name the file system cannot keep (256 bytes; 85 full-width characters and
    // ".pdf" are 259) is refused before anything is written, and the dialog comes back with it.
    void pdfFileNameTooLong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("256 bytes") << QString(252, u'a') + QStringLiteral(".pdf");
        QTest::newRow("full-width") << QString(85, QChar(0x5199)) + QStringLiteral(".pdf");
    }
    void pdfFileNameTooLong()
    {
        QFETCH(QString, name);
        TestEnv env;
        const QString tooLong = env.path(name);
        QStringList offered;
        PrintJob::installDialog([&](QWidget*, QPrinter* printer, CPrintInfo*) {
            offered << printer->outputFileName();
            if (offered.size() > 1) return false;  // then cancelled
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(tooLong);
            return true;
        });
        PagesView view;
        view.OnFilePrint();
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[1], tooLong);
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
        QVERIFY(view.printed.isEmpty());
        QVERIFY(QDir(env.work()).isEmpty());

        // A direct print to such a file says the same, instead of a printer that failed.
        env.prompt.clear();
        QPrinter* printer = PrintJob::printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(tooLong);
        view.OnFilePrintDirect();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
        QVERIFY(view.printed.isEmpty());
        printer->setOutputFileName(QString());
    }

    // Qt's print dialog itself: OK with such a name shows the program's message and the dialog
    // stays open with the text; a name that fits closes it.
    void printDialogKeepsATooLongName()
    {
        TestEnv env;
        QPrinter* printer = PrintJob::printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString tooLong = env.path(QString(252, u'a') + QStringLiteral(".pdf"));
        printer->setOutputFileName(tooLong);
        bool stayed = false;
        QString shownName;
        // Any other message box (Qt's own refusal) is closed, so that it is seen as a failure.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
        });
        closer.start();
        QTimer::singleShot(0, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            auto* file = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            auto* buttons = dlg ? dlg->findChild<QDialogButtonBox*>() : nullptr;
            if (!file || !buttons) {
                if (dlg) dlg->close();
                return;
            }
            file->setText(tooLong);
            buttons->button(QDialogButtonBox::Ok)->click();
            stayed = dlg->isVisible();
            shownName = file->text();
            file->setText(env.path(QStringLiteral("album.pdf")));
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        CPrintInfo info;
        info.SetMaxPage(1);
        QVERIFY(PrintJob::runDialog(nullptr, printer, &info));
        QVERIFY(stayed);
        QCOMPARE(shownName, tooLong);
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
        QCOMPARE(printer->outputFileName(), env.path(QStringLiteral("album.pdf")));
        QVERIFY(!QFile::exists(tooLong));
        printer->setOutputFileName(QString());
    }

    // The print dialog shows the output file's whole path, file name included, and gives it whole
    // as the line's tool tip; a path chosen with the browse button is shown whole too.
    void printDialogShowsTheWholeOutputPath()
    {
        TestEnv env;
        QPrinter* printer = PrintJob::printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString path = env.path(QStringLiteral("令和5年度 県道一二三号線 舗装補修工事 写真帳.pdf"));
        const QString browsed = env.path(QStringLiteral("令和5年度 県道一二三号線 舗装補修工事 写真帳（完成）.pdf"));
        printer->setOutputFileName(path);
        auto shownWhole = [](const QLineEdit* file) {
            const QMargins m = file->textMargins();
            return file->fontMetrics().horizontalAdvance(file->text()) <=
                   file->contentsRect().width() - m.left() - m.right() - 4;
        };
        bool whole = false, browsedWhole = false;
        QString tip, browsedTip;
        QTimer::singleShot(0, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            auto* file = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            if (file) {
                whole = QTest::qWaitFor([&] { return shownWhole(file); }, 2000);
                tip = file->toolTip();
                file->clearFocus();
                file->setText(browsed);
                browsedWhole = QTest::qWaitFor([&] { return shownWhole(file); }, 2000);
                browsedTip = file->toolTip();
            }
            if (dlg) dlg->close();
        });
        CPrintInfo info;
        info.SetMaxPage(1);
        QVERIFY(!PrintJob::runDialog(nullptr, printer, &info));
        QVERIFY(whole);
        QCOMPARE(tip, path);
        QVERIFY(browsedWhole);
        QCOMPARE(browsedTip, browsed);
        printer->setOutputFileName(QString());
    }

    // The "…" beside the output file opens the file window the program installs, over the print
    // dialog and from the file the line names: the file chosen goes into the line (and the output
    // is the PDF file), Cancel leaves the line as it was.
    void printDialogBrowsesWithTheInstalledFileWindow()
    {
        TestEnv env;
        QPrinter* printer = PrintJob::printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString named = env.path(QStringLiteral("album.pdf"));
        const QString chosen = env.path(QStringLiteral("提出/写真帳.pdf"));
        printer->setOutputFileName(named);
        QString answer;
        QStringList asked;
        QList<QWidget*> parents;
        PrintJob::installOutputFileChooser([&](QWidget* parent, const QString& current) {
            parents << parent;
            asked << current;
            return answer;
        });
        const auto restore = qScopeGuard([printer] {
            PrintJob::installOutputFileChooser({});
            printer->setOutputFileName(QString());
        });
        QWidget* dialog = nullptr;
        QString afterCancel, afterChoice;
        bool pdfOutput = false;
        QTimer::singleShot(0, [&] {
            dialog = QApplication::activeModalWidget();
            auto* browse = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser")) : nullptr;
            auto* file = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            auto* printers = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("printers")) : nullptr;
            if (!browse || !file || !printers) {
                if (dialog) dialog->close();
                return;
            }
            browse->click();
            afterCancel = file->text();
            // A printer of the system, where there is one, is what the user had chosen.
            printers->setCurrentIndex(0);
            answer = chosen;
            browse->click();
            afterChoice = file->text();
            pdfOutput = printers->currentIndex() == printers->count() - 1;
            dialog->close();
        });
        CPrintInfo info;
        info.SetMaxPage(1);
        QVERIFY(!PrintJob::runDialog(nullptr, printer, &info));
        QVERIFY(dialog);
        QCOMPARE(asked, (QStringList{named, named}));
        QCOMPARE(parents, (QList<QWidget*>{dialog, dialog}));
        QCOMPARE(afterCancel, named);
        QCOMPARE(afterChoice, chosen);
        QVERIFY(pdfOutput);
    }

    void previewRendersOnlyThePageShown()
    {
        PagesView view;
        CPrintInfo info;
        info.m_bPreview = true;
        QVERIFY(view.OnPreparePrinting(&info));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QImage page = CPrintPreviewWnd::RenderPage(&view, &info, &printer, 3, 100);
        QCOMPARE(view.printed, QList<int>{3});
        // The preview's painter counts as printing, so the page looks as it will on paper.
        QCOMPARE(view.printing, QList<bool>{true});
        QCOMPARE(page.size(), QSize(827, 1169));
        // The inch square stands one inch in from the sheet's corner.
        QCOMPARE(page.pixelColor(150, 150), QColor(Qt::black));
        QCOMPARE(page.pixelColor(95, 95), QColor(Qt::white));
        QCOMPARE(page.pixelColor(205, 150), QColor(Qt::white));
    }

    void previewPagesAndZoom()
    {
        Preview p(3);
        QVERIFY(p.window);
        CPrintPreviewWnd& preview = *p.window;
        QCOMPARE(preview.currentPage(), 1);
        preview.OnPrevPage();
        QCOMPARE(preview.currentPage(), 1);
        preview.OnNextPage();
        preview.OnNextPage();
        preview.OnNextPage();
        QCOMPARE(preview.currentPage(), 3);
        QCOMPARE(p.view.printed, (QList<int>{1, 2, 3}));
        preview.OnPrevPage();
        QCOMPARE(preview.currentPage(), 2);
        const int width = preview.pageImage().width();
        preview.OnZoomIn();
        QCOMPARE(preview.zoomLevel(), 1);
        QVERIFY(preview.pageImage().width() > width);
        preview.OnZoomOut();
        QCOMPARE(preview.pageImage().width(), width);
        QVERIFY(!preview.printRequested());
    }

    void previewOfAJobOfUnknownLengthFindsItsEnd()
    {
        Preview p(0, true, 2);
        QVERIFY(p.window);
        for (int i = 0; i < 3; ++i) p.window->OnNextPage();
        QCOMPARE(p.window->currentPage(), 2);
        QCOMPARE(p.view.printed, (QList<int>{1, 2}));
    }

    void printFromThePreviewPrintsTheJob()
    {
        TestEnv env;
        const QString pdf = env.path(QStringLiteral("preview.pdf"));
        answerPrintDialogWith(pdf);
        PagesView view;
        view.pages = 2;
        QTimer::singleShot(0, [] {
            auto* preview = qobject_cast<CPrintPreviewWnd*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            preview->findChild<QPushButton*>(QStringLiteral("previewPrint"))->click();
        });
        view.OnFilePrintPreview();
        QCOMPARE(view.calls, (QStringList{QStringLiteral("prepare preview"), QStringLiteral("begin"), QStringLiteral("end"),
                                          QStringLiteral("prepare"), QStringLiteral("begin"), QStringLiteral("end")}));
        QCOMPARE(pdfPages(pdf), 2);
    }

    void spooledJobSizeOfUnknownPrinter()
    {
        TestEnv env;
        quint64 total = 99;
        const bool ok = GetSpooledJobSize(nullptr, QStringLiteral("no-such-printer-ruvo11"), &total);
        QCOMPARE(total, quint64(0));
        if (ok) {
            // Built without the print system: the size is unknown and no limit applies.
            QVERIFY(env.prompt.entries.isEmpty());
        } else {
            QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("プリンタのオープンに失敗しました")});
            QCOMPARE(env.prompt.entries.first().caption, QStringLiteral("Error"));
        }
    }
};

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
