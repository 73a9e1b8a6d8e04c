// Tests of the stored-record encoding (framework/archive.h): integers, the string length forms, the
// UTF-16 read form, counts, object records with their one index counter, the big-index forms,
// failures on wrong classes, schemas and caps, and bytesUsed with data behind the record.
#include "framework/archive.h"
#include "framework/cp932.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Small storable classes of the test. g_live counts the instances alive, so that every test can
// check that a failed load leaves nothing behind.

static int g_live = 0;

// Stores two 32-bit fields, so a point takes 8 bytes after its tag. The golden bytes and the size
// sum in bigIndexWrite() depend on exactly this layout.
class TstPoint : public Storable {
    RUVO_DECLARE_STORABLE(TstPoint)
public:
    TstPoint() { ++g_live; }
    TstPoint(qint32 x_, qint32 y_) : x(x_), y(y_) { ++g_live; }
    ~TstPoint() override { --g_live; }
    // One method serves both directions, so the two branches must name the fields in the same
    // order.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) ar << x << y;
        else ar >> x >> y;
    }
    // The field defaults matter little for points, because a load overwrites both or fails.
    qint32 x = 0;
    qint32 y = 0;
};
// Schema 1, not versionable: a stored schema other than 1 is refused with BadSchema. The name and
// the 1 appear again in pointClass(), so both must change together.
RUVO_IMPLEMENT_STORABLE(TstPoint, 1, false)

class TstLabel : public Storable {
    RUVO_DECLARE_STORABLE(TstLabel)
public:
    TstLabel() { ++g_live; }
    explicit TstLabel(const QString& t) : text(t) { ++g_live; }
    ~TstLabel() override { --g_live; }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) ar << text;
        else ar >> text;
    }
    QString text;
};
// Schema 2 differs from that of TstPoint on purpose of the bytes: labelClass() must repeat it as
// 0200, and a record with 0300 fails in failures().
RUVO_IMPLEMENT_STORABLE(TstLabel, 2, false)

// A node owns its child and refers to any other object without owning it.
class TstNode : public Storable {
    RUVO_DECLARE_STORABLE(TstNode)
public:
    TstNode() { ++g_live; }
    ~TstNode() override {
        // The delete runs down the whole chain of children through their destructors. 'other'
        // stays untouched, since it may point to the parent that is being destroyed right now.
        delete child;
        --g_live;
    }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            // The child goes first and the reference second. With a child that is itself a node,
            // all of the child's bytes therefore lie between the parent's tag and the parent's
            // 'other'.
            ar.WriteObject(child);
            ar.WriteObject(other);
        } else {
            // Passing the class limits the child to a TstNode, which is what makes the static_cast
            // below valid.
            Storable* c = ar.ReadObject(&TstNode::classInfo);
            // A back-reference means that something else already owns the object, or that it is
            // this node itself. Taking it as a child would delete it twice. The throw comes before
            // 'child' is set, so the destructor has nothing wrong to free.
            if (c && ar.lastWasBackReference())
                throw ArchiveException(ArchiveException::BadIndex, QStringLiteral("shared child"));
            // Set before 'other' is read: if that second read throws, the child is already
            // reachable from this node's destructor.
            child = static_cast<TstNode*>(c);
            // No class is named here, so any allowed class will do. A reference to an enclosing
            // node works too, because a node has its index before its fields are read.
            other = ar.ReadObject();
        }
    }
    TstNode* child = nullptr;
    Storable* other = nullptr;
};
RUVO_IMPLEMENT_STORABLE(TstNode, 3, false)

// Versionable: schema 7 added a second field; older records (schema 5) have only the first.
class TstVersioned : public Storable {
    RUVO_DECLARE_STORABLE(TstVersioned)
public:
    TstVersioned() { ++g_live; }
    ~TstVersioned() override { --g_live; }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            // Storing writes both fields whatever schema the object was loaded with, in line with
            // the schema 7 of the class.
            ar << first << second;
        } else {
            seenSchema = ar.GetObjectSchema();
            ar >> first;
            // A schema 5 record holds only 4 bytes per object. Reading 'second' there would
            // swallow the tag of the next object, so the field keeps its default -1. Schemas above
            // 7 are read in the layout of 7.
            if (seenSchema >= 7) ar >> second;
        }
    }
    qint32 first = 0;
    qint32 second = -1;
    // Starts at -2 because GetObjectSchema() gives -1 outside an object. A value of -2 after a
    // load thus means that Serialize did not read a schema.
    int seenSchema = -2;
};
// The last argument makes the class versionable: other stored schemas reach Serialize instead of
// failing with BadSchema.
RUVO_IMPLEMENT_STORABLE(TstVersioned, 7, true)

namespace {

// fromHex skips characters that are not hex digits, so the spaces only group the digits for the
// reader: "FFFF 0100 0800" gives 6 bytes.
QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h)); }
// Low byte first: 0x1234 becomes 34 12.
QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
// Low word first, each word low byte first: 70000 is 0x00011170 and becomes 70 11 01 00.
QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The class records of the test classes as they are first written.
QByteArray pointClass() { return hex("FFFF 0100 0800") + "TstPoint"; }
// A class record is the WORD 0xFFFF, the schema, the length of the name and the name without a
// terminator. Here these are schema 2 and 8 characters.
QByteArray labelClass() { return hex("FFFF 0200 0800") + "TstLabel"; }
// Schema 3, and the length is 7 because "TstNode" is one character shorter than the other two
// names.
QByteArray nodeClass() { return hex("FFFF 0300 0700") + "TstNode"; }
// The casts keep the two's complement bits, so a negative value comes out as the archive writes
// it: -2 gives FE FF FF FF.
QByteArray pointFields(qint32 x, qint32 y) { return le32(quint32(x)) + le32(quint32(y)); }

// Gives n bytes of a to z, repeated. They are plain ASCII, so the same bytes stand for the same
// text in Latin-1 and CP932, and a payload read from a slightly wrong offset does not compare
// equal.
QByteArray pattern(int n) {
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) b[i] = char('a' + i % 26);
    return b;
}

// The list of allowed classes for loads that may meet any test class. It holds addresses only, so
// it does not need the class objects to be constructed yet.
const QList<const StorableClass*> kAll = {&TstPoint::classInfo, &TstLabel::classInfo,
                                          &TstNode::classInfo, &TstVersioned::classInfo};

// Turns names into class pointers, so that the rows of failures_data() can carry a plain
// QStringList. An empty list gives an empty result, with which a record holding an object is
// refused.
QList<const StorableClass*> classesNamed(const QStringList& names) {
    QList<const StorableClass*> out;
    for (const QString& n : names) {
        const StorableClass* c = StorableClass::find(n.toLatin1());
        Q_ASSERT(c);
        out.append(c);
    }
    return out;
}

