// Printing from the album window: the print-format dialog, the panes' print
// commands (records of the pane or the folder tree, the paper of the layout, nothing to print), and
// an album printed to a PDF file with its cover, checked page by page as text and as pixels against
// the preview of the same page.
#include "output/printfixture.h"
#include "shell/panesfixture.h"

#include "shell/print/printformatdlg.h"
#include "shell/print/printsetupdlg.h"
#include "shell/app/ruvo11app.h"

#include "framework/printjob.h"
#include "framework/printpreview.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QMdiArea>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                QStringLiteral("-")});
}

QImage pdfPage(const QString& pdf, int page, const QString& prefix, int dpi = 100)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isDark(QColor c) { return c.red() < 200 && c.green() < 200 && c.blue() < 200; }

// Prints to a PDF file from the print dialog, all pages.
struct PdfDialog {
    QString path;
    int runs = 0;
    explicit PdfDialog(const QString& file) : path(file)
    {
        PrintJob::installDialog([this](QWidget*, QPrinter* printer, CPrintInfo*) {
            ++runs;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return true;
        });
    }
    ~PdfDialog() { PrintJob::installDialog(nullptr); }
};

// n records of one colour in the album's folder 工程1, shown in the list pane.
bool addRecords(AlbumWindow& w, int n, QColor colour, int width = 400, int height = 300)
{
    for (int i = 0; i < n; ++i)
        if (AddTestRecord(w.env, w.folder(QStringLiteral("工程1")), QStringLiteral("p%1.dpx").arg(i), colour, width, height)
                .isEmpty())
            return false;
    w.select(QStringLiteral("工程1"));
    return true;
}

