// The attribute sheet, the arrow sample, the parts dialogs and the close-up dialog, and the photo
// views' commands that use them (through the album-page view).
#include "shell/pagewindow.h"

#include "shell/app/mainframe.h"
#include "shell/photo/cardview.h"
#include "shell/common/recordwindows.h"

#include "shell/photo/closeupdlg.h"
#include "shell/photo/stockeddlgs.h"
#include "shell/photo/zokuseisheet.h"

#include "drawing/stockedstroke.h"
#include "framework/paintmap.h"
#include "framework/programfolder.h"
#include "framework/strings.h"
#include "model/picture/dibimage.h"

#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

namespace {

// Does the work a running event loop would do between user actions. processEvents() alone does not
// carry out deleteLater(), so the deferred deletes are sent by their type; without that, closed
// windows and sheets would live on into the next check.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The application holds one attribute sheet, and it can outlive the window it was opened from.
// Without a sheet this just delivers pending events.
void closeSheet()
{
    if (theApp.m_pZokuseiSheet) theApp.m_pZokuseiSheet->OnCancel();
    settle();
}

// The program's main window with photo windows opened the way the panes open them.
struct MainWindowRun {
    TestEnv env;
    CRuvo11Doc* album = new CRuvo11Doc;
    MainWindowRun()
    {
        // The destructor deletes the album, so closing its last window must not.
        album->m_bAutoDelete = false;
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
        theApp.m_nPaperSize = 0;
        theApp.RegisterTemplates();
        theApp.CreateMainFrame(true);
    }
    // Deleting a frame takes its views off the album's list, so the frames are collected before
    // the first is deleted. The guarded pointers turn null if a frame goes away in the meantime,
    // and deleting null does nothing. The album follows once no view uses it, and the application
    // shuts down last.
    ~MainWindowRun()
    {
        QList<QPointer<ChildFrameBase>> frames;
        for (DocView* dv : album->views())
            if (auto* v = dynamic_cast<View*>(dv)) frames << v->GetParentFrame();
        for (const auto& f : frames) delete f.data();
        delete album;
        theApp.ExitInstance();
    }
    QMdiArea* area() const { return theApp.m_pMainWnd->mdiArea(); }
    // Null when no window is active or when the active one is not a ChildFrameBase.
    View* activeView() const
    {
        auto* f = qobject_cast<ChildFrameBase*>(area()->activeSubWindow());
        return f ? f->GetActiveView() : nullptr;
    }
    // Gives the view that is active once the events have settled, not one handed over by the
    // opening call. A test thus also learns whether the new window was activated; null means that
    // the opening failed or no view is active.
    View* open(const QString& record)
    {
        album->m_szItemPath = record;
        if (!OpenRecordWindow(album, record)) return nullptr;
        settle();
        return activeView();
    }
};

// What a label shows: with a buddy its access key is underlined, without one "&" stays as written.
QString shownText(const QLabel* label)
{
    QString text = label->text();
    // With a buddy, "(&A)" is displayed as "(A)" with the A underlined, so the mark is dropped.
    // Without one the text keeps its "(&", which is what labelsShowNoRawAccessKeys() looks for.
    if (label->buddy()) text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

} // namespace

// The tests share the application's one sheet pointer, theApp.m_pZokuseiSheet. Some tests open the
// sheet through a view's command, others construct it and store it there themselves.
class TstAttributeSheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test, also after one that failed halfway, so a sheet left open
    // does not reach the next test.
    void cleanup() { closeSheet(); }

    void arrowSample_data();
    void arrowSample();
    void sheetAppliesDefaults();
    void sheetAppliesToSelection();
    void closedOwnerGetsNothing();
    void pagesWriteOnlyChanges();
    void gridPage();
    void partsThroughTheView();
    void selectDialogDeleteAndImport();
    void closeUpDialog();
    void closeUpThroughTheView();
    void sheetFollowsTheActiveDrawingWindow();
    void sheetStaysOnScreenWhereTheUserPutIt();
    void labelsShowNoRawAccessKeys();
};

void TstAttributeSheet::arrowSample_data()
{
    QTest::addColumn<int>("code");
    // Codes 0 and 4 both expect a line without heads, 1 a head at the end, 2 one at the start and
    // 3 both.
    for (int code : {0, 1, 2, 3, 4}) QTest::newRow(qPrintable(QString::number(code))) << code;
}