// Reads a list of any objects; the elements that are not back-references go to 'owned'.
QList<Storable*> readMixedList(Archive& ar, QList<Storable*>& owned) {
    QList<Storable*> out;
    // The count includes null elements and back-references, not just the objects stored in full.
    const quint32 n = ar.ReadCount();
    for (quint32 i = 0; i < n; ++i) {
        Storable* s = ar.ReadObject();
        // Recorded at once, not after the loop: if a later element throws, 'out' is lost but the
        // caller can still delete what 'owned' holds. Leaving out back-references keeps each
        // object from being deleted twice.
        if (s && !ar.lastWasBackReference()) owned.append(s);
        out.append(s);
    }
    return out;
}

// The counterpart of readMixedList(). Nulls and repeated pointers are passed on as they are, and
// WriteObject picks the null tag, a back-reference or a full record.
void writeMixedList(Archive& ar, const QList<const Storable*>& list) {
    ar.WriteCount(quint32(list.size()));
    for (const Storable* s : list) ar.WriteObject(s);
}

// A device that takes 'capacity' bytes and then refuses every write, as a full disk would.
class FullDevice : public QIODevice {
public:
    // Opens itself, so that an archive can be put on it at once.
    explicit FullDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    QByteArray written;
protected:
    // Needed only because QIODevice declares it pure virtual; the device is opened for writing
    // alone.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        // A write that would pass the capacity is refused whole, not cut. With 1000 bytes of room,
        // a block of 1001 leaves 'written' as it was, so its size cannot exceed the capacity.
        if (written.size() + len > m_capacity) {
            // writeFailure() looks for this text in the message of the exception, to check that
            // the device's own error gets through.
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        written.append(data, len);
        return len;
    }
private:
    qint64 m_capacity;
};

// Says how failures() reads a row. The rows store it as int, which a test data column takes
// without registering the enum.
enum Reader { ReadMixed, ReadPoints, ReadString, ReadCountOnly, ReadNode, ReadUtf16Bytes };

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around each data row, not only around each test function,
    // so a leak is reported for the row that caused it.
    void init() { g_live = 0; }
    // Runs when the locals of the test function are gone. A count above 0 is an object that nobody
    // freed; one below 0 is an object deleted twice.
    void cleanup() { QCOMPARE(g_live, 0); }

    void registry();
    void integers();
    void stringForms_data();
    void stringForms();
    void stringReadForms_data();
    void stringReadForms();
    void utf16ReadForm_data();
    void utf16ReadForm();
    void utf16NotInCp932();
    void unencodableStringFails();
    void counts_data();
    void counts();
    void objectList();
    void readListDropsNulls();
    void classIndexNumbering_data();
    void classIndexNumbering();
    void bigIndexWrite();
    void bigIndexRead();
    void versionableSchema_data();
    void versionableSchema();
    void failures_data();
    void failures();
    void nestingDepth_data();
    void nestingDepth();
    void customLimits_data();
    void customLimits();
    void bytesUsed_data();
    void bytesUsed();
    void bytesUsedOnFile();
    void writeFailure_data();
    void writeFailure();
};

void TestArchive::registry() {
    // Compares addresses: the lookup by name must give the very object that is the static
    // classInfo, because the allowed lists hold such pointers.
    QCOMPARE(StorableClass::find("TstPoint"), &TstPoint::classInfo);
    QCOMPARE(StorableClass::find("TstVersioned"), &TstVersioned::classInfo);
    QVERIFY(StorableClass::find("TstNothing") == nullptr);
    QVERIFY(TstVersioned::classInfo.versionable);
    QVERIFY(!TstPoint::classInfo.versionable);
    QCOMPARE(TstLabel::classInfo.schema, quint16(2));
}

void TestArchive::integers() {
    // The casts select the overload and with it the stored width. The ten values take
    // 1+1+2+2+4+4+8+8+4+8 = 42 bytes, with no padding between them.
    const QByteArray bytes = StoreRecord([](Archive& ar) {
        ar << quint8(0x12) << qint8(-2) << quint16(0x1234) << qint16(-2) << quint32(0x12345678)
           << qint32(-2) << quint64(0x0102030405060708ull) << qint64(-2) << 1.0f << -2.5;
    });
    // Both sides are turned into spaced hex so that a mismatch prints readable bytes.
    QCOMPARE(bytes.toHex(' '),
             hex("12 FE 3412 FEFF 78563412 FEFFFFFF 0807060504030201 FEFFFFFFFFFFFFFF"
                 " 0000803F 00000000000004C0").toHex(' '));
    quint8 a; qint8 b; quint16 c; qint16 d; quint32 e; qint32 f; quint64 g; qint64 h; float i; double j;
    // LoadRecord returns the number of bytes used, so this checks that the reads take exactly what
    // the writes produced.
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { ar >> a >> b >> c >> d >> e >> f >> g >> h >> i >> j; }),
             qint64(bytes.size()));
    QCOMPARE(a, quint8(0x12));
    QCOMPARE(b, qint8(-2));
    QCOMPARE(c, quint16(0x1234));
    QCOMPARE(d, qint16(-2));
    QCOMPARE(e, quint32(0x12345678));
    QCOMPARE(f, qint32(-2));
    QCOMPARE(g, quint64(0x0102030405060708ull));
    QCOMPARE(h, qint64(-2));
    QCOMPARE(i, 1.0f);
    QCOMPARE(j, -2.5);
}

// Golden bytes of each length form at its edges.
void TestArchive::stringForms_data() {
    // Each row gives a payload length and the bytes expected in front of the payload. The rows sit
    // on both sides of the points where the form changes.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("0: one byte") << 0 << hex("00");
    QTest::newRow("254: one byte") << 254 << hex("FE");
    // 0xFF is the mark that a WORD follows, so 254 is the longest length that fits in one byte.
    QTest::newRow("255: 0xFF and a WORD") << 255 << hex("FF FF00");
    QTest::newRow("65533: 0xFF and a WORD") << 65533 << hex("FF FDFF");
    // After 0xFF, the WORD 0xFFFE announces UTF-16 text and 0xFFFF announces a DWORD. A length of
    // 65534 would look like the UTF-16 mark, so 65533 is the last one stored as a WORD.
    QTest::newRow("65534: 0xFF, 0xFFFF and a DWORD") << 65534 << hex("FF FFFF FEFF0000");
    QTest::newRow("70000: 0xFF, 0xFFFF and a DWORD") << 70000 << hex("FF FFFF 70110100");
}