// The records of the pane's list.
QStringList printedNames()
{
    QStringList out;
    for (const CPrintFileItem* i : theApp.m_printList) out << i->m_strPath.section(u'/', -1);
    return out;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        BuildLayoutTable();
        PrintJob::setShowProgress(false);
    }
    void init()
    {
        theApp.m_nPaperSize = 2;
        theApp.m_nCoverPage = 1;
        theApp.m_bPrintHeader = false;
        for (bool& b : theApp.m_bTitleItemPrint) b = true;
    }

    void formatDialogOnTheXmlFolder()
    {
        CPrintFormatDlg dlg;
        dlg.m_nFormat = 0;
        dlg.m_nMode = 1;
        dlg.OnInitDialog();
        QCOMPARE(dlg.m_nFormat, 4);
        QVERIFY(dlg.GetDlgItem(1119)->isChecked());
        for (int id : {1115, 1116, 1117, 1118, 1120}) QVERIFY(!dlg.GetDlgItem(id)->isEnabled());
        QVERIFY(dlg.GetDlgItem(1119)->isEnabled());
    }

    void formatDialogChoices()
    {
        CPrintFormatDlg dlg;
        dlg.m_nFormat = 0;
        dlg.OnInitDialog();
        QVERIFY(dlg.GetDlgItem(1115)->isChecked());
        QCOMPARE(dlg.GetDlgItem(1120)->text(), QStringLiteral("工事完成図形式（選択されているフォルダのみ）"));
        dlg.GetDlgItem(1116)->setChecked(true);
        dlg.accept();
        QCOMPARE(dlg.m_nFormat, 1);
        // The completion drawing is print kind 6; the others keep their number.
        const int kinds[6] = {0, 1, 2, 3, 4, 6};
        for (int f = 0; f < 6; ++f) QCOMPARE(CPrintFormatDlg::KindFromFormat(f), kinds[f]);
        // Every form has its page printer.
        for (int f = 0; f < 6; ++f) QVERIFY(dlg.GetDlgItem(1115 + f)->isEnabled());
    }

    void emptyFolderSaysSoWithoutADialog()
    {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程1"));
        PdfDialog dialog(w.env.path(QStringLiteral("none.pdf")));
        w.list()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(dialog.runs, 0);
        QCOMPARE(w.env.prompt.texts(), QStringList{QStringLiteral("印刷対象となる写真が１枚も存在しません。")});
        QVERIFY(!QFile::exists(dialog.path));
        QVERIFY(!w.list()->m_bPrintPreset);
    }

    void listPrintsItsSelectionTreeItsPane()
    {
        AlbumWindow w;
        w.open();
        for (const char* name : {"a.dpx", "b.dpx", "c.dpx"})
            QVERIFY(!AddTestRecord(w.env, w.folder(QStringLiteral("工程1")), QString::fromLatin1(name)).isEmpty());
        QVERIFY(!AddTestRecord(w.env, w.folder(QStringLiteral("工程2")), QStringLiteral("d.dpx")).isEmpty());
        w.select(QStringLiteral("工程1"));
        CategoryListCtrl* rows = w.list()->GetListCtrl();
        QCOMPARE(rows->rowCount(), 3);
        rows->setRowSelected(0);
        rows->setRowSelected(2);
        PdfDialog dialog(w.env.path(QStringLiteral("list.pdf")));
        theApp.m_nPaperSize = 17;  // A4 portrait, twelve photos a page
        w.list()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(printedNames(), (QStringList{QStringLiteral("a.dpx"), QStringLiteral("c.dpx")}));
        QCOMPARE(theApp.m_nPrintItemCount, 2);
        QCOMPARE(pdfPages(dialog.path), 2);  // the cover and one page
        QCOMPARE(theApp.GetPrinter()->pageLayout().orientation(), QPageLayout::Portrait);
        // The page breaks were freed with the job.
        QVERIFY(!w.doc->m_pnPageStart);

        // The tree prints the whole pane, and the folder and below when asked; layout 0 is A4 landscape.
        theApp.m_nPaperSize = 0;
        w.tree()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(printedNames(), (QStringList{QStringLiteral("a.dpx"), QStringLiteral("b.dpx"), QStringLiteral("c.dpx")}));
        QVERIFY(run(QStringLiteral("pdfinfo"), {dialog.path}).contains(QStringLiteral("842 x 595")));
        QCOMPARE(pdfPages(dialog.path), 4);
        w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->GetRootItem());
        w.tree()->OnPrintKind(PRINT_ALBUM_ALL);
        QCOMPARE(printedNames(), (QStringList{QStringLiteral("a.dpx"), QStringLiteral("b.dpx"), QStringLiteral("c.dpx"),
                                              QStringLiteral("d.dpx")}));
        QCOMPARE(dialog.runs, 3);
        QVERIFY(w.env.prompt.entries.isEmpty());
    }

    // A preview from a pane maximises the album window while it shows and restores it after.
    void previewMaximisesTheAlbumWindow()
    {
        QMdiArea area;
        area.resize(1200, 800);
        DocTemplate::setMdiArea(&area);
        area.show();
        {
            AlbumWindow w;
            w.open(700);
            QCOMPARE(area.currentSubWindow(), static_cast<QMdiSubWindow*>(w.frame));
            w.frame->showNormal();
            const QRect normal = w.frame->geometry();
            CPrintInfo info;
            info.m_bPreview = true;
            w.list()->OnBeginPrinting(nullptr, &info);
            QVERIFY(w.frame->isMaximized());
            w.list()->OnEndPrinting(nullptr, &info);
            QVERIFY(!w.frame->isMaximized());
            QCOMPARE(w.frame->geometry(), normal);
            // Printing without a preview leaves the window as it is.
            info.m_bPreview = false;
            w.tree()->OnBeginPrinting(nullptr, &info);
            QVERIFY(!w.frame->isMaximized());
            w.tree()->OnEndPrinting(nullptr, &info);
        }
        DocTemplate::setMdiArea(nullptr);
    }

    void albumToPdfWithCover()
    {
        AlbumWindow w;
        w.doc->m_strAlbumTitle = QStringLiteral("県道改良工事写真帳");
        w.doc->m_strKoujiInfo[0] = QStringLiteral("24");
        w.open();
        QVERIFY(addRecords(w, 7, Qt::red));
        PdfDialog dialog(w.env.path(QStringLiteral("album.pdf")));
        w.list()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(pdfPages(dialog.path), 4);  // the cover and 3 + 3 + 1 photos
        const QString cover = pdfText(dialog.path, 1);
        QVERIFY2(cover.contains(QStringLiteral("県道改良工事写真帳")), qPrintable(cover));
        QVERIFY(cover.contains(QStringLiteral("施工年度")));
        QVERIFY(!cover.contains(QStringLiteral("写真番号")));
        QVERIFY(pdfText(dialog.path, 2).contains(QStringLiteral("写真番号：")));

        // Page 2 at 100 dpi: the red 4:3 picture fills its 4420 x 3315 box at (780, -390); the frame
        // runs round the cell; the preview of the page shows the same.
        const QImage paper = pdfPage(dialog.path, 2, w.env.path(QStringLiteral("page2")));
        QVERIFY(qAbs(paper.width() - 827) <= 1 && qAbs(paper.height() - 1169) <= 1);
        CPrintInfo info;
        info.m_bPreview = true;
        w.list()->m_bPrintPreset = true;
        QVERIFY(w.list()->OnPreparePrinting(&info));
        const QImage preview = CPrintPreviewWnd::RenderPage(w.list(), &info, theApp.GetPrinter(), 2, 100);
        w.list()->OnEndPrinting(nullptr, &info);
        QCOMPARE(preview.size(), QSize(827, 1169));
        for (const QImage& page : {paper, preview}) {
            for (QPoint p : {QPoint(81, 42), QPoint(515, 42), QPoint(81, 366), QPoint(515, 366), QPoint(300, 200)})
                QVERIFY2(isRed(page.pixelColor(p)), qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
            QVERIFY(!isRed(page.pixelColor(525, 200)));
            // Frame lines within a pixel of 0.78 inch (left) and 0.78 + 6.707 inch (right).
            auto darkNear = [&](int x, int y) {
                return isDark(page.pixelColor(x - 1, y)) || isDark(page.pixelColor(x, y)) || isDark(page.pixelColor(x + 1, y));
            };
            QVERIFY(darkNear(749, 200));
            QVERIFY(isDark(page.pixelColor(600, 370)) || isDark(page.pixelColor(600, 371)) || isDark(page.pixelColor(600, 369)));  // the bottom of the first cell
            QVERIFY(!isDark(page.pixelColor(760, 200)));
        }
        QVERIFY(w.env.prompt.entries.isEmpty());
    }

    // A4 portrait (3 rows x 1 column): every frame line the printed page has (the PDF file, seen at
    // a resolution) the preview of that page has at that resolution, and no other; on both photo
    // pages after the cover, at the resolutions a preview window fits a sheet at.
    void previewDrawsTheFramesThePrintDraws()
    {
        AlbumWindow w;
        w.open();
        QVERIFY(addRecords(w, 4, Qt::white, 40, 30));
        PdfDialog dialog(w.env.path(QStringLiteral("frames.pdf")));
        w.list()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(pdfPages(dialog.path), 3);
        CPrintInfo info;
        info.m_bPreview = true;
        w.list()->m_bPrintPreset = true;
        QVERIFY(w.list()->OnPreparePrinting(&info));
        const auto done = qScopeGuard([&] { w.list()->OnEndPrinting(nullptr, &info); });
        // Ink: a grey of the frame or the text, darker than the paper and the white pictures.
        auto ink = [](const QImage& page, int x, int y) {
            const QColor c = page.pixelColor(qBound(0, x, page.width() - 1), qBound(0, y, page.height() - 1));
            return qMax(c.red(), qMax(c.green(), c.blue())) < 230;
        };
        QStringList differ;
        for (int dpi : {60, 67, 72, 75, 80, 86, 90, 96, 100, 110, 120}) {
            auto px = [dpi](int units) { return int(units * dpi / 1000.0); };
            for (int page : {2, 3}) {
                const QImage paper =
                    pdfPage(dialog.path, page, w.env.path(QStringLiteral("frames%1-%2").arg(page).arg(dpi)), dpi);
                const QImage preview = CPrintPreviewWnd::RenderPage(w.list(), &info, theApp.GetPrinter(), page, dpi);
                QVERIFY(qAbs(preview.width() - paper.width()) <= 1 && qAbs(preview.height() - paper.height()) <= 1);
                // The cells' frames: 780 to 8267 - 780 across, 3315 high from 390, 3637 apart.
                const int cells = page == 2 ? 3 : 1;
                for (int cell = 0; cell < cells; ++cell) {
                    const int left = 780, right = 8267 - 780, top = 390 + 3637 * cell, bottom = top + 3315;
                    auto edge = [&](const QString& name, int x, int y, bool across) {
                        // Within two pixels of the edge, across it.
                        bool onPaper = false, onPreview = false;
                        for (int d = -2; d <= 2; ++d) {
                            const int ex = across ? px(x) : px(x) + d, ey = across ? px(y) + d : px(y);
                            onPaper = onPaper || ink(paper, ex, ey);
                            onPreview = onPreview || ink(preview, ex, ey);
                        }
                        if (onPaper != onPreview)
                            differ << QStringLiteral("%1 dpi, page %2, cell %3, %4 at (%5, %6): print %7, preview %8")
                                          .arg(dpi).arg(page).arg(cell).arg(name).arg(x).arg(y).arg(onPaper).arg(onPreview);
                    };
                    // Along the top and the bottom right of the picture (5200 on), where no text is
                    // near; along the sides in the picture's height.
                    for (int x : {5600, 6400, 7200}) {
                        edge(QStringLiteral("top"), x, top, true);
                        edge(QStringLiteral("bottom"), x, bottom, true);
                    }
                    for (int y : {top + 600, top + 1600, top + 2800}) {
                        edge(QStringLiteral("left"), left, y, false);
                        edge(QStringLiteral("right"), right, y, false);
                    }
                }
            }
        }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u'\n')));
        QVERIFY(w.env.prompt.entries.isEmpty());
    }

    void twelveToAnA4SheetStayOnIt()
    {
        // Layout 17 at the default margins: three columns of cells 2106 wide from 780, 2755 apart,
        // would end 130 past the sheet; the page is drawn smaller, its right column ending on the
        // right margin (0.78 inch from the edge).
        theApp.m_nPaperSize = 17;
        theApp.m_nCoverPage = 0;
        // The photo number alone: lines past a cell's five run on in a column right of the cell.
        bool items[11];
        std::copy(std::begin(theApp.m_bPrintItem), std::end(theApp.m_bPrintItem), items);
        for (int k = 1; k <= 9; ++k) theApp.m_bPrintItem[k] = false;
        const auto restore = qScopeGuard([&] { std::copy(std::begin(items), std::end(items), theApp.m_bPrintItem); });
        AlbumWindow w;
        w.open();
        QVERIFY(addRecords(w, 12, Qt::red));
        PdfDialog dialog(w.env.path(QStringLiteral("twelve.pdf")));
        w.list()->OnPrintKind(PRINT_ALBUM);
        QCOMPARE(pdfPages(dialog.path), 1);
        QVERIFY(pdfText(dialog.path, 1).contains(QStringLiteral("12")));
        const QImage paper = pdfPage(dialog.path, 1, w.env.path(QStringLiteral("twelve")));
        QVERIFY(qAbs(paper.width() - 827) <= 1 && qAbs(paper.height() - 1169) <= 1);
        // The third column's pictures, in every row.
        for (int y : {100, 340, 580, 820}) QVERIFY2(isRed(paper.pixelColor(700, y)), qPrintable(QString::number(y)));
        // Its frame on the right margin line, and nothing right of it.
        auto darkNear = [&](int x, int y) {
            return isDark(paper.pixelColor(x - 1, y)) || isDark(paper.pixelColor(x, y)) || isDark(paper.pixelColor(x + 1, y));
        };
        QVERIFY(darkNear(749, 100));
        for (int y = 0; y < paper.height(); y += 3)
            for (int x = 752; x < paper.width(); ++x)
                QVERIFY2(!isDark(paper.pixelColor(x, y)) && !isRed(paper.pixelColor(x, y)),
                         qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
        QVERIFY(w.env.prompt.entries.isEmpty());
    }

    void cardsSnapsAndIndexToPdf()
    {
        AlbumWindow w;
        w.open();
        for (int i = 0; i < 3; ++i) {
            const QString path = AddTestRecord(w.env, w.folder(QStringLiteral("工程1")), QStringLiteral("c%1.dpx").arg(i));
            QVERIFY(!path.isEmpty());
            CDpxFile r;
            QVERIFY(r.Open(path));
            r.m_strReserve[3] = QStringLiteral("メモ%1").arg(i);
            QVERIFY(r.Save());
            r.Close();
        }
        w.select(QStringLiteral("工程1"));
        PdfDialog dialog(w.env.path(QStringLiteral("cards.pdf")));
        w.list()->OnPrintKind(PRINT_CARD);
        QCOMPARE(pdfPages(dialog.path), 3);
        QVERIFY(run(QStringLiteral("pdfinfo"), {dialog.path}).contains(QStringLiteral("842 x 595")));
        QVERIFY2(pdfText(dialog.path, 2).contains(QStringLiteral("メモ1")), qPrintable(pdfText(dialog.path, 2)));

        // The index of the folder: one portrait page, ended by the engine.
        w.list()->OnPrintKind(PRINT_INDEX);
        QCOMPARE(pdfPages(dialog.path), 1);
        QVERIFY(run(QStringLiteral("pdfinfo"), {dialog.path}).contains(QStringLiteral("595 x 842")));
        QVERIFY(pdfText(dialog.path, 1).contains(QStringLiteral("c2")));
        QVERIFY(w.env.prompt.entries.isEmpty());
    }

    // ﾌﾟﾘﾝﾀの設定 chooses printer, paper and orientation and closes with OK; it prints nothing, and
    // ｷｬﾝｾﾙ changes nothing.
    void printerSetupSetsThePrinterUp()
    {
        TestEnv env;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        auto choose = [](CPrintSetupDlg& dlg, QPageSize::PageSizeId id) {
            for (int i = 0; i < dlg.m_papers->count(); ++i)
                if (dlg.m_papers->itemData(i).value<QPageSize>().id() == id) dlg.m_papers->setCurrentIndex(i);
        };
        {
            CPrintSetupDlg dlg(&printer);
            QCOMPARE(dlg.windowTitle(), QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
            QStringList buttons;
            for (auto* b : dlg.findChildren<QPushButton*>()) buttons << b->text();
            QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")}));
            QVERIFY(dlg.m_portrait->isChecked());
            QCOMPARE(dlg.m_papers->currentData().value<QPageSize>().id(), QPageSize::A4);
            QCOMPARE(dlg.m_printers->itemText(dlg.m_printers->count() - 1), CPrintSetupDlg::PdfEntryText());
            choose(dlg, QPageSize::JisB5);
            dlg.m_landscape->setChecked(true);
            dlg.reject();
        }
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        {
            CPrintSetupDlg dlg(&printer);
            dlg.m_printers->setCurrentIndex(dlg.m_printers->count() - 1);
            choose(dlg, QPageSize::JisB5);
            dlg.m_landscape->setChecked(true);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::JisB5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        QVERIFY(printer.outputFileName().isEmpty());
        // Opened again, it shows what was chosen.
        CPrintSetupDlg again(&printer);
        QVERIFY(again.m_landscape->isChecked());
        QCOMPARE(again.m_papers->currentData().value<QPageSize>().id(), QPageSize::JisB5);

        // The menu command opens this dialog over the application's printer, not the print dialog.
        QString seen;
        QTimer::singleShot(0, [&seen] {
            if (auto* d = qobject_cast<CPrintSetupDlg*>(QApplication::activeModalWidget())) {
                seen = d->windowTitle();
                d->reject();
            }
        });
        theApp.OnFilePrintSetup();
        QCOMPARE(seen, QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