void TstAttributeSheet::arrowSample()
{
    QFETCH(int, code);
    QImage img(60, 20, QImage::Format_RGB32);
    // A colour that the sample does not use, neither its black nor its white, so pixels left alone
    // can be told from painted ones.
    const QRgb untouched = qRgb(10, 200, 30);
    img.fill(untouched);
    {
        // The painter is destroyed at the end of this block, before the pixels are read.
        QPainter p(&img);
        CArrowStatic::Paint(&p, img.size(), quint16(code));
    }
    const QRgb black = qRgb(0, 0, 0);
    auto isBlack = [&](int x, int y) { return img.pixel(x, y) == black; };
    // The line from x 5 to 53 at y 9, nothing at 4 or past the heads.
    for (int x = 5; x <= 53; ++x) QVERIFY2(isBlack(x, 9), qPrintable(QString::number(x)));
    QVERIFY(!isBlack(4, 9));
    const bool end = code == 1 || code == 3, start = code == 2 || code == 3;
    // Each arm is five pixels long: the end head runs from its tip at (54, 9) back to (50, 5) and
    // (50, 13), the start head from (5, 9) to (9, 5) and (9, 13). The tip at x 54 lies past the
    // line, so step 0 is checked there; (5, 9) belongs to the line and is black for every code, so
    // step 0 is skipped for the start.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(isBlack(54 - i, 9 - i), end);
        QCOMPARE(isBlack(54 - i, 9 + i), end);
        if (i > 0) {
            QCOMPARE(isBlack(5 + i, 9 - i), start);
            QCOMPARE(isBlack(5 + i, 9 + i), start);
        }
    }
    // This would be the sixth pixel of the upper arm.
    QVERIFY(!isBlack(49, 4));
    // Edges along the left (y 0-18) and top (x 0-58); the last column and row untouched.
    for (int y = 0; y <= 18; ++y) QVERIFY(isBlack(0, y));
    for (int x = 0; x <= 58; ++x) QVERIFY(isBlack(x, 0));
    for (int y = 0; y < 20; ++y) QCOMPARE(img.pixel(59, y), untouched);
    for (int x = 0; x < 60; ++x) QCOMPARE(img.pixel(x, 19), untouched);
    QCOMPARE(img.pixel(30, 15), qRgb(255, 255, 255));
}

void TstAttributeSheet::sheetAppliesDefaults()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    CStroke* r = w.addRect({1000, -1000, 3000, -2000});
    // addRect() leaves the new shape selected. Both the list and the shape's own flag are cleared,
    // so the sheet opens for the defaults; resetting the undo state and the modified flag lets the
    // checks below show that the drawing was not touched.
    w.view->editor().m_selection.clear();
    r->m_bSelected = 0;
    w.view->editor().ResetUndo();
    w.view->editor().m_bModified = false;
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
    QVERIFY(sheet);
    QCOMPARE(sheet->m_pOwnerView.data(), static_cast<View*>(w.view));
    // Greyed while a sheet exists, even hidden.
    sheet->hide();
    CmdUI ui(ID_SHAPE_ATTRIBUTES);
    QVERIFY(w.view->OnUpdateCmdUI(ui));
    QVERIFY(!ui.enabled);
    // The values go straight into the sheet's data, so this test covers the way from the sheet to
    // the application and not the pages.
    sheet->m_stroke.m_crLine = 0xFF;
    sheet->m_stroke.m_crFill = 0xFF00;
    sheet->m_stroke.m_wLineStyle = 0x3234;
    sheet->m_nGrid = 25;
    sheet->OnOK();
    // The pointer is already null when OnOK() returns, before any deferred delete has run, so the
    // command can open a new sheet.
    QVERIFY(!theApp.m_pZokuseiSheet);
    settle();
    QCOMPARE(theApp.m_crLine, COLORREF(0xFF));
    QCOMPARE(theApp.m_crFill, COLORREF(0xFF00));
    QCOMPARE(theApp.m_wLineStyle, quint16(0x3234));
    QCOMPARE(theApp.m_nGridSize, quint16(25));
    // The rectangle is on the page but not selected: it keeps its black line, and the drawing does
    // not count as modified.
    QCOMPARE(r->m_crLine, COLORREF(0));
    QVERIFY(!w.view->editor().m_bModified);
    ui = CmdUI(ID_SHAPE_ATTRIBUTES);
    QVERIFY(w.view->OnUpdateCmdUI(ui));
    QVERIFY(ui.enabled);
}