void TestArchive::stringForms() {
    QFETCH(int, length);
    QFETCH(QByteArray, prefix);
    const QByteArray payload = pattern(length);
    const QByteArray expected = prefix + payload;

    // Raw bytes and a QString must give the same record; the payload is ASCII, so the encoding
    // step does not change it.
    QCOMPARE(StoreRecord([&](Archive& ar) { ar.WriteStringBytes(payload); }), expected);
    QCOMPARE(StoreRecord([&](Archive& ar) { ar << QString::fromLatin1(payload); }), expected);

    QByteArray bytes;
    QCOMPARE(LoadRecord(expected, [&](Archive& ar) { bytes = ar.ReadStringBytes(); }), qint64(expected.size()));
    QCOMPARE(bytes, payload);
    QString text;
    // The extra bytes must neither enter the text nor count as used.
    QCOMPARE(LoadRecord(expected + "behind", [&](Archive& ar) { ar >> text; }), qint64(expected.size()));
    QCOMPARE(text, QString::fromLatin1(payload));
}

// The reader takes every form, also longer than needed, and decodes CP932.
void TestArchive::stringReadForms_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cp932");
    QTest::newRow("one byte") << hex("03 616263") << "abc" << QByteArray("abc");
    QTest::newRow("WORD form for a short string") << hex("FF 0300 616263") << "abc" << QByteArray("abc");
    QTest::newRow("DWORD form for a short string") << hex("FF FFFF 03000000 616263") << "abc" << QByteArray("abc");
    // The length counts bytes, not characters: two double-byte characters and one digit give 5.
    QTest::newRow("CP932 text") << hex("05 8D4892F631") << QStringLiteral("工程1") << hex("8D4892F631");
    // 81 60 decodes to U+FF5E, the fullwidth tilde, as Windows maps it, and not to U+301C.
    QTest::newRow("wave dash") << hex("02 8160") << QStringLiteral("\uFF5E") << hex("8160");
    QTest::newRow("empty") << hex("00") << QString() << QByteArray();
}

// Reads each record twice, once as text and once as raw CP932 bytes. Either way the whole record
// must be used up.
void TestArchive::stringReadForms() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, cp932);
    QString s;
    QByteArray b;
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { ar >> s; }), qint64(bytes.size()));
    QCOMPARE(s, text);
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { b = ar.ReadStringBytes(); }), qint64(bytes.size()));
    QCOMPARE(b, cp932);
}

// 0xFF, the WORD 0xFFFE, then the length in UTF-16 units in the same three forms, then UTF-16LE.
void TestArchive::utf16ReadForm_data() {
    // The rows hold only the marks and the length; utf16ReadForm() appends the text itself.
    QTest::addColumn<QByteArray>("lengthBytes");
    QTest::addColumn<QString>("text");
    const QString kouji = QStringLiteral("工程1");
    const QString a300 = QString(300, QChar(0x3042));    // あ
    const QString b40000 = QString(40000, QChar(0x30A2)); // ア
    const QString c65534 = QString(65534, QChar(u'x'));
    QTest::newRow("byte length") << hex("FF FEFF 03") << kouji;
    QTest::newRow("empty") << hex("FF FEFF 00") << QString();
    // 300 is 0x012C, stored as 2C 01. The length counts UTF-16 units, so 600 bytes of text follow.
    QTest::newRow("WORD length") << hex("FF FEFF FF 2C01") << a300;
    QTest::newRow("WORD length 40000") << hex("FF FEFF FF 409C") << b40000;
    // The same 65534 units as in the next row, here with the length in the longer DWORD form.
    QTest::newRow("DWORD length") << hex("FF FEFF FF FFFF FEFF0000") << c65534;
    // Behind the UTF-16 mark the WORD 0xFFFE is an ordinary length of 65534, not a second mark.
    // The reader must treat it differently from the same WORD in first place.
    QTest::newRow("WORD length 0xFFFE") << hex("FF FEFF FF FEFF") << c65534;
}

void TestArchive::utf16ReadForm() {
    QFETCH(QByteArray, lengthBytes);
    QFETCH(QString, text);
    QByteArray bytes = lengthBytes;
    for (QChar c : text) bytes += le16(c.unicode());
    // Taken before the trailer is added, so the loads must stop at the end of the text.
    const qint64 total = bytes.size();
    bytes += "trailing";

    QString s;
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { ar >> s; }), total);
    QCOMPARE(s, text);
    QByteArray b;
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { b = ar.ReadStringBytes(); }), total);
    // ReadStringBytes returns CP932 whichever form was stored, so a UTF-16 record is converted on
    // the way out.
    QCOMPARE(b, Cp932::fromUnicode(text));
}

void TestArchive::utf16NotInCp932() {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    // The length is 2 because a character above U+FFFF takes two UTF-16 units, a surrogate pair.
    QByteArray bytes = hex("FF FEFF 02");
    for (QChar c : emoji) bytes += le16(c.unicode());
    QString s;
    // Reading into a QString needs no code page, so the emoji survives here, while the byte read
    // below has to fail on the same record.
    LoadRecord(bytes, [&](Archive& ar) { ar >> s; });
    QCOMPARE(s, emoji);
    try {
        LoadRecord(bytes, [&](Archive& ar) { ar.ReadStringBytes(); });
        QFAIL("an emoji came back as CP932");
    } catch (const ArchiveException& e) {
        QCOMPARE(e.cause(), ArchiveException::BadString);
    }
}

void TestArchive::unencodableStringFails() {
    try {
        // The 'a' could be stored, but one character without a CP932 form fails the whole string;
        // no replacement character is written.
        StoreRecord([](Archive& ar) { ar << QString::fromUtf8("a\xF0\x9F\x98\x80"); });
        QFAIL("an emoji was stored");
    } catch (const ArchiveException& e) {
        QCOMPARE(e.cause(), ArchiveException::BadString);
    }
}

void TestArchive::counts_data() {
    QTest::addColumn<quint32>("count");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0") << 0u << hex("0000");
    QTest::newRow("1") << 1u << hex("0100");
    // Counts have no UTF-16 form, so only 0xFFFF is taken as a mark. 65534 still fits the WORD,
    // unlike a string of that length.
    QTest::newRow("65534: WORD") << 65534u << hex("FEFF");
    QTest::newRow("65535: 0xFFFF and a DWORD") << 65535u << hex("FFFF FFFF0000");
    QTest::newRow("70000: 0xFFFF and a DWORD") << 70000u << hex("FFFF 70110100");
}

void TestArchive::counts() {
    QFETCH(quint32, count);
    QFETCH(QByteArray, bytes);
    QCOMPARE(StoreRecord([&](Archive& ar) { ar.WriteCount(count); }), bytes);
    // The elements must be able to fit in what follows the count.
    quint32 read = 0;
    // ReadCount takes only the 2 or 6 bytes of the count itself. The zero bytes behind it are room
    // for the elements and must not appear in the returned size.
    QCOMPARE(LoadRecord(bytes + QByteArray(qsizetype(count), '\0'), [&](Archive& ar) { read = ar.ReadCount(); }),
             qint64(bytes.size()));
    QCOMPARE(read, count);
}

