// The album-page view on a record made by the test: opening, the page's text layout (font height
// fixed at 125 units), saving, the photo's rotation, the export of the stored picture, keys and
// menus, closing with the album, the rubber band shown over the page, and the text input dialog with
// its stored place.
#include "shell/pagedrawing.h"
#include "shell/pagewindow.h"
#include "shell/panesfixture.h"

#include "shell/photo/bitmapview.h"
#include "shell/photo/textinputdlg.h"
#include "shell/app/mainframe.h"
#include "shell/common/recordwindows.h"
#include "shell/controls/filtertextedit.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "model/picturefixtures.h"

#include "framework/archive.h"
#include "framework/doctemplate.h"
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/printpreview.h"
#include "output/printsettings.h"
#include "framework/paintmap.h"
#include "framework/recordingdevice.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/textmeasure.h"
#include "output/layouttables.h"
#include "testenv.h"

#include <QMenu>
#include <QPageLayout>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPainter>
#include <QtTest>

using Item = RecordingDevice::Item;

namespace {

const TextMeasure::Fixed kMetrics{125, 0, 50};

// The bytes behind the record: the stored picture.
QByteArray storedPicture(const QString& path)
{
    const QByteArray all = readAll(path);
    const qint64 n = CDpxFile::StoredPictureLength(path);
    return n < 0 ? QByteArray("<unreadable>") : all.right(n);
}

} // namespace

class TstBitmapView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ::BuildLayoutTable(); }
    void init() { TextMeasure::setFixed(&kMetrics); }
    void cleanup() { TextMeasure::setFixed(nullptr); }

    void textLayout_data();
    void textLayout();
    void opensRecordAsPage();
    void pageTexts_data();
    void pageTexts();
    void saveWritesOnlyThePageList();
    void saveFailures();
    void unreadableRecordIsNeverWritten();
    void photoRotation();
    void exportOriginal();
    void commandsAndMenus();
    void keysThroughTheWindow();
    void rubberBandOverThePage();
    void photoFrameIsOneWholePixel_data();
    void photoFrameIsOneWholePixel();
    void opensWholeOverAMaximisedAlbumWindow();
    void closingTheAlbumSavesThePage();
    void printsItsAlbumPage();
    void previewMaximisesTheWindow_data();
    void previewMaximisesTheWindow();
    void textDialog();
    void textDialogPlacement();
    void printsThePhotoShown_data();
    void printsThePhotoShown();
};

void TstBitmapView::textLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QList<int>>("expected");  // LH, x0, y0, CW, CP, R
    QTest::newRow("layout 0, zoom 1") << 0 << 1 << QList<int>{164, 156, -5148, 4309, 4504, 9};
    QTest::newRow("layout 1, zoom 1") << 1 << 1 << QList<int>{164, 5265, -312, 1677, 1794, 21};
    QTest::newRow("layout 0, zoom 2") << 0 << 2 << QList<int>{289, 312, -10296, 8619, 9009, 11};
    QTest::newRow("layout 17: no 39") << 17 << 1 << QList<int>{125, 39, -1619, 2028, 2106, 5};
}

void TstBitmapView::textLayout()
{
    QFETCH(int, layout);
    QFETCH(int, zoom);
    QFETCH(QList<int>, expected);
    const CBitmapView::TextLayout t = CBitmapView::ComputeTextLayout(layout, zoom, 125);
    QCOMPARE((QList<int>{t.lineHeight, t.x0, t.y0, t.columnWidth, t.columnPitch, t.rows}), expected);
}

void TstBitmapView::opensRecordAsPage()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    QVERIFY(!path.isEmpty());
    w.open(path);
    QVERIFY(w.view);
    QCOMPARE(w.view->property("m_strItemPath").toString(), path);
    QCOMPARE(w.view->recordWindowKind(), CRuvo11Doc::RecordWindow::AlbumPage);
    QVERIFY(w.view->m_bRecordRead);
    QVERIFY(w.view->m_bImageLoaded);
    QCOMPARE(QSize(w.view->m_nImageWidth, w.view->m_nImageHeight), QSize(40, 30));
    QCOMPARE(w.view->editor().strokes().size(), 20);  // the information items only: no shapes
    QCOMPARE(w.view->windowTitle(), QStringLiteral("p.dpx"));
    QCOMPARE(w.view->GetTotalSize(), QSize(8775, 6747));
    QVERIFY(!w.view->editor().m_bModified);
    QString text;
    QVERIFY(w.view->GetItemText(63, &text));
    QCOMPARE(text, QStringLiteral("説明文"));
    // Another page layout (the options): the page follows.
    theApp.m_nPaperSize = 1;
    w.doc->UpdateAllViews(nullptr);
    QCOMPARE(w.view->GetTotalSize(), QSize(7020, 3900));
    QCOMPARE(w.view->editor().pageSize(), QSize(7020, 3900));
    // A thumbnail rebuild waits for the window (message 2147).
    QVERIFY(!w.doc->CanRebuildAlbum(CRuvo11Doc::RebuildThumbnails));
    QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(2147), {QStringLiteral("サムネイルの再読込み")}));
}

