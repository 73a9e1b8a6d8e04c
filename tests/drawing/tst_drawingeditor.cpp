// The drawing editor without a window: tools, mouse gestures, keys, the commands on the selection and
// the single undo step, driven through a recording host. Points are logical (zoom 1: stroke points).
#include "drawing/drawingeditor.h"
#include "drawing/drawingstate.h"
#include "framework/paintmap.h"
#include "testenv.h"

#include <QtTest>
#include <limits>
#include <memory>

// Drives DrawingEditor through its handlers and checks the strokes, the selection, the undo fields
// and the calls that reached the host. A test builds its own Fixture, places shapes with addShape
// or a drag, then sends mouse, key or command calls. The host answers with whatever its shift,
// ctrl and cursor fields hold at that moment, so they must be set before the call that should see
// them. A rectangle is left, top, right, bottom with y growing upwards: the page lies at negative
// y and a sorted top is not below its bottom. Selection is held twice, in m_selection and in
// m_bSelected of the stroke, so tests that select by hand set both.
Q_DECLARE_METATYPE(StrokeRect)

namespace QTest {
// Lets a failing QCOMPARE print both rectangles. Qt Test frees the returned text with delete[],
// which is why it is made with qstrdup and not returned from a local buffer.
template <>
inline char* toString(const StrokeRect& r)
{
    return qstrdup(QByteArray("(" + QByteArray::number(r.left) + ", " + QByteArray::number(r.top) + ", " +
                              QByteArray::number(r.right) + ", " + QByteArray::number(r.bottom) + ")"));
}
} // namespace QTest

namespace {

// Stands in for the window: notifications are counted or listed, and questions are answered from
// plain fields. Changing shift or ctrl between a press and a release therefore acts like a key
// going up or down in the middle of a drag.
struct FakeHost : DrawingEditor::Host {
    QList<StrokeRect> invalidated;
    int invalidatedAll = 0;
    int feedbackChanges = 0;
    bool shift = false;
    bool ctrl = false;
    QPoint cursor;
    int cursorShape = -1;
    QStringList editedTexts;          // the initial text of each text dialog
    QString typed;                    // what the "user" types into it
    QList<int> commands;
    QList<QPoint> zooms;
    int menus = 0;

    void InvalidateStrokeArea(const StrokeRect& area) override { invalidated.append(area); }
    void InvalidateAll() override { ++invalidatedAll; }
    void FeedbackChanged(const StrokeRect&) override { ++feedbackChanges; }
    bool IsShiftDown() const override { return shift; }
    bool IsCtrlDown() const override { return ctrl; }
    // Takes nothing from the editor, so a device point converts the same way whatever the editor's
    // zoom is.
    QPoint ClientToLogical(const QPoint& device) const override { return PaintMap::forScreen().toLogicalPoint(device); }
    QPoint CursorLogicalPoint() const override { return cursor; }
    void SetCursorShape(int id) override { cursorShape = id; }
    // Acts as a dialog that is confirmed at once: the stroke already holds the new text when the
    // call returns. typed must be set before the gesture that opens the dialog.
    void EditText(CStroke* s, const QString& initial) override
    {
        editedTexts.append(initial);
        s->m_strText = typed;
    }
    void SendCommand(int id) override { commands.append(id); }
    void ZoomChanged(const QPoint& p) override { zooms.append(p); }
    void ShowContextMenu() override { ++menus; }
};

// Appends straight to the stroke list, past the tools, so no undo step arises and m_bModified
// stays as it was. The last stroke in the list is the one in front, so the order of the calls sets
// what covers what. The low byte of typeWord is the kind of shape and the high byte its turn, as
// in 0x0308 for a text turned left.
CStroke* addShape(DrawingEditor& e, quint16 typeWord, StrokeRect r)
{
    auto* s = new CStroke;
    s->m_wType = typeWord;
    s->m_rect = r;
    s->m_rcSaved = r;
    s->m_wLineStyle = LINESTYLE_DEFAULT;
    e.strokes().append(s);
    return s;
}

// The member order matters: editor is built with a reference to state and a pointer to host, so
// both must exist before it and outlive it. Members are destroyed in reverse, which takes the
// editor down first.
struct Fixture {
    TestEnv env;
    CDrawingState state;
    FakeHost host;
    DrawingEditor editor{state, &host};

    Fixture(int grid = 50)
    {
        state.InitDefaults();
        // Set after InitDefaults so that the defaults cannot replace the grid a test asked for.
        state.m_nGridSize = quint16(grid);
        editor.SetPageSize(QSize(8775, 6747));
    }
    // Makes the whole gesture with a single move that already reaches the end point. Ctrl goes
    // down after that move, so only the release sees it, and it is cleared again for the next
    // gesture.
    void drag(QPoint from, QPoint to, bool ctrlAtRelease = false)
    {
        editor.OnLButtonDown(from);
        host.cursor = to;
        editor.OnMouseMove(to);
        host.ctrl = ctrlAtRelease;
        editor.OnLButtonUp(to);
        host.ctrl = false;
    }
    // Press and release at one point with no move between them, both under the same Shift state.
    // host.cursor is left alone, so tests of code that asks for the cursor set it themselves.
    void click(QPoint at, bool shift = false)
    {
        host.shift = shift;
        editor.OnLButtonDown(at);
        editor.OnLButtonUp(at);
        host.shift = false;
    }
    // Lists the rectangles in drawing order, back to front, so one comparison covers number, order
    // and position.
    QList<StrokeRect> rects() const
    {
        QList<StrokeRect> out;
        for (const CStroke* s : editor.strokes()) out.append(s->m_rect);
        return out;
    }
};

// Turns a stroke order into one short string such as "ACB", so that a failure shows the whole
// order at once.
QString names(const QList<CStroke*>& list, const QHash<const CStroke*, QString>& name)
{
    QString out;
    for (const CStroke* s : list) out += name.value(s);
    return out;
}

} // namespace

