// Registered parts and the attribute sheet's record logic without windows: the parts file's bytes,
// load, save, import and its refusals, a damaged file at start-up, the sheet's codes, and the editor's
// apply, register, call and alignment.
#include "drawing/attributecodes.h"
#include "drawing/drawingeditor.h"
#include "drawing/drawingstate.h"
#include "drawing/stockedstroke.h"
#include "framework/cp932.h"
#include "framework/paintmap.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace AttributeCodes;

namespace {

// Spaces are stripped first so the literals can be grouped by field. A coordinate such as
// "D0070000" is little-endian: D0 07 00 00 is 2000, and "18FCFFFF" is -1000.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray ascii(const char* text)
{
    return QByteArray(text);
}

// The part "部品A" of a line (1000,-1000)-(3000,-2000) and a rectangle (1500,-1200)-(2500,-1800) with
// line colour 0xFF, fill 0, style 0x0A01, registered with the start-up defaults.
QByteArray partABytes()
{
    // After the count comes the first record of each class: FFFF, schema 1, the name's length and
    // the name. 05 is the byte length of the part's name, two bytes for each kanji and one for the
    // A. The drawing is a group (type 0A) of two members, with its upper-left corner moved to (0,
    // 0), so the line's 1000 becomes 0 and the rectangle's 1500, -1200 becomes 500, -200. The
    // rectangle has no class record of its own: 03 80 refers back to CStroke, which took number 3
    // after the first class and its object.
    return hex("01 00 FF FF 01 00 0E 00") + ascii("CStockedStroke") + hex("05") + Cp932::fromUnicode(QStringLiteral("部品A")) +
           hex("00000000 00000000 D0070000 18FCFFFF 00000000 00000000 01 0A 0A 00 02 00") +
           hex("FF FF 01 00 07 00") + ascii("CStroke") +
           hex("00000000 00000000 D0070000 18FCFFFF FF000000 00000000 01 0A 01 00 00 00") +
           hex("03 80 F4010000 38FFFFFF DC050000 E0FCFFFF FF000000 00000000 01 0A 02 00 00 00");
}

// Stands in for the window. Only the coordinate mapping and the update counter do anything; Shift
// and Ctrl read as up, and the other calls do nothing, so the results depend on the editor alone.
struct Host : DrawingEditor::Host {
    QPoint scroll;  // logical position of the window's top-left corner
    int updates = 0;
    void InvalidateStrokeArea(const StrokeRect&) override {}
    void InvalidateAll() override {}
    void UpdateWindow() override { ++updates; }
    void FeedbackChanged(const StrokeRect&) override {}
    bool IsShiftDown() const override { return false; }
    bool IsCtrlDown() const override { return false; }
    QPoint ClientToLogical(const QPoint& device) const override
    {
        // The result carries the scroll position but not the editor's zoom, which the editor has
        // to apply itself. Device y grows downwards and logical y upwards, so 30 pixels at 96 per
        // inch give about (313, -313).
        return PaintMap::forScreen().toLogicalPoint(device) + scroll;
    }
    QPoint CursorLogicalPoint() const override { return QPoint(); }
    void SetCursorShape(int) override {}
    void EditText(CStroke*, const QString&) override {}
    void SendCommand(int) override {}
    void ZoomChanged(const QPoint&) override {}
};

// Puts a shape straight into the editor's list, past the mouse code, so no undo step is recorded.
// m_rcSaved starts equal to m_rect, as for a shape at rest.
CStroke* add(DrawingEditor& e, quint16 type, StrokeRect r, bool select = true)
{
    auto* s = new CStroke;
    s->m_wType = type;
    s->m_rect = r;
    s->m_rcSaved = r;
    s->m_crLine = 0xFF;
    s->m_wLineStyle = LINESTYLE_DEFAULT;
    e.strokes().append(s);
    // Selection is held twice, as a flag on the shape and as a place in m_selection, and both have
    // to be set together. The order of the add calls becomes the selection order, which
    // AlignSelection depends on.
    if (select) {
        s->m_bSelected = 1;
        e.m_selection.append(s);
    }
    return s;
}

// The order of the members matters: the editor is built from a reference to the state and a
// pointer to the host, so both are declared before it and are destroyed after it. The defaults are
// filled in once all three exist.
struct Editor {
    CDrawingState state;
    Host host;
    DrawingEditor editor{state, &host};
    Editor() { state.InitDefaults(QStringLiteral("ＭＳ 明朝")); }
};

} // namespace