void TstBitmapView::pageTexts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QList<int>>("itemsOff");
    QTest::addColumn<QPoint>("dateItem");     // where the text of item 55 (撮影日) starts
    QTest::addColumn<QPoint>("description");  // where the description starts
    QTest::addColumn<bool>("numberCaption");
    // Layout 0: the widest caption ("写真番号：", 10 bytes of 50) makes the caption column 500 wide;
    // nine slots fill the first column exactly.
    QTest::newRow("layout 0, every item") << 0 << QList<int>{} << QPoint(156 + 500, -5148 - 164)
                                          << QPoint(156 + 4504, -5148) << true;
    QTest::newRow("layout 0, two items off: the description starts the next column")
        << 0 << QList<int>{7, 8} << QPoint(156 + 500, -5148 - 164) << QPoint(156 + 4504, -5148) << true;
    QTest::newRow("layout 1, one column: the description follows")
        << 1 << QList<int>{} << QPoint(5265 + 500, -312 - 164) << QPoint(5265, -312 - 9 * 164) << true;
    QTest::newRow("item names off: no caption column, no number slot")
        << 0 << QList<int>{10} << QPoint(156, -5148) << QPoint(156 + 4504, -5148) << false;
}

void TstBitmapView::pageTexts()
{
    QFETCH(int, layout);
    QFETCH(QList<int>, itemsOff);
    QFETCH(QPoint, dateItem);
    QFETCH(QPoint, description);
    QFETCH(bool, numberCaption);
    PageWindow w;
    theApp.m_nPaperSize = qint16(layout);
    for (int i : itemsOff) theApp.m_bPrintItem[i] = false;
    w.open(makeRecord(w.env));
    const QList<Item> texts = drawPage(w.view);
    for (bool& b : theApp.m_bPrintItem) b = true;
    const Item* date = textItem(texts, QStringLiteral("項目55"));
    QVERIFY(date);
    QCOMPARE(date->topLeft.toPoint(), QPoint(dateItem.x(), -dateItem.y()));
    const Item* desc = textItem(texts, QStringLiteral("説明文"));
    QVERIFY(desc);
    QCOMPARE(desc->topLeft.toPoint(), QPoint(description.x(), -description.y()));
    QCOMPARE(textItem(texts, theApp.m_szPhotoItem[0] + QStringLiteral("：")) != nullptr, numberCaption);
    QCOMPARE(textItem(texts, QStringLiteral("項目61")) == nullptr, itemsOff.contains(7));
}

void TstBitmapView::saveWritesOnlyThePageList()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    CDpxFile before;
    QVERIFY(before.Load(path));
    const QByteArray picture = storedPicture(path);
    w.open(path);
    w.addRect({1000, -1000, 3000, -2000});
    QVERIFY(w.view->editor().m_bModified);
    QVERIFY(w.view->SaveDrawing());
    QVERIFY(!w.view->editor().m_bModified);

    CDpxFile after;
    QVERIFY(after.Load(path));
    QCOMPARE(after.m_pageStrokes.size(), 21);
    QCOMPARE(after.m_pageStrokes.last()->m_rect, (StrokeRect{1000, -1000, 3000, -2000}));
    QCOMPARE(after.m_pageStrokes.last()->m_bSelected, 0);
    for (int i = 0; i < 4; ++i) QCOMPARE(after.m_strReserve[i], before.m_strReserve[i]);
    QCOMPARE(after.m_cardStrokes.size(), 1);
    QCOMPARE(after.m_cardStrokes[0]->m_rect, before.m_cardStrokes[0]->m_rect);
    QCOMPARE(after.m_thumbnail, before.m_thumbnail);
    QCOMPARE(storedPicture(path), picture);
}