// Qt Test runs the private slots and feeds each row of a slot ending in _data to the slot of the
// same name. The class has no fields: nothing carries over from one test to the next.
class TstDrawingEditor : public QObject {
    Q_OBJECT
private slots:
    void snapping_data();
    void snapping();
    void shapeCreation_data();
    void shapeCreation();
    void textBoxGrows_data();
    void textBoxGrows();
    void rearHandleWinsWithin40();
    void selectionByClicksAndBand();
    void moveAndCtrlCopy();
    void dragBackToStartChangesNothing();
    void resizeDerivesFromThePress();
    void shiftAxisLockLastsUntilShiftKeyUp();
    void zoomTool();
    void doubleClickHitsItsOwnPoint();
    void rightClickAddsAndShowsMenu();
    void clipboardCopyCutPaste();
    void deleteAndUndo();
    void nothingSelectedKeepsUndoStep();
    void attributesReachAShapeAtTheRangeEnd();
    void forwardBackward();
    void arrowKeys();
    void rotateFlipUndo();
    void flipEnabling_data();
    void flipEnabling();
    void groupUngroup();
    void selectionFarOffThePage();
    void focusLoss();
};

void TstDrawingEditor::snapping_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("snapped");
    // Snapping goes down to the next lower line, not towards zero: 149 becomes 100, and -1 becomes
    // -50. Integer division alone would cut -1 / 50 to 0, which the negative y values here would
    // show.
    QTest::newRow("50, just inside a cell") << 50 << QPoint(149, -1) << QPoint(100, -50);
    QTest::newRow("50, below a line") << 50 << QPoint(49, -51) << QPoint(0, -100);
    QTest::newRow("50, on the lines") << 50 << QPoint(100, -50) << QPoint(100, -50);
    // The same rule with another step, which shows that the grid is read from the state: 19 goes
    // to 10 and -11 to -20.
    QTest::newRow("10") << 10 << QPoint(19, -11) << QPoint(10, -20);
}

void TstDrawingEditor::snapping()
{
    QFETCH(int, grid);
    QFETCH(QPoint, point);
    QFETCH(QPoint, snapped);
    Fixture f(grid);
    QCOMPARE(QPoint(f.editor.SnapX(point.x()), f.editor.SnapY(point.y())), snapped);
}

// In a row with made false, typeWord and rect are fillers: the test returns before it reads them.
void TstDrawingEditor::shapeCreation_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("typeWord");
    QTest::addColumn<StrokeRect>("rect");
    QTest::newRow("10 x 10 is too small") << int(ID_TOOL_RECT) << QPoint(0, 0) << QPoint(10, -10) << false << 0
                                          << StrokeRect{};
    // One side of 20 is enough for a shape to be made, even when the other side is zero.
    QTest::newRow("20 x 0 is a flat rectangle") << int(ID_TOOL_RECT) << QPoint(0, 0) << QPoint(20, 0) << true
                                                << int(STROKE_RECT) << StrokeRect{0, 0, 20, 0};
    // Sorted from the two drag points: left is the smaller x, 200, and top the larger y, -300.
    QTest::newRow("rectangle dragged up-left, normalised") << int(ID_TOOL_FILLRECT) << QPoint(500, -500)
                                                           << QPoint(200, -300) << true << int(STROKE_FILLRECT)
                                                           << StrokeRect{200, -300, 500, -500};
    // A line's rectangle holds its start and its end, not sorted corners, so left may exceed
    // right. Code that needs its bounds has to sort them first.
    QTest::newRow("line keeps its direction") << int(ID_TOOL_LINE) << QPoint(500, -500) << QPoint(200, -300)
                                              << true << int(STROKE_LINE) << StrokeRect{500, -500, 200, -300};
    // The drag runs right and up, which puts 1 in the high byte above the arc's 06. The rectangle
    // itself is sorted, so the direction survives in the type word alone.
    QTest::newRow("arc takes the drag's quadrant") << int(ID_TOOL_ARC) << QPoint(0, -500) << QPoint(300, -300)
                                                   << true << 0x0106 << StrokeRect{0, -300, 300, -500};
}

void TstDrawingEditor::shapeCreation()
{
    QFETCH(int, tool);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, made);
    QFETCH(int, typeWord);
    QFETCH(StrokeRect, rect);
    // All points in the rows are multiples of 10, so snapping leaves them as they are.
    Fixture f(10);
    // Distinctive values, so the checks below can tell that a new shape took its colour and line
    // style from the state.
    f.state.m_crLine = 0x123456;
    f.state.m_wLineStyle = 0x1912;
    CStroke* old = addShape(f.editor, STROKE_RECT, {1000, -1000, 2000, -2000});
    // An earlier selection is set up by hand, in the flag and in the list, to show that creating a
    // shape clears both.
    old->m_bSelected = 1;
    f.editor.m_selection.append(old);
    f.editor.SetTool(tool);
    f.drag(from, to);
    QCOMPARE(f.editor.m_nTool, quint16(ID_TOOL_SELECT));  // one shape per tool, or none
    QCOMPARE(f.env.prompt.beeps, made ? 0 : 1);
    QCOMPARE(f.editor.strokes().size(), made ? 2 : 1);
    QCOMPARE(f.editor.m_bModified, made);
    if (!made) return;
    const CStroke* s = f.editor.strokes().last();
    QCOMPARE(int(s->m_wType), typeWord);
    QCOMPARE(s->m_rect, rect);
    QCOMPARE(s->m_crLine, COLORREF(0x123456));
    QCOMPARE(s->m_wLineStyle, quint16(0x1912));
    QCOMPARE(f.editor.m_selection, QList<CStroke*>{f.editor.strokes().last()});  // the new shape alone
    QCOMPARE(old->m_bSelected, 0);
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_ADD));
    // Undoing an addition takes the new shape out again and leaves the old one.
    f.editor.OnEditUndo();
    QCOMPARE(f.editor.strokes().size(), 1);
}

void TstDrawingEditor::textBoxGrows_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QSize>("size");
    // From (1000, -1000); the box grows 300 to the right and 200 downwards unless it is that large.
    QTest::newRow("100 right, 100 down") << QPoint(1100, -1100) << QSize(400, 300);
    // The width of 500 is kept, but 300 down still grows by 200 to a height of 500. In the last
    // row the same 300 dragged up stays 300, so the height depends on the direction of the drag as
    // well as on its length.
    QTest::newRow("500 right, 300 down") << QPoint(1500, -1300) << QSize(500, 500);
    QTest::newRow("100 left, 100 up") << QPoint(900, -900) << QSize(400, 300);
    QTest::newRow("500 right, 300 up") << QPoint(1500, -700) << QSize(500, 300);
}