// Each slot builds its own state or editor, so the tests can run in any order. The class is
// declared in a .cpp file, which is why the moc output is included at the end.
class TstStockedParts : public QObject {
    Q_OBJECT
private slots:
    void partBytes();
    void deletingTheOnlyPart();
    void refusedFiles_data();
    void refusedFiles();
    void importAppends();
    void damagedFileAtStart();
    void failedSaveKeepsThePart();
    void lineWordCodes();
    void fontAndGridCodes();
    void applyWithoutSelection();
    void applyToGroup();
    void registerAndCall();
    void alignLeft();
};

void TstStockedParts::partBytes()
{
    Editor e;
    add(e.editor, STROKE_LINE, {1000, -1000, 3000, -2000});
    add(e.editor, STROKE_RECT, {1500, -1200, 2500, -1800});
    // A marker: CreatePart must leave this value as it is, which the check further down would
    // otherwise show.
    e.editor.m_nUndoKind = UNDO_MOVE;
    // The caller owns the part that CreatePart returns. It is made from the two selected shapes as
    // copies, so moving the part to the origin does not move the originals.
    std::unique_ptr<CStockedStroke> part(e.editor.CreatePart(QStringLiteral("部品A")));
    QVERIFY(part);
    // Registering changes neither the shapes nor the undo step.
    QCOMPARE(e.editor.strokes()[0]->m_rect, (StrokeRect{1000, -1000, 3000, -2000}));
    QCOMPARE(e.editor.m_nUndoKind, quint16(UNDO_MOVE));
    const QByteArray bytes = StockedParts::Bytes({part.get()});
    QCOMPARE(bytes.size(), 133);
    QCOMPARE(bytes.toHex(' '), partABytes().toHex(' '));

    // Load and save keep it.
    QList<CStockedStroke*> loaded;
    QVERIFY(StockedParts::Read(bytes, &loaded));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0]->m_strName, QStringLiteral("部品A"));
    QCOMPARE(StockedParts::Bytes(loaded), bytes);
    qDeleteAll(loaded);

    TestEnv env;
    const QString path = env.path(QStringLiteral("StockedObject.obl"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed before loading so that the buffered bytes are on disk when the state opens the same
    // path.
    f.close();
    CDrawingState state;
    QCOMPARE(state.LoadStockedObjects(path), CDrawingState::PartsLoad::Loaded);
    QVERIFY(state.SaveStockedObjects(path));
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
}

void TstStockedParts::deletingTheOnlyPart()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("StockedObject.obl"));
    CDrawingState state;
    QVERIFY(StockedParts::Read(partABytes(), &state.m_stockedObjects));
    // The part is taken off the list before it is freed, so the save that follows does not meet a
    // dead pointer.
    delete state.m_stockedObjects.takeFirst();
    QVERIFY(state.SaveStockedObjects(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An empty list is still written, as a bare two-byte count of 0. The file is neither left with
    // the old part nor removed.
    QCOMPARE(f.readAll(), hex("00 00"));
}

// Each row is a source file that the import must turn down with FormatError. Apart from the plain
// text and the deep groups, the rows differ from a good file in one place, so each refusal has one
// cause.
void TstStockedParts::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = partABytes();
    QTest::newRow("no archive") << QByteArray("This is a text file, not a parts list.\r\n");
    QTest::newRow("one byte short") << good.left(good.size() - 1);
    // A part holding groups 100 deep (past the archive's depth cap).
    QByteArray deep = hex("01 00 FF FF 01 00 0E 00") + ascii("CStockedStroke") + hex("01") + ascii("X") +
                      hex("00000000 00000000 10000000 F0FFFFFF 00000000 00000000 01 0A 0A 00 01 00");
    deep += hex("FF FF 01 00 07 00") + ascii("CStroke") +
            hex("00000000 00000000 10000000 F0FFFFFF 00000000 00000000 01 0A 0A 00 01 00");
    // Each group announces one member and the next group follows as that member. The first CStroke
    // group above and these 99 make 100 levels below the part's own drawing; 03 80 names CStroke
    // again without repeating its class record.
    for (int i = 0; i < 99; ++i)
        deep += hex("03 80 00000000 00000000 10000000 F0FFFFFF 00000000 00000000 01 0A 0A 00 01 00");
    deep += hex("00 00");
    QTest::newRow("groups 100 deep") << deep;
    // FF FF in place of the short count announces a four-byte count, here FFFFFFFF. The part
    // behind it is intact, so only the count can cause the refusal.
    QTest::newRow("count FFFF FFFFFFFF") << hex("FF FF FF FF FF FF") + good.mid(2);
    QByteArray foo = good;
    // The replacement has 14 letters like the real name, so the stored length 0E still fits and
    // the reader fails on the class and not on shifted bytes.
    foo.replace(ascii("CStockedStroke"), ascii("CFooFooFooFooF"));
    QTest::newRow("class CFoo") << foo;
    // A part whose drawing holds a rotation record.
    QByteArray rotation = good;
    const qsizetype lineType = rotation.indexOf(hex("FF000000 00000000 01 0A 01 00"));
    // The pattern starts at the line's colour: 4 bytes of line colour, 4 of fill and 2 of style
    // put the low byte of the type word at offset 10. The group does not match, because its line
    // colour is 0.
    rotation[lineType + 10] = char(99);
    QTest::newRow("a part of type 99") << rotation;
}