void TstAttributeSheet::sheetAppliesToSelection()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    CStroke* r = w.addRect({1000, -1000, 3000, -2000});
    // The shape just drawn is still selected, so the sheet works on it and not on the defaults.
    QCOMPARE(w.view->editor().m_selection.size(), 1);
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
    sheet->m_stroke.m_crLine = 0x123456;
    sheet->OnApplyNow();
    QVERIFY(theApp.m_pZokuseiSheet);  // 更新 keeps it open
    settle();
    QCOMPARE(r->m_crLine, COLORREF(0x123456));
    QVERIFY(w.view->editor().m_bModified);
    QCOMPARE(w.view->editor().UndoCaption(), QStringLiteral("元に戻す：色の変更"));
    // A selection change by the mouse refills the sheet.
    w.view->editor().OnLButtonDown({8000, -6000});
    w.view->editor().OnLButtonUp({8000, -6000});
    QCOMPARE(sheet->m_stroke.m_crLine, theApp.m_crLine);
}

void TstAttributeSheet::closedOwnerGetsNothing()
{
    COLORREF before = 0;
    {
        // The window is destroyed at the end of this block while its sheet stays open, which
        // leaves the sheet without an owner.
        PageWindow w;
        w.open(makeRecord(w.env));
        w.addRect({1000, -1000, 3000, -2000});
        QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
        before = theApp.m_crLine;
    }
    CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
    QVERIFY(sheet);
    // The owner is held by a guarded pointer, so it reads null after the view is gone and OnOK()
    // has no deleted view to call.
    QVERIFY(!sheet->m_pOwnerView);
    sheet->m_stroke.m_crLine = 0xABCDEF;
    sheet->OnOK();
    settle();
    // The defaults of the next view's apply changed; nothing reached a view.
    QCOMPARE(theApp.m_defaultStroke.m_crLine, COLORREF(0xABCDEF));
    // Compare sheetAppliesDefaults(): there the sheet has a view, and OK changes theApp.m_crLine.
    // Without one, only the stored default stroke takes the new colour.
    QCOMPARE(theApp.m_crLine, before);
}