void TstDrawingEditor::textBoxGrows()
{
    QFETCH(QPoint, to);
    QFETCH(QSize, size);
    Fixture f(10);
    // Has to be in place before the drag, because the text dialog opens while the new box is being
    // made. The line break inside it must arrive in the stroke unchanged.
    f.host.typed = QStringLiteral("測点\r\nNo.1");
    f.editor.SetTool(ID_TOOL_TEXT);
    f.drag(QPoint(1000, -1000), to);
    QCOMPARE(f.editor.strokes().size(), 1);
    const CStroke* s = f.editor.strokes().first();
    QCOMPARE(s->m_wType, quint16(STROKE_TEXT));
    QCOMPARE(QSize(s->m_rect.right - s->m_rect.left, s->m_rect.top - s->m_rect.bottom), size);
    QCOMPARE(f.host.editedTexts, QStringList{QString()});  // a new text opens the dialog empty
    QCOMPARE(s->m_strText, QStringLiteral("測点\r\nNo.1"));
    // The font comes from the state, as colour and line style do for the other shapes.
    QCOMPARE(s->GetLogFont(), f.state.m_lfText);
}

void TstDrawingEditor::rearHandleWinsWithin40()
{
    Fixture f;
    CStroke* rear = addShape(f.editor, STROKE_RECT, {0, 0, 1000, -1000});
    // Covers the rear shape's corner at (0, 0), so a point near that corner lies in the front body
    // and also within reach of the rear handle.
    CStroke* front = addShape(f.editor, STROKE_FILLRECT, {-500, 500, 500, -500});
    qint16 code = 0;
    QCOMPARE(f.editor.HitSelect(39, -39, &code), front);  // not selected: the front shape wins
    rear->m_bSelected = 1;
    // Once the rear shape is selected its handles are live and beat the body in front of them. The
    // reach is less than 40 on an axis: 39 hits the handle, 40 falls through to the front body.
    QCOMPARE(f.editor.HitSelect(39, -39, &code), rear);
    QCOMPARE(code, qint16(HIT_LEFTTOP));
    QCOMPARE(f.editor.HitSelect(40, -40, &code), front);
    QCOMPARE(code, qint16(HIT_BODY));
    f.host.ctrl = true;
    // A move without a button pressed only sets the cursor shape.
    f.editor.OnMouseMove(QPoint(200, -200));
    QCOMPARE(f.host.cursorShape, 141);  // Ctrl over a body: the copy cursor
    // The rear shape's bottom-right corner, outside the front one. Ctrl is still down, yet the
    // handle's cursor is shown and not the copy cursor.
    f.editor.OnMouseMove(QPoint(1000, -1000));
    QCOMPARE(f.host.cursorShape, 146);
}

void TstDrawingEditor::selectionByClicksAndBand()
{
    Fixture f;
    // Filled, so a press in the middle hits the shape. Tests with plain rectangles click on an
    // edge instead.
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    CStroke* b = addShape(f.editor, STROKE_FILLRECT, {200, 0, 300, -100});
    CStroke* c = addShape(f.editor, STROKE_FILLRECT, {400, 0, 500, -100});
    f.click({50, -50});
    f.click({250, -50}, true);
    f.click({450, -50}, true);
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{a, b, c}));
    f.click({250, -50});  // a plain click on one of several keeps only that one
    QCOMPARE(f.editor.m_selection, QList<CStroke*>{b});
    QCOMPARE(a->m_bSelected + c->m_bSelected, 0);
    f.click({250, -50}, true);  // Shift-click on a selected shape without moving takes it out
    QVERIFY(f.editor.m_selection.isEmpty());
    QCOMPARE(b->m_bSelected, 0);

    // A band without Shift selects exactly what it meets at the last move, front to back.
    f.editor.OnLButtonDown({-50, 50});
    f.editor.OnMouseMove({350, -150});
    // While the band is open the tool number itself changes to kRubberBandTool and the feedback is
    // the band's single outline. The release must put the selection tool back and clear the
    // outline.
    QCOMPARE(f.editor.m_nTool, quint16(DrawingEditor::kRubberBandTool));
    QCOMPARE(f.editor.FeedbackOutlines().size(), 1);
    // The edge at 250 cuts through b, which spans 200 to 300: touching a shape is enough, it need
    // not lie inside the band.
    f.editor.OnMouseMove({250, -150});
    f.editor.OnLButtonUp({250, -150});
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{b, a}));
    QCOMPARE(f.editor.m_nTool, quint16(ID_TOOL_SELECT));
    QVERIFY(f.editor.FeedbackOutlines().isEmpty());
    // With Shift it only adds.
    f.host.shift = true;
    f.editor.OnLButtonDown({450, 50});
    // A strip from 450 to 460 crosses c alone. a and b stay selected although the band misses
    // them, and c goes to the end of the list.
    f.editor.OnMouseMove({460, -150});
    f.editor.OnLButtonUp({460, -150});
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{b, a, c}));
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_NONE));  // selecting records nothing
    QVERIFY(!f.editor.m_bModified);
}

