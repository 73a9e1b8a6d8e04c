// The reference-figure view on a bare slot host: the page from the slot's pixel size, the page-edge
// drag, the grid and the tools with real mouse events, arrow keys, and the commit into the slot.
#include "shell/controls/filtertextedit.h"
#include "shell/photo/textinputdlg.h"
#include "shell/photo/zokuseisheet.h"
#include "shell/xml/drawingview.h"
#include "shell/app/mainframe.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/logfont.h"
#include "model/record/closeuprecordloader.h"
#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"
#include "model/picturefixtures.h"
#include "testenv.h"

#include <QDir>
#include <QMenu>
#include <QToolBar>
#include <QtTest>

namespace {

// Stands in for the window that owns a drawing slot. The view gets pointers straight to these
// fields, so what it draws or renders shows up here without any copying back. Save and close only
// count calls, which lets a test send a close and go on using the view. The strokes still in the
// list at the end belong to the slot and are deleted with it.
struct BareSlot : CDrawingSlotHost {
    CDibImage image;
    QSize size;
    QList<CStroke*> strokes;
    QByteArray thumbnail;
    int saves = 0, closes = 0;
    ~BareSlot() override { qDeleteAll(strokes); }
    CDibImage* drawingSlotImage() override { return &image; }
    QSize* drawingSlotSize() override { return &size; }
    QList<CStroke*>* drawingSlotStrokes() override { return &strokes; }
    QByteArray* drawingSlotThumbnail() override { return &thumbnail; }
    void saveDrawingSlot() override { ++saves; }
    void closeDrawingSlot() override { ++closes; }
};

// One view on one slot, built afresh by each test. The members are declared in the order they
// depend on each other: the view goes first on destruction, while the slot it points into is still
// alive, and the environment goes last.
struct DrawingWindow {
    TestEnv env;
    BareSlot slot;
    std::unique_ptr<CDrawingView> view;
    // The settings and drawing defaults are loaded before the view exists, and the slot has its
    // size and is attached before OnInitialUpdate, because the page is worked out from the slot's
    // pixels. A test that wants its own grid size sets it after this constructor has run.
    explicit DrawingWindow(QSize pixels)
    {
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
        slot.size = pixels;
        view = std::make_unique<CDrawingView>();
        view->SetSlotHost(&slot);
        view->resize(600, 500);
        view->OnInitialUpdate();
    }
    // The view is told of its end while the slot's strokes still exist, since it clears their
    // selection flags then. A test may already have made the same call itself, so a second call
    // has to be harmless.
    ~DrawingWindow() { view->CallOnDestroy(); }
    // A shape put on the drawing, not selected.
    CStroke* add(quint16 type, StrokeRect r)
    {
        auto* s = new CStroke;
        s->m_wType = type;
        s->m_rect = r;
        s->SaveRect();
        slot.strokes << s;
        return s;
    }
    // Takes window pixels, not drawing units. The move is built by hand so that it reports the
    // left button as held, and it goes out synchronously, so the view has handled it before the
    // release.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
};

// The colour of a thumbnail's pixel (160 x 120, three bytes each, rows of 480 bytes).
QRgb thumbPixel(const QByteArray& bits, int x, int y)
{
    // Each pixel is stored blue, green, red, so red is the third byte. The largest offset, for
    // (159, 119), is 119 * 480 + 159 * 3 + 2 = 57599.
    const auto* p = reinterpret_cast<const uchar*>(bits.constData()) + y * 480 + x * 3;
    return qRgb(p[2], p[1], p[0]);
}

} // namespace

// The tests share the state in theApp and the static modifier hook of CDrawingView. A test that
// replaces the hook puts the real keyboard query back, and those that use the clipboard or the
// attribute sheet clear or close them at the end.
class TstDrawingView : public QObject {
    Q_OBJECT
private slots:
    void pageAndEdgeDrag();
    void gridAndTools();
    void arrowKeysMoveOnce();
    void commitRendersIntoTheSlot();
    void commitDrawsTopLevelCloseUps();
    void commandsForwardedAndDisabled();
    void commandEnabled_data();
    void commandEnabled();
    void editingOnTheSharedEngine();
    void engineMendsHoldHere();
    void sheetFillFromTheSelection();
    void activationShowsPaletteAndSheet();
};