void TstBitmapView::saveFailures()
{
    // The record cannot be read again: a message naming it, the page still changed.
    {
        PageWindow w;
        const QString path = makeRecord(w.env);
        w.open(path);
        w.addRect({1000, -1000, 3000, -2000});
        QVERIFY(writeAll(path, QByteArray("damaged")));
        QVERIFY(!w.view->SaveDrawing());
        QVERIFY(w.view->editor().m_bModified);
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(15100), {path}));
        QCOMPARE(readAll(path), QByteArray("damaged"));
        // A close the user asked for keeps the window; the album's close does not.
        QVERIFY(!w.view->CanCloseFrame());
    }
    // The record can be read but not written (no stored picture to write back): untouched.
    {
        PageWindow w;
        const QString path = makeRecord(w.env);
        w.open(path);
        CDpxFile rec;
        QVERIFY(rec.Load(path));
        const QByteArray recordOnly = readAll(path).left(readAll(path).size() - storedPicture(path).size());
        QVERIFY(writeAll(path, recordOnly));
        w.addRect({1000, -1000, 3000, -2000});
        w.env.prompt.clear();
        QVERIFY(!w.view->SaveDrawing());
        QVERIFY(w.view->editor().m_bModified);
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(15100), {path}));
        QCOMPARE(readAll(path), recordOnly);
    }
}

void TstBitmapView::unreadableRecordIsNeverWritten()
{
    PageWindow w;
    const QString path = w.env.path(QStringLiteral("bad.dpx"));
    QVERIFY(writeAll(path, QByteArray(300, '\x07')));
    w.open(path);
    QVERIFY(!w.view->m_bRecordRead);
    QVERIFY(w.env.prompt.entries.isEmpty());  // no message at opening
    QCOMPARE(w.view->windowTitle(), QStringLiteral("bad.dpx"));
    QVERIFY(!w.view->HasScrollSizes());
    // What is drawn on it cannot be kept: the save says so once and the window stays open; closed
    // again, it goes.
    w.addRect({1000, -1000, 3000, -2000});
    QVERIFY(!w.frame->close());
    QCOMPARE(w.env.prompt.texts(), QStringList{FormatText(Strings::get(15104), {path})});
    QVERIFY(w.view->SaveDrawing());
    QCOMPARE(w.env.prompt.entries.size(), 1);
    QCOMPARE(readAll(path), QByteArray(300, '\x07'));
}

void TstBitmapView::photoRotation()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // The first turn appends the rotation record: RECT 32000 x 4, colours 0, style -1, type 99, no members.
    w.view->OnPhotoRotateLeft();
    const QByteArray record = QByteArray::fromHex("007d0000007d0000007d0000007d0000") + QByteArray(8, '\0') +
                              QByteArray::fromHex("ffff63000000");
    QVERIFY(readAll(path).contains(record));
    QCOMPARE(QSize(w.view->m_nImageWidth, w.view->m_nImageHeight), QSize(30, 40));
    QList<int> stored;
    auto storedTurns = [&] {
        CDpxFile rec;
        return rec.Load(path) ? rec.GetRotation() : 99;
    };
    stored << storedTurns();
    for (int i = 0; i < 3; ++i) {
        w.view->OnPhotoRotateLeft();
        stored << storedTurns();
    }
    QCOMPARE(stored, (QList<int>{-1, -2, -3, 0}));
    QVERIFY(!w.view->editor().m_bModified);  // saved at once
    w.view->OnPhotoRotateLeft();
    w.view->OnPhotoRotateLeft();
    w.view->OnPhotoRotateLeft();
    w.view->OnPhotoRotateRight();  // from -3: -2
    QCOMPARE(storedTurns(), -2);
    int records = 0;
    for (const CStroke* s : w.view->editor().strokes()) records += s->m_wType == STROKE_ROTATION;
    QCOMPARE(records, 1);
    QCOMPARE(QSize(w.view->m_nImageWidth, w.view->m_nImageHeight), QSize(40, 30));
}

void TstBitmapView::exportOriginal()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // Whatever name and filter: the stored bytes, unchanged.
    const QString target = w.env.path(QStringLiteral("out.bmp"));
    w.view->m_chooseExportFile = [&](const QString& defaultName) {
        [&] { QCOMPARE(defaultName, QStringLiteral("src.jpg")); }();
        return target;
    };
    w.view->OnExportOriginal();
    QCOMPARE(readAll(target), readAll(w.env.path(QStringLiteral("src.jpg"))));
    QVERIFY(w.env.prompt.entries.isEmpty());
    // The record itself is refused; a failed write is reported.
    const QByteArray recordBytes = readAll(path);
    QVERIFY(!w.view->ExportOriginalTo(path));
    QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(15101), {path}));
    QCOMPARE(readAll(path), recordBytes);
    const QString nowhere = w.env.path(QStringLiteral("missing/out.jpg"));
    QVERIFY(!w.view->ExportOriginalTo(nowhere));
    QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(15102), {nowhere}));
}