// An object list with two classes, a null element and a back-reference, byte for byte.
void TestArchive::objectList() {
    // 'a' is stored twice, 'c' and 'd' are second objects of their classes. Together with the null
    // this covers each kind of tag in short form.
    TstPoint a(1, 2), c(3, 4);
    TstLabel b(QStringLiteral("工程1")), d(QStringLiteral("x"));
    const QByteArray bytes = StoreRecord([&](Archive& ar) { writeMixedList(ar, {&a, &b, nullptr, &a, &c, &d}); });
    // The WORD 6 counts the null and the repeated element too. A known-class tag is 0x8000 plus
    // the class index: 0x8001 for points, 0x8003 for labels. A back-reference is the bare object
    // index.
    const QByteArray expected = hex("0600")
        + pointClass() + pointFields(1, 2)          // class 1, object 2
        + labelClass() + hex("05 8D4892F631")       // class 3, object 4
        + hex("0000")                               // null
        + hex("0200")                               // back-reference to a
        + hex("0180") + pointFields(3, 4)           // known class 1, object 5
        + hex("0380") + hex("01 78");               // known class 3, object 6
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));

    QList<Storable*> owned;
    QList<Storable*> list;
    QList<bool> backRefs;
    QCOMPARE(LoadRecord(bytes + "picture", [&](Archive& ar) {
                 const quint32 n = ar.ReadCount();
                 for (quint32 i = 0; i < n; ++i) {
                     Storable* s = ar.ReadObject();
                     // Must be asked right after each ReadObject, because it describes the last
                     // object read.
                     backRefs.append(ar.lastWasBackReference());
                     if (s && !ar.lastWasBackReference()) owned.append(s);
                     list.append(s);
                 }
             }, {&TstPoint::classInfo, &TstLabel::classInfo}),
             qint64(bytes.size()));
    QCOMPARE(list.size(), 6);
    QCOMPARE(owned.size(), 4);
    // A null element reports false, so the flag alone does not tell an owned object; the pointer
    // has to be tested as well.
    QCOMPARE(backRefs, QList<bool>({false, false, false, true, false, false}));
    QCOMPARE(list[0]->storableClass(), &TstPoint::classInfo);
    QCOMPARE(static_cast<TstPoint*>(list[0])->y, 2);
    QCOMPARE(static_cast<TstLabel*>(list[1])->text, QStringLiteral("工程1"));
    QVERIFY(list[2] == nullptr);
    // Compares pointers, not contents: the repeated element must be the same object and not a
    // copy.
    QVERIFY(list[3] == list[0]);
    QCOMPARE(static_cast<TstPoint*>(list[4])->x, 3);
    QCOMPARE(static_cast<TstLabel*>(list[5])->text, QStringLiteral("x"));
    // Stored again, the loaded objects give the same bytes.
    QCOMPARE(StoreRecord([&](Archive& ar) {
                 ar.WriteCount(quint32(list.size()));
                 for (Storable* s : list) ar.WriteObject(s);
             }), bytes);
    // Deletes through 'owned', since 'list' holds a null and the first point twice.
    qDeleteAll(owned);
}

void TestArchive::readListDropsNulls() {
    TstPoint a(1, 2), b(5, 6);
    const QList<TstPoint*> in = {&a, nullptr, &b};
    // WriteList stores the null as an element, so the count is 3 although the list comes back with
    // 2.
    const QByteArray bytes = StoreRecord([&](Archive& ar) { ar.WriteList(in); });
    QCOMPARE(bytes, hex("0300") + pointClass() + pointFields(1, 2) + hex("0000 0180") + pointFields(5, 6));
    QList<TstPoint*> out;
    // ReadList refuses back-references with BadIndex, so the pointers in 'out' are all different
    // and qDeleteAll frees each of them once.
    LoadRecord(bytes, [&](Archive& ar) { out = ar.ReadList<TstPoint>(); }, {&TstPoint::classInfo});
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[1]->x, 5);
    qDeleteAll(out);
}

// Classes and objects share one counter from 1; a new class takes an index, then its object, and
// an object takes its index before its own fields, so objects nested in it come later.
void TestArchive::classIndexNumbering_data() {
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QByteArray>("expected");
    // Class 1, then the points 2, 3 and 4. The fourth element repeats the second point and is
    // stored as its index 3.
    QTest::newRow("three points: second and third tagged 0x8001")
        << 0
        << hex("0400") + pointClass() + pointFields(1, 1) + hex("0180") + pointFields(2, 2) + hex("0180")
               + pointFields(3, 3) + hex("0300");
    // Label class 1, label "a" 2, point class 3, first point 4, label "b" 5, second point 6. The
    // tags 0x8001 and 0x8003 name the classes, and the closing 6 is the repeated second point.
    QTest::newRow("two classes interleaved")
        << 1
        << hex("0500") + labelClass() + hex("01 61") + pointClass() + pointFields(1, 1) + hex("0180 01 62")
               + hex("0380") + pointFields(2, 2) + hex("0600");
    // Class 1, parent 2, child 3. The child writes a null child and a reference to 2, then the
    // parent writes its null 'other', and the second list element refers to 3.
    QTest::newRow("nested: parent index 2 before its child 3")
        << 2
        << hex("0200") + nodeClass() + hex("0180") + hex("0000 0200") + hex("0000") + hex("0300");
}

void TestArchive::classIndexNumbering() {
    QFETCH(int, scenario);
    QFETCH(QByteArray, expected);
    // Owns the objects for the length of the test. The list holds bare pointers, which stay valid
    // when the vector grows, since only the unique_ptrs move.
    std::vector<std::unique_ptr<Storable>> keep;
    QList<const Storable*> list;
    auto point = [&](int v) { keep.emplace_back(new TstPoint(v, v)); return keep.back().get(); };
    auto label = [&](const char* t) { keep.emplace_back(new TstLabel(QString::fromLatin1(t))); return keep.back().get(); };
    switch (scenario) {
    case 0: {
        Storable* p1 = point(1); Storable* p2 = point(2); Storable* p3 = point(3);
        list = {p1, p2, p3, p2};
        break;
    }
    case 1: {
        Storable* l1 = label("a"); Storable* p1 = point(1); Storable* l2 = label("b"); Storable* p2 = point(2);
        list = {l1, p1, l2, p2, p2};
        break;
    }
    case 2: {
        auto* parent = new TstNode;
        // Only the parent goes into 'keep'. It deletes its child, so adding the child as well
        // would free it twice.
        keep.emplace_back(parent);
        parent->child = new TstNode;
        // Makes a cycle. It can be stored because the parent already has its index when the child
        // writes this reference; otherwise the writing would not end.
        parent->child->other = parent;
        list = {parent, parent->child};
        break;
    }
    }
    const QByteArray bytes = StoreRecord([&](Archive& ar) { writeMixedList(ar, list); });
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));

    // Loaded and stored again: the same bytes, the same sharing.
    QList<Storable*> owned;
    QList<Storable*> loaded;
    // In the nested case only the parent lands in 'owned': the child comes in through the parent,
    // and the second list element is a back-reference to it.
    LoadRecord(bytes, [&](Archive& ar) { loaded = readMixedList(ar, owned); }, kAll);
    QCOMPARE(loaded.size(), list.size());
    if (scenario == 2) {
        auto* parent = static_cast<TstNode*>(loaded[0]);
        QVERIFY(parent->child == loaded[1]);
        QVERIFY(parent->child->other == parent);
    }
    QCOMPARE(StoreRecord([&](Archive& ar) {
                 ar.WriteCount(quint32(loaded.size()));
                 for (Storable* s : loaded) ar.WriteObject(s);
             }), bytes);
    qDeleteAll(owned);
}