void TstStockedParts::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    TestEnv env;
    const QString path = env.path(QStringLiteral("StockedObject.obl"));
    const QString backup = env.path(QStringLiteral("StockedObject.bak"));
    const QString source = env.path(QStringLiteral("other.obl"));
    CDrawingState state;
    // The state starts with one good part, both in memory and on disk, so a refused import that
    // touches either one shows up.
    QVERIFY(StockedParts::Read(partABytes(), &state.m_stockedObjects));
    QVERIFY(state.SaveStockedObjects(path));
    QFile src(source);
    QVERIFY(src.open(QIODevice::WriteOnly));
    src.write(bytes);
    src.close();
    QCOMPARE(state.ImportStockedObjects(source, path, backup), CDrawingState::PartsImport::FormatError);
    // All or nothing: parts read before the error must not stay in the list, and the parts file
    // must keep its bytes.
    QCOMPARE(state.m_stockedObjects.size(), 1);
    QFile obl(path), bak(backup);
    QVERIFY(obl.open(QIODevice::ReadOnly));
    QCOMPARE(obl.readAll(), partABytes());
    // The backup is made before the source is read, as it always was.
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), partABytes());
    // A source that cannot be opened is a read error.
    QCOMPARE(state.ImportStockedObjects(env.path(QStringLiteral("missing.obl")), path, backup),
             CDrawingState::PartsImport::ReadError);
}