void TstAttributeSheet::pagesWriteOnlyChanges()
{
    TestEnv env;
    auto* sheet = new CZokuseiPropertySheet(QStringLiteral("図形の属性"), nullptr, 0);
    // Stored where the program keeps its sheet, so that cleanup() closes it.
    theApp.m_pZokuseiSheet = sheet;
    sheet->m_stroke.m_wLineStyle = 0x1E01;  // width 30: no list holds it
    LOGFONT lf;
    lf.setFaceName(QStringLiteral("ＭＳ 明朝"));
    lf.lfHeight = 105;
    lf.lfWeight = 500;
    sheet->m_stroke.SetLogFont(lf);
    sheet->setActivePage(1);
    CLineTypePage* line = sheet->m_pageLineType;
    QVERIFY(line->isBuilt());
    // Filling the lists counts as no change, even though width 30 has no row to select.
    QVERIFY(!line->m_bChanged);
    line->m_listArrow->setCurrentRow(3);
    // The arrow is the second hex digit from the right, so row 3 turns 0x1E01 into 0x1E31. The
    // unlisted width 0x1E in the high byte must survive, since the user chose no width.
    QCOMPARE(sheet->m_stroke.m_wLineStyle, quint16(0x1E31));
    QVERIFY(line->m_bChanged);
    // The Apply button follows the pages' changed flags when the timer fires; the test calls the
    // handler itself and need not wait.
    sheet->OnTimer();
    QVERIFY(sheet->applyButton()->isEnabled());
    line->m_listStyle->setCurrentRow(1);
    line->m_listWidth->setCurrentRow(2);
    // Only now does the width change, from 0x1E to 0x32, and the last digit goes from 1 to 4; the
    // arrow digit 3 stays.
    QCOMPARE(sheet->m_stroke.m_wLineStyle, quint16(0x3234));

    sheet->setActivePage(2);
    CFontSetPage* font = sheet->m_pageFont;
    // The record's face is listed even when it is not installed; 105 selects 10; 500 keeps 標準.
    QCOMPARE(font->m_comboFace->currentItem()->text(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(font->m_comboSize->currentItem()->text(), QStringLiteral("10"));
    QCOMPARE(sheet->m_stroke.GetLogFont().lfHeight, 105);  // a refresh writes nothing
    font->m_comboSize->setCurrentRow(4);
    // Choosing a size replaces the height of 105, which the list could show only as 10. The weight
    // of 500 has no exact entry either and is kept, because no style was chosen.
    QCOMPARE(sheet->m_stroke.GetLogFont().lfHeight, 120);
    QCOMPARE(sheet->m_stroke.GetLogFont().lfWeight, 500);  // style untouched
    sheet->OnApplyNow();
    // An apply clears the changed flags, and the next timer call then disables the button.
    QVERIFY(!line->m_bChanged && !font->m_bChanged);
    QVERIFY(!sheet->m_pageGrid->isBuilt());  // never shown: takes no part
    QCOMPARE(theApp.m_defaultStroke.m_wLineStyle, quint16(0x3234));
    sheet->OnTimer();
    QVERIFY(!sheet->applyButton()->isEnabled());
}

void TstAttributeSheet::gridPage()
{
    TestEnv env;
    auto* sheet = new CZokuseiPropertySheet(QStringLiteral("図形の属性"), nullptr, 3);
    theApp.m_pZokuseiSheet = sheet;
    sheet->m_nGrid = 10;
    // The grid size was written after the sheet had been constructed, so the page is told to read
    // it again; 10 then selects button 1.
    sheet->UpdateActivePage();
    CGlidPropertyPage* grid = sheet->m_pageGrid;
    QCOMPARE(grid->m_nSelected, 1);
    grid->OnGridButton(3);
    QCOMPARE(sheet->m_nGrid, qint16(50));
    QCOMPARE(grid->label(3)->objectName(), QStringLiteral("static1051"));
    // The chosen label turns green and the one chosen before, number 1, goes back to white. The
    // size counts thousandths of an inch, so 50 is labelled 0.05.
    QCOMPARE(grid->label(3)->palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(grid->label(1)->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(grid->label(3)->text(), QStringLiteral("0.05ｲﾝﾁ"));
}

void TstAttributeSheet::partsThroughTheView()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    // The list of parts belongs to the application and would still hold what an earlier test
    // registered; the count of 1 below needs it empty.
    theApp.m_drawing.FreeStockedObjects();
    w.addRect({1000, -1000, 3000, -2000});
    // Stands in for the dialog that asks for the part's name; returning true means OK.
    w.view->m_runPartEntry = [](QString* name) {
        *name = QStringLiteral("部品A");
        return true;
    };
    CmdUI reg(ID_PART_REGISTER);
    QVERIFY(w.view->OnUpdateCmdUI(reg));
    QVERIFY(reg.enabled);
    // Registering a part and placing one both leave the kind of undo step as it is here, though
    // placing does mark the drawing as modified.
    const quint16 undo = w.view->editor().m_nUndoKind;
    QVERIFY(w.view->OnCmdMsg(ID_PART_REGISTER));
    QCOMPARE(theApp.m_stockedObjects.size(), 1);
    QCOMPARE(w.view->editor().m_nUndoKind, undo);
    QVERIFY(QFile::exists(ProgramFolder::filePath(QStringLiteral("StockedObject.obl"))));
    // The part comes back selected, 30 pixels inside the visible corner.
    w.view->m_runPartSelect = [] { return 0; };
    QVERIFY(w.view->OnCmdMsg(ID_PART_CALL));
    CStroke* placed = w.view->editor().strokes().last();
    QCOMPARE(placed->m_wType, quint16(STROKE_GROUP));
    QCOMPARE(w.view->editor().m_selection, QList<CStroke*>{placed});
    const QPoint corner = w.view->DPtoLP(QPoint(30, 30));
    QCOMPARE(placed->m_rect.left, corner.x());
    QCOMPARE(placed->m_rect.top, corner.y());
    QCOMPARE(w.view->editor().m_nUndoKind, undo);
    QVERIFY(w.view->editor().m_bModified);

    // A failed save is reported and the part kept.
    const QString file = ProgramFolder::filePath(QStringLiteral("StockedObject.obl"));
    QFile::remove(file);
    // A folder that is not empty now has the file's name, so the list can be neither written over
    // it nor put in its place.
    QVERIFY(QDir().mkpath(file + QStringLiteral("/x")));
    w.env.prompt.clear();
    QVERIFY(w.view->OnCmdMsg(ID_PART_REGISTER));
    QCOMPARE(theApp.m_stockedObjects.size(), 2);
    QCOMPARE(w.env.prompt.entries.size(), 1);
    QCOMPARE(w.env.prompt.entries[0].icon, Prompt::Warning);
    theApp.m_drawing.FreeStockedObjects();
}

void TstAttributeSheet::selectDialogDeleteAndImport()
{
    TestEnv env;
    theApp.m_drawing.FreeStockedObjects();
    {
        CStroke line;
        line.m_wType = STROKE_LINE;
        line.m_rect = {0, 0, 100, -100};
        line.m_bSelected = 1;
        theApp.m_stockedObjects.append(CStockedStroke::Create(QStringLiteral("one"), {&line}, line.m_rect, 0, 0,
                                                              LINESTYLE_DEFAULT, LOGFONT()));
    }
    CStockedObjectSelectDlg dlg;
    QCOMPARE(dlg.list()->count(), 1);
    QVERIFY(dlg.preview()->object());
    // OnDelete() asks first, and with this answer it goes on to remove the part, save the list and
    // clear the preview.
    env.prompt.answer(Prompt::IdOk);
    dlg.OnDelete();
    QCOMPARE(env.prompt.lastText(), QStringLiteral("選択されている登録図形を削除します。よろしいですか？"));
    QVERIFY(theApp.m_stockedObjects.isEmpty());
    QCOMPARE(dlg.list()->count(), 0);
    QVERIFY(!dlg.preview()->object());
    QFile f(ProgramFolder::filePath(QStringLiteral("StockedObject.obl")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Deleting the last part does not remove the file: an empty list is written as two zero bytes.
    QCOMPARE(f.readAll(), QByteArray::fromHex("0000"));
    f.close();
    // An import of another kind of file: the format message, nothing added.
    const QString other = env.path(QStringLiteral("other.obl"));
    QFile o(other);
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write("not a parts list");
    o.close();
    // Takes the path directly, so no file dialog has to be answered.
    dlg.ImportFrom(other);
    QCOMPARE(env.prompt.lastText(),
             QStringLiteral("登録済みオブジェクトリスト ファイルのインポートに失敗しました。（この形式のファイルには、対応していません。）"));
    QVERIFY(theApp.m_stockedObjects.isEmpty());
}

void TstAttributeSheet::closeUpDialog()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    // A quarter-turned 40 x 30 photo shows 30 x 40.
    {
        CDpxFile rec;
        QVERIFY(rec.Open(path));
        rec.m_pageStrokes.append(CStroke::CreateRotationRecord(1));
        QVERIFY(rec.Save());
        rec.Close();
    }
    CCloseUpDlg dlg;
    dlg.m_strPath = path;
    dlg.resize(400, 300);
    dlg.show();
    // The picture is loaded by the timer's handler, called here by hand. Its size is known after
    // that, with the rotation stored in the record already applied.
    dlg.OnTimer();
    CCloseUpWnd* wnd = dlg.closeUpWnd();
    QVERIFY(wnd->m_bLoaded);
    QCOMPARE(QSize(wnd->m_cxImage, wnd->m_cyImage), QSize(30, 40));
    // OK before a range: 2121, the dialog stays.
    dlg.accept();
    QCOMPARE(w.env.prompt.lastText(), Strings::get(2121));
    QVERIFY(dlg.result() != QDialog::Accepted);
    // At 3x a drag from (30,30) to (90,60) marks (10,10)-(30,20); reversed too; 2x keeps it.
    dlg.zoomList()->setCurrentIndex(2);
    QCOMPARE(wnd->m_nZoom, 3);
    for (bool reversed : {false, true}) {
        const QPoint a = reversed ? QPoint(90, 60) : QPoint(30, 30), b = reversed ? QPoint(30, 30) : QPoint(90, 60);
        // This click drops the range of the round before. Without it the second drag would start
        // on the corner of that range and change it, and not mark a new one.
        QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 100));  // outside: a new range
        QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 100));
        QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, a);
        // Built by hand so that the move carries the left button as held down, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(b), wnd->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(wnd, &move);
        QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, b);
        // The range is kept in picture pixels, not window pixels: at 3x, 30 / 3 = 10, 90 / 3 = 30
        // and 60 / 3 = 20. That is why changing the zoom leaves it as it is.
        QCOMPARE(wnd->m_tracker.m_rect, QRect(QPoint(10, 10), QSize(20, 10)));
    }
    dlg.zoomList()->setCurrentIndex(1);
    QCOMPARE(wnd->m_nZoom, 2);
    QCOMPARE(wnd->m_ptScroll, QPoint());
    QCOMPARE(wnd->m_tracker.m_rect, QRect(QPoint(10, 10), QSize(20, 10)));
    // A range past the picture is cut to it.
    wnd->m_tracker.m_rect = QRect(QPoint(20, 30), QSize(40, 40));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The range ran from (20, 30) to (60, 70) on a picture of 30 x 40, so 10 pixels are left each
    // way.
    QCOMPARE(dlg.range(), QRect(QPoint(20, 30), QSize(10, 10)));
    // The dialog hands back the index in the zoom list, while the window's m_nZoom is the factor:
    // index 1 is 2x.
    QCOMPARE(dlg.m_nZoom, 1);
}

