// The card view on a record made by the test (item font fixed at 125 units): the memo written as
// CP932 with CR LF and nothing else of the record changed, card and album-page shapes kept apart,
// the modes (zoom and scroll reset, shapes and memo shown by mode, edit commands on the memo, arrow
// keys), the item column, the switch between card and album page that keeps the album open, and the
// card window's own printing of its card.
#include "shell/pagedrawing.h"
#include "shell/panesfixture.h"
#include "support/testfiles.h"

#include "shell/controls/filtertextedit.h"
#include "shell/photo/bitmapview.h"
#include "shell/photo/cardview.h"
#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "model/picturefixtures.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/childframebase.h"
#include "framework/cp932.h"
#include "framework/doctemplate.h"
#include "framework/paintmap.h"
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/textmeasure.h"
#include "output/layouttables.h"
#include "output/printsettings.h"
#include "testenv.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QtTest>

using Item = RecordingDevice::Item;

namespace {

const TextMeasure::Fixed kMetrics{125, 0, 50};

QString makeRecord(TestEnv& env, const QString& name = QStringLiteral("p.dpx"))
{
    const QString jpeg = env.path(QStringLiteral("src.jpg"));
    if (!Fixtures::writeSolidJpeg(jpeg, 40, 30)) return QString();
    const QString path = env.path(name);
    CDpxFile rec;
    if (!rec.Create(path, jpeg)) return QString();
    CDpxFile edit;
    if (!edit.Open(path)) return QString();
    for (int t = 55; t <= 62; ++t) edit.SetTextItem(quint16(t), QStringLiteral("項目%1").arg(t));
    edit.SetTextItem(63, QStringLiteral("説明文"));
    auto* page = new CStroke;  // a shape of the album page
    page->m_wType = STROKE_RECT;
    page->m_rect = {100, -100, 900, -700};
    edit.m_pageStrokes.append(page);
    const bool ok = edit.Save();
    edit.Close();
    return ok ? path : QString();
}

QByteArray listBytes(const QList<CStroke*>& list)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive ar(&buf, Archive::Store);
    ar.WriteList(list);
    ar.Flush();
    return buf.data();
}

// A card window on a bare album document; the program's templates, so that the switch between
// card and album page works as in the program.
struct Window {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;
    QPointer<ChildFrameBase> frame;
    CCardView* card = nullptr;

    Window()
    {
        doc->m_bAutoDelete = false;
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
        theApp.RegisterTemplates();
        theApp.m_nPaperSize = 0;
    }
    ~Window()
    {
        closeAll(doc);
        delete doc;
    }
    static void closeAll(CRuvo11Doc* doc)
    {
        QList<QPointer<ChildFrameBase>> frames;
        for (DocView* dv : doc->views())
            if (auto* v = dynamic_cast<View*>(dv)) frames << v->GetParentFrame();
        for (const auto& f : frames) delete f.data();
    }
    void open(const QString& path)
    {
        doc->m_szItemPath = path;
        frame = theApp.m_pCardTemplate->CreateNewFrame(doc);
        theApp.m_pCardTemplate->InitialUpdateFrame(frame, doc, true);
        card = qobject_cast<CCardView*>(frame->GetActiveView());
    }
    void close()
    {
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame);
        card = nullptr;
    }
    // The one photo window of the document after a switch.
    template <class V>
    V* onlyView() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return doc->views().size() == 1 ? dynamic_cast<V*>(doc->views().first()) : nullptr;
    }
    static CStroke* addRect(CPhotoView* view, StrokeRect r)
    {
        view->editor().SetTool(ID_TOOL_RECT);
        view->editor().OnLButtonDown(QPoint(r.left, r.top));
        view->editor().OnMouseMove(QPoint(r.right, r.bottom));
        view->editor().OnLButtonUp(QPoint(r.right, r.bottom));
        return view->editor().strokes().last();
    }
    CStroke* addRect(StrokeRect r) { return addRect(card, r); }
};

QList<StrokeRect> shapesOf(const QList<CStroke*>& list)
{
    QList<StrokeRect> out;
    for (const CStroke* s : list)
        if (s->type() < 51) out << s->m_rect;
    return out;
}

} // namespace

