// The drawing object's record: stored form byte for byte, loading, deep copy and descriptions.
#include "drawing/stroke.h"
#include "framework/cp932.h"

#include <QtTest>
#include <cstring>

namespace {

QByteArray storeList(const QList<CStroke*>& list)
{
    // Storing only reads through the pointers, so shapes on the stack can be passed too.
    return StoreRecord([&](Archive& ar) { ar.WriteList(list); });
}

// The caller owns the loaded strokes and frees them with qDeleteAll. CStroke is the one class
// offered to the reader, and an ArchiveException passes through to the caller.
QList<CStroke*> loadList(const QByteArray& bytes, ArchiveLimits limits = {})
{
    QList<CStroke*> out;
    LoadRecord(bytes, [&](Archive& ar) { out = ar.ReadList<CStroke>(); }, {&CStroke::classInfo}, limits);
    return out;
}

CStroke* makeShape(quint16 type, StrokeRect r = {0, 0, 100, -100})
{
    auto* s = new CStroke;
    s->m_wType = type;
    s->m_rect = r;
    s->m_crLine = 0x112233;
    s->m_wLineStyle = LINESTYLE_DEFAULT;
    return s;
}

// A group holding two groups of three shapes each.
CStroke* makeGroupOfGroups()
{
    CStroke* g = makeShape(STROKE_GROUP);
    for (int i = 0; i < 2; ++i) {
        CStroke* sub = makeShape(STROKE_GROUP);
        // The rectangle encodes the position, so a misplaced member is noticed: subgroup 1, member
        // 2 gets {1, 2, 10, 20}. The types run from STROKE_LINE up by one for each member.
        for (int j = 0; j < 3; ++j) sub->m_children.append(makeShape(quint16(STROKE_LINE + j), {i, j, 10 * i, 10 * j}));
        g->m_children.append(sub);
    }
    return g;
}

} // namespace

class TstStroke : public QObject {
    Q_OBJECT
private slots:
    void storedLineIsExactBytes();
    void textAndFontStoredForTypes_data();
    void textAndFontStoredForTypes();
    void storedTextLayout();
    void loadGivesFreshStrokes();
    void groupTreeRoundTrips();
    void damagedRecordsFailToLoad_data();
    void damagedRecordsFailToLoad();
    void copyIsDeep();
    void copyKeepsTargetUndoAndOutline();
    void description_data();
    void description();
    void rotationRecord();
    void closeUpInfoInBlock();
};