void TstDrawingView::pageAndEdgeDrag()
{
    DrawingWindow w(QSize(96, 192));
    // 96 pixels make 1000 units, so 192 make 2000. The page height is kept negative because y runs
    // downwards from 0, while GetTotalSize gives it as a positive length.
    QCOMPARE(w.view->m_sizePage, QPoint(1000, -2000));
    QCOMPARE(w.view->GetTotalSize(), QSize(1000, 2000));
    // The edges: bottom, right and the corner within 2 pixels; elsewhere none.
    QCOMPARE(w.view->PageEdgeAt({50, 192}), 1);
    QCOMPARE(w.view->PageEdgeAt({96, 100}), 2);
    QCOMPARE(w.view->PageEdgeAt({97, 193}), 3);
    QCOMPARE(w.view->PageEdgeAt({50, 100}), 0);

    // With a drawing tool the edge is no edge: the press draws.
    w.view->OnCmdMsg(ID_TOOL_RECT);
    // The press is exactly on the right edge, which the select tool would take as the start of a
    // page resize. Here it must leave the slot's size alone and add a stroke instead.
    w.drag({96, 100}, {130, 130});
    QCOMPARE(w.view->m_nPageEdge, 0);
    QCOMPARE(w.slot.size, QSize(96, 192));
    QCOMPARE(w.slot.strokes.size(), 1);

    // A right-edge drag below the minimum keeps 100 pixels and only the width changes.
    w.view->OnCmdMsg(ID_TOOL_SELECT);
    // The stroke just drawn may have set the flag. It is cleared so that the check after the drag
    // shows that resizing the page marks the drawing as changed by itself.
    w.view->editor().m_bModified = false;
    // A move with no button down is what picks the edge and the cursor, so it has to come before
    // the press.
    QMouseEvent hover(QEvent::MouseMove, QPointF(96, 60), w.view->mapToGlobal(QPointF(96, 60)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &hover);
    QCOMPARE(w.view->m_nPageEdge, 2);
    QCOMPARE(w.view->cursorShape(), int(CDrawingEditView::kCursorSizeRight));
    // The guide shows on the grey beyond the page as well.
    QTest::mousePress(w.view.get(), Qt::LeftButton, Qt::NoModifier, {96, 60});
    QMouseEvent out(QEvent::MouseMove, QPointF(150, 60), w.view->mapToGlobal(QPointF(150, 60)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &out);
    const QImage shown = w.view->grab().toImage();
    // The area beyond the page is mid grey, about 128. Inverting such a grey gives 127, which
    // nobody could see, so the guide's pixels have to be clearly light or clearly dark.
    // Neighbouring rows are sampled at two heights.
    for (int y : {20, 21, 100, 101}) QVERIFY(qGray(shown.pixel(150, y)) > 200 || qGray(shown.pixel(150, y)) < 50);
    // A column 20 pixels away from the guide still has the plain grey, so the contrast above comes
    // from the guide and not from the background.
    QVERIFY(qAbs(qGray(shown.pixel(170, 100)) - 128) < 3);
    QMouseEvent back(QEvent::MouseMove, QPointF(20, 60), w.view->mapToGlobal(QPointF(20, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &back);
    QTest::mouseRelease(w.view.get(), Qt::LeftButton, Qt::NoModifier, {20, 60});
    // The release at x = 20 asks for 20 pixels, and the minimum makes it 100. That is wider than
    // the 96 at the start: 100 * 1000 / 96 = 1041.67, rounded to 1042. The height stays at 2000
    // units.
    QCOMPARE(w.view->m_sizePage, QPoint(1042, -2000));
    QCOMPARE(w.slot.size, QSize(100, 192));
    QVERIFY(w.view->editor().m_bModified);
    QCOMPARE(w.view->m_nPageEdge, 0);
    QVERIFY(!w.view->m_bPageTracking);
}

void TstDrawingView::gridAndTools()
{
    DrawingWindow w(QSize(400, 300));
    theApp.m_drawing.m_nGridSize = 50;
    DrawingEditor& e = w.view->editor();
    // Snapping goes to the grid line at or below the value, not to the nearest one. 74 falls to 50
    // and 120 to 100, while -26 goes down to -50, which is lower on the page. A value already on a
    // line, such as -100, stays.
    QCOMPARE(QPoint(e.SnapX(74), e.SnapY(-26)), QPoint(50, -50));
    QCOMPARE(QPoint(e.SnapX(120), e.SnapY(-100)), QPoint(100, -100));
    w.view->OnCmdMsg(ID_TOOL_RECT);
    w.drag({10, 10}, {60, 40});
    QCOMPARE(w.slot.strokes.size(), 1);
    // Pixels become units first and are snapped afterwards. In x, 10 and 60 give 104 and 625, then
    // 100 and 600. In y, 10 and 40 give -104 and -417, then -150 and -450.
    QCOMPARE(w.slot.strokes.first()->m_rect, (StrokeRect{100, -150, 600, -450}));
    // Under 20 x 20 units: a beep, nothing made, the select tool.
    w.view->OnCmdMsg(ID_TOOL_ELLIPSE);
    const int beeps = w.env.prompt.beeps;
    // One pixel is about 10 units, and here both ends snap to the same lines: x 2083 and 2094 to
    // 2050, y -2083 and -2094 to -2100. The shape would have no size at all.
    w.drag({200, 200}, {201, 201});
    QCOMPARE(w.slot.strokes.size(), 1);
    QCOMPARE(w.env.prompt.beeps, beeps + 1);
    QCOMPARE(e.m_nTool, quint16(ID_TOOL_SELECT));
    // A grid of 0 never divides.
    theApp.m_drawing.m_nGridSize = 0;
    QCOMPARE(QPoint(e.SnapX(74), e.SnapY(-26)), QPoint(74, -26));
}

void TstDrawingView::arrowKeysMoveOnce()
{
    DrawingWindow w(QSize(400, 300));
    theApp.m_drawing.m_nGridSize = 50;
    w.view->OnCmdMsg(ID_TOOL_RECT);
    w.drag({10, 10}, {60, 40});
    CStroke* r = w.slot.strokes.first();
    QCOMPARE(w.view->editor().m_selection.size(), 1);
    Qt::KeyboardModifiers held = Qt::NoModifier;
    // The view asks this hook for the modifier keys and does not take them from the event, so a
    // test holds Shift or Ctrl by changing the local variable. The hook refers to that variable
    // and must be replaced before the variable goes out of scope.
    CDrawingView::s_queryModifiers = [&] { return held; };
    // One real press followed by two auto-repeats, with a single release after the loop, as a key
    // held down delivers them.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QCoreApplication::sendEvent(w.view.get(), &press);
    }
    QTest::keyRelease(w.view.get(), Qt::Key_Right);
    // Three steps of 10 units take the left side from 100 to 130. The grid of 50 plays no part in
    // arrow moves, or the result would be a multiple of it.
    QCOMPARE(r->m_rect, (StrokeRect{130, -150, 630, -450}));
    CmdUI undo(ID_EDIT_UNDO);
    QVERIFY(w.view->OnUpdateCmdUI(undo));
    QVERIFY(undo.enabled);
    QCOMPARE(undo.text, QStringLiteral("元に戻す：移動\tCtrl+Z"));
    held = Qt::ShiftModifier;
    QTest::keyPress(w.view.get(), Qt::Key_Up);
    QTest::keyRelease(w.view.get(), Qt::Key_Up);
    // With Shift the step is 100 units. Up adds to y, so the top goes from -150 to -50 while the
    // height stays 300.
    QCOMPARE(r->m_rect, (StrokeRect{130, -50, 630, -350}));
    CDrawingView::s_queryModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    // Delete with nothing selected changes nothing and keeps the undo step.
    w.view->DeselectAll();
    QTest::keyClick(w.view.get(), Qt::Key_Delete);
    QCOMPARE(w.slot.strokes.size(), 1);
    // The step still held is the arrow move from above. A Delete that recorded an empty step would
    // have replaced or hidden it.
    QVERIFY(w.view->editor().CanUndo());
}

void TstDrawingView::commitRendersIntoTheSlot()
{
    DrawingWindow w(QSize(100, 100));
    QVERIFY(!w.view->CommitDrawing());  // unchanged: nothing rendered
    // Renders whether or not anything changed, unlike CommitDrawing, which returned false just
    // above and left the slot untouched.
    w.view->RenderToSlot();
    QCOMPARE(w.slot.image.GetSize(), QSize(100, 100));
    // This is 160 * 120 * 4 bytes, more than the 57600 that rows of 480 bytes take up. thumbPixel
    // reads within that first part.
    QCOMPARE(w.slot.thumbnail.size(), 76800);
    // A page smaller than the thumbnail is centred and not enlarged: (160 - 100) / 2 = 30 columns
    // and (120 - 100) / 2 = 10 rows stay black on either side. The points sit on the last white
    // pixel and the first black one at the borders, so a shift by one is caught.
    for (auto [x, y, white] : {std::tuple{30, 10, true}, {129, 109, true}, {80, 60, true}, {29, 60, false},
                               {130, 60, false}, {80, 9, false}, {80, 110, false}, {0, 0, false}})
        QCOMPARE(thumbPixel(w.slot.thumbnail, x, y), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));

    // A shape drawn: the commit renders it, once.
    w.view->OnCmdMsg(ID_TOOL_FILLRECT);
    w.drag({1, 1}, {100, 100});
    QVERIFY(w.view->editor().m_bModified);
    w.view->DeselectAll();
    QVERIFY(w.view->CommitDrawing());
    // The first commit leaves the drawing counted as unchanged, so asking again renders nothing
    // and returns false.
    QVERIFY(!w.view->CommitDrawing());
    // Counts dark pixels along one row across the page's 100 columns. A few may be light, because
    // the shape starts one pixel in and its borders need not fall exactly on the page's.
    int dark = 0;
    for (int x = 30; x < 130; ++x)
        if (qGray(thumbPixel(w.slot.thumbnail, x, 60)) < 128) ++dark;
    QVERIFY2(dark > 90, qPrintable(QStringLiteral("%1 dark; shape %2,%3,%4,%5 type %6 fill %7")
                                       .arg(dark).arg(w.slot.strokes.first()->m_rect.left)
                                       .arg(w.slot.strokes.first()->m_rect.top).arg(w.slot.strokes.first()->m_rect.right)
                                       .arg(w.slot.strokes.first()->m_rect.bottom).arg(w.slot.strokes.first()->m_wType)
                                       .arg(w.slot.strokes.first()->m_crFill, 0, 16)));

    // A page too large for a picture: the user is told, the slot keeps its picture, the shapes count as changed.
    const QSize before = w.slot.image.GetSize();
    const QByteArray thumbnail = w.slot.thumbnail;
    w.slot.size = QSize(70000000, 100);  // rows longer than an image can hold
    w.view->editor().m_bModified = true;
    // The result is still true here: it says that there were changes to commit, not that a picture
    // was made. The old image and thumbnail must stay together, so neither is replaced when
    // rendering fails.
    QVERIFY(w.view->CommitDrawing());
    QCOMPARE(w.slot.image.GetSize(), before);
    QCOMPARE(w.slot.thumbnail, thumbnail);
    QCOMPARE(w.env.prompt.texts().size(), 1);
    QVERIFY(w.env.prompt.texts().first().contains(QStringLiteral("70000000 × 100")));
}

void TstDrawingView::commitDrawsTopLevelCloseUps()
{
    // A close-up of a blue photo of the album pasted on the figure, beside the same close-up in a group.
    DrawingWindow w(QSize(400, 300));
    // The photo is put under Photo/1 of an album folder, and that folder is registered with the
    // loader before the commit. The registration is static, so it is taken back once the picture
    // has been rendered.
    const QString album = w.env.path(QStringLiteral("Album"));
    QVERIFY(QDir().mkpath(album + QStringLiteral("/Photo/1")));
    const QString photo = album + QStringLiteral("/Photo/1/blue.dpx");
    QVERIFY(Fixtures::writeSolidJpeg(w.env.path(QStringLiteral("blue.jpg")), 40, 30, QColor(0, 0, 255)));
    QVERIFY(CDpxFile().Create(photo, w.env.path(QStringLiteral("blue.jpg"))));
    CloseUpRecordLoader::addAlbumFolder(album);
    // Makes a picture stroke that names the photo by its path and covers its full 40 x 30 pixels
    // at zoom 1. The caller hands the stroke to the drawing or to a group, which then holds it.
    auto closeUp = [&](StrokeRect r) {
        auto* s = new CStroke;
        s->m_wType = STROKE_PICTURE;
        s->m_rect = r;
        s->m_strText = photo;
        CLOSEUPINFO info;
        info.cx = 40;
        info.cy = 30;
        info.nZoom = 1;
        s->SetCloseUpInfo(info);
        return s;
    };
    w.view->editor().strokes().append(closeUp({1000, -1000, 2000, -2000}));  // 96..192 pixels
    auto* group = new CStroke;
    group->m_wType = STROKE_GROUP;
    group->m_rect = {2000, -1000, 3000, -2000};
    group->m_children.append(closeUp({2000, -1000, 3000, -2000}));  // 192..288 pixels
    w.view->editor().strokes().append(group);
    // The strokes were appended directly, without the editor's commands, so the flag is set by
    // hand. Without it CommitDrawing would return false and render nothing.
    w.view->editor().m_bModified = true;
    QVERIFY(w.view->CommitDrawing());
    CloseUpRecordLoader::removeAlbumFolder(album);
    // The thumbnail holds the figure at 0.4: both close-ups are blue in it, white around them.
    for (auto [x, y, blue] : {std::tuple{58, 58, true}, {96, 58, true}, {20, 20, false}, {140, 100, false}}) {
        const QColor c = QColor::fromRgb(thumbPixel(w.slot.thumbnail, x, y));
        QVERIFY2(blue ? (c.blue() > 200 && c.red() < 60) : c == Qt::white,
                 qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(c.name())));
    }
}

void TstDrawingView::commandsForwardedAndDisabled()
{
    DrawingWindow w(QSize(100, 100));
    QVERIFY(w.view->OnCmdMsg(ID_FILE_SAVE));
    QVERIFY(w.view->OnCmdMsg(ID_FILE_CLOSE));
    QCOMPARE(w.slot.saves, 1);
    // A second command number that ends in the same closeDrawingSlot call, which brings the count
    // to 2.
    QVERIFY(w.view->OnCmdMsg(32900));
    QCOMPARE(w.slot.closes, 2);
    QCOMPARE(w.view->recordWindowKind(), CRuvo11Doc::RecordWindow::XmlReferenceDrawing);
}

// Each row gives a command, the name of a state and whether the command is enabled in it.
// commandEnabled builds the state by comparing these names, so a new name needs a branch there.
// One without a branch, like "nothing", leaves the three shapes in place and none selected.
void TstDrawingView::commandEnabled_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("enabled");
    struct Row { int id; const char* state; bool enabled; };
    // The pairs worth knowing: one upright text in the selection is enough to disable flipping,
    // while turned text can be flipped. Grouping is offered for a single shape. The attributes and
    // the parts call need no selection, and the zoom and card commands stay off here.
    static const Row rows[] = {
        {ID_EDIT_UNDO, "nothing", false},        {ID_EDIT_UNDO, "edited", true},
        {ID_EDIT_UNDO, "edited, grouped", false}, {ID_EDIT_UNDO, "edited, ungrouped", false},
        {ID_EDIT_UNDO, "edited, to the front", false}, {ID_EDIT_UNDO, "edited, to the back", false},
        {ID_EDIT_CUT, "nothing", false},         {ID_EDIT_CUT, "rect", true},
        {ID_EDIT_COPY, "nothing", false},        {ID_EDIT_COPY, "rect", true},
        {ID_EDIT_CLEAR, "nothing", false},       {ID_EDIT_CLEAR, "rect", true},
        {ID_EDIT_PASTE, "rect", false},          {ID_EDIT_PASTE, "clipboard", true},
        {ID_SHAPE_ROTATE_LEFT, "nothing", false}, {ID_SHAPE_ROTATE_LEFT, "text", true},
        {ID_SHAPE_ROTATE_RIGHT, "nothing", false}, {ID_SHAPE_ROTATE_RIGHT, "rect", true},
        {ID_SHAPE_FLIP_H, "nothing", false},     {ID_SHAPE_FLIP_H, "rect", true},
        {ID_SHAPE_FLIP_H, "rect and text", false}, {ID_SHAPE_FLIP_H, "turned text", true},
        {ID_SHAPE_FLIP_V, "text", false},        {ID_SHAPE_FLIP_V, "group", true},
        {ID_SHAPE_GROUP, "nothing", false},      {ID_SHAPE_GROUP, "rect", true},
        {ID_SHAPE_UNGROUP, "rect", false},       {ID_SHAPE_UNGROUP, "group", true},
        {ID_SHAPE_FORWARD, "nothing", false},    {ID_SHAPE_FORWARD, "rect", true},
        {ID_SHAPE_BACKWARD, "nothing", false},   {ID_SHAPE_BACKWARD, "rect", true},
        {ID_SHAPE_ALIGN_LEFT, "nothing", false}, {ID_SHAPE_ALIGN_LEFT, "rect", true},
        {ID_SHAPE_ALIGN_TOP, "nothing", false},  {ID_SHAPE_ALIGN_TOP, "rect", true},
        {ID_SHAPE_ATTRIBUTES, "nothing", true},  {ID_SHAPE_ATTRIBUTES, "sheet open", false},
        {ID_PART_REGISTER, "nothing", false},    {ID_PART_REGISTER, "rect", true},
        {ID_PART_CALL, "nothing", true},         {ID_PART_CALL, "rect", true},
        {ID_TOOL_SELECT, "nothing", true},       {ID_TOOL_PIE, "rect", true},
        {ID_TOOL_ZOOM, "nothing", false},        {ID_PARTIAL_ZOOM, "rect", false},
        {ID_ZOOM_IN, "nothing", false},          {ID_ZOOM_OUT, "nothing", false},
        {ID_VIEW_ALBUM_CARD, "nothing", false},  {ID_CARD_MODE, "nothing", false},
    };
    for (const Row& r : rows)
        QTest::addRow("%d %s", r.id, r.state) << r.id << QString::fromLatin1(r.state) << r.enabled;
}