void TstBitmapView::commandsAndMenus()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    CmdUI undo(ID_EDIT_UNDO);
    QVERIFY(w.view->OnUpdateCmdUI(undo));
    QVERIFY(!undo.enabled);
    QCOMPARE(undo.text, QStringLiteral("元に戻す\tCtrl+Z"));
    w.addRect({1000, -1000, 3000, -2000});
    w.view->editor().OnLButtonDown({2000, -1000});
    w.view->editor().OnMouseMove({2500, -1500});
    w.view->editor().OnLButtonUp({2500, -1500});
    QVERIFY(w.view->OnUpdateCmdUI(undo));
    QVERIFY(undo.enabled);
    QCOMPARE(undo.text, QStringLiteral("元に戻す：移動\tCtrl+Z"));
    QVERIFY(w.view->OnCmdMsg(ID_TOOL_LINE));
    CmdUI line(ID_TOOL_LINE);
    QVERIFY(w.view->OnUpdateCmdUI(line));
    QVERIFY(line.radio && line.check == 1);
    for (int id : {int(ID_FILE_PRINT), int(ID_FILE_PRINT_PREVIEW), int(ID_PRINT_SNAP), int(ID_PRINT_COMPLETION),
                   int(ID_PHOTO_INFO), int(ID_VIEW_CARD)})
        QVERIFY2(w.view->HasCommand(id), qPrintable(QString::number(id)));

    // The right-button menu: the selection's commands greyed exactly when nothing is selected.
    auto stateOf = [](QMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text) return a->isEnabled();
        return false;
    };
    QVERIFY(w.view->OnCmdMsg(ID_TOOL_SELECT));
    for (bool selected : {true, false}) {
        if (!selected) {
            w.view->editor().OnLButtonDown({8000, -6000});
            w.view->editor().OnLButtonUp({8000, -6000});
        }
        std::unique_ptr<QMenu> menu(w.view->CreateContextMenu());
        QCOMPARE(stateOf(menu.get(), QStringLiteral("回転")), selected);
        QCOMPARE(stateOf(menu.get(), QStringLiteral("前へ")), selected);
        QCOMPARE(stateOf(menu.get(), QStringLiteral("ｺﾋﾟｰ(&C)")), selected);
        QVERIFY(stateOf(menu.get(), QStringLiteral("写真の回転")));
    }
    // The zoom tool's menu greys 縮小 at zoom 1; choosing 拡大 makes it the tool.
    std::unique_ptr<QMenu> zoom(w.view->CreateZoomMenu());
    QVERIFY(stateOf(zoom.get(), QStringLiteral("拡大")));
    QVERIFY(!stateOf(zoom.get(), QStringLiteral("縮小")));
    zoom->actions().first()->trigger();
    QCOMPARE(w.view->editor().m_nTool, quint16(ID_ZOOM_IN));
}

void TstBitmapView::keysThroughTheWindow()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    CStroke* r = w.addRect({1000, -1000, 3000, -2000});
    Qt::KeyboardModifiers held = Qt::NoModifier;
    CBitmapView::s_queryModifiers = [&] { return held; };
    QTest::keyPress(w.view, Qt::Key_Right);
    // The window system repeats a held key as release-press pairs: a repeated release commits nothing.
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.view, &repeatedRelease);
    QKeyEvent repeatedPress(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.view, &repeatedPress);
    QCOMPARE(w.view->editor().m_nArrowKey, int(Qt::Key_Right));
    QTest::keyRelease(w.view, Qt::Key_Right);
    QCOMPARE(r->m_rect, (StrokeRect{1020, -1000, 3020, -2000}));
    QCOMPARE(w.view->editor().m_nUndoKind, quint16(UNDO_MOVE));
    // Shift+Delete cuts, Shift+Insert pastes, Alt+Backspace undoes.
    QTest::keyClick(w.view, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(theApp.m_clipStrokes.size(), 1);
    QCOMPARE(w.view->editor().strokes().size(), 20);
    QTest::keyClick(w.view, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w.view->editor().strokes().size(), 21);
    QTest::keyClick(w.view, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w.view->editor().strokes().size(), 20);
    CBitmapView::s_queryModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    theApp.m_drawing.ClearClipboard();
}