void TstStroke::storedLineIsExactBytes()
{
    CStroke s;
    s.m_rect = {0, 0, 1000, -400};
    s.m_crLine = 0x000000FF;
    s.m_crFill = 0;
    s.m_wLineStyle = 0x0A01;
    s.m_wType = 1;
    s.m_bSelected = 1;           // not stored
    s.m_rcSaved = {1, 2, 3, 4};  // not stored
    s.m_strText = "ignored";     // a line stores no text
    const QByteArray expected = QByteArray::fromHex("0100FFFF01000700") + QByteArray("CStroke") +
                                QByteArray::fromHex("00000000" "00000000" "E8030000" "70FEFFFF"
                                                    "FF000000" "00000000" "010A" "0100" "0000");
    const QByteArray bytes = storeList({&s});
    // 2 bytes of count and 13 of class record, then 30 of fields: the rectangle 16, two colours 8,
    // line word 2, type word 2 and member count 2.
    QCOMPARE(bytes.size(), 45);
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

// The type is the low byte of the word and the direction is the high byte, so 0x0208 counts as
// text and 0x0306 as an arc. Rows 71 and 72 pin the upper edge of the info range that stores a
// text.
void TstStroke::textAndFontStoredForTypes_data()
{
    QTest::addColumn<int>("typeWord");
    QTest::addColumn<bool>("stored");
    QTest::newRow("text") << 0x0008 << true;
    QTest::newRow("text, direction 2") << 0x0208 << true;
    QTest::newRow("picture") << 0x0009 << true;
    QTest::newRow("info 51") << 51 << true;
    QTest::newRow("info 70") << 70 << true;
    QTest::newRow("71") << 71 << true;
    QTest::newRow("72") << 72 << false;
    QTest::newRow("rotation 99") << 99 << false;
    QTest::newRow("group") << 10 << false;
    QTest::newRow("arc, direction 3") << 0x0306 << false;
}

void TstStroke::textAndFontStoredForTypes()
{
    QFETCH(int, typeWord);
    QFETCH(bool, stored);
    CStroke s;
    s.m_wType = quint16(typeWord);
    s.m_strText = QStringLiteral("ab");
    s.SetLogFont(LOGFONT::defaultTextFont());
    s.m_lf[100] = 0x55;  // beyond the 60 stored bytes
    const QByteArray bytes = storeList({&s});
    const int plain = 45;
    // A type with text adds a length byte, the two letters and 60 font bytes: 45 + 3 + 60 = 108.
    // The other types drop text and font even when they are set.
    QCOMPARE(bytes.size(), stored ? plain + 3 + 60 : plain);

    const QList<CStroke*> back = loadList(bytes);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0]->m_wType, quint16(typeWord));
    QCOMPARE(back[0]->m_strText, stored ? QStringLiteral("ab") : QString());
    QCOMPARE(back[0]->GetLogFont() == LOGFONT::defaultTextFont(), stored);
    // The block in memory is longer than its stored part, so whatever lies past byte 60 is lost on
    // saving and comes back as 0.
    QCOMPARE(back[0]->m_lf[100], quint8(0));
    qDeleteAll(back);
}

void TstStroke::storedTextLayout()
{
    CStroke s;
    s.m_wType = STROKE_TEXT;
    s.m_strText = QStringLiteral("工事\r\nA");
    LOGFONT lf = LOGFONT::defaultTextFont();
    s.SetLogFont(lf);
    const QByteArray bytes = storeList({&s});
    const QByteArray text = Cp932::fromUnicode(s.m_strText);
    // class record 15, fields 28, then the counted string, 60 font bytes and the member count.
    QCOMPARE(quint8(bytes[43]), quint8(text.size()));
    QCOMPARE(bytes.mid(44, text.size()), text);
    QCOMPARE(bytes.mid(44 + text.size(), 60), lf.toBytes());
    QCOMPARE(bytes.mid(44 + text.size() + 60), QByteArray::fromHex("0000"));
}

void TstStroke::loadGivesFreshStrokes()
{
    std::unique_ptr<CStroke> s(makeShape(STROKE_RECT));
    s->m_bSelected = 1;
    s->m_rcSaved = {5, 6, 7, 8};
    s->m_bDetailOutline = 1;
    // SaveUndo takes its rectangle from m_rcSaved, so m_rcSaved is set first; otherwise m_rcUndo
    // would be empty already and the check after loading would prove nothing.
    s->SaveUndo(3);
    const QList<CStroke*> back = loadList(storeList({s.get()}));
    QCOMPARE(back.size(), 1);
    const CStroke* b = back[0];
    QCOMPARE(b->m_bSelected, 0);
    QCOMPARE(b->m_rcSaved, StrokeRect());
    QCOMPARE(b->m_bDetailOutline, 0);
    QCOMPARE(b->m_wUndoKind, quint16(0));
    QCOMPARE(b->m_rcUndo, StrokeRect());
    QCOMPARE(b->m_rect, s->m_rect);
    QCOMPARE(b->m_crLine, s->m_crLine);
    QCOMPARE(b->m_wLineStyle, s->m_wLineStyle);
    qDeleteAll(back);
}

void TstStroke::groupTreeRoundTrips()
{
    std::unique_ptr<CStroke> g(makeGroupOfGroups());
    const QByteArray bytes = storeList({g.get()});
    const QList<CStroke*> back = loadList(bytes);
    QCOMPARE(back.size(), 1);
    // Stored again, the loaded tree gives the same bytes.
    QCOMPARE(storeList(back), bytes);
    QCOMPARE(back[0]->m_children.size(), 2);
    QCOMPARE(back[0]->m_children[1]->m_children[2]->m_rect, (StrokeRect{1, 2, 10, 20}));
    qDeleteAll(back);
}