class TestCardView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ::BuildLayoutTable(); }
    void init() { TextMeasure::setFixed(&kMetrics); }
    void cleanup() { TextMeasure::setFixed(nullptr); }

    void memoIsSavedAsCrLf();
    void cardAndPageShapesStayApart();
    void modes();
    void memoEditCommands();
    void itemColumn_data();
    void itemColumn();
    void switchKeepsTheAlbum();
    void recordThatCannotBeReadOpensNoWindow_data();
    void recordThatCannotBeReadOpensNoWindow();
    void printsTheCard();
};

void TestCardView::memoIsSavedAsCrLf()
{
    Window w;
    const QString path = makeRecord(w.env);
    CDpxFile before;
    QVERIFY(before.ReadRecordOnly(path));
    w.open(path);
    QVERIFY(w.card);
    QCOMPARE(w.card->recordWindowKind(), CRuvo11Doc::RecordWindow::Card);
    QCOMPARE(w.card->m_nCardMode, quint16(CCardView::DrawMode));
    QVERIFY(w.card->m_bImageLoaded);
    QCOMPARE(w.card->GetTotalSize(), QSize(9252, 6418));
    QVERIFY(w.card->memoEdit()->isHidden());
    QVERIFY(!w.card->editor().m_bModified);  // filling the memo is no change

    w.card->SetCardMode(CCardView::TextMode);
    QVERIFY(!w.card->memoEdit()->isHidden());
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("測点"));
    QCoreApplication::sendEvent(w.card->memoEdit(), &typed);
    QTest::keyClicks(w.card->memoEdit(), QStringLiteral("A"));
    QTest::keyClick(w.card->memoEdit(), Qt::Key_Return);
    QTest::keyClicks(w.card->memoEdit(), QStringLiteral("B"));
    QVERIFY(w.card->editor().m_bModified);
    w.close();

    CDpxFile after;
    QVERIFY(after.ReadRecordOnly(path));
    QCOMPARE(Cp932::fromUnicode(after.m_strReserve[3]), Cp932::fromUnicode(QStringLiteral("測点A\r\nB")));
    QCOMPARE(listBytes(after.m_pageStrokes), listBytes(before.m_pageStrokes));
    for (int i = 0; i < 3; ++i) QCOMPARE(after.m_strReserve[i], before.m_strReserve[i]);

    // Reopened, the card shows it; an unchanged card writes nothing when it closes.
    const QByteArray bytes = readAll(path);
    w.open(path);
    QCOMPARE(w.card->memoEdit()->toPlainText(), QStringLiteral("測点A\nB"));
    w.close();
    QCOMPARE(readAll(path), bytes);
}

void TestCardView::cardAndPageShapesStayApart()
{
    Window w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // The album page's shape is not on the card; the card reads the page's items and rotation.
    QVERIFY(w.card->editor().strokes().isEmpty());
    QCOMPARE(shapesOf(w.card->m_pageStrokes), (QList<StrokeRect>{{100, -100, 900, -700}}));
    w.addRect({5000, -4000, 6000, -5000});
    QVERIFY(w.card->OnCmdMsg(ID_VIEW_ALBUM));

    // The album page shows its own shape only, and saves only its own list.
    auto* page = w.onlyView<CBitmapView>();
    QVERIFY(page);
    QCOMPARE(shapesOf(page->editor().strokes()), (QList<StrokeRect>{{100, -100, 900, -700}}));
    Window::addRect(page, {2000, -2000, 2500, -2500});
    QVERIFY(page->OnCmdMsg(ID_VIEW_CARD));

    auto* card = w.onlyView<CCardView>();
    QVERIFY(card);
    QCOMPARE(shapesOf(card->editor().strokes()), (QList<StrokeRect>{{5000, -4000, 6000, -5000}}));
    CDpxFile rec;
    QVERIFY(rec.ReadRecordOnly(path));
    QCOMPARE(shapesOf(rec.m_cardStrokes), (QList<StrokeRect>{{5000, -4000, 6000, -5000}}));
    QCOMPARE(shapesOf(rec.m_pageStrokes), (QList<StrokeRect>{{100, -100, 900, -700}, {2000, -2000, 2500, -2500}}));
}