void TstBitmapView::rubberBandOverThePage()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    w.frame->resize(1000, 800);
    w.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frame));
    // A shape the first band meets and the second does not: (691, 211) to (749, 259).
    w.addRect({7200, -2200, 7800, -2700});
    w.view->editor().SetTool(ID_TOOL_SELECT);
    w.view->editor().OnLButtonDown(QPoint(8500, -6000));
    w.view->editor().OnLButtonUp(QPoint(8500, -6000));
    QVERIFY(w.view->editor().m_selection.isEmpty());
    QApplication::processEvents();
    const QImage page = w.view->RenderContent().convertToFormat(QImage::Format_RGB32);
    // What the window shows now, as painted step by step (the screen's copy of the window).
    auto shown = [&] {
        QApplication::processEvents();
        const QPoint at = w.view->mapTo(w.frame, QPoint(0, 0));
        return w.frame->screen()->grabWindow(w.frame->winId()).toImage()
            .copy(QRect(at, page.size())).convertToFormat(QImage::Format_RGB32);
    };
    // Inverted ink on the line through the point (across: dx, dy), the page unchanged beside it.
    auto inverted = [&](const QImage& img, QPoint p, QPoint across) {
        for (int i = -1; i <= 1; ++i) {
            const QPoint q = p + i * across;
            if (img.pixel(q) == (~page.pixel(q) | 0xFF000000u)) return true;
        }
        return false;
    };
    auto unchanged = [&](const QImage& img, QPoint p, QPoint across) {
        for (int i = -2; i <= 2; ++i)
            if (img.pixel(p + i * across) != page.pixel(p + i * across)) return false;
        return true;
    };
    // The window equals the content drawn afresh (but for the painter's rounding on blended edges),
    // except on the sides of the band (device pixels).
    auto contentAround = [&](const QImage& img, const QRect& band) {
        const QImage fresh = w.view->RenderContent().convertToFormat(QImage::Format_RGB32);
        const QRegion sides = QRegion(band.adjusted(-2, -2, 2, 2)) - QRegion(band.adjusted(2, 2, -2, -2));
        auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
        };
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!sides.contains(QPoint(x, y)) && !near(img.pixel(x, y), fresh.pixel(x, y))) return false;
        return true;
    };
    // Blank paper right of the picture: (5000, -500) to (8000, -3000) is (480, 48) to (768, 288).
    w.view->editor().OnLButtonDown(QPoint(5000, -500));
    w.view->editor().OnMouseMove(QPoint(8000, -3000));
    QImage img = shown();
    QVERIFY(inverted(img, {600, 48}, {0, 1}));   // top side
    QVERIFY(inverted(img, {768, 200}, {1, 0}));  // right side
    QVERIFY(inverted(img, {480, 200}, {1, 0}));  // left side
    QVERIFY(inverted(img, {600, 288}, {0, 1}));  // bottom side
    QVERIFY(unchanged(img, {600, 150}, {1, 1})); // inside
    QCOMPARE(w.view->editor().m_selection.size(), 1);  // its handles shown
    QVERIFY(contentAround(img, QRect(QPoint(480, 48), QPoint(768, 288))));
    // A smaller band: its old right and bottom sides are gone, the new ones shown.
    w.view->editor().OnMouseMove(QPoint(7000, -2000));
    img = shown();
    QVERIFY(unchanged(img, {768, 120}, {1, 0}));
    QVERIFY(unchanged(img, {520, 288}, {0, 1}));
    QVERIFY(inverted(img, {672, 120}, {1, 0}));
    QVERIFY(inverted(img, {520, 192}, {0, 1}));
    QVERIFY(w.view->editor().m_selection.isEmpty());
    QVERIFY(contentAround(img, QRect(QPoint(480, 48), QPoint(672, 192))));
    // Released: nothing of the band is left.
    w.view->editor().OnLButtonUp(QPoint(7000, -2000));
    img = shown();
    QVERIFY(contentAround(img, QRect()));
    QVERIFY(unchanged(img, {600, 48}, {0, 1}));
    QVERIFY(unchanged(img, {672, 120}, {1, 0}));
}

