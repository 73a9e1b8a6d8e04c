// The heap text buffer, the mapped file and the memory buffer.
#include "model/text/mapfile.h"
#include "model/text/memorybuffer.h"
#include "model/text/qumastring.h"

#include "testenv.h"

#include <QFile>
#include <QtTest>
#include <cstring>

// Checks how three byte containers grow, fail and release what they hold: a growing text block, a
// file mapped into memory and a buffer that collects raw bytes. Qt Test runs the private slots one
// by one, feeding qumaStringGrowth the rows of its _data slot. The tests share no state: they
// build their own objects, and those that need files put them under the path of a local TestEnv.
// Allocation sizes are compared exactly, so a change of the growth step or of the terminator's
// byte shows up here.
class TestBuffers : public QObject {
    Q_OBJECT
private slots:
    void qumaStringGrowth_data();
    void qumaStringGrowth();
    void qumaStringCopyAndEmpty();
    void qumaStringShrunkBlock();
    void qumaStringAppendOwnText();
    void qumaStringErrorMessages();
    void mapFileReadOnlyNeverCreates();
    void mapFileReadWriteWithSize();
    void mapFileReadsWholeFile();
    void mapFileRefusesSizeBeyondEnd();
    void memoryBufferCollects();
    void memoryBufferHandedOnSurvivesDelete();
    void memoryBufferAppendWithoutBlock();
};

void TestBuffers::qumaStringGrowth_data()
{
    QTest::addColumn<QByteArrayList>("appends");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("alloc");
    QTest::newRow("abc") << QByteArrayList{"abc"} << 3 << 102400;
    QTest::newRow("longer than a step") << QByteArrayList{QByteArray(150000, 'x')} << 150000 << 150001;
    // 102399 characters and the terminator fill the first 102400 bytes, so one more character
    // needs a second step. The row below starts one character shorter and still fits.
    QTest::newRow("fills first block") << QByteArrayList{QByteArray(102399, 'x'), "y"} << 102400 << 204800;
    QTest::newRow("exactly fits") << QByteArrayList{QByteArray(102398, 'x'), "y"} << 102399 << 102400;
}

void TestBuffers::qumaStringGrowth()
{
    QFETCH(QByteArrayList, appends);
    CQumaString s;
    QCOMPARE(s.GetAllocLength(), 0u);
    QVERIFY(s.GetBuffer() == nullptr);
    // Without a block the pointer is null, yet the conversion gives an empty string, so callers
    // may read it at once.
    QCOMPARE(static_cast<const char*>(s), "");
    QByteArray all;
    for (const QByteArray& a : appends) {
        s += a.constData();
        all += a;
    }
    QTEST(int(s.GetLength()), "length");
    QTEST(int(s.GetAllocLength()), "alloc");
    QCOMPARE(QByteArray(static_cast<const char*>(s)), all);
}

void TestBuffers::qumaStringCopyAndEmpty()
{
    CQumaString s;
    s.Copy("0123456789");
    QCOMPARE(s.GetAllocLength(), 11u);   // exactly what it needs
    s += "abc";
    // 10 + 3 characters and the terminator need 14 bytes, more than the 11 there are, so a whole
    // step is added to the old size.
    QCOMPARE(s.GetAllocLength(), 11u + 102400u);
    s = "short";
    QCOMPARE(s.GetAllocLength(), 11u + 102400u);   // the block is kept
    QCOMPARE(QByteArray(s), QByteArray("short"));
    s.Empty();
    QCOMPARE(s.GetLength(), 0u);
    QCOMPARE(s.GetAllocLength(), 11u + 102400u);
    QCOMPARE(static_cast<const char*>(s), "");
}

void TestBuffers::qumaStringShrunkBlock()
{
    CQumaString s;
    s.Copy("0123456789");
    s.Alloc(4);
    // Four bytes hold three characters and the terminator: shrinking cuts the text and keeps it
    // terminated.
    QCOMPARE(s.GetLength(), 3u);
    QCOMPARE(QByteArray(static_cast<const char*>(s)), QByteArray("012"));
    s += "abc";   // grows: there is no room left in the 4 bytes
    QCOMPARE(s.toByteArray(), QByteArray("012abc"));
    QVERIFY(s.GetAllocLength() >= 4u + 102400u);
}

void TestBuffers::qumaStringAppendOwnText()
{
    CQumaString s;
    s.Copy("abcdef");
    s.Append(s.GetBuffer() + 3);   // grows (and moves) the block while reading from it
    QCOMPARE(s.toByteArray(), QByteArray("abcdefdef"));
}