void TstStroke::damagedRecordsFailToLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    std::unique_ptr<CStroke> g(makeGroupOfGroups());
    const QByteArray good = storeList({g.get()});
    // Three bytes less removes the last member's count and half of its type word, so the reader
    // runs out of data deep inside the tree.
    QTest::newRow("truncated") << good.left(good.size() - 3);
    // A chain of groups nested far deeper than any drawing: refused, not followed down the stack.
    CStroke* top = makeShape(STROKE_GROUP);
    CStroke* cur = top;
    for (int i = 0; i < 200; ++i) {
        CStroke* next = makeShape(STROKE_GROUP);
        cur->m_children.append(next);
        cur = next;
    }
    ArchiveLimits deep;
    // Writing is under the depth limit too, so it is raised to get the record made. Loading later
    // uses the default limits, and those must refuse it.
    deep.maxDepth = 1000;
    const QByteArray nested = StoreRecord([&](Archive& ar) { ar.WriteList(QList<CStroke*>{top}); }, deep);
    delete top;
    QTest::newRow("nested 200 deep") << nested;
    // A member count far beyond what the record holds.
    std::unique_ptr<CStroke> empty(makeShape(STROKE_GROUP));
    QByteArray huge = storeList({empty.get()});
    // The empty group ends in its two-byte member count. It is replaced by FFFF, which announces a
    // four-byte count, and 0x7FFFFFFF, about two billion members with no data behind them.
    huge.chop(2);
    huge += QByteArray::fromHex("FFFFFFFFFF7F");
    QTest::newRow("huge member count") << huge;
}

void TstStroke::damagedRecordsFailToLoad()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(ArchiveException, loadList(bytes));
}

void TstStroke::copyIsDeep()
{
    std::unique_ptr<CStroke> src(makeGroupOfGroups());
    src->m_bSelected = 1;
    src->m_rcSaved = {9, 9, 9, 9};
    // The whole block is filled, and byte 127 is checked after the copy: unlike saving, Copy
    // carries over more than the 60 font bytes. It also takes the selection flag and m_rcSaved.
    std::memset(src->m_lf, 0x33, CStroke::kBlockSize);
    CStroke target;
    target.m_children.append(makeShape(STROKE_TEXT));  // deleted by the copy
    target.Copy(*src);
    QCOMPARE(target.m_bSelected, 1);
    QCOMPARE(target.m_rcSaved, src->m_rcSaved);
    QCOMPARE(target.m_lf[127], quint8(0x33));
    QCOMPARE(target.m_children.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(target.m_children[i] != src->m_children[i]);
        QCOMPARE(target.m_children[i]->m_children.size(), 3);
        for (int j = 0; j < 3; ++j) {
            QVERIFY(target.m_children[i]->m_children[j] != src->m_children[i]->m_children[j]);
            QCOMPARE(target.m_children[i]->m_children[j]->m_rect, src->m_children[i]->m_children[j]->m_rect);
        }
    }
    // The copy stands alone: changing the source leaves it.
    src->m_children[0]->m_children[0]->Offset(500, 500);
    QCOMPARE(target.m_children[0]->m_children[0]->m_rect, (StrokeRect{0, 0, 0, 0}));

    // Copying a member of the target's own tree into the target must not read freed members.
    CStroke* inner = target.m_children[1];
    // The source is a member that Copy is about to delete along with the target's old members, so
    // its contents must be taken over before anything is freed. The pointer to it is dead after
    // this call.
    target.Copy(*inner);
    QCOMPARE(target.m_children.size(), 3);
    QCOMPARE(target.m_children[2]->m_wType, quint16(STROKE_LINE + 2));
}