void TestCardView::modes()
{
    Window w;
    w.open(makeRecord(w.env));
    CStroke* shape = w.addRect({5000, -4000, 6000, -5000});
    QVERIFY(w.card->editor().m_selection.contains(shape));
    // Zoomed in and scrolled, a mode switch comes back to zoom 1 at the card's corner.
    w.frame->resize(400, 300);
    w.card->editor().m_xform.nZoom = 3;
    w.card->SetScrollSizes(ScrollView::MM_HIENGLISH, QSize(9252 * 3, 6418 * 3));
    w.card->ScrollToPosition(QPoint(3000, -2000));
    QVERIFY(w.card->GetScrollPosition() != QPoint(0, 0));
    w.card->SetCardMode(CCardView::PreviewMode);
    QCOMPARE(w.card->editor().m_xform.nZoom, 1);
    QCOMPARE(w.card->GetScrollPosition(), QPoint(0, 0));
    QCOMPARE(w.card->GetTotalSize(), QSize(9252, 6418));

    auto rects = [&] {
        qsizetype n = 0;
        for (Item::Kind k : {Item::Rect, Item::Path, Item::Polygon, Item::Line}) n += drawPage(w.card, k).size();
        return n;
    };
    const auto previewItems = rects();
    // Text mode: the shapes are hidden, the tools and shape commands off, arrow keys move nothing.
    w.card->SetCardMode(CCardView::TextMode);
    QVERIFY(rects() < previewItems);
    CmdUI tool(ID_TOOL_LINE), rotate(ID_SHAPE_ROTATE_LEFT), copy(ID_EDIT_COPY);
    QVERIFY(w.card->OnUpdateCmdUI(tool) && !tool.enabled);
    QVERIFY(w.card->OnUpdateCmdUI(rotate) && !rotate.enabled);
    const StrokeRect at = shape->m_rect;
    QTest::keyClick(w.card, Qt::Key_Right);
    QCOMPARE(shape->m_rect, at);
    QCOMPARE(w.card->editor().m_nArrowKey, 0);
    // Nothing reacts to the mouse either.
    w.card->editor().SetTool(ID_TOOL_SELECT);
    QTest::mouseClick(w.card, Qt::LeftButton, {}, w.card->LPtoDP(QPoint(8000, -2000)));
    QVERIFY(w.card->editor().m_selection.contains(shape));

    // Preview: the edit commands are off, arrow keys still move the selection.
    w.card->SetCardMode(CCardView::PreviewMode);
    QVERIFY(w.card->memoEdit()->isHidden());
    QVERIFY(w.card->OnUpdateCmdUI(copy) && !copy.enabled);
    QTest::keyPress(w.card, Qt::Key_Right);
    QTest::keyRelease(w.card, Qt::Key_Right);
    QCOMPARE(shape->m_rect.left, at.left + 10);

    // The menus: 158 checks the mode, 159 checks ｶｰﾄﾞ表示.
    CmdUI preview(ID_CARD_PREVIEW_MODE), text(ID_CARD_TEXT_MODE), card(ID_VIEW_CARD), album(ID_VIEW_ALBUM);
    for (CmdUI* ui : {&preview, &text, &card, &album}) QVERIFY(w.card->OnUpdateCmdUI(*ui));
    QCOMPARE((QList<int>{preview.check, text.check, card.check, album.check}), (QList<int>{1, 0, 1, 0}));
    QVERIFY(!w.card->HasCommand(ID_PHOTO_ROTATE_LEFT));
}

void TestCardView::memoEditCommands()
{
    Window w;
    w.open(makeRecord(w.env));
    w.addRect({5000, -4000, 6000, -5000});
    w.card->SetCardMode(CCardView::TextMode);
    CFilterTextEdit* memo = w.card->memoEdit();
    memo->setPlainText(QStringLiteral("測点A"));
    memo->selectAll();
    CmdUI copy(ID_EDIT_COPY), undo(ID_EDIT_UNDO);
    QVERIFY(w.card->OnUpdateCmdUI(copy) && copy.enabled);
    // Copy takes the memo's text, not the shapes.
    theApp.m_drawing.ClearClipboard();
    QVERIFY(w.card->OnCmdMsg(ID_EDIT_COPY));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("測点A"));
    QVERIFY(theApp.m_clipStrokes.isEmpty());
    QVERIFY(w.card->OnCmdMsg(ID_EDIT_CLEAR));
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(w.card->editor().strokes().size(), 1);
    QVERIFY(w.card->OnUpdateCmdUI(undo) && undo.enabled);
    QCOMPARE(undo.text, QStringLiteral("元に戻す\tCtrl+Z"));
    QVERIFY(w.card->OnCmdMsg(ID_EDIT_UNDO));
    QCOMPARE(memo->toPlainText(), QStringLiteral("測点A"));
    QCOMPARE(w.card->m_strMemo, QStringLiteral("測点A"));
}