void TstDrawingView::commandEnabled()
{
    QFETCH(int, id);
    QFETCH(QString, state);
    QFETCH(bool, enabled);
    DrawingWindow w(QSize(400, 300));
    DrawingEditor& e = w.view->editor();
    CStroke* rect = w.add(STROKE_RECT, {100, -100, 600, -400});
    CStroke* text = w.add(STROKE_TEXT, {700, -100, 1200, -400});
    CStroke* group = w.add(STROKE_GROUP, {100, -500, 600, -900});
    // One member is enough to make this a group that can be flipped and taken apart.
    group->m_children << new CStroke;
    // Being selected is recorded twice, as a flag on the stroke and as an entry in the editor's
    // list. Both have to be set together, here and wherever else a test selects by hand.
    auto select = [&](std::initializer_list<CStroke*> list) {
        for (CStroke* s : list) {
            s->m_bSelected = 1;
            e.m_selection.append(s);
        }
    };
    // The clipboard lives in theApp and outlasts the window, so a copy left from another row would
    // enable paste in this one.
    theApp.m_drawing.ClearClipboard();
    if (state == u"rect") select({rect});
    else if (state == u"text") select({text});
    else if (state == u"rect and text") select({rect, text});
    else if (state == u"group") select({group});
    else if (state == u"turned text") {
        // The turn is kept in the upper byte of the type, so this is still text, but its type is
        // no longer equal to STROKE_TEXT.
        text->m_wType = quint16(STROKE_TEXT | 0x100);
        select({text});
    } else if (state == u"clipboard") {
        select({rect});
        QVERIFY(w.view->OnCmdMsg(ID_EDIT_COPY));
        w.view->DeselectAll();
    } else if (state.startsWith(u"edited")) {
        select({rect});
        // A rotation serves as the edit because it leaves an undo step. The step outlasts the
        // deselection that follows.
        QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ROTATE_LEFT));
        QVERIFY(e.CanUndo());
        w.view->DeselectAll();
        // Group, ungroup, front and back leave nothing to undo.
        static const QHash<QString, int> after = {{QStringLiteral("edited, grouped"), ID_SHAPE_GROUP},
                                                  {QStringLiteral("edited, ungrouped"), ID_SHAPE_UNGROUP},
                                                  {QStringLiteral("edited, to the front"), ID_SHAPE_FORWARD},
                                                  {QStringLiteral("edited, to the back"), ID_SHAPE_BACKWARD}};
        if (after.contains(state)) {
            // Both shapes are selected so that the same selection suits the four commands:
            // ungrouping needs a group, and the others work on whatever is selected.
            select({rect, group});
            QVERIFY(w.view->OnCmdMsg(after.value(state)));
        }
    } else if (state == u"sheet open") {
        QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
        QVERIFY(theApp.m_pZokuseiSheet);
    }
    CmdUI ui(id);
    // The view must answer for the command even when the answer is "disabled", so the return value
    // is true in each row.
    QVERIFY(w.view->OnUpdateCmdUI(ui));
    QCOMPARE(ui.enabled, enabled);
    if (theApp.m_pZokuseiSheet) theApp.m_pZokuseiSheet->OnCancel();
    theApp.m_drawing.ClearClipboard();
}