void TestBuffers::qumaStringErrorMessages()
{
    const CQumaString_Error e(1);
    // The stored code is one above the argument (1 gives 2, 3 gives 4), while the message is
    // picked by the argument.
    QCOMPARE(e.m_nCode, 2);
    QCOMPARE(e.m_pszMessage, QStringLiteral("メモリの割り当て、または、再割り当てに失敗しました。"));
    QCOMPARE(CQumaString_Error(0).m_pszMessage, QStringLiteral("呼び出しプロセスでのヒープハンドルの取得に失敗しました。"));
    QCOMPARE(CQumaString_Error(3).m_nCode, 4);
}

void TestBuffers::mapFileReadOnlyNeverCreates()
{
    TestEnv env;
    const QString path = env.path("missing.jpg");
    CMapFile map;
    QVERIFY(map.Open(path, true) == nullptr);
    QVERIFY(!QFile::exists(path));
    QVERIFY(map.Open(path, true, 100) == nullptr);
    QVERIFY(!QFile::exists(path));
    QVERIFY(map.m_hFile == nullptr);
    // A failed open leaves no file handle, but the requested mode stays recorded.
    QVERIFY(map.m_bReadOnly);
}

void TestBuffers::mapFileReadWriteWithSize()
{
    TestEnv env;
    const QString path = env.path("new.bin");
    {
        // The inner scope destroys the map before the file is read back, so the bytes must have
        // reached the file by then.
        CMapFile map;
        auto* view = static_cast<char*>(map.Open(path, false, 4096));
        QVERIFY(view);
        QCOMPARE(map.GetSize(), 4096u);
        std::memcpy(view + 4090, "tail!", 5);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 4096);
    QCOMPARE(bytes.mid(4090, 5), QByteArray("tail!"));
}

void TestBuffers::mapFileReadsWholeFile()
{
    TestEnv env;
    const QString path = env.path("data.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();
    CMapFile map;
    const char* view = static_cast<const char*>(map.Open(path, true));
    QVERIFY(view);
    QCOMPARE(map.GetSize(), 10u);
    QCOMPARE(QByteArray(view, 10), QByteArray("0123456789"));
    map.Close();
    QVERIFY(map.GetView() == nullptr);
    // An empty file mapped whole fails, for reading and for writing.
    const QString empty = env.path("empty.bin");
    // Opening for writing creates the file before the mapping of zero bytes fails, so the
    // read-only open below meets an existing empty file.
    QVERIFY(map.Open(empty, false) == nullptr);
    QVERIFY(QFile::exists(empty));
    QVERIFY(map.Open(empty, true) == nullptr);
}

void TestBuffers::mapFileRefusesSizeBeyondEnd()
{
    TestEnv env;
    const QString path = env.path("short.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    CMapFile map;
    QVERIFY(map.Open(path, true, 4096) == nullptr);
    // The refused size must not have lengthened the file.
    QCOMPARE(QFileInfo(path).size(), 3);
}

void TestBuffers::memoryBufferCollects()
{
    CMemoryBuffer buf;
    QVERIFY(buf.Create());
    QCOMPARE(buf.m_dwSize, 0u);
    // The counts include the terminators: 12 letters + 1, then 1 + 1, which makes 15.
    QVERIFY(buf.Append("FileDragging", 13));
    QVERIFY(buf.Append("0", 2));
    QCOMPARE(buf.m_dwSize, 15u);
    // The literal is split because "\00" would be read as a single octal escape.
    QCOMPARE(buf.GetData(), QByteArray("FileDragging\0" "0\0", 15));
    buf.Free();
    QVERIFY(!buf.HasBlock());
    QCOMPARE(buf.m_dwSize, 0u);
}

void TestBuffers::memoryBufferHandedOnSurvivesDelete()
{
    auto* buf = new CMemoryBuffer;
    QVERIFY(buf->Create());
    QVERIFY(buf->Append("payload", 7));
    const QByteArray handed = buf->GetData();
    delete buf;
    QCOMPARE(handed, QByteArray("payload"));
}

void TestBuffers::memoryBufferAppendWithoutBlock()
{
    CMemoryBuffer buf;
    QVERIFY(!buf.Append("x", 1));
    QVERIFY(buf.Create());
    QVERIFY(buf.Append("abc", 3));
    // Growth past what a block can hold fails and keeps what was collected.
    QVERIFY(!buf.Append("x", 0xFFFFFFFFu));
    // A null source with a count above zero is refused, and the three bytes collected before stay.
    QVERIFY(!buf.Append(nullptr, 4));
    QCOMPARE(buf.GetData(), QByteArray("abc"));
    QCOMPARE(buf.m_dwSize, 3u);
}

QTEST_MAIN(TestBuffers)
#include "tst_buffers.moc"