void TstStockedParts::importAppends()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("StockedObject.obl"));
    const QString backup = env.path(QStringLiteral("StockedObject.bak"));
    const QString source = env.path(QStringLiteral("three.obl"));
    CDrawingState state;
    QVERIFY(StockedParts::Read(partABytes(), &state.m_stockedObjects));
    QVERIFY(state.SaveStockedObjects(path));
    const QByteArray before = partABytes();
    {
        // This state lives only in the inner block, so by the time of the import the three parts
        // exist in the source file alone.
        CDrawingState other;
        for (const char* name : {"一", "二", "三"}) {
            QList<CStockedStroke*> one;
            QVERIFY(StockedParts::Read(partABytes(), &one));
            one[0]->m_strName = QString::fromUtf8(name);
            // Only pointers are appended, so the parts now belong to the other state's list and
            // the local list must not delete them.
            other.m_stockedObjects += one;
        }
        QVERIFY(other.SaveStockedObjects(source));
    }
    int added = 0;
    QCOMPARE(state.ImportStockedObjects(source, path, backup, &added), CDrawingState::PartsImport::Imported);
    QCOMPARE(added, 3);
    QCOMPARE(state.m_stockedObjects.size(), 4);
    // Imported parts go behind the existing ones in file order: index 0 is the old part, and 1 to
    // 3 are the new ones. The same name may occur twice, since nothing here tests for it.
    QCOMPARE(state.m_stockedObjects[3]->m_strName, QStringLiteral("三"));
    QFile bak(backup);
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), before);
    CDrawingState reread;
    // No save is called after the import, so finding four parts in the file shows that
    // ImportStockedObjects writes the merged list itself.
    QCOMPARE(reread.LoadStockedObjects(path), CDrawingState::PartsLoad::Loaded);
    QCOMPARE(reread.m_stockedObjects.size(), 4);
}

void TstStockedParts::damagedFileAtStart()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("StockedObject.obl"));
    const QString bad = env.path(QStringLiteral("StockedObject.bad"));
    CDrawingState state;
    // A missing file is an ordinary first start and is reported apart from a damaged one.
    QCOMPARE(state.LoadStockedObjects(path, bad), CDrawingState::PartsLoad::NoFile);
    // The count, class record and name take 28 bytes, so a cut at 40 falls inside the part's
    // rectangle, after three of its four coordinates.
    const QByteArray damaged = partABytes().left(40);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    QCOMPARE(state.LoadStockedObjects(path, bad), CDrawingState::PartsLoad::Damaged);
    QVERIFY(state.m_stockedObjects.isEmpty());
    QFile copy(bad);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The unreadable bytes are kept under the second path, so a later save over the parts file
    // does not lose them.
    QCOMPARE(copy.readAll(), damaged);
}