void TstDrawingView::editingOnTheSharedEngine()
{
    DrawingWindow w(QSize(400, 300));
    theApp.m_drawing.m_nGridSize = 50;
    DrawingEditor& e = w.view->editor();
    Qt::KeyboardModifiers held = Qt::NoModifier;
    CDrawingView::s_queryModifiers = [&] { return held; };

    // The text tool: a box dragged 500 x 100 downwards becomes 500 x 300, with what the dialog typed.
    w.view->m_runTextDialog = [](CStroke* s, const QString&) { s->m_strText = QStringLiteral("A\r\nB"); };
    w.view->OnCmdMsg(ID_TOOL_TEXT);
    // The editor takes drawing units directly, so these calls skip the pixel conversion that the
    // mouse events elsewhere go through.
    e.OnLButtonDown({0, 0});
    e.OnMouseMove({500, -100});
    e.OnLButtonUp({500, -100});
    QCOMPARE(w.slot.strokes.size(), 1);
    CStroke* text = w.slot.strokes.first();
    QCOMPARE(text->m_rect, (StrokeRect{0, 0, 500, -300}));
    QCOMPARE(text->m_strText, QStringLiteral("A\r\nB"));

    // Undo of the new shape clears its flags with the selection.
    QVERIFY(e.CanUndo());
    e.OnEditUndo();
    QVERIFY(w.slot.strokes.isEmpty());
    QVERIFY(e.m_selection.isEmpty());

    // Two rectangles; a Ctrl move copies them, one undo removes exactly the copies.
    w.view->OnCmdMsg(ID_TOOL_RECT);
    w.drag({10, 10}, {60, 40});
    w.view->OnCmdMsg(ID_TOOL_RECT);
    w.drag({100, 100}, {150, 150});
    w.view->OnCmdMsg(ID_TOOL_SELECT);
    held = Qt::ShiftModifier;
    // The click lands at about (313, -156), within the first rectangle and 6 units below its top
    // edge. The second one is still selected from being drawn, so Shift makes it two.
    QTest::mouseClick(w.view.get(), Qt::LeftButton, Qt::NoModifier, {30, 15});
    held = Qt::NoModifier;
    QCOMPARE(e.m_selection.size(), 2);
    QCOMPARE(e.GetSelectionBounds(), (StrokeRect{100, -150, 1550, -1600}));
    // Pressed with Shift (both stay selected), Ctrl at the release copies.
    held = Qt::ShiftModifier;
    QTest::mousePress(w.view.get(), Qt::LeftButton, Qt::NoModifier, {30, 15});
    held = Qt::NoModifier;
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), w.view->mapToGlobal(QPointF(200, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &move);
    // The key is held only from here on, after the press and the move. What counts for copying is
    // the state at the release.
    held = Qt::ControlModifier;
    QTest::mouseRelease(w.view.get(), Qt::LeftButton, Qt::NoModifier, {200, 200});
    held = Qt::NoModifier;
    QCOMPARE(w.slot.strokes.size(), 4);
    e.OnEditUndo();
    QCOMPARE(w.slot.strokes.size(), 2);
    // The first rectangle is back where it was drawn, so undo removed the copies without leaving
    // the originals at the dropped position.
    QCOMPARE(w.slot.strokes.first()->m_rect, (StrokeRect{100, -150, 600, -450}));

    // Front and back change the order the slot gets; group leaves nothing to undo.
    for (CStroke* s : w.slot.strokes) {
        s->m_bSelected = 1;
        e.m_selection.append(s);
    }
    e.m_bModified = false;
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_BACKWARD));
    QVERIFY(e.m_bModified);
    QVERIFY(!e.CanUndo());
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_GROUP));
    QCOMPARE(w.slot.strokes.size(), 1);
    QVERIFY(!e.CanUndo());

    // Copy and an unscrolled paste: the copy lands at the window's (30, 30).
    QVERIFY(w.view->OnCmdMsg(ID_EDIT_COPY));
    QVERIFY(w.view->OnCmdMsg(ID_EDIT_PASTE));
    QCOMPARE(w.slot.strokes.size(), 2);
    // 30 pixels are 312.5 units, rounded to 313. A paste does not snap, or the grid of 50 would
    // have given 300 and -350.
    QCOMPARE(QPoint(w.slot.strokes.last()->m_rect.left, w.slot.strokes.last()->m_rect.top), QPoint(313, -313));
    CDrawingView::s_queryModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    theApp.m_drawing.ClearClipboard();

    // Menu 236: the selection's commands greyed exactly when nothing is selected, no photo items.
    auto stateOf = [](QMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text) return a->isEnabled() ? 1 : 0;
        return -1;
    };
    // The order matters: the first pass uses the selection left by the paste, and the second
    // clears it. The menu is built again each time, because its items take their state when it is
    // created.
    for (bool selected : {true, false}) {
        if (!selected) w.view->DeselectAll();
        std::unique_ptr<QMenu> menu(w.view->CreateContextMenu());
        QCOMPARE(stateOf(menu.get(), QStringLiteral("回転")), int(selected));
        QCOMPARE(stateOf(menu.get(), QStringLiteral("前へ")), int(selected));
        QCOMPARE(stateOf(menu.get(), QStringLiteral("写真の回転")), -1);
        QCOMPARE(stateOf(menu.get(), QStringLiteral("写真情報を付ける")), -1);
        for (QAction* a : menu->actions())
            if (a->text() == u"回転")
                QCOMPARE(QStringList({a->menu()->actions()[0]->text(), a->menu()->actions()[1]->text()}),
                         QStringList({QStringLiteral("左回転"), QStringLiteral("右回転")}));
    }
}