void TstBitmapView::photoFrameIsOneWholePixel_data()
{
    QTest::addColumn<int>("zoom");
    for (int z : {1, 2, 3}) QTest::newRow(qPrintable(QStringLiteral("zoom %1").arg(z))) << z;
}

void TstBitmapView::photoFrameIsOneWholePixel()
{
    QFETCH(int, zoom);
    PageWindow w;
    w.open(makeRecord(w.env));
    w.frame->resize(1600, 1100);
    w.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frame));
    w.view->editor().m_xform.nZoom = qint16(zoom);
    w.view->OnUpdate(nullptr, 0, nullptr);
    const QImage shown = w.view->RenderContent().convertToFormat(QImage::Format_RGB32);
    // The picture box's edges on the window: the page (and the box) start at the window's corner.
    const QSize box = g_layoutPictureSize[0] * zoom;
    const QPoint far = w.view->LPtoDP(QPoint(box.width(), -box.height())) - QPoint(1, 1);
    const QRgb black = qRgb(0, 0, 0);
    // Black pixels of a column between the top and bottom edges, of a row between the side edges.
    const int lastRow = qMin(far.y() - 1, shown.height() - 1), lastColumn = qMin(far.x() - 1, shown.width() - 1);
    auto column = [&](int x) {
        int n = 0;
        for (int y = 1; y <= lastRow; ++y) n += shown.pixel(x, y) == black;
        return n;
    };
    auto row = [&](int y) {
        int n = 0;
        for (int x = 1; x <= lastColumn; ++x) n += shown.pixel(x, y) == black;
        return n;
    };
    const int rows = lastRow, columns = lastColumn;
    // One whole black pixel along each edge, and nothing black beside it.
    QCOMPARE(column(0), rows);
    QCOMPARE(column(1), 0);
    QCOMPARE(row(0), columns);
    QCOMPARE(row(1), 0);
    if (far.x() + 1 < shown.width()) {
        QCOMPARE(column(far.x()), rows);
        QCOMPARE(column(far.x() - 1), 0);
        QCOMPARE(column(far.x() + 1), 0);
    }
    if (far.y() + 1 < shown.height()) {
        QCOMPARE(row(far.y()), columns);
        QCOMPARE(row(far.y() - 1), 0);
        QCOMPARE(row(far.y() + 1), 0);
    }
}

void TstBitmapView::opensWholeOverAMaximisedAlbumWindow()
{
    AlbumWindow album;
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();
    theApp.m_nPaperSize = 0;
    theApp.RegisterTemplates();
    QVERIFY(theApp.CreateMainFrame(true));
    QMdiArea* area = theApp.m_pMainWnd->mdiArea();
    album.open();
    album.frame->showMaximized();
    QApplication::processEvents();
    QVERIFY(album.frame->isMaximized());
    // A photo opened from the album: like the window it opens over, it takes the whole area.
    const QString record = makeRecord(album.env);
    album.doc->m_szItemPath = record;
    QVERIFY(OpenRecordWindow(album.doc, record));
    // The window queues its own first adjustments as it opens: they have run once a call queued
    // after them has.
    bool adjusted = false;
    QMetaObject::invokeMethod(qApp, [&adjusted] { adjusted = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(adjusted);
    auto* photo = qobject_cast<ChildFrameBase*>(area->activeSubWindow());
    QVERIFY(photo && photo != album.frame);
    QVERIFY(qobject_cast<CBitmapView*>(photo->GetActiveView()));
    QVERIFY(photo->isMaximized());
    QCOMPARE(photo->geometry(), area->viewport()->rect());
    QCOMPARE(photo->GetActiveView()->size(), photo->contentsRect().size());
    delete photo;
    delete album.frame;
    album.frame = nullptr;
    theApp.ExitInstance();
}

void TstBitmapView::closingTheAlbumSavesThePage()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    w.open(path);
    w.addRect({1000, -1000, 3000, -2000});
    QPointer<ChildFrameBase> frame = w.frame;
    w.doc->OnCloseDocument();  // the album closes: every window of it goes
    QVERIFY(!frame);
    w.frame = nullptr;
    const QList<CStroke*> shapes = w.recordShapes(path);
    QCOMPARE(shapes.size(), 1);
    QCOMPARE(shapes[0]->m_rect, (StrokeRect{1000, -1000, 3000, -2000}));
    qDeleteAll(shapes);

    // The album window closed by the user takes the album's photo windows with it.
    AlbumWindow album;
    album.open();
    const QString record = makeRecord(album.env, QStringLiteral("q.dpx"));
    album.doc->m_szItemPath = record;
    QPointer<ChildFrameBase> photo = w.tmpl.CreateNewFrame(album.doc);
    w.tmpl.InitialUpdateFrame(photo, album.doc, true);
    auto* page = qobject_cast<CBitmapView*>(photo->GetActiveView());
    page->editor().SetTool(ID_TOOL_RECT);
    page->editor().OnLButtonDown({500, -500});
    page->editor().OnMouseMove({900, -900});
    page->editor().OnLButtonUp({900, -900});
    QPointer<ChildFrameBase> albumFrame = album.frame;
    QVERIFY(album.frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!photo);
    if (!albumFrame) album.frame = nullptr;
    const QList<CStroke*> saved = w.recordShapes(record);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0]->m_rect, (StrokeRect{500, -500, 900, -900}));
    qDeleteAll(saved);
}