void TstDrawingEditor::moveAndCtrlCopy()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    CStroke* b = addShape(f.editor, STROKE_FILLRECT, {200, 0, 300, -100});
    f.click({50, -50});
    f.click({250, -50}, true);

    // A plain move snaps the grabbed shape's first corner; the others follow by the same amount.
    f.host.shift = true;  // pressing with Shift keeps both selected
    f.editor.OnLButtonDown({50, -50});
    // Released before the move, since Shift during a drag would lock it to one axis.
    f.host.shift = false;
    // The pointer moves by (70, -80). That would put a's corner at (70, -80), which snaps to (50,
    // -100), and so both shapes move by (50, -100).
    f.editor.OnMouseMove({120, -130});
    QCOMPARE(f.editor.FeedbackOutlines().size(), 2);
    f.editor.OnLButtonUp({120, -130});
    QCOMPARE(a->m_rect, (StrokeRect{50, -100, 150, -200}));
    QCOMPARE(b->m_rect, (StrokeRect{250, -100, 350, -200}));
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_MOVE));
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：移動"));
    QVERIFY(f.editor.m_bModified);
    f.editor.OnEditUndo();
    QCOMPARE(a->m_rect, (StrokeRect{0, 0, 100, -100}));
    QCOMPARE(b->m_rect, (StrokeRect{200, 0, 300, -100}));
    // There is one step and no redo: after the undo the caption is bare and CanUndo is false.
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す"));
    QVERIFY(!f.editor.CanUndo());

    // Ctrl at the release: the dragged shapes stay, moved copies are added in front and selected.
    f.host.shift = true;
    f.editor.OnLButtonDown({50, -50});
    f.host.shift = false;
    // The offset (200, -200) already lies on the grid, so the copies land exactly 200 right and
    // 200 down of their originals.
    f.editor.OnMouseMove({250, -250});
    // Ctrl was up during the move, so its state at the release is what decides between moving and
    // copying.
    f.host.ctrl = true;
    f.editor.OnLButtonUp({250, -250});
    f.host.ctrl = false;
    QCOMPARE(f.editor.strokes().size(), 4);
    QCOMPARE(f.rects(), (QList<StrokeRect>{{0, 0, 100, -100}, {200, 0, 300, -100}, {200, -200, 300, -300},
                                            {400, -200, 500, -300}}));
    QCOMPARE(f.editor.m_selection, f.editor.strokes().mid(2));
    QCOMPARE(a->m_bSelected + b->m_bSelected, 0);
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：図形の追加"));
    f.editor.OnEditUndo();
    QCOMPARE(f.editor.strokes(), (QList<CStroke*>{a, b}));
    QVERIFY(f.editor.m_selection.isEmpty());
    // The undo removed the copies, so the remembered hit must be null or a stroke that is still in
    // the drawing. Otherwise later code would follow a pointer to a removed shape.
    QVERIFY(!f.editor.m_pHitStroke || f.editor.strokes().contains(f.editor.m_pHitStroke));
}

void TstDrawingEditor::dragBackToStartChangesNothing()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    // Only the kind is planted, as a marker: the test checks that it stays and never runs this
    // undo.
    f.editor.m_nUndoKind = UNDO_ROTATE;  // an earlier step, which must survive
    f.editor.OnLButtonDown({50, -50});
    // A real move away and back. The release has to compare the result with the start, not just
    // ask whether a move took place.
    f.editor.OnMouseMove({300, -300});
    f.editor.OnMouseMove({50, -50});
    f.editor.OnLButtonUp({50, -50});
    QCOMPARE(a->m_rect, (StrokeRect{0, 0, 100, -100}));
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_ROTATE));
    QVERIFY(!f.editor.m_bModified);
    QCOMPARE(f.editor.m_selection, QList<CStroke*>{a});
}

void TstDrawingEditor::resizeDerivesFromThePress()
{
    // A grid of 1 keeps snapping out of the way of the odd coordinates.
    Fixture f(1);
    // A group whose member lies at odd places: steps scaled from the current rectangle would drift.
    CStroke* g = addShape(f.editor, STROKE_GROUP, {0, 0, 999, -999});
    auto* m = new CStroke;
    // The member sits at thirds of the group, so most sizes give it fractions that must be
    // rounded.
    m->m_wType = STROKE_RECT;
    m->m_rect = {333, -333, 667, -667};
    g->m_children.append(m);
    // Selects the group first, because handles answer only on a selected shape.
    f.click({10, -10});
    QCOMPARE(f.editor.m_selection, QList<CStroke*>{g});
    f.editor.OnLButtonDown({999, -999});  // the bottom-right handle
    QCOMPARE(f.editor.m_nHitCode, qint16(HIT_RIGHTBOTTOM));
    // Every step must be worked out from the sizes at the press. Scaling the result of the step
    // before would add up rounding errors, and the member would not return exactly to 333 and 667.
    for (QPoint p : {QPoint(1700, -1700), QPoint(1234, -1111), QPoint(-100, 100), QPoint(999, -999)})
        f.editor.OnMouseMove(p);
    QCOMPARE(g->m_rect, (StrokeRect{0, 0, 999, -999}));
    QCOMPARE(m->m_rect, (StrokeRect{333, -333, 667, -667}));
    // Across the opposite corner the step is refused: the last valid size stays.
    f.editor.OnMouseMove({1998, -1998});
    // x passes the left edge at 0 while y = -500 would be valid. The step is refused as a whole,
    // so the height does not follow either.
    f.editor.OnMouseMove({-100, -500});
    QCOMPARE(g->m_rect, (StrokeRect{0, 0, 1998, -1998}));
    // The release keeps the last accepted size. A resize is recorded as UNDO_MOVE, and undoing it
    // brings back the group's members too.
    f.editor.OnLButtonUp({-100, -500});
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_MOVE));
    f.editor.OnEditUndo();
    QCOMPARE(m->m_rect, (StrokeRect{333, -333, 667, -667}));
}

void TstDrawingEditor::shiftAxisLockLastsUntilShiftKeyUp()
{
    Fixture f(1);
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    f.host.shift = true;
    f.host.cursor = {50, -50};
    f.editor.OnKeyDown(Qt::Key_Shift);
    f.editor.OnLButtonDown({50, -50});
    // The offset is (40, -10), so the larger part is horizontal and sets m_nMoveAxis to 1.
    f.editor.OnMouseMove({90, -60});   // mostly horizontal: the axis is chosen
    // The offset is now (100, -350), but the axis is already chosen: only the 100 counts, although
    // the drag has become mostly vertical.
    f.editor.OnMouseMove({150, -400});
    f.editor.OnLButtonUp({150, -400});
    QCOMPARE(a->m_rect, (StrokeRect{100, 0, 200, -100}));
    QCOMPARE(f.editor.m_nMoveAxis, qint16(1));
    // Still held across drags, until Shift comes up.
    f.editor.OnLButtonDown({150, -50});
    // Straight down under a horizontal lock, so the shape does not move.
    f.editor.OnMouseMove({150, -250});
    f.editor.OnLButtonUp({150, -250});
    QCOMPARE(a->m_rect, (StrokeRect{100, 0, 200, -100}));
    f.host.shift = false;
    f.editor.OnKeyUp(Qt::Key_Shift);
    QCOMPARE(f.editor.m_nMoveAxis, qint16(0));
    f.editor.OnLButtonDown({150, -50});
    // The same drag with the lock gone moves the shape by the full 200 down.
    f.editor.OnMouseMove({150, -250});
    f.editor.OnLButtonUp({150, -250});
    QCOMPARE(a->m_rect, (StrokeRect{100, -200, 200, -300}));
}