void TstDrawingView::engineMendsHoldHere()
{
    DrawingWindow w(QSize(400, 300));
    theApp.m_drawing.m_nGridSize = 0;
    DrawingEditor& e = w.view->editor();
    auto selectOnly = [&](CStroke* s) {
        w.view->DeselectAll();
        s->m_bSelected = 1;
        e.m_selection = {s};
    };

    // The text tool with the real dialog: "A", Return, "B", then Esc keeps what was typed.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CTextInputDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        for (QString key : {QStringLiteral("A"), QStringLiteral("\r"), QStringLiteral("B")}) {
            if (key == u"\r") {
                QTest::keyClick(dlg->textEdit(), Qt::Key_Return);
                continue;
            }
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QCoreApplication::sendEvent(dlg->textEdit(), &typed);
        }
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    w.view->OnCmdMsg(ID_TOOL_TEXT);
    e.OnLButtonDown({0, 0});
    e.OnMouseMove({500, -100});
    e.OnLButtonUp({500, -100});
    QCOMPARE(w.slot.strokes.size(), 1);
    // Return is stored as carriage return and line feed, the form the text has in the record, and
    // Escape does not throw the typed text away.
    QCOMPARE(Cp932::fromUnicode(w.slot.strokes.first()->m_strText), QByteArray("A\r\nB"));
    // The stroke is deleted behind the editor's back, so the selection and the undo step must be
    // emptied too. Either could still point to it.
    qDeleteAll(w.slot.strokes);
    w.slot.strokes.clear();
    e.m_selection.clear();
    e.ResetUndo();

    // Undo after a turn gives an arc its direction back.
    CStroke* arc = w.add(0x0006, {2000, -2000, 2400, -2200});
    selectOnly(arc);
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ROTATE_LEFT));
    // A left turn changes only the upper byte of the type, from 0 to 3, and the lower byte still
    // says which shape it is. Undo has to restore the type as well as the rectangle.
    QCOMPARE(arc->m_wType, quint16(0x0306));
    QVERIFY(w.view->OnCmdMsg(ID_EDIT_UNDO));
    QCOMPARE(arc->m_wType, quint16(0x0006));

    // A corner resize is computed from the rectangle at the press: a group's member never drifts.
    CStroke* group = w.add(STROKE_GROUP, {0, 0, 999, -999});
    auto* member = new CStroke;
    member->m_wType = STROKE_RECT;
    member->m_rect = {333, -333, 667, -667};
    group->m_children << member;
    selectOnly(group);
    e.OnLButtonDown({999, -999});
    // Scaling from the previous step and rounding each time would take the member's left side from
    // 333 to 567, then 412, then 334. Scaling from the rectangle at the press gives 333 again once
    // the corner is back.
    for (QPoint p : {QPoint(1700, -1700), QPoint(1234, -1111), QPoint(999, -999)}) e.OnMouseMove(p);
    e.OnLButtonUp({999, -999});
    QCOMPARE(member->m_rect, (StrokeRect{333, -333, 667, -667}));

    // Focus loss during an arrow move commits it as one step.
    selectOnly(group);
    // The key is pressed and not released. The focus event has to end the move, because the
    // release would go to another window.
    QTest::keyPress(w.view.get(), Qt::Key_Right);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w.view.get(), &out);
    QCOMPARE(group->m_rect.left, 10);
    QCOMPARE(e.m_nArrowKey, 0u);
    // The caption alone carries no shortcut; the menu text adds the tab and Ctrl+Z.
    QCOMPARE(e.UndoCaption(), QStringLiteral("元に戻す：移動"));

    // The double-click edits the text at its own point, not the shape the first click grabbed.
    CStroke* text = w.add(STROKE_TEXT, {2000, -500, 3000, -1000});
    CStroke* edited = nullptr;
    w.view->m_runTextDialog = [&](CStroke* s, const QString&) { edited = s; };
    QTest::mouseClick(w.view.get(), Qt::LeftButton, Qt::NoModifier, {48, 48});  // the group
    // These pixels are (2500, -750) in units, the middle of the text's box. The group selected by
    // the click before lies elsewhere.
    const QPoint onText(240, 72);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, onText, w.view->mapToGlobal(onText), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &dbl);
    QCOMPARE(edited, text);
    // On empty paper a double-click does nothing.
    edited = nullptr;
    const QPoint paper(350, 250);
    QMouseEvent onPaper(QEvent::MouseButtonDblClick, paper, w.view->mapToGlobal(paper), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view.get(), &onPaper);
    QCOMPARE(edited, nullptr);
    // Neither the text dialog nor the attribute sheet may open when no shape is hit.
    QVERIFY(!theApp.m_pZokuseiSheet);

    // The selection's bounds and centre.
    w.view->DeselectAll();
    CStroke* first = w.add(STROKE_RECT, {0, 0, 1000, -1000});
    CStroke* second = w.add(STROKE_ELLIPSE, {2000, -500, 3000, -1500});
    for (CStroke* s : {first, second}) {
        s->m_bSelected = 1;
        e.m_selection.append(s);
    }
    // The bounds join both rectangles: the top is the larger y, 0, and the bottom the smaller,
    // -1500. The centre is halfway between the sides, (3000 / 2, -1500 / 2).
    QCOMPARE(e.GetSelectionBounds(), (StrokeRect{0, 0, 3000, -1500}));
    QCOMPARE(e.GetSelectionCenter(), QPoint(1500, -750));

    // Applying the sheet with nothing selected changes only the defaults: the undo step stays.
    w.view->DeselectAll();
    e.m_bModified = false;
    const QString caption = e.UndoCaption();
    theApp.m_drawing.m_defaultStroke.m_crLine = 0x123456;
    w.view->OnApplyAttributes();
    // Applying takes the line colour from the default stroke over into theApp, where it serves as
    // the default for what is drawn later.
    QCOMPARE(theApp.m_crLine, COLORREF(0x123456));
    QCOMPARE(e.UndoCaption(), caption);
    QVERIFY(!e.m_bModified);

    // Closing leaves every shape of the slot without its selection flag and nothing held for undo.
    for (CStroke* s : {first, second}) {
        s->m_bSelected = 1;
        e.m_selection.append(s);
    }
    // The two strokes leave the slot but are kept for undo. The close below therefore has both a
    // selection and an undo step to let go of.
    QVERIFY(w.view->OnCmdMsg(ID_EDIT_CLEAR));
    QVERIFY(e.CanUndo());
    text->m_bSelected = 1;
    e.m_selection = {text};
    w.view->CallOnDestroy();
    for (const CStroke* s : std::as_const(w.slot.strokes)) QCOMPARE(s->m_bSelected, 0);
    QVERIFY(e.m_selection.isEmpty());
    QVERIFY(!e.CanUndo());
}