// Once an index reaches 0x7FFF, references use the WORD 0x7FFF and a DWORD.
void TestArchive::bigIndexWrite() {
    // The point class takes index 1, so 32766 points fill the indexes from 2 up to exactly 0x7FFF,
    // the first one that no longer fits the short form.
    const int n = 0x7FFE;  // points get the indexes 2 .. 0x7FFF
    std::vector<std::unique_ptr<TstPoint>> points;
    for (int i = 0; i < n; ++i) points.emplace_back(new TstPoint(i, -i));
    TstLabel l1(QStringLiteral("a")), l2(QStringLiteral("b"));
    TstPoint last(7, 7);
    QList<const Storable*> list;
    for (auto& p : points) list.append(p.get());
    // Orders the cases on both sides of the limit: a new class and a known class with big indexes,
    // a big and a small back-reference, a known class with a small index, and a label referred to
    // again.
    list << &l1 << &l2 << points.back().get() << points.front().get() << &last << &l2;
    const QByteArray bytes = StoreRecord([&](Archive& ar) { writeMixedList(ar, list); });

    // The WORD 0x7FFF is the mark of the big form and cannot stand for object 0x7FFF itself. In
    // the DWORD the top bit marks a class, so class 0x8000 becomes 0x80008000, stored as 00 80 00
    // 80.
    const QByteArray tail = labelClass() + hex("01 61")      // class 0x8000, object 0x8001
        + hex("FF7F 00800080") + hex("01 62")                 // known class 0x8000 in the big form, object 0x8002
        + hex("FF7F FF7F0000")                                // the last point (0x7FFF) in the big form
        + hex("0200")                                         // the first point (2)
        + hex("0180") + pointFields(7, 7)                     // known class 1, object 0x8003
        + hex("FF7F 02800000");                               // l2 (0x8002) in the big form
    QVERIFY(bytes.endsWith(tail));
    // The count 32772 still fits a WORD. The first point has the class record and 8 bytes of
    // fields, each later one a 2-byte tag and 8 bytes.
    QCOMPARE(bytes.size(), 2 + pointClass().size() + 8 + (n - 1) * 10 + tail.size());

    QList<Storable*> owned;
    QList<Storable*> loaded;
    LoadRecord(bytes, [&](Archive& ar) { loaded = readMixedList(ar, owned); }, kAll);
    QCOMPARE(loaded.size(), list.size());
    // All n points, the two labels and the last point; the other three elements are
    // back-references.
    QCOMPARE(owned.size(), n + 3);
    QVERIFY(loaded[n + 2] == loaded[n - 1]);
    QVERIFY(loaded[n + 3] == loaded[0]);
    QVERIFY(loaded[n + 5] == loaded[n + 1]);
    QCOMPARE(static_cast<TstLabel*>(loaded[n + 1])->text, QStringLiteral("b"));
    QCOMPARE(static_cast<TstPoint*>(loaded[n - 1])->x, n - 1);
    QCOMPARE(static_cast<TstPoint*>(loaded[n + 4])->x, 7);
    qDeleteAll(owned);
}

// The big forms as the Windows class library writes them, also where the short form would do.
void TestArchive::bigIndexRead() {
    // The mark and a DWORD for small indexes: 2 is the first point again, and 0x80000001 has the
    // class bit set and so starts a new point of class 1.
    const QByteArray bytes = hex("0300") + pointClass() + pointFields(1, 2)
        + hex("FF7F 02000000")                          // object 2
        + hex("FF7F 01000080") + pointFields(3, 4);     // known class 1: a new object
    QList<Storable*> owned;
    QList<Storable*> loaded;
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { loaded = readMixedList(ar, owned); }, {&TstPoint::classInfo}),
             qint64(bytes.size()));
    QCOMPARE(loaded.size(), 3);
    QCOMPARE(owned.size(), 2);
    QVERIFY(loaded[1] == loaded[0]);
    QCOMPARE(static_cast<TstPoint*>(loaded[2])->y, 4);
    qDeleteAll(owned);
}

// A versionable class accepts any stored schema and reads it with GetObjectSchema(), also for later
// objects of the class (known-class records).
void TestArchive::versionableSchema_data() {
    QTest::addColumn<int>("schema");
    QTest::newRow("older schema 5") << 5;
    QTest::newRow("current schema 7") << 7;
    QTest::newRow("newer schema 9") << 9;
}

void TestArchive::versionableSchema() {
    QFETCH(int, schema);
    // Two objects with different values, so that fields of the second one read from the wrong
    // place would show. From schema 7 on each object has 8 bytes instead of 4.
    QByteArray fields1 = le32(10), fields2 = le32(20);
    if (schema >= 7) {
        fields1 += le32(11);
        fields2 += le32(21);
    }
    // Puts the record together by hand, since the archive itself stores only the class's own
    // schema 7. The name length 0x0C is 12.
    const QByteArray bytes = hex("0200") + hex("FFFF") + le16(quint32(schema)) + hex("0C00") + "TstVersioned"
        + fields1 + hex("0180") + fields2;
    QList<Storable*> owned;
    QList<Storable*> loaded;
    // Starts at 0 so that the -1 checked below must come from GetObjectSchema().
    int outside = 0;
    QCOMPARE(LoadRecord(bytes, [&](Archive& ar) {
                 loaded = readMixedList(ar, owned);
                 outside = ar.GetObjectSchema();
             }, {&TstVersioned::classInfo}),
             qint64(bytes.size()));
    QCOMPARE(outside, -1);
    QCOMPARE(loaded.size(), 2);
    auto* v1 = static_cast<TstVersioned*>(loaded[0]);
    auto* v2 = static_cast<TstVersioned*>(loaded[1]);
    QCOMPARE(v1->seenSchema, schema);
    // The second object has only the tag 0x8001 in front of it, which carries no schema. The
    // archive must therefore remember the schema with the class.
    QCOMPARE(v2->seenSchema, schema);
    QCOMPARE(v1->first, 10);
    QCOMPARE(v2->first, 20);
    QCOMPARE(v2->second, schema >= 7 ? 21 : -1);
    qDeleteAll(owned);

    // Written with the class's own schema.
    TstVersioned w;
    QVERIFY(StoreRecord([&](Archive& ar) { ar.WriteObject(&w); }).startsWith(hex("FFFF 0700 0C00")));
}