void TstBitmapView::printsItsAlbumPage()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // A shape drawn just now is printed too: the changed page is saved before the engine reads it.
    w.addRect({1000, -1000, 3000, -2000});
    PrintJob::setShowProgress(false);
    for (int cover : {1, 0}) {
        theApp.m_nCoverPage = qint16(cover);
        theApp.m_nPaperSize = 0;
        theApp.SetPrinterPaper(9, 1);
        CPrintInfo info;
        info.m_bPreview = true;
        QVERIFY(w.view->OnPreparePrinting(&info));
        QCOMPARE(theApp.m_printList.size(), 1);
        QCOMPARE(theApp.m_printList[0]->m_strPath, path);
        QCOMPARE(theApp.m_nPrintKind, int(PRINT_ALBUM));
        const int page = cover ? 2 : 1;  // never the cover
        QCOMPARE(info.GetMinPage(), page);
        QCOMPARE(info.GetMaxPage(), page);
        QCOMPARE(theApp.m_nPrinterPaper, 9);  // the layout's paper: A4 landscape for layout 0
        QCOMPARE(theApp.m_nPrinterOrientation, 2);
        // The page shows the photo in its box (the middle of the box, at 100 pixels per inch).
        const QImage shown = CPrintPreviewWnd::RenderPage(w.view, &info, theApp.GetPrinter(), page, 100);
        w.view->OnEndPrinting(nullptr, &info);
        const QColor middle = shown.pixelColor(584, 292);
        QVERIFY2(middle.blue() < 150 && middle.red() > 60, qPrintable(middle.name()));
    }
    QVERIFY(!w.view->editor().m_bModified);
    const QList<CStroke*> shapes = w.recordShapes(path);
    QCOMPARE(shapes.size(), 1);
    qDeleteAll(shapes);
    theApp.m_nCoverPage = 1;
    theApp.m_print.FreePrintList();
}

void TstBitmapView::previewMaximisesTheWindow_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("maximisedBefore");
    QTest::newRow("preview of a normal window") << true << false;
    QTest::newRow("preview of a maximised window") << true << true;
    QTest::newRow("printing leaves the window") << false << false;
}

void TstBitmapView::previewMaximisesTheWindow()
{
    QFETCH(bool, preview);
    QFETCH(bool, maximisedBefore);
    QMdiArea area;
    area.resize(900, 700);
    DocTemplate::setMdiArea(&area);
    area.show();
    {
        PageWindow w;
        w.open(makeRecord(w.env));
        QVERIFY(w.view);
        QCOMPARE(area.currentSubWindow(), static_cast<QMdiSubWindow*>(w.frame));
        if (maximisedBefore) w.frame->showMaximized();
        else w.frame->showNormal();
        const QRect normal = w.frame->geometry();
        CPrintInfo info;
        info.m_bPreview = preview;
        w.view->OnBeginPrinting(nullptr, &info);
        QCOMPARE(w.frame->isMaximized(), preview || maximisedBefore);
        w.view->OnEndPrinting(nullptr, &info);
        QCOMPARE(w.frame->isMaximized(), maximisedBefore);
        if (!maximisedBefore) QCOMPARE(w.frame->geometry(), normal);
    }
    DocTemplate::setMdiArea(nullptr);
}