void TstDrawingView::sheetFillFromTheSelection()
{
    DrawingWindow w(QSize(400, 300));
    auto* rect = new CStroke;
    rect->m_wType = STROKE_RECT;
    rect->m_rect = {100, -100, 600, -400};
    rect->m_crLine = 0x0000FF;
    rect->m_crFill = 0x00FF00;
    rect->m_wLineStyle = 0x0A02;
    auto* text = new CStroke;
    text->m_wType = STROKE_TEXT;
    text->m_rect = {700, -100, 1200, -400};
    LOGFONT font = LOGFONT::defaultTextFont();
    font.lfHeight = 240;
    text->SetLogFont(font);
    w.slot.strokes << rect << text;
    // The selection mixes two kinds on purpose: the rectangle has line and fill values of its own,
    // and the text, selected after it, has only a font set.
    for (CStroke* s : {rect, text}) {
        s->m_bSelected = 1;
        w.view->editor().m_selection.append(s);
    }
    CStroke record;
    w.view->editor().FillAttributeRecord(&record);
    // The record is put together from both shapes. The colours and the line style come from the
    // rectangle and are not overwritten by the text's untouched values, while the font height
    // comes from the text.
    QCOMPARE(record.m_crLine, COLORREF(0x0000FF));
    QCOMPARE(record.m_crFill, COLORREF(0x00FF00));
    QCOMPARE(record.m_wLineStyle, quint16(0x0A02));
    QCOMPARE(record.GetLogFont().lfHeight, 240);
}