void TstDrawingEditor::zoomTool()
{
    Fixture f;
    f.host.cursor = {1000, -1000};
    f.editor.SetTool(ID_ZOOM_IN);
    // Zooming in and zooming out are separate tool values, and the zoom button shows as checked
    // for this one.
    QVERIFY(f.editor.IsToolChecked(ID_TOOL_ZOOM));
    f.editor.OnLButtonDown(f.host.cursor);
    f.editor.OnLButtonUp(f.host.cursor);
    QCOMPARE(f.editor.m_xform.nZoom, qint16(2));
    // The host receives the clicked page point in the coordinates of the new zoom: (1000, -1000)
    // becomes (2000, -2000).
    QCOMPARE(f.host.zooms.last(), QPoint(2000, -2000));
    f.host.cursor = {2000, -2000};  // the same page point at zoom 2
    f.editor.OnLButtonUp(f.host.cursor);  // a release alone also clicks
    QCOMPARE(f.editor.m_xform.nZoom, qint16(3));
    QCOMPARE(f.editor.m_nTool, quint16(ID_TOOL_SELECT));  // at the limit the selection tool returns
    f.editor.SetTool(ID_ZOOM_IN);
    // Zooming in at the limit of 3 beeps and leaves the zoom alone.
    f.editor.OnLButtonUp(f.host.cursor);
    QCOMPARE(f.env.prompt.beeps, 1);  // zoom in at 3
    f.editor.SetTool(ID_ZOOM_OUT);
    f.host.cursor = {3000, 3000};  // above the page
    // A click off the page beeps as well and does not zoom, even though zooming out from 3 would
    // be possible.
    f.editor.OnLButtonUp(f.host.cursor);
    QCOMPARE(f.env.prompt.beeps, 2);
    QCOMPARE(f.editor.m_xform.nZoom, qint16(3));
    // The right button ends nothing and zooms like the left one.
    f.host.cursor = {300, -300};
    // The refused click left ID_ZOOM_OUT as the tool, so this press alone takes the zoom from 3 to
    // 2, and no menu opens.
    f.editor.OnRButtonDown(f.host.cursor);
    QCOMPARE(f.editor.m_xform.nZoom, qint16(2));
    QCOMPARE(f.host.menus, 0);

    // Recentring: the clicked point in the middle, never before the page's start.
    QCOMPARE(DrawingEditor::ZoomScrollPosition({4000, -3000}, {17550, 13494}, {8000, 5000}), QPoint(0, -500));
    // Half the view is taken off the point: 9000 - 4000 = 5000 across, and -9000 + 2500 = -6500
    // down. The page size is the fixture's 8775 x 6747 at zoom 2.
    QCOMPARE(DrawingEditor::ZoomScrollPosition({9000, -9000}, {17550, 13494}, {8000, 5000}), QPoint(5000, -6500));
    // The page is smaller than the view both ways, so the position stays at the origin.
    QCOMPARE(DrawingEditor::ZoomScrollPosition({9000, -9000}, {7000, 4000}, {8000, 5000}), QPoint(0, 0));
}

void TstDrawingEditor::doubleClickHitsItsOwnPoint()
{
    Fixture f;
    f.editor.SetDoubleClickCommand(32847);
    CStroke* text = addShape(f.editor, STROKE_TEXT, {0, 0, 400, -300});
    text->m_strText = QStringLiteral("前");
    addShape(f.editor, STROKE_ELLIPSE, {1000, 0, 1400, -300});
    // The first click hits the text, the double-click lands on empty paper: photo information.
    f.click({200, -150});
    // The earlier click left the text as the last hit. If the double-click relied on that hit
    // without testing its own point, the text dialog would open here.
    f.editor.OnLButtonDblClk({3000, -3000});
    QCOMPARE(f.host.commands, QList<int>{32847});
    QVERIFY(f.host.editedTexts.isEmpty());
    // On the ellipse's outline: its attributes. On the text: the text dialog with its text.
    f.editor.OnLButtonDblClk({1000, -150});
    QCOMPARE(f.host.commands.last(), int(ID_SHAPE_ATTRIBUTES));
    f.host.typed = QStringLiteral("後");
    f.editor.OnLButtonDblClk({200, -150});
    QCOMPARE(f.host.editedTexts, QStringList{QStringLiteral("前")});
    QCOMPARE(text->m_strText, QStringLiteral("後"));
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：文字の入力"));
    QVERIFY(f.editor.m_bModified);
    // The step keeps the text from before the dialog, and the box is back at its first size as
    // well.
    f.editor.OnEditUndo();
    QCOMPARE(text->m_strText, QStringLiteral("前"));
    QCOMPARE(text->m_rect, (StrokeRect{0, 0, 400, -300}));
}

void TstDrawingEditor::rightClickAddsAndShowsMenu()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    CStroke* b = addShape(f.editor, STROKE_FILLRECT, {200, 0, 300, -100});
    f.click({50, -50});
    // No Shift is needed: a right press on an unselected shape adds it and keeps the others, where
    // a plain left click would replace the selection.
    f.editor.OnRButtonDown({250, -50});
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{a, b}));
    QCOMPARE(f.host.menus, 1);
    f.editor.OnRButtonDown({2000, -2000});  // empty paper keeps the selection
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{a, b}));
    QCOMPARE(f.host.menus, 2);
    QCOMPARE(f.editor.m_nTool, quint16(ID_TOOL_SELECT));
}