void TestArchive::failures_data() {
    // Each row is a damaged record, the classes allowed for it, the way to read it and the cause
    // expected. The cause matters as much as the failure: a wrong cause means that the record was
    // stopped by another check.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("cause");
    const QStringList pl = {QStringLiteral("TstPoint"), QStringLiteral("TstLabel")};
    const QStringList p = {QStringLiteral("TstPoint")};
    const QByteArray point = pointClass() + pointFields(1, 2);

    QTest::newRow("wrong class name") << hex("0100 FFFF 0100 0800") + "TstOther" + pointFields(1, 2) << pl
                                      << int(ReadMixed) << int(ArchiveException::BadClass);
    QTest::newRow("class not allowed here") << hex("0100") + labelClass() + hex("01 78") << p << int(ReadMixed)
                                            << int(ArchiveException::BadClass);
    // The class is known to the registry but missing from the allowed list, which is enough to
    // refuse it.
    QTest::newRow("no classes allowed") << hex("0100") + point << QStringList() << int(ReadMixed)
                                        << int(ArchiveException::BadClass);
    QTest::newRow("name differs in case") << hex("0100 FFFF 0100 0800") + "tstpoint" + pointFields(1, 2) << pl
                                          << int(ReadMixed) << int(ArchiveException::BadClass);
    // The name length is 0xFFFF but only 100 bytes follow. The cause is BadClass and not
    // EndOfFile, so the length is refused before the name is read to its end.
    QTest::newRow("class name too long") << hex("0100 FFFF 0100 FFFF") + QByteArray(100, 'A') << pl
                                         << int(ReadMixed) << int(ArchiveException::BadClass);
    QTest::newRow("wrong schema") << hex("0100 FFFF 0200 0800") + "TstPoint" + pointFields(1, 2) << pl
                                  << int(ReadMixed) << int(ArchiveException::BadSchema);
    // The first point is complete when the label fails, so this row also checks that objects
    // already loaded are freed.
    QTest::newRow("wrong schema after a good object")
        << hex("0200") + point + hex("FFFF 0300 0800") + "TstLabel" + hex("01 78") << pl << int(ReadMixed)
        << int(ArchiveException::BadSchema);
    QTest::newRow("back-reference to nothing") << hex("0100 0500") << pl << int(ReadMixed)
                                               << int(ArchiveException::BadIndex);
    // Index 1 exists but belongs to the point class, so it cannot be used as an object.
    QTest::newRow("back-reference to a class") << hex("0200") + point + hex("0100") << pl << int(ReadMixed)
                                               << int(ArchiveException::BadIndex);
    QTest::newRow("big back-reference to nothing") << hex("0200") + point + hex("FF7F 09000000") << pl
                                                   << int(ReadMixed) << int(ArchiveException::BadIndex);
    QTest::newRow("unknown class index") << hex("0100 0580") << pl << int(ReadMixed)
                                         << int(ArchiveException::BadClass);
    QTest::newRow("class index 0") << hex("0100 0080") << pl << int(ReadMixed) << int(ArchiveException::BadClass);
    // The reverse case: the DWORD 0x80000002 asks for a class, while index 2 is the point.
    QTest::newRow("big class index naming an object") << hex("0200") + point + hex("FF7F 02000080") << pl
                                                      << int(ReadMixed) << int(ArchiveException::BadClass);
    // Labels are allowed for the archive as a whole, but ReadList<TstPoint> accepts points only.
    QTest::newRow("point list meets a label") << hex("0200") + point + labelClass() + hex("01 78") << pl
                                              << int(ReadPoints) << int(ArchiveException::BadClass);
    QTest::newRow("point list with a back-reference") << hex("0200") + point + hex("0200") << pl
                                                      << int(ReadPoints) << int(ArchiveException::BadIndex);
    // The second point has 2 of its 8 field bytes. It exists already when the read fails and must
    // be freed together with the first.
    QTest::newRow("object cut short") << hex("0200") + point + hex("0180 0100") << pl << int(ReadPoints)
                                      << int(ArchiveException::EndOfFile);
    QTest::newRow("empty record") << QByteArray() << pl << int(ReadCountOnly) << int(ArchiveException::EndOfFile);
    // Claims 0x7FFFFFFF elements with 64 bytes behind the count. It must fail on the count itself,
    // before a list of that size is begun.
    QTest::newRow("huge count") << hex("FFFF FFFFFF7F") + QByteArray(64, '\0') << pl << int(ReadCountOnly)
                                << int(ArchiveException::LimitExceeded);
    QTest::newRow("huge count in a point list") << hex("FFFF FFFFFFFF") << pl << int(ReadPoints)
                                                << int(ArchiveException::LimitExceeded);
    // 0x03E8 is 1000, a modest count, but the 10 bytes left cannot hold that many elements.
    QTest::newRow("count over the bytes left") << hex("E803") + QByteArray(10, '\0') << pl << int(ReadCountOnly)
                                               << int(ArchiveException::LimitExceeded);
    QTest::newRow("huge string length") << hex("FF FFFF FFFFFF7F") + "abc" << pl << int(ReadString)
                                        << int(ArchiveException::LimitExceeded);
    // 0x3FFFFFFF units are just under 2 GiB of text once doubled to bytes.
    QTest::newRow("huge UTF-16 length") << hex("FF FEFF FF FFFF FFFFFF3F") + "abc" << pl << int(ReadString)
                                        << int(ArchiveException::LimitExceeded);
    QTest::newRow("huge UTF-16 length as CP932") << hex("FF FEFF FF FFFF FFFFFF3F") + "abc" << pl
                                                 << int(ReadUtf16Bytes) << int(ArchiveException::LimitExceeded);
    // A DWORD of 0xFFFFFFFF leads to a 64-bit length. That form is refused as BadString even
    // though the length here is only 1 and its byte is present.
    QTest::newRow("64-bit string length") << hex("FF FFFF FFFFFFFF 0100000000000000 41") << pl << int(ReadString)
                                          << int(ArchiveException::BadString);
    // 65534 units pass as a length, so the failure comes from the text: only 4 bytes follow.
    QTest::newRow("UTF-16 length 0xFFFE beyond the record") << hex("FF FEFF FF FEFF 0100 4100") << pl
                                                            << int(ReadString) << int(ArchiveException::EndOfFile);
    QTest::newRow("string longer than the record") << hex("FE 414141") << pl << int(ReadString)
                                                   << int(ArchiveException::EndOfFile);
    QTest::newRow("string cut inside its length") << hex("FF FF") << pl << int(ReadString)
                                                  << int(ArchiveException::EndOfFile);
    // One class record, 99999 known-class tags, the null child of the innermost node, then one
    // null 'other' per node on the way back out. Each level is a nested Serialize call, so the
    // depth cap has to stop it well before the stack runs out.
    QByteArray deep = nodeClass();
    for (int i = 1; i < 100000; ++i) deep += hex("0180");
    deep += hex("0000");
    for (int i = 0; i < 100000; ++i) deep += hex("0000");
    QTest::newRow("nesting 100000 deep") << deep << QStringList{QStringLiteral("TstNode")} << int(ReadNode)
                                         << int(ArchiveException::LimitExceeded);
    // The node has index 2 and names 2 as its own child. Accepting it would make the node delete
    // itself.
    QTest::newRow("node child shared") << nodeClass() + hex("0200") << QStringList{QStringLiteral("TstNode")}
                                       << int(ReadNode) << int(ArchiveException::BadIndex);
}