void TestCardView::itemColumn_data()
{
    QTest::addColumn<bool>("itemsOn");
    QTest::addColumn<int>("descriptionTop");  // in line heights below the card's top
    // LH = 125 + 39; the first item line at -2 LH, the description one line below the last.
    QTest::newRow("every item") << true << 11;
    QTest::newRow("items 1-8 off") << false << 3;
}

void TestCardView::itemColumn()
{
    QFETCH(bool, itemsOn);
    QFETCH(int, descriptionTop);
    Window w;
    for (int i = 1; i <= 8; ++i) theApp.m_bPrintItem[i] = itemsOn;
    w.open(makeRecord(w.env));
    const QList<Item> texts = drawPage(w.card);
    for (bool& b : theApp.m_bPrintItem) b = true;
    const int LH = 125 + 39;
    const Item* desc = textItem(texts, QStringLiteral("説明文"));
    QVERIFY(desc);
    QCOMPARE(desc->topLeft.toPoint(), QPoint(5070, descriptionTop * LH));
    const Item* date = textItem(texts, QStringLiteral("項目55"));
    QCOMPARE(date != nullptr, itemsOn);
    if (date) {
        // The caption column as wide as the widest caption of items 1-8 ("写真番号" is not among them).
        int cap = 0;
        for (int i = 1; i <= 8; ++i) cap = qMax(cap, 50 * Cp932::byteLength(theApp.m_szPhotoItem[i] + QStringLiteral("：")));
        QCOMPARE(date->topLeft.toPoint(), QPoint(5070 + cap, 2 * LH));
    }
    QVERIFY(!textItem(texts, theApp.m_szPhotoItem[0] + QStringLiteral("：")));
}

void TestCardView::switchKeepsTheAlbum()
{
    // The card is the album's only window: switching to the album page keeps the album open and
    // locked.
    AlbumWindow made;
    auto* album = new CRuvo11Doc;
    album->m_bAutoDelete = false;
    QVERIFY(album->OnOpenDocument(made.albumPath));
    const QString lock = CRuvo11Doc::LockFilePath(made.albumPath);
    QVERIFY(QFileInfo::exists(lock));
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();
    theApp.RegisterTemplates();
    const QString record = makeRecord(made.env);
    album->m_szItemPath = record;
    QPointer<ChildFrameBase> cardFrame = theApp.m_pCardTemplate->CreateNewFrame(album);
    theApp.m_pCardTemplate->InitialUpdateFrame(cardFrame, album, true);
    auto* card = qobject_cast<CCardView*>(cardFrame->GetActiveView());
    QVERIFY(card);
    card->SetCardMode(CCardView::TextMode);
    QTest::keyClicks(card->memoEdit(), QStringLiteral("memo"));
    QVERIFY(card->OnCmdMsg(ID_VIEW_ALBUM));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!cardFrame);
    QCOMPARE(album->views().size(), 1);
    auto* page = dynamic_cast<CBitmapView*>(album->views().first());
    QVERIFY(page);
    QCOMPARE(page->m_strItemPath, record);
    QVERIFY(QFileInfo::exists(lock));
    CDpxFile rec;
    QVERIFY(rec.ReadRecordOnly(record));
    QCOMPARE(rec.m_strReserve[3], QStringLiteral("memo"));

    // And back: the card again, the album still open.
    QPointer<ChildFrameBase> pageFrame = page->GetParentFrame();
    QVERIFY(page->OnCmdMsg(ID_VIEW_CARD));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pageFrame);
    QCOMPARE(album->views().size(), 1);
    QVERIFY(dynamic_cast<CCardView*>(album->views().first()));
    QVERIFY(QFileInfo::exists(lock));
    album->OnCloseDocument();
    QVERIFY(!QFileInfo::exists(lock));
    delete album;
}