void TstStockedParts::failedSaveKeepsThePart()
{
    TestEnv env;
    CDrawingState state;
    QVERIFY(StockedParts::Read(partABytes(), &state.m_stockedObjects));
    // A folder stands where the file should be: the save fails, the old bytes stay, the part stays.
    const QString path = env.path(QStringLiteral("blocked"));
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the file.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    QString error;
    QVERIFY(!state.SaveStockedObjects(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(state.m_stockedObjects.size(), 1);
    QVERIFY(QFileInfo(path).isDir());
}

void TstStockedParts::lineWordCodes()
{
    // The second argument is the answer for a code the list lacks. With -1 there, a 0 can only
    // come from a real match.
    QCOMPARE(StyleIndex(0x0A01, -1), 0);
    QCOMPARE(ArrowIndex(0x0A01, -1), 0);
    QCOMPARE(WidthIndex(0x0A01, -1), 0);
    // dotted, both ends, 0.05 inch
    QCOMPARE(WithWidth(WithArrow(WithStyle(0x0A01, 1), 3), 2), quint16(0x3234));
    // A width no list holds survives a change of the arrowheads; unknown codes keep the positions.
    QCOMPARE(WithArrow(0x1E01, 1), quint16(0x1E11));
    // Width 0x1E, style 3 and arrowhead code 4 are in none of the lists, so each call hands back
    // its second argument.
    QCOMPARE(WidthIndex(0x1E01, 3), 3);
    QCOMPARE(StyleIndex(0x0A03, 2), 2);
    QCOMPARE(ArrowIndex(0x0A41, 1), 1);
}

void TstStockedParts::fontAndGridCodes()
{
    LOGFONT lf;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    QCOMPARE(FontStyleIndex(lf, -1), 3);
    QCOMPARE(Strings::get(kFontStyleCaptions[3]), QStringLiteral("太字斜体"));
    lf.lfWeight = 500;
    QCOMPARE(FontStyleIndex(lf, 2), 2);
    lf.lfHeight = 105;
    // lfHeight is in tenths of a point. 105, or 10.5 points, has no entry of its own and is shown
    // as 10; choosing entry 4 writes 120, or 12 points.
    QCOMPARE(kSizes[FontSizeIndex(lf, -1)], 10);
    SetFontSize(&lf, 4);
    QCOMPARE(lf.lfHeight, 120);
    QCOMPARE(kGridSteps[3], 50);
    QCOMPARE(GridIndex(50, 0), 3);
    // 30 is not one of the grid steps, so the position passed in stays.
    QCOMPARE(GridIndex(30, 1), 1);
}

void TstStockedParts::applyWithoutSelection()
{
    Editor e;
    CStroke* gone = add(e.editor, STROKE_RECT, {0, 0, 100, -100});
    e.editor.OnEditClear();
    QCOMPARE(e.editor.m_nUndoKind, quint16(UNDO_DELETE));
    // The delete set this flag; it is cleared so that the later check sees only what
    // ApplyAttributes does.
    e.editor.m_bModified = false;
    Q_UNUSED(gone);
    CStroke attrs;
    attrs.m_crLine = 0x0000FF;
    attrs.m_crFill = 0x00FF00;
    attrs.m_wLineStyle = 0x3234;
    LOGFONT lf = e.state.m_lfText;
    lf.lfHeight = 120;
    attrs.SetLogFont(lf);
    // With nothing selected, the record goes into the state's defaults for new shapes instead of
    // into a shape.
    e.editor.ApplyAttributes(attrs);
    QCOMPARE(e.state.m_crLine, COLORREF(0x0000FF));
    QCOMPARE(e.state.m_crFill, COLORREF(0x00FF00));
    QCOMPARE(e.state.m_wLineStyle, quint16(0x3234));
    QCOMPARE(e.state.m_lfText.lfHeight, 120);
    // Nothing else: the delete still undoes, the page is not changed.
    QCOMPARE(e.editor.m_nUndoKind, quint16(UNDO_DELETE));
    QVERIFY(!e.editor.m_bModified);
    e.editor.OnEditUndo();
    QCOMPARE(e.editor.strokes().size(), 1);
}

void TstStockedParts::applyToGroup()
{
    Editor e;
    // The members hang only in m_children. They are neither in the editor's stroke list nor in the
    // selection, so the editor can reach them only by walking down the group.
    auto* group = new CStroke;
    group->m_wType = STROKE_GROUP;
    group->m_rect = group->m_rcSaved = {0, 0, 3000, -3000};
    auto* text = new CStroke;
    text->m_wType = STROKE_TEXT;
    text->m_rect = text->m_rcSaved = {0, 0, 1000, -500};
    text->SetLogFont(e.state.m_lfText);
    auto* picture = new CStroke;
    picture->m_wType = STROKE_PICTURE;
    picture->m_rect = picture->m_rcSaved = {1000, -1000, 2000, -2000};
    picture->SetCloseUpInfo({10, 10, 20, 10, 3});
    group->m_children = {text, picture};
    group->m_bSelected = 1;
    e.editor.strokes().append(group);
    e.editor.m_selection.append(group);

    // The sheet shows the group's colours and the font of its text.
    CStroke shown;
    e.editor.FillAttributeRecord(&shown);
    QCOMPARE(shown.GetLogFont().lfHeight, e.state.m_lfText.lfHeight);

    CStroke attrs;
    attrs.m_crLine = 0xFF;
    attrs.m_crFill = 0xFF00;
    attrs.m_wLineStyle = 0x3234;
    LOGFONT lf = e.state.m_lfText;
    lf.lfHeight = 240;
    attrs.SetLogFont(lf);
    e.editor.ApplyAttributes(attrs);
    for (const CStroke* s : {group, text, picture}) {
        QCOMPARE(s->m_crLine, COLORREF(0xFF));
        QCOMPARE(s->m_crFill, COLORREF(0xFF00));
        QCOMPARE(s->m_wLineStyle, quint16(0x3234));
    }
    QCOMPARE(text->GetLogFont().lfHeight, 240);
    // The close-up keeps its range.
    QCOMPARE(picture->GetCloseUpInfo().cx, 20);
    QCOMPARE(picture->GetCloseUpInfo().nZoom, 3);
    QVERIFY(e.editor.m_bModified);
    QCOMPARE(e.editor.UndoCaption(), QStringLiteral("元に戻す：色の変更"));
    e.editor.OnEditUndo();
    QCOMPARE(text->m_crLine, COLORREF(0));
    // The text started with the state's font, so the state's height is the expected value after
    // undo. This relies on ApplyAttributes changing only the selected shapes when there are any.
    QCOMPARE(text->GetLogFont().lfHeight, e.state.m_lfText.lfHeight);
    QCOMPARE(group->m_wLineStyle, quint16(0));
}

void TstStockedParts::registerAndCall()
{
    Editor e;
    add(e.editor, STROKE_LINE, {1000, -1000, 3000, -2000});
    add(e.editor, STROKE_RECT, {1500, -1200, 2500, -1800});
    std::unique_ptr<CStockedStroke> part(e.editor.CreatePart(QStringLiteral("部品A")));
    e.editor.m_nUndoKind = UNDO_MOVE;
    for (const QPoint scroll : {QPoint(0, 0), QPoint(2000, -1000)}) {
        e.host.scroll = scroll;
        auto* s = new CStroke;
        // The copy is deep, so the part can be called again and again; the copy is handed to the
        // editor.
        s->Copy(part->m_stroke);
        e.editor.InsertAtWindowOffset(s);
        // 30 pixels inside the visible corner, selected alone; no undo step.
        QCOMPARE(s->m_rect, (StrokeRect{313 + scroll.x(), -313 + scroll.y(), 2313 + scroll.x(), -1313 + scroll.y()}));
        QCOMPARE(e.editor.m_selection, QList<CStroke*>{s});
        QVERIFY(s->m_bSelected);
        QCOMPARE(e.editor.m_nUndoKind, quint16(UNDO_MOVE));
    }
    // At zoom 2 the offset is halved.
    e.host.scroll = QPoint();
    e.editor.m_xform.nZoom = 2;
    auto* s = new CStroke;
    s->Copy(part->m_stroke);
    e.editor.InsertAtWindowOffset(s);
    // The host still answers 313 for 30 pixels, and the editor divides by the zoom: 313 / 2 is 156
    // in whole numbers.
    QCOMPARE(s->m_rect.left, 156);
}

void TstStockedParts::alignLeft()
{
    Editor e;
    CStroke* first = add(e.editor, STROKE_RECT, {1000, -100, 1500, -400});
    CStroke* line = add(e.editor, STROKE_LINE, {3000, -500, 2000, -900});
    CStroke* third = add(e.editor, STROKE_ELLIPSE, {250, -1000, 700, -1200});
    // The first shape in the selection is the reference and stays put; the others move sideways
    // only.
    e.editor.AlignSelection(true);
    QCOMPARE(first->m_rect.left, 1000);
    QCOMPARE(qMin(line->m_rect.left, line->m_rect.right), 1000);
    // The line was drawn from right to left, so its left edge is its right field, 2000. It moves
    // by -1000 as a whole and keeps its direction; the fields are not swapped.
    QCOMPARE(line->m_rect, (StrokeRect{2000, -500, 1000, -900}));
    QCOMPARE(third->m_rect, (StrokeRect{1000, -1000, 1450, -1200}));
    QVERIFY(e.editor.m_bModified);
    e.editor.OnEditUndo();
    QCOMPARE(line->m_rect, (StrokeRect{3000, -500, 2000, -900}));
    QCOMPARE(third->m_rect, (StrokeRect{250, -1000, 700, -1200}));
    // Top: the upper edges meet the first shape's.
    e.editor.m_selection = {third, first};
    e.editor.AlignSelection(false);
    QCOMPARE(first->m_rect.top, -1000);
}

QTEST_MAIN(TstStockedParts)
#include "tst_stockedparts.moc"