void TstDrawingEditor::clipboardCopyCutPaste()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_RECT, {100, -200, 300, -400});
    CStroke* b = addShape(f.editor, STROKE_LINE, {1000, -1000, 500, -500});
    QVERIFY(!f.editor.CanPaste());
    // Deliberately the reverse of the drawing order, so that the results show which of the two
    // orders a command follows.
    f.editor.m_selection = {b, a};
    a->m_bSelected = b->m_bSelected = 1;
    f.editor.OnEditCopy();  // drawing order, each at the origin by its own corner
    QCOMPARE(f.state.m_clipStrokes.size(), 2);
    QCOMPARE(f.state.m_clipStrokes[0]->m_rect, (StrokeRect{0, 0, 200, -200}));
    // The line is shifted by the top-left corner of its bounds, (500, -500), and not by its start
    // point. Its direction is kept, so the start lands at (500, -500) and the end at (0, 0).
    QCOMPARE(f.state.m_clipStrokes[1]->m_rect, (StrokeRect{500, -500, 0, 0}));
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_NONE));

    // Paste at zoom 1, not scrolled: 30 pixels inside the corner, 312.5 units rounded away from zero.
    f.editor.OnEditPaste();
    QCOMPARE(f.editor.strokes().size(), 4);
    // The copy had its corner at the origin, so the rounded offset gives 313 for the corner and
    // 313 + 200 = 513 for the far side.
    QCOMPARE(f.editor.strokes()[2]->m_rect, (StrokeRect{313, -313, 513, -513}));
    QCOMPARE(f.editor.m_selection, f.editor.strokes().mid(2));
    QCOMPARE(a->m_bSelected + b->m_bSelected, 0);
    f.editor.OnEditPaste();  // again: the same place, only the new set selected
    QCOMPARE(f.editor.strokes()[4]->m_rect, (StrokeRect{313, -313, 513, -513}));
    QCOMPARE(f.editor.m_selection, f.editor.strokes().mid(4));
    // Takes back the second paste only. The first one stays, since its step was replaced.
    f.editor.OnEditUndo();
    QCOMPARE(f.editor.strokes().size(), 4);

    // Cut: selection order.
    for (CStroke* st : f.editor.strokes()) st->m_bSelected = 0;
    f.editor.m_selection = {b, a};
    a->m_bSelected = b->m_bSelected = 1;
    f.editor.OnEditCut();
    // Unlike the copy above, the cut fills the clipboard list in selection order, so the line
    // comes first.
    QCOMPARE(f.state.m_clipStrokes[0]->m_wType, quint16(STROKE_LINE));
    QCOMPARE(f.state.m_clipStrokes[1]->m_wType, quint16(STROKE_RECT));
    QCOMPARE(f.editor.strokes().size(), 2);
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：図形の削除"));
}

void TstDrawingEditor::deleteAndUndo()
{
    Fixture f;
    QHash<const CStroke*, QString> name;
    name[addShape(f.editor, STROKE_RECT, {0, 0, 100, -100})] = "A";
    CStroke* b = addShape(f.editor, STROKE_RECT, {200, 0, 300, -100});
    name[b] = "B";
    name[addShape(f.editor, STROKE_RECT, {400, 0, 500, -100})] = "C";
    f.click({200, -50});
    // The click leaves b as the remembered hit, which sets up the check after the deletion.
    QCOMPARE(f.editor.m_pHitStroke, b);
    f.editor.OnKeyDown(Qt::Key_Delete);
    QCOMPARE(names(f.editor.strokes(), name), QStringLiteral("AC"));
    QVERIFY(f.editor.m_selection.isEmpty());
    QCOMPARE(f.editor.m_pHitStroke, nullptr);  // no pointer to a shape that left the drawing
    QVERIFY(f.editor.m_bModified);
    f.editor.OnEditUndo();  // back in front of everything, not selected
    QCOMPARE(names(f.editor.strokes(), name), QStringLiteral("ACB"));
    QCOMPARE(b->m_bSelected, 0);
    QVERIFY(!f.editor.CanUndo());
}

void TstDrawingEditor::nothingSelectedKeepsUndoStep()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_RECT, {0, 0, 100, -100});
    f.click({0, -50});
    // Two steps in a row: the cut's step replaces the rotation's, as there is room for just one.
    f.editor.OnShapeRotateLeft();
    f.editor.OnEditCut();  // the cut shape is held by the undo step
    // Cleared so that the check below sees the loop's keys alone.
    f.editor.m_bModified = false;
    // The key-up is sent too, because arrow keys commit their move there. Starting a new step for
    // an empty selection would throw away the cut shape, and the last undo could not bring it
    // back.
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Right), int(Qt::Key_Up)}) {
        f.editor.OnKeyDown(key);
        f.editor.OnKeyUp(key);
    }
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_DELETE));
    QCOMPARE(f.editor.m_undoStrokes, QList<CStroke*>{a});
    QVERIFY(!f.editor.m_bModified);
    f.editor.OnEditUndo();
    QCOMPARE(f.editor.strokes(), QList<CStroke*>{a});
}

void TstDrawingEditor::attributesReachAShapeAtTheRangeEnd()
{
    // A damaged record put a corner next to the largest coordinate; 図形の属性 is applied to it.
    Fixture f;
    const qint32 hi = std::numeric_limits<qint32>::max();
    // The right edge is 2 below the largest 32-bit value, so widening the area to be repainted by
    // more than 2 would overflow.
    CStroke* far = addShape(f.editor, STROKE_RECT, {hi - 200, -100, hi - 2, -300});
    CStroke* near = addShape(f.editor, STROKE_RECT, {0, 0, 100, -100});
    far->m_bSelected = 1;
    f.editor.m_selection = {far};
    CStroke attrs;
    attrs.m_crLine = 0x0000FF;
    attrs.m_wLineStyle = LINESTYLE_DEFAULT;
    f.editor.ApplyAttributes(attrs);
    QCOMPARE(far->m_crLine, COLORREF(0x0000FF));
    QCOMPARE(near->m_crLine, COLORREF(0));
    QCOMPARE(far->m_rect, (StrokeRect{hi - 200, -100, hi - 2, -300}));
    QCOMPARE(f.host.invalidated.size(), 1);
    const StrokeRect area = f.host.invalidated.first();
    // The repainted area must cover the whole shape, with its right side stopped at the largest
    // value. A wrapped sum would give a negative right side.
    QVERIFY(area.left <= hi - 200 && area.right == hi && area.top >= -100 && area.bottom <= -300);
}