void TstStroke::copyKeepsTargetUndoAndOutline()
{
    std::unique_ptr<CStroke> src(makeShape(STROKE_GROUP));
    src->m_bDetailOutline = 1;
    src->SaveUndo(4);
    CStroke target;
    target.m_rcSaved = {1, 1, 1, 1};
    // The undo fields belong to the object and not to its contents: Copy must leave kind 7, the
    // rectangle {1, 1, 1, 1} and the undo text in place although the source has a step of its own.
    target.SaveUndo(7);
    target.m_strUndoText = QStringLiteral("kept");
    target.Copy(*src);
    QCOMPARE(target.m_bDetailOutline, 0);
    QCOMPARE(target.m_wUndoKind, quint16(7));
    QCOMPARE(target.m_rcUndo, (StrokeRect{1, 1, 1, 1}));
    QCOMPARE(target.m_strUndoText, QStringLiteral("kept"));
}

// A label is put in front only on request and only for types that have one; the title and the line
// give their bare text.
void TstStroke::description_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date, no label") << 55 << false << QStringLiteral("2024/01/02");
    QTest::newRow("date, label") << 55 << true << QStringLiteral("  撮影日：2024/01/02");
    QTest::newRow("nega, label") << 54 << true << QStringLiteral(" ﾈｶﾞ番号：2024/01/02");
    QTest::newRow("title, label") << 69 << true << QStringLiteral("2024/01/02");
    QTest::newRow("line, label") << 1 << true << QStringLiteral("2024/01/02");
}

void TstStroke::description()
{
    QFETCH(int, type);
    QFETCH(bool, label);
    QFETCH(QString, expected);
    CStroke s;
    s.m_wType = quint16(type);
    s.m_strText = QStringLiteral("2024/01/02");
    QCOMPARE(s.GetDescription(label), expected);
    // Every label is 10 bytes of code page 932, so the colons line up.
    for (int t = 51; t <= 62; ++t) QCOMPARE(Cp932::byteLength(CStroke::InfoLabel(t)), 10);
}

void TstStroke::rotationRecord()
{
    std::unique_ptr<CStroke> r(CStroke::CreateRotationRecord(-3));
    QCOMPARE(r->m_wType, quint16(99));
    QCOMPARE(r->m_rect, (StrokeRect{32000, 32000, 32000, 32000}));
    // The turns are stored in the unsigned line word, so -3 becomes 65536 - 3 = 0xFFFD, and
    // RotationTurns has to read it back as signed.
    QCOMPARE(r->m_wLineStyle, quint16(0xFFFD));
    QCOMPARE(r->RotationTurns(), -3);
    // Turned left three times from 0 stores -3, once more 0; right from 3 gives 0.
    int n = 0;
    // The count keeps its sign and wraps at four quarter turns: 0, -1, -2, -3 and then 0 again,
    // never -4.
    for (int i = 0; i < 3; ++i) n = CStroke::NextRotation(n, -1);
    QCOMPARE(n, -3);
    QCOMPARE(CStroke::NextRotation(n, -1), 0);
    QCOMPARE(CStroke::NextRotation(3, 1), 0);
    QCOMPARE(CStroke::NextRotation(-1, 1), 0);
}

void TstStroke::closeUpInfoInBlock()
{
    CStroke s;
    s.m_wType = STROKE_PICTURE;
    s.SetCloseUpInfo({10, 20, 300, -4, 2});
    // The record is five 32-bit little-endian numbers at the start of m_lf: 300 is 2c 01 00 00 and
    // -4 is fc ff ff ff. SetLogFont writes to the same block, so a stroke can hold either a font
    // or a close-up range, not both.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.m_lf), 20),
             QByteArray::fromHex("0a000000" "14000000" "2c010000" "fcffffff" "02000000"));
    const CLOSEUPINFO back = s.GetCloseUpInfo();
    QCOMPARE(back.cy, -4);
    QCOMPARE(back.nZoom, 2);
}

QTEST_MAIN(TstStroke)
#include "tst_stroke.moc"