void TstBitmapView::textDialog()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    CStroke* text = w.addRect({1000, -1000, 3000, -2000});
    text->m_wType = STROKE_TEXT;
    CTextInputDlg dlg(w.view);
    dlg.m_strText = QStringLiteral("一\r\n二");
    dlg.m_pView = w.view;
    dlg.m_pStroke = text;
    dlg.m_pTransform = &w.view->editor().m_xform;
    QTimer::singleShot(0, &dlg, [&] {
        CFilterTextEdit* edit = dlg.textEdit();
        QCOMPARE(edit->toPlainText(), QStringLiteral("一\n二"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("ﾃｷｽﾄ入力"));
        QTest::keyClick(edit, Qt::Key_Return);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("三"));
        QCoreApplication::sendEvent(edit, &typed);
        QCOMPARE(text->m_strText, QStringLiteral("一\r\n二\r\n三"));  // in the shape at once
        // A character code page 932 cannot hold is refused with a beep.
        const int beeps = w.env.prompt.beeps;
        QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("😀"));
        QCoreApplication::sendEvent(edit, &emoji);
        QCOMPARE(w.env.prompt.beeps, beeps + 1);
        QCOMPARE(text->m_strText, QStringLiteral("一\r\n二\r\n三"));
        QTest::keyClick(&dlg, Qt::Key_Escape);  // Esc keeps what was typed
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QCOMPARE(text->m_strText, QStringLiteral("一\r\n二\r\n三"));
}

void TstBitmapView::textDialogPlacement()
{
    TestEnv env;
    const QString name = Strings::get(1978);
    QCOMPARE(name, QStringLiteral("TextDlgPos"));
    {
        CTextInputDlg dlg;
        dlg.setGeometry(QRect(120, 90, 320, 180));
        QTimer::singleShot(0, &dlg, &QDialog::accept);
        dlg.exec();
    }
    const auto stored = RegistryStore::instance().binary(QString(), name);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 44);
    QCOMPARE(stored->left(12), QByteArray::fromHex("2c000000" "00000000" "01000000"));
    QRect r;
    QVERIFY(CTextInputDlg::PlacementRect(*stored, &r));
    QCOMPARE(r.size(), QSize(320, 180));
    {
        CTextInputDlg dlg;
        QRect shown;
        QTimer::singleShot(0, &dlg, [&] {
            shown = dlg.geometry();
            dlg.accept();
        });
        dlg.exec();
        QCOMPARE(shown, r);
    }
    // Another size, or a place off every screen: the default place.
    QVERIFY(!CTextInputDlg::PlacementRect(stored->left(40), nullptr));
    RegistryStore::instance().setBinary(QString(), name, CTextInputDlg::PlacementBytes(QRect(90000, 90000, 300, 170)));
    CTextInputDlg dlg;
    const QRect before = dlg.geometry();
    QRect shown;
    QTimer::singleShot(0, &dlg, [&] {
        shown = dlg.geometry();
        dlg.reject();
    });
    dlg.exec();
    QVERIFY(shown.x() < 90000);
    Q_UNUSED(before);
}

void TstBitmapView::printsThePhotoShown_data()
{
    QTest::addColumn<int>("kind");
    // The snap and completion-drawing commands print this photo alone as page 1 on A4 landscape,
    // with the cover on or not (the album page is printsItsAlbumPage's).
    QTest::newRow("snap") << int(PRINT_SNAP);
    QTest::newRow("completion") << int(PRINT_COMPLETION);
}

void TstBitmapView::printsThePhotoShown()
{
    QFETCH(int, kind);
    PageWindow w;
    const QString path = makeRecord(w.env);
    QVERIFY(!path.isEmpty());
    w.open(path);
    theApp.m_nPaperSize = 2;
    theApp.m_nCoverPage = 1;
    w.view->m_printing.m_bPrintPreset = true;
    theApp.m_nPrintKind = kind;
    CPrintInfo info;
    info.m_bPreview = true;
    QVERIFY(w.view->OnPreparePrinting(&info));
    QCOMPARE(theApp.m_nPrintKind, kind);
    QVERIFY(!w.view->m_printing.m_bPrintPreset);
    QCOMPARE(theApp.m_printList.size(), 1);
    QCOMPARE(theApp.m_printList[0]->m_strPath, path);
    QCOMPARE(info.GetMinPage(), 1);
    QCOMPARE(info.GetMaxPage(), 1);
    QCOMPARE(theApp.GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);

    // The page holds the photo.
    bool goesOn = false;
    QCOMPARE(printFirstPage(w.view, &info, Item::Image, &goesOn).size(), 1);
    QVERIFY(goesOn);
}

QTEST_MAIN(TstBitmapView)
#include "tst_bitmapview.moc"