void TstDrawingEditor::forwardBackward()
{
    Fixture f;
    QHash<const CStroke*, QString> name;
    QList<CStroke*> s;
    for (const char* n : {"A", "B", "C", "D"}) {
        s.append(addShape(f.editor, STROKE_RECT, {0, 0, 100, -100}));
        name[s.last()] = QString::fromLatin1(n);
    }
    const QList<CStroke*> order = f.editor.strokes();
    for (bool forward : {false, true}) {
        f.editor.strokes() = order;
        // D is selected before B, against the drawing order. The shapes go all the way to the end
        // and keep the selection order: D, B lands at the back as "DBAC" and at the front as
        // "ACDB".
        f.editor.m_selection = {s[3], s[1]};
        s[3]->m_bSelected = s[1]->m_bSelected = 1;
        // Planted so that the check can see it cleared, and set again for each direction.
        f.editor.m_nUndoKind = UNDO_MOVE;
        f.editor.m_bModified = false;
        forward ? f.editor.OnShapeForward() : f.editor.OnShapeBackward();
        QCOMPARE(names(f.editor.strokes(), name), forward ? QStringLiteral("ACDB") : QStringLiteral("DBAC"));
        QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_NONE));  // the order ends the undo step
        QVERIFY(f.editor.m_bModified);
    }
}

void TstDrawingEditor::arrowKeys()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_RECT, {0, 0, 100, -100});
    f.click({0, -50});
    f.editor.OnKeyDown(Qt::Key_Right);
    f.editor.OnKeyDown(Qt::Key_Up);     // ignored while Right is held
    f.editor.OnKeyDown(Qt::Key_Right);  // auto-repeat
    // Two key-downs of Right at 10 each make 20. The Up between them adds nothing, because
    // m_nArrowKey already holds Right.
    QCOMPARE(a->m_rect, (StrokeRect{20, 0, 120, -100}));
    QCOMPARE(f.editor.FeedbackOutlines().size(), 1);
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_NONE));  // nothing committed before the key-up
    f.editor.OnKeyUp(Qt::Key_Up);
    f.editor.OnKeyUp(Qt::Key_Right);
    QVERIFY(f.editor.FeedbackOutlines().isEmpty());
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_MOVE));
    // With Shift the step is 100 instead of 10: the left side goes from 20 to -80, which is not on
    // the grid of 50.
    f.host.shift = true;
    f.editor.OnKeyDown(Qt::Key_Left);
    f.editor.OnKeyUp(Qt::Key_Left);
    QCOMPARE(a->m_rect, (StrokeRect{-80, 0, 20, -100}));  // not snapped
    f.editor.OnEditUndo();
    // The undo goes back to the end of the first key move, not to the start.
    QCOMPARE(a->m_rect, (StrokeRect{20, 0, 120, -100}));
}

void TstDrawingEditor::rotateFlipUndo()
{
    Fixture f;
    CStroke* text = addShape(f.editor, STROKE_TEXT, {0, 0, 400, -200});
    CStroke* arc = addShape(f.editor, 0x0006, {600, 0, 1000, -200});
    f.editor.m_selection = {text, arc};
    text->m_bSelected = arc->m_bSelected = 1;
    // One command turns the whole selection. The high byte of both type words goes from 0 to 3 and
    // the low byte stays.
    f.editor.OnShapeRotateLeft();
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：回転"));
    QCOMPARE(text->m_wType, quint16(0x0308));
    QCOMPARE(arc->m_wType, quint16(0x0306));
    f.editor.OnShapeFlipH();  // a turned text may be mirrored
    QCOMPARE(f.editor.UndoCaption(), QStringLiteral("元に戻す：反転"));
    f.editor.OnEditUndo();    // the mirror only
    // The mirror replaced the rotation's step, so the undo returns to the turned state and not to
    // 0x0008.
    QCOMPARE(text->m_wType, quint16(0x0308));
    f.editor.OnShapeRotateRight();
    f.editor.OnEditUndo();
    QCOMPARE(text->m_wType, quint16(0x0308));
    QCOMPARE(arc->m_wType, quint16(0x0306));
    // Undoing does not mark the drawing as unchanged again.
    QVERIFY(f.editor.m_bModified);
}

void TstDrawingEditor::flipEnabling_data()
{
    QTest::addColumn<int>("typeWord");
    QTest::addColumn<bool>("enabled");
    // The two text rows differ in the high byte only: the turn decides, not the kind of shape
    // alone.
    QTest::newRow("unrotated text") << 0x0008 << false;
    QTest::newRow("turned text") << 0x0108 << true;
    QTest::newRow("rectangle") << 0x0002 << true;
}

void TstDrawingEditor::flipEnabling()
{
    QFETCH(int, typeWord);
    QFETCH(bool, enabled);
    Fixture f;
    // With nothing selected there is nothing to flip.
    QVERIFY(!f.editor.CanFlip());
    CStroke* s = addShape(f.editor, quint16(typeWord), {0, 0, 100, -100});
    s->m_bSelected = 1;
    f.editor.m_selection = {s};
    QCOMPARE(f.editor.CanFlip(), enabled);
}

void TstDrawingEditor::groupUngroup()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_RECT, {0, 0, 100, -100});
    // Lies between a and b in the drawing order and stays out of the selection, so it shows where
    // the group goes: to the front, behind none.
    CStroke* other = addShape(f.editor, STROKE_RECT, {5000, 0, 5100, -100});
    CStroke* b = addShape(f.editor, STROKE_LINE, {300, -500, 200, -50});
    f.editor.m_selection = {a};
    a->m_bSelected = 1;
    f.editor.OnShapeGroup();  // one shape: nothing
    QCOMPARE(f.editor.strokes().size(), 3);
    f.editor.m_selection = {b, a};
    b->m_bSelected = 1;
    // Planted to show that grouping clears the undo step.
    f.editor.m_nUndoKind = UNDO_MOVE;
    f.editor.OnShapeGroup();
    QCOMPARE(f.editor.strokes().size(), 2);
    CStroke* g = f.editor.strokes().last();
    QCOMPARE(g->m_wType, quint16(STROKE_GROUP));
    QCOMPARE(g->m_children, (QList<CStroke*>{a, b}));  // drawing order
    // The line runs from (300, -500) to (200, -50), so its corners must be sorted before the
    // union. Only then do 300 and -500 become the group's right and bottom.
    QCOMPARE(g->m_rect, (StrokeRect{0, 0, 300, -500}));
    QCOMPARE(f.editor.m_selection, QList<CStroke*>{g});
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_NONE));
    QVERIFY(f.editor.CanUngroup());
    f.editor.OnShapeUngroup();
    // The members take the group's place at the front, in their drawing order, and become the
    // selection with their flags set.
    QCOMPARE(f.editor.strokes(), (QList<CStroke*>{other, a, b}));
    QCOMPARE(f.editor.m_selection, (QList<CStroke*>{a, b}));
    QCOMPARE(a->m_bSelected + b->m_bSelected, 2);
}