void TstDrawingView::activationShowsPaletteAndSheet()
{
    DrawingWindow w(QSize(400, 300));
    auto* main = new CMainFrame;
    QVERIFY(main->Create());
    theApp.m_pMainWnd = main;
    main->show();
    // The palette is hidden first, so that seeing it afterwards can only be due to the activation.
    main->ShowControlBar(main->m_wndPaletteBar, false);
    w.view->OnActivateView(true, w.view.get(), nullptr);
    QVERIFY(main->m_wndPaletteBar->isVisible());
    QVERIFY(w.view->OnCmdMsg(ID_SHAPE_ATTRIBUTES));
    // A guarded pointer: the sheet is a window of its own and is expected to be hidden, not
    // destroyed, when the view loses activation.
    QPointer<CZokuseiPropertySheet> sheet = theApp.m_pZokuseiSheet;
    QVERIFY(sheet);
    // The cast gives both sides of the comparison the same pointer type, which QCOMPARE needs.
    QCOMPARE(sheet->m_pOwnerView.data(), static_cast<View*>(w.view.get()));
    // Another window takes over: palette and sheet go, the sheet has no owner.
    w.view->OnActivateView(false, nullptr, w.view.get());
    QVERIFY(!main->m_wndPaletteBar->isVisible());
    QVERIFY(!sheet->isVisible());
    QVERIFY(!sheet->m_pOwnerView);
    // Coming back shows both again, owned by this view.
    w.view->OnActivateView(true, w.view.get(), nullptr);
    QVERIFY(main->m_wndPaletteBar->isVisible());
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->m_pOwnerView.data(), static_cast<View*>(w.view.get()));
    w.view->OnActivateView(false, nullptr, w.view.get());
    sheet->OnCancel();
    // Cleared before the frame is deleted, so that the view, destroyed later with the fixture,
    // finds no dangling main window in theApp.
    theApp.m_pMainWnd = nullptr;
    delete main;
}

QTEST_MAIN(TstDrawingView)
#include "tst_drawingview.moc"