void TstAttributeSheet::closeUpThroughTheView()
{
    PageWindow w;
    const QString path = makeRecord(w.env);
    w.open(path);
    // The second round scrolls down first, which shows that the close-up is placed by the visible
    // corner and not by the corner of the page.
    for (const QPoint scroll : {QPoint(0, 0), QPoint(0, 400)}) {
        w.view->ScrollToPosition(scroll);
        w.view->m_runCloseUp = [](const QString&, QRect* range, int* zoom) {
            *range = QRect(QPoint(10, 10), QSize(20, 10));
            *zoom = 2;
            return true;
        };
        QVERIFY(w.view->OnCmdMsg(ID_PARTIAL_ZOOM));
        const CStroke* s = w.view->editor().strokes().last();
        QCOMPARE(s->m_wType, quint16(STROKE_PICTURE));
        QCOMPARE(s->m_strText, path);
        const CLOSEUPINFO info = s->GetCloseUpInfo();
        QCOMPARE(QList<int>({info.x, info.y, info.cx, info.cy, info.nZoom}), QList<int>({10, 10, 20, 10, 3}));
        const QPoint corner = w.view->DPtoLP(QPoint(30, 30));
        // The range of 20 x 10 at 3x covers 60 x 30 pixels. With 1000 units and 96 pixels to the
        // inch that gives 625 x 312.5, rounded to 313; y grows upwards, so the bottom is the
        // corner minus the height.
        QCOMPARE(s->m_rect, (StrokeRect{corner.x(), corner.y(), corner.x() + 625, corner.y() - 313}));
        QCOMPARE(w.view->editor().m_selection.size(), 1);
    }
}