// Every damaged record fails with its cause; nothing is left allocated.
void TestArchive::failures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, allowed);
    QFETCH(int, reader);
    QFETCH(int, cause);
    // Declared outside the try block, so that the handler can free what was read before the
    // exception.
    QList<Storable*> owned;
    try {
        LoadRecord(bytes, [&](Archive& ar) {
            switch (reader) {
            case ReadMixed: readMixedList(ar, owned); break;
            case ReadPoints:
                // ReadList hands over its objects only when the whole list has loaded. If it
                // throws, nothing reaches 'owned' and the objects read so far must be freed on its
                // side, which cleanup() checks.
                for (TstPoint* t : ar.ReadList<TstPoint>()) owned.append(t);
                break;
            case ReadString: { QString s; ar >> s; break; }
            case ReadUtf16Bytes: ar.ReadStringBytes(); break;
            case ReadCountOnly: ar.ReadCount(); break;
            case ReadNode: owned.append(ar.ReadObject(&TstNode::classInfo)); break;
            }
        }, classesNamed(allowed));
        qDeleteAll(owned);
        QFAIL("the record loaded");
    } catch (const ArchiveException& e) {
        // Comes before the checks, because a failing QVERIFY or QCOMPARE returns at once and would
        // leave the objects alive.
        qDeleteAll(owned);
        QVERIFY(!e.message().isEmpty());
        QCOMPARE(int(e.cause()), cause);
    }
}

// maxDepth nested objects load; one more fails.
void TestArchive::nestingDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<bool>("ok");
    QTest::newRow("64 of 64") << 64 << 64 << true;
    QTest::newRow("65 of 64") << 65 << 64 << false;
    QTest::newRow("3 of 3") << 3 << 3 << true;
    QTest::newRow("4 of 3") << 4 << 3 << false;
}

void TestArchive::nestingDepth() {
    QFETCH(int, depth);
    QFETCH(int, maxDepth);
    QFETCH(bool, ok);
    ArchiveLimits limits;
    limits.maxDepth = maxDepth;
    // For a depth of 3 this gives the class record, two tags 0x8001, one null child and three null
    // 'other' references.
    QByteArray bytes = nodeClass();
    for (int i = 1; i < depth; ++i) bytes += hex("0180");
    bytes += hex("0000");
    for (int i = 0; i < depth; ++i) bytes += hex("0000");

    // Written the same way, under the same cap.
    auto chain = std::make_unique<TstNode>();
    TstNode* tip = chain.get();
    // Hangs a new node under the tip and moves the tip to it. The first node owns the whole chain.
    for (int i = 1; i < depth; ++i) tip = tip->child = new TstNode;
    try {
        QCOMPARE(StoreRecord([&](Archive& ar) { ar.WriteObject(chain.get()); }, limits), bytes);
        // Reached only if the store did not throw, so a row over the cap fails here.
        QVERIFY(ok);
    } catch (const ArchiveException& e) {
        QVERIFY(!ok);
        QCOMPARE(e.cause(), ArchiveException::LimitExceeded);
    }
    chain.reset();

    Storable* root = nullptr;
    try {
        QCOMPARE(LoadRecord(bytes, [&](Archive& ar) { root = ar.ReadObject(); }, {&TstNode::classInfo}, limits),
                 qint64(bytes.size()));
        QVERIFY(ok);
        int n = 0;
        for (auto* t = static_cast<TstNode*>(root); t; t = t->child) ++n;
        QCOMPARE(n, depth);
        // Frees the loaded chain from the top; each node deletes its child.
        delete root;
    } catch (const ArchiveException& e) {
        QVERIFY(!ok);
        // ReadObject threw before it could return, so the caller has nothing to free and the
        // partly built chain is up to the archive.
        QVERIFY(root == nullptr);
        QCOMPARE(e.cause(), ArchiveException::LimitExceeded);
    }
}

// Count and string caps set lower: at the cap it loads (and stores), one over fails both ways.
void TestArchive::customLimits_data() {
    QTest::addColumn<bool>("string");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ok");
    QTest::newRow("count at the cap") << false << 100 << true;
    QTest::newRow("count over the cap") << false << 101 << false;
    QTest::newRow("string at the cap") << true << 100 << true;
    QTest::newRow("string over the cap") << true << 101 << false;
}

void TestArchive::customLimits() {
    QFETCH(bool, string);
    QFETCH(int, size);
    QFETCH(bool, ok);
    ArchiveLimits limits;
    limits.maxCount = 100;
    limits.maxStringBytes = 100;
    // Sizes of 100 and 101 fit the one-byte string form. The count gets one filler byte per
    // element, so the check against the bytes left passes and only maxCount decides.
    const QByteArray bytes = string ? QByteArray(1, char(size)) + pattern(size)
                                    : le16(quint32(size)) + QByteArray(size, '\0');
    try {
        LoadRecord(bytes, [&](Archive& ar) {
            if (string) QCOMPARE(ar.ReadStringBytes(), pattern(size));
            else QCOMPARE(ar.ReadCount(), quint32(size));
        }, {}, limits);
        QVERIFY(ok);
    } catch (const ArchiveException& e) {
        QVERIFY(!ok);
        QCOMPARE(e.cause(), ArchiveException::LimitExceeded);
    }
    try {
        const QByteArray stored = StoreRecord([&](Archive& ar) {
            if (string) ar.WriteStringBytes(pattern(size));
            else ar.WriteCount(quint32(size));
        }, limits);
        QVERIFY(ok);
        // A prefix check, because the count record has the filler behind it that the store does
        // not write.
        QVERIFY(bytes.startsWith(stored));
    } catch (const ArchiveException& e) {
        QVERIFY(!ok);
        QCOMPARE(e.cause(), ArchiveException::LimitExceeded);
    }
}