void TestCardView::printsTheCard()
{
    Window w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // A memo typed just now is printed: the changed card is saved before the engine reads it.
    w.card->SetCardMode(CCardView::TextMode);
    QTest::keyClicks(w.card->memoEdit(), QStringLiteral("memo"));
    PrintJob::setShowProgress(false);
    for (int cover : {1, 0}) {
        theApp.m_nCoverPage = qint16(cover);
        theApp.m_nPrintKind = PRINT_ALBUM;  // what was printed last does not matter
        theApp.SetPrinterPaper(9, 1);
        CPrintInfo info;
        info.m_bPreview = true;
        QVERIFY(w.card->OnPreparePrinting(&info));
        QCOMPARE(theApp.m_nPrintKind, int(PRINT_CARD));
        QCOMPARE(theApp.m_printList.size(), 1);
        QCOMPARE(theApp.m_printList[0]->m_strPath, path);
        QCOMPARE(info.GetMinPage(), 1);  // no cover before a card
        QCOMPARE(info.GetMaxPage(), 1);
        QCOMPARE(theApp.m_nPrinterPaper, 9);
        QCOMPARE(theApp.m_nPrinterOrientation, 2);

        // The page is the card: its picture and its memo.
        bool goesOn = false;
        QCOMPARE(printFirstPage(w.card, &info, Item::Image, &goesOn).size(), 1);
        QVERIFY(goesOn);
        QStringList texts;
        for (const Item& t : printFirstPage(w.card, &info, Item::Text, &goesOn)) texts << t.text;
        w.card->OnEndPrinting(nullptr, &info);
        QVERIFY2(texts.contains(QStringLiteral("memo")), qPrintable(texts.join(u'|')));
    }
    QVERIFY(!w.card->editor().m_bModified);

    // 印刷... and ｶｰﾄﾞ形式印刷 of the card window print this card, one page, into the file the print
    // dialog chose.
    theApp.m_nCoverPage = 1;
    for (int id : {int(ID_FILE_PRINT), int(ID_PRINT_CARD)}) {
        const QString pdf = w.env.path(QStringLiteral("card%1.pdf").arg(id));
        int asked = 0;
        PrintJob::installDialog([&](QWidget*, QPrinter* printer, CPrintInfo* info) {
            ++asked;
            if (info->GetMinPage() != 1 || info->GetMaxPage() != 1) return false;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return true;
        });
        theApp.m_nPrintKind = PRINT_SNAP;
        QVERIFY2(w.card->OnCmdMsg(id), qPrintable(QString::number(id)));
        PrintJob::installDialog(nullptr);
        QCOMPARE(asked, 1);
        QCOMPARE(theApp.m_nPrintKind, int(PRINT_CARD));
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    }
    QVERIFY(w.card->HasCommand(ID_FILE_PRINT_PREVIEW));
    theApp.m_print.FreePrintList();
}

void TestCardView::recordThatCannotBeReadOpensNoWindow_data()
{
    QTest::addColumn<QString>("record");  // what became of the record: "gone", "damaged", "gone .dpd"
    QTest::addColumn<bool>("fromCard");   // the card switches to the album page, else a pane opens it
    QTest::addColumn<int>("message");
    QTest::newRow("gone") << "gone" << false << 9653;
    QTest::newRow("damaged") << "damaged" << false << 9653;
    QTest::newRow("gone, of the XML folder") << "gone .dpd" << false << 9654;
    QTest::newRow("gone while its card was open") << "gone" << true << 9653;
}

void TestCardView::recordThatCannotBeReadOpensNoWindow()
{
    QFETCH(QString, record);
    QFETCH(bool, fromCard);
    QFETCH(int, message);
    Window w;
    QString path = makeRecord(w.env);
    if (fromCard) w.open(path);
    if (record == "gone .dpd") {
        w.doc->m_bXmlFolder = true;
        path = w.env.path("p.dpd");
    }
    if (record == "damaged") QVERIFY(writeAll(path, QByteArray(300, '\x07')));
    else QFile::remove(path);
    w.env.prompt.clear();
    const int windows = int(w.doc->views().size());
    if (fromCard) QVERIFY(w.card->OnCmdMsg(ID_VIEW_ALBUM));
    else QVERIFY(!OpenRecordWindow(w.doc, path));
    // No empty page: the message, and the windows there were.
    QCOMPARE(w.env.prompt.texts(), QStringList{Strings::get(message)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(int(w.doc->views().size()), windows);
    if (fromCard) QVERIFY(w.frame);
}

QTEST_MAIN(TestCardView)
#include "tst_cardview.moc"