QTEST_MAIN(TstAttributeSheet)
void TstAttributeSheet::sheetFollowsTheActiveDrawingWindow()
{
    MainWindowRun run;
    const QString first = makeRecord(run.env), second = makeRecord(run.env, QStringLiteral("q.dpx"));
    View* page = run.open(first);
    QVERIFY(qobject_cast<CBitmapView*>(page));
    QVERIFY(page->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
    QVERIFY(sheet && sheet->isVisible());
    // Run after each change of window: the sheet must be the same object as at the start, visible,
    // and owned by the view now active. A failed check leaves just this lambda, so the step's name
    // tells which change went wrong.
    auto servesActiveView = [&](const char* step) {
        settle();
        View* active = run.activeView();
        QVERIFY2(active, step);
        QVERIFY2(theApp.m_pZokuseiSheet == sheet, step);
        QVERIFY2(sheet->m_pOwnerView.data() == active, step);
        QVERIFY2(sheet->isVisible(), step);
    };
    // A second photo window opened while the first is active.
    View* other = run.open(second);
    QVERIFY(other && other != page);
    servesActiveView("second photo window");
    // The album page becomes a card and the card an album page again.
    QVERIFY(other->OnCmdMsg(ID_VIEW_CARD));
    servesActiveView("card");
    // Switching between card and album page puts another view in place, so the view is asked for
    // again from here on and "other" is not used any more.
    QVERIFY(qobject_cast<CCardView*>(run.activeView()));
    QVERIFY(run.activeView()->OnCmdMsg(ID_VIEW_ALBUM));
    servesActiveView("album page");
    QVERIFY(qobject_cast<CBitmapView*>(run.activeView()));
    // Back to the first window by the window itself.
    run.area()->setActiveSubWindow(page->GetParentFrame());
    servesActiveView("first window again");
    QCOMPARE(run.activeView(), page);
    // With no drawing window left the sheet hides and serves nobody.
    for (QMdiSubWindow* w : run.area()->subWindowList()) w->close();
    settle();
    // The sheet is kept hidden, not destroyed, so cleanup() still has it to close.
    QVERIFY(theApp.m_pZokuseiSheet == sheet);
    QVERIFY(!sheet->isVisible());
    QVERIFY(!sheet->m_pOwnerView);
}

void TstAttributeSheet::sheetStaysOnScreenWhereTheUserPutIt()
{
    MainWindowRun run;
    View* page = run.open(makeRecord(run.env));
    QVERIFY(page);
    const QRect screen = theApp.m_pMainWnd->screen()->availableGeometry();
    auto inside = [&](const char* step) {
        CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
        QVERIFY2(sheet, step);
        // Measured with the window frame and in screen coordinates, since the title bar and
        // borders have to be on the screen too.
        const QRect frame = sheet->ScreenFrame(theApp.m_pMainWnd);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1: (%2, %3) %4 x %5 in %6 x %7")
                                                       .arg(QLatin1String(step)).arg(frame.x()).arg(frame.y())
                                                       .arg(frame.width()).arg(frame.height())
                                                       .arg(screen.width()).arg(screen.height())));
    };
    QVERIFY(page->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    inside("opened");
    // Each page is built when first shown and the widest widens the sheet: it stays on the screen.
    for (int i = 0; i < 4; ++i) {
        theApp.m_pZokuseiSheet->setActivePage(i);
        settle();
        inside("page shown");
    }
    // Opened again where the user left it; left half past the edge, it comes back on the screen.
    auto reopenAfterMove = [&](const QPoint& to) {
        theApp.m_pZokuseiSheet->move(to);
        settle();
        theApp.m_pZokuseiSheet->OnOK();
        settle();
        QVERIFY(!theApp.m_pZokuseiSheet);
        QVERIFY(page->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
        settle();
    };
    const int width = theApp.m_pZokuseiSheet->ScreenFrame(theApp.m_pMainWnd).width();
    reopenAfterMove(QPoint(screen.right() - width / 2, screen.top() + 40));
    inside("reopened after a move past the edge");
    // Just the direction that ran off the screen is corrected: the sheet moves back to the left
    // and keeps its height of 40 below the top.
    QCOMPARE(theApp.m_pZokuseiSheet->ScreenFrame(theApp.m_pMainWnd).top(), screen.top() + 40);
    // Well inside the screen, so this position must come back exactly.
    const QPoint left(screen.left() + 30, screen.top() + 50);
    reopenAfterMove(left);
    inside("reopened");
    QCOMPARE(theApp.m_pZokuseiSheet->ScreenFrame(theApp.m_pMainWnd).topLeft(), left);
    // Hidden while another window is active and shown again: still there.
    theApp.m_pZokuseiSheet->hide();
    theApp.m_pZokuseiSheet->show();
    settle();
    QCOMPARE(theApp.m_pZokuseiSheet->ScreenFrame(theApp.m_pMainWnd).topLeft(), left);
}

void TstAttributeSheet::labelsShowNoRawAccessKeys()
{
    PageWindow w;
    w.open(makeRecord(w.env));
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    CZokuseiPropertySheet* sheet = theApp.m_pZokuseiSheet;
    // A page creates its controls when it is first shown, so labels on pages not yet visited would
    // not be found.
    for (int i = 0; i < 4; ++i) sheet->setActivePage(i);  // every page built
    int labels = 0;
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        ++labels;
        QVERIFY2(!shownText(label).contains(QStringLiteral("(&")), qPrintable(label->text()));
    }
    // Without this the loop would also pass if it found no labels at all.
    QVERIFY(labels >= 5);
}

#include "tst_attributesheet.moc"