// Damaged records may hold shapes far off the page: a selection spanning more than half the 32-bit
// range turns and mirrors about its true centre, and a group encloses what it holds.
void TstDrawingEditor::selectionFarOffThePage()
{
    Fixture f;
    CStroke* a = addShape(f.editor, STROKE_RECT, {-2000000000, 0, -1999999000, -100});
    CStroke* b = addShape(f.editor, STROKE_RECT, {2000000000, 0, 2000000100, -100});
    f.editor.m_selection = {a, b};
    a->m_bSelected = b->m_bSelected = 1;
    // The sides are -2000000000 and 2000000100. Their width, 4000000100, does not fit a signed
    // 32-bit value, so the centre needs wider arithmetic: the sum is 100, half of it 50.
    QCOMPARE(f.editor.GetSelectionCenter(), QPoint(50, -50));
    f.editor.OnShapeFlipH();
    // Mirroring about 50 maps x to 100 - x. The left side -2000000000 becomes 2000000100 and is
    // now the right one, so the sides are sorted again.
    QCOMPARE(a->m_rect, (StrokeRect{1999999100, 0, 2000000100, -100}));
    QCOMPARE(b->m_rect, (StrokeRect{-2000000000, 0, -1999999900, -100}));
    f.editor.OnEditUndo();
    QCOMPARE(a->m_rect, (StrokeRect{-2000000000, 0, -1999999000, -100}));

    CStroke* c = addShape(f.editor, STROKE_RECT, {0, 2000000000, 100, 1999999000});
    CStroke* d = addShape(f.editor, STROKE_RECT, {0, -2000000000, 100, -2000000100});
    f.editor.m_selection = {c, d};
    c->m_bSelected = d->m_bSelected = 1;
    QCOMPARE(f.editor.GetSelectionCenter(), QPoint(50, -50));
    f.editor.OnShapeFlipV();
    // Here y maps to -100 - y: the top 2000000000 becomes the bottom -2000000100.
    QCOMPARE(c->m_rect, (StrokeRect{0, -1999999100, 100, -2000000100}));
    QCOMPARE(d->m_rect, (StrokeRect{0, 2000000000, 100, 1999999900}));
    // A left turn sends an offset (dx, dy) from the centre to (-dy, dx). c's top is 1999999050
    // below the centre, so its left side lands at 50 + 1999999050 = 1999999100.
    f.editor.OnShapeRotateLeft();  // about (50, -50): the tall pair lies across
    QCOMPARE(c->m_rect, (StrokeRect{1999999100, 0, 2000000100, -100}));

    // Shapes beyond 30000 units of the origin: the group's rectangle is theirs.
    CStroke* e = addShape(f.editor, STROKE_RECT, {40000, -40000, 41000, -41000});
    CStroke* g = addShape(f.editor, STROKE_RECT, {50000, -50000, 51000, -51000});
    f.editor.m_selection = {e, g};
    e->m_bSelected = g->m_bSelected = 1;
    f.editor.OnShapeGroup();
    // The union has to start from the members themselves. Starting from fixed limits of 30000
    // would leave the group's left and top short of its shapes.
    QCOMPARE(f.editor.strokes().last()->m_rect, (StrokeRect{40000, -40000, 51000, -51000}));
}

void TstDrawingEditor::focusLoss()
{
    Fixture f(1);
    CStroke* a = addShape(f.editor, STROKE_FILLRECT, {0, 0, 100, -100});
    // A drag ends where the cursor is.
    f.editor.OnLButtonDown({50, -50});
    f.editor.OnMouseMove({60, -60});
    // Away from the last move, so that taking the release point as one more move would show in the
    // rectangle.
    f.host.cursor = {250, -50};
    f.editor.OnKillFocus();
    QVERIFY(!f.editor.m_bTracking);
    QCOMPARE(a->m_rect, (StrokeRect{10, -10, 110, -110}));  // the last move; the release moves nothing
    QCOMPARE(f.editor.m_nUndoKind, quint16(UNDO_MOVE));
    // A held arrow key is committed.
    f.editor.OnKeyDown(Qt::Key_Down);
    // No key-up will come once the focus is gone, so the move of 10 is committed here and the key
    // forgotten.
    f.editor.OnKillFocus();
    QCOMPARE(f.editor.m_nArrowKey, 0);
    QCOMPARE(a->m_rect, (StrokeRect{10, -20, 110, -120}));
    // Takes back the arrow key's move only. The drag before it stays, as its step was replaced.
    f.editor.OnEditUndo();
    QCOMPARE(a->m_rect, (StrokeRect{10, -10, 110, -110}));
    // A zoom press that never came up zooms nothing; without a gesture nothing happens.
    f.editor.SetTool(ID_ZOOM_IN);
    f.editor.OnLButtonDown({1000, -1000});
    // A release on its own counts as a click with this tool, so losing the focus must drop the
    // press and not end it like a release.
    f.editor.OnKillFocus();
    f.editor.OnKillFocus();
    QCOMPARE(f.editor.m_xform.nZoom, qint16(1));
    QVERIFY(f.host.zooms.isEmpty());
}

// Generates main, which runs the slots. The class is defined in a .cpp file, so the moc output has
// to be included after it for the code behind Q_OBJECT to be built.
QTEST_MAIN(TstDrawingEditor)
#include "tst_drawingeditor.moc"