// A load reports how many bytes the record used and leaves the device on the first byte behind
// it, however much follows (record files keep pictures there).
void TestArchive::bytesUsed_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("behind");
    QTest::newRow("fields, short picture") << 0 << 0 << 10;
    // The bytes in front show that the use is counted from where the device stood when the archive
    // was put on it, not from its beginning.
    QTest::newRow("fields after 3 bytes, large picture") << 0 << 3 << 200000;
    QTest::newRow("object list, nothing behind") << 1 << 0 << 0;
    QTest::newRow("object list, large picture") << 1 << 0 << 300000;
    QTest::newRow("long string, picture") << 2 << 5 << 70000;
}

// Stores or loads one of three sample records, depending on the archive. 'owned' is filled only
// when the object list is loaded, and the caller deletes what is in it.
static void serializeSample(Archive& ar, int record, QList<Storable*>& owned) {
    switch (record) {
    case 0: {
        qint32 a = 7;
        quint16 b = 8;
        QString s = QStringLiteral("工程1");
        // Takes 12 bytes: 4 and 2 for the numbers, then one length byte and 5 bytes of CP932 text.
        if (ar.IsStoring()) ar << a << b << s;
        else ar >> a >> b >> s;
        break;
    }
    case 1: {
        if (ar.IsStoring()) {
            TstPoint p(1, 2);
            TstLabel l(QStringLiteral("写真"));
            // The two objects live on the stack, which is enough because storing does not take
            // them over. Loading this list gives two owned objects, a null and a back-reference.
            writeMixedList(ar, {&p, &l, nullptr, &p});
        } else {
            readMixedList(ar, owned);
        }
        break;
    }
    case 2: {
        // Long enough for the DWORD length form: 7 bytes of prefix and 100000 of text.
        QByteArray s = pattern(100000);
        if (ar.IsStoring()) ar.WriteStringBytes(s);
        else QCOMPARE(ar.ReadStringBytes(), s);
        break;
    }
    }
}

void TestArchive::bytesUsed() {
    QFETCH(int, record);
    QFETCH(int, before);
    QFETCH(int, behind);
    QList<Storable*> owned;
    const QByteArray stored = StoreRecord([&](Archive& ar) { serializeSample(ar, record, owned); });
    const QByteArray trailer = pattern(behind);
    const QByteArray file = QByteArray(before, 'P') + stored + trailer;

    // The first load goes through LoadRecord on a byte array, the second through an archive set
    // directly on a device.
    QCOMPARE(LoadRecord(stored + trailer, [&](Archive& ar) { serializeSample(ar, record, owned); }, kAll),
             qint64(stored.size()));
    qDeleteAll(owned);
    // The pointers are deleted by now; without the clear, the next load would add to them and the
    // last qDeleteAll would free them again.
    owned.clear();

    QBuffer buffer;
    buffer.setData(file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    buffer.seek(before);
    {
        Archive ar(&buffer, Archive::Load);
        ar.setAllowedClasses(kAll);
        serializeSample(ar, record, owned);
        QCOMPARE(ar.bytesUsed(), qint64(stored.size()));
        // Checked while the archive still exists: the device must stand right behind the record
        // after the last read, not only once the archive is destroyed.
        QCOMPARE(buffer.pos(), qint64(before + stored.size()));
    }
    // Destroying a loading archive must not move the device either.
    QCOMPARE(buffer.pos(), qint64(before + stored.size()));
    QCOMPARE(buffer.readAll(), trailer);
    qDeleteAll(owned);
}

// The same on a file, written through the archive with the picture written behind it.
void TestArchive::bytesUsedOnFile() {
    TestEnv env;
    const QString path = env.path(QStringLiteral("record.bin"));
    const QByteArray picture = pattern(150000);
    qint64 recordSize = 0;
    QList<Storable*> owned;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        Archive ar(&f, Archive::Store);
        serializeSample(ar, 1, owned);
        // A second record on the same archive: bytesUsed() covers both together.
        serializeSample(ar, 0, owned);
        // Must come before the position is read and the picture is written. Record bytes still
        // held by the archive would otherwise reach the file after the picture.
        ar.Flush();
        recordSize = ar.bytesUsed();
        QCOMPARE(f.pos(), recordSize);
        f.write(picture);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    {
        Archive ar(&f, Archive::Load);
        ar.setAllowedClasses(kAll);
        serializeSample(ar, 1, owned);
        serializeSample(ar, 0, owned);
        // The records are loaded in the order in which they were stored, and both sides must agree
        // on the total.
        QCOMPARE(ar.bytesUsed(), recordSize);
    }
    QCOMPARE(owned.size(), 2);
    qDeleteAll(owned);
    // The file stays open after the archive is gone, and reading goes on from here to get the
    // picture.
    QCOMPARE(f.pos(), recordSize);
    QCOMPARE(f.readAll(), picture);
}

// A device that refuses writes fails the store with WriteFailed (from Flush or, for large writes,
// at once); the destructor never throws.
void TestArchive::writeFailure_data() {
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("size");
    // The 10 bytes are taken into the buffer without complaint; the failure shows only in Flush().
    QTest::newRow("small record, nothing fits") << 0 << 10;
    QTest::newRow("record larger than the buffer") << 1000 << 300000;
    // Only 100 bytes too many, so most of the record can arrive before a write is refused.
    QTest::newRow("fails in the last flush") << 70000 << 70100;
}

void TestArchive::writeFailure() {
    QFETCH(int, capacity);
    QFETCH(int, size);
    FullDevice dev(capacity);
    bool failed = false;
    {
        // The inner block ends the archive's life while the device still exists, because the
        // destructor writes to it.
        Archive ar(&dev, Archive::Store);
        try {
            // Written one byte at a time, so the archive decides when to pass a block to the
            // device. The values wrap at 256; only their number matters here.
            for (int i = 0; i < size; ++i) ar << quint8(i);
            ar.Flush();
        } catch (const ArchiveException& e) {
            failed = true;
            QCOMPARE(e.cause(), ArchiveException::WriteFailed);
            QVERIFY(e.message().contains(QStringLiteral("disk full")));
        }
        ar << quint8(1);  // left in the buffer: the destructor's flush fails quietly
    }
    QVERIFY(failed);
    // The device accepts whole blocks or none, so what did arrive stays within the capacity even
    // after the destructor has tried again.
    QVERIFY(dev.written.size() <= capacity);

    // Enough room: everything arrives.
    FullDevice roomy(size + 1);
    {
        Archive ar(&roomy, Archive::Store);
        // There is no Flush() here: the rest of the record reaches the device when the archive is
        // destroyed at the end of the block.
        for (int i = 0; i < size; ++i) ar << quint8(i);
    }
    QCOMPARE(roomy.written.size(), size);
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
