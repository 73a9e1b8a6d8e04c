// Folder lists: the .fid byte layout, reading older .fif lists, sorting, moving, paths, and that
// a damaged or failed list never costs the user a record.
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/foldercontents.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "support/diskcallrecorder.h"

#include "framework/clock.h"
#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "model/recordtestfiles.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

namespace {

CFileInfoItem2* entry(const QString& name, quint32 size = 0, quint16 date = 0, quint16 time = 0,
                      const QString& type = QString()) {
    auto* e = new CFileInfoItem2;
    e->m_strName = name;
    e->m_dwSize = size;
    e->m_wDate = date;
    e->m_wTime = time;
    e->m_strType = type;
    return e;
}

CFileInfoItem2* entryWithId(const QString& name, quint32 id) {
    CFileInfoItem2* e = entry(name);
    e->m_nId = id;
    return e;
}

// One entry of a .fid after its class tag.
void fidEntry(Bytes& b, quint32 id, const QByteArray& name, quint32 size, quint16 date, quint16 time,
              const QByteArray& type, quint32 pageBreak) {
    b.dw(id).dw(0).str(name).dw(size).w(date).w(time).str(type).dw(pageBreak).w(1);
}

QString makeJpeg(const QString& path, int w = 8, int h = 6) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(path, "JPG");
    return path;
}

} // namespace

class TstRuvoFileInfoDoc : public QObject {
    Q_OBJECT
private slots:
    void emptyListIsSixBytes();
    void oneEntryGoldenBytes();
    void zeroLengthFileOpensEmpty();
    void damagedListIsNeverSavedOver();
    void oldFifListMakesOnlyTheEntriesItHolds();
    void sortItems_data();
    void sortItems();
    void sortOrdersAsTheExchangeSort_data();
    void sortOrdersAsTheExchangeSort();
    void lookUpsFollowEveryChange();
    void repeatedKeysFindTheFirstInListOrder();
    void moveItem_data();
    void moveItem();
    void setFolderNamesSignedId();
    void pathsAndRemoval();
    void addFileFailureAddsNothing();
    void addFileAndRebuildFromDisk();
    void unlistedRecordsOfTheFolderKindAreAppended_data();
    void unlistedRecordsOfTheFolderKindAreAppended();
    void openFolderMendsWhatACutOffLeft_data();
    void openFolderMendsWhatACutOffLeft();
    void listingThatFailedMendsNothing_data();
    void listingThatFailedMendsNothing();
    void entryInAnotherLetterCaseKeepsItsPlace_data();
    void entryInAnotherLetterCaseKeepsItsPlace();
};

void TstRuvoFileInfoDoc::emptyListIsSixBytes() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    const QString path = env.path("1.fid");
    QVERIFY(doc.OnSaveDocument(path));
    QCOMPARE(readAll(path), QByteArray(6, '\0'));
    QVERIFY(!doc.IsModified());
}

void TstRuvoFileInfoDoc::oneEntryGoldenBytes() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.m_nItemCounter = 1;
    const QDateTime when(QDate(2012, 12, 7), QTime(10, 30, 20));
    CFileInfoItem2* e = entry("a.dpx", 1234, 0, 0, "JPG");
    FileUtil::toDosDateTime(when, &e->m_wDate, &e->m_wTime);
    e->m_nId = 0x50C1A2B3;
    doc.m_itemList.append(e);

    Bytes golden;
    golden.dw(1).w(1).w(0xFFFF).w(1).w(14).raw("CFileInfoItem2");
    fidEntry(golden, 0x50C1A2B3, "a.dpx", 1234, 0x4187, 0x53CA, "JPG", 0);
    QCOMPARE(golden.b.size(), 58);

    const QString path = env.path("7.fid");
    QVERIFY(doc.OnSaveDocument(path));
    QCOMPARE(readAll(path), golden.b);

    // A second entry refers to the class by index; reading gives the fields back.
    Bytes two = golden;
    two.b[4] = 2;
    two.w(0x8001);
    fidEntry(two, 9, "b.dpx", 5, 1, 2, "BMP", 1);
    QVERIFY(writeAll(path, two.b));
    CRuvoFileInfoDoc back;
    QVERIFY(back.OnOpenDocument(path));
    QCOMPARE(names(back), QStringList({"a.dpx", "b.dpx"}));
    QCOMPARE(back.m_itemList[0]->m_wDate, quint16(0x4187));
    QCOMPARE(back.m_itemList[1]->m_bPageBreak, 1);
    QCOMPARE(back.m_itemList[1]->m_strType, QString("BMP"));
    QVERIFY(!back.IsModified());
}

void TstRuvoFileInfoDoc::zeroLengthFileOpensEmpty() {
    TestEnv env;
    const QString path = env.path("3.fid");
    QVERIFY(writeAll(path, QByteArray()));
    CRuvoFileInfoDoc doc;
    doc.m_itemList.append(entry("old.dpx"));
    QVERIFY(doc.OnOpenDocument(path));
    QVERIFY(doc.m_itemList.isEmpty());
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstRuvoFileInfoDoc::damagedListIsNeverSavedOver() {
    TestEnv env;
    const QString path = env.path("4.fid");
    Bytes bad;
    bad.dw(1).w(1).w(0xFFFF).w(1).w(8).raw("CWrongIt");  // a class the list may not hold
    QVERIFY(writeAll(path, bad.b));

    auto* doc = new CRuvoFileInfoDoc;
    QVERIFY(!doc->OnOpenDocument(path));
    QVERIFY(doc->m_itemList.isEmpty());
    QCOMPARE(env.prompt.entries.size(), 1);
    doc->SetPathName(path);
    doc->SetModifiedFlag();
    doc->OnCloseDocument();  // would save the empty list: refused
    QCOMPARE(readAll(path), bad.b);

    // A missing file leaves the list as it was.
    CRuvoFileInfoDoc keep;
    keep.m_itemList.append(entry("x.dpx"));
    QVERIFY(!keep.OnOpenDocument(env.path("missing.fid")));
    QCOMPARE(names(keep), QStringList({"x.dpx"}));
}

void TstRuvoFileInfoDoc::oldFifListMakesOnlyTheEntriesItHolds() {
    TestEnv env;
    // The leading counter says 5 but the list holds two entries.
    Bytes fif;
    fif.dw(5).w(2).w(0xFFFF).w(1).w(13).raw("CFileInfoItem");
    fif.dw(100).dw(0).str("p.dpx").dw(10).w(0x4187).w(0x53CA).str("JPG");
    fif.w(0x8001).dw(101).dw(1).str("q.bmp").dw(20).w(3).w(4).str("BMP");
    const QString path = env.path("1.fif");
    QVERIFY(writeAll(path, fif.b));

    CRuvoFileInfoDoc doc;
    QVERIFY(doc.ConvertOldList(path));
    QCOMPARE(names(doc), QStringList({"p.dpx", "q.bmp"}));
    QCOMPARE(doc.m_nItemCounter, 5u);
    QCOMPARE(doc.m_itemList[0]->m_nId, 100u);
    QCOMPARE(doc.m_itemList[1]->m_nFlag, 1);
    QCOMPARE(doc.m_itemList[1]->m_dwSize, 20u);
    QCOMPARE(doc.m_itemList[0]->m_bPageBreak, 0);  // its record does not exist
    QVERIFY(!doc.IsModified());

    // The old lists kept the page-break mark in the record, as text item 71 read as a number.
    {
        CDpxFile record;
        QVERIFY(record.Create(env.path("p.dpx"), makeJpeg(env.root() + "/p.jpg")));
        QVERIFY(record.Open(env.path("p.dpx")));
        record.AddTextItem(71, " 2 pages");
        QVERIFY(record.Save());
        record.Close();
    }
    CRuvoFileInfoDoc marked;
    QVERIFY(marked.ConvertOldList(path));
    QCOMPARE(marked.m_itemList[0]->m_bPageBreak, 2);
    QCOMPARE(marked.m_itemList[1]->m_bPageBreak, 0);

    // A back-reference to an entry read before makes no second entry.
    Bytes backRef;
    backRef.dw(2).w(2).w(0xFFFF).w(1).w(13).raw("CFileInfoItem");
    backRef.dw(100).dw(0).str("p.dpx").dw(10).w(0x4187).w(0x53CA).str("JPG");
    backRef.w(2);
    QVERIFY(writeAll(path, backRef.b));
    CRuvoFileInfoDoc once;
    QVERIFY(once.ConvertOldList(path));
    QCOMPARE(names(once), QStringList({"p.dpx"}));

    // A damaged tail keeps what was read before it.
    QVERIFY(writeAll(path, fif.b.left(fif.b.size() - 3)));
    CRuvoFileInfoDoc part;
    QVERIFY(!part.ConvertOldList(path));
    QCOMPARE(names(part), QStringList({"p.dpx"}));
}

void TstRuvoFileInfoDoc::sortItems_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    // Entries: a(size 1, date 3, JPG), b(size 1, date 1, BMP), c(size 2, date 2, jpg), d(size 1,
    // date 1, BMP). Equal keys keep their order (the exchange sort would put b after a by size).
    QTest::newRow("name") << 0 << QStringList({"a", "b", "c", "d"});
    QTest::newRow("date, equal dates in list order") << 1 << QStringList({"b", "d", "c", "a"});
    QTest::newRow("size, largest first, equal sizes in list order") << 2 << QStringList({"c", "a", "b", "d"});
    QTest::newRow("type, byte order") << 6 << QStringList({"b", "d", "a", "c"});
    QTest::newRow("other kind changes nothing") << 3 << QStringList({"a", "b", "c", "d"});
}

void TstRuvoFileInfoDoc::sortItems() {
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.m_itemList << entry("a", 1, 3, 0, "JPG") << entry("b", 1, 1, 0, "BMP") << entry("c", 2, 2, 0, "jpg")
                   << entry("d", 1, 1, 0, "BMP");
    doc.SortItems(quint16(kind));
    QCOMPARE(names(doc), expected);
    QVERIFY(doc.IsModified());
}

void TstRuvoFileInfoDoc::sortOrdersAsTheExchangeSort_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("equalKeys");
    for (int kind : {0, 1, 2, 6}) {
        QTest::addRow("kind %d, distinct keys", kind) << kind << false;
        if (kind != 0) QTest::addRow("kind %d, repeated keys", kind) << kind << true;
    }
}

void TstRuvoFileInfoDoc::sortOrdersAsTheExchangeSort() {
    QFETCH(int, kind);
    QFETCH(bool, equalKeys);
    // Names of a site's folder: kanji, half-width kana, ASCII in both cases, digits, full-width
    // forms and symbols, whose CP932 bytes order them differently from their Unicode.
    const QStringList stems{"工程写真", "ｺｳﾃｲ", "ｱ", "ア", "あ", "A", "a", "Z", "z", "0", "9", "10", "１", "Ａ",
                            "写真_01", "写真-01", "写真01", "№3", "①", "ｰ", "ー", "~", "_", "基礎ｺﾝｸﾘｰﾄ", "床掘"};
    QList<CFileInfoItem2*> entries;
    QRandomGenerator rng(quint32(kind * 31 + equalKeys));
    for (qsizetype i = 0; i < stems.size(); ++i) {
        // Distinct keys, or few values repeated many times.
        const quint32 v = equalKeys ? rng.bounded(3) : quint32(i) * 7919u % 1000u;
        const QString type = equalKeys ? QStringList{"JPG", "BMP", "jpg"}.at(int(v)) : stems.at(i);
        entries << entry(stems.at(i) + ".dpx", v, quint16(v >> 2), quint16(v), type);
    }
    std::shuffle(entries.begin(), entries.end(), rng);
    CRuvoFileInfoDoc doc;
    for (CFileInfoItem2* e : entries) doc.m_itemList << e;
    const QList<CFileInfoItem2*> before = doc.m_itemList;
    doc.SortItems(quint16(kind));

    // The key order of the exchange sort by position, each name and type compared as CP932 bytes.
    auto key = [kind](const CFileInfoItem2* e) -> QByteArray {
        switch (kind) {
        case 0: return Cp932::fromUnicode(e->m_strName);
        case 1: return QByteArray::number(quint32(e->m_wDate) << 16 | e->m_wTime).rightJustified(10, '0');
        case 2: return QByteArray::number(0xFFFFFFFFu - e->m_dwSize).rightJustified(10, '0');
        default: return Cp932::fromUnicode(e->m_strType);
        }
    };
    QList<CFileInfoItem2*> exchange = before;
    for (qsizetype i = 0; i < exchange.size(); ++i)
        for (qsizetype j = i; j < exchange.size(); ++j)
            if (key(exchange[j]) < key(exchange[i])) exchange.swapItemsAt(i, j);

    const QList<CFileInfoItem2*> sorted = doc.m_itemList;
    if (!equalKeys) {
        QCOMPARE(sorted, exchange);
        return;
    }
    // With repeated keys: the exchange sort's keys in its order, and equal keys in list order.
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        QCOMPARE(key(sorted[i]), key(exchange[i]));
        if (i > 0 && key(sorted[i]) == key(sorted[i - 1]))
            QVERIFY(before.indexOf(sorted[i - 1]) < before.indexOf(sorted[i]));
    }
}

void TstRuvoFileInfoDoc::lookUpsFollowEveryChange() {
    TestEnv env;
    const QString folder = env.work() + '/';
    const QString fid = env.path("1.fid");
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 1);
    auto add = [&doc](const QString& name, quint32 id) {
        doc.m_itemList.append(entryWithId(name, id));
        return doc.m_itemList.last();
    };
    CFileInfoItem2* a = add("a.dpx", 1);
    CFileInfoItem2* b = add("b.dpx", 2);
    // Looked up once, then changed: the look-ups follow.
    QCOMPARE(doc.FindItemById(2), b);
    QCOMPARE(doc.FindItemByPath(folder + "B.DPX"), b);
    QVERIFY(!doc.FindItemByPath(env.root() + "/b.dpx"));  // another folder
    CFileInfoItem2* c = add("c.dpx", 3);
    QCOMPARE(doc.FindItemByPath(folder + "c.dpx"), c);
    QCOMPARE(doc.GetItemPath(3), folder + "c.dpx");

    QVERIFY(doc.RenameItem(1, "新しい名前.dpx"));
    QVERIFY(!doc.FindItemByPath(folder + "a.dpx"));
    QCOMPARE(doc.FindItemByPath(folder + "新しい名前.dpx"), a);
    QCOMPARE(doc.GetItemPath(1), folder + "新しい名前.dpx");
    QVERIFY(!doc.RenameItem(99, "x.dpx"));

    QVERIFY(doc.RemoveItem(2));  // no file: only the entry goes
    QVERIFY(!doc.FindItemById(2));
    QVERIFY(!doc.FindItemByPath(folder + "b.dpx"));

    doc.SortItems(0);
    doc.MoveItem(0, 1);
    QCOMPARE(doc.FindItemById(1), a);
    QCOMPARE(doc.FindItemById(3), c);
    QCOMPARE(doc.ItemPaths(), QStringList({folder + "新しい名前.dpx", folder + "c.dpx"}));

    // Saved, then read into a list that had looked up other entries.
    QVERIFY(doc.OnSaveDocument(fid));
    CRuvoFileInfoDoc back;
    back.SetFolder(env.work(), 1);
    back.m_itemList.append(entry("old.dpx"));
    QVERIFY(back.FindItemByPath(folder + "old.dpx"));
    QVERIFY(back.OnOpenDocument(fid));
    QVERIFY(!back.FindItemByPath(folder + "old.dpx"));
    QCOMPARE(back.FindItemByPath(folder + "新しい名前.DPX")->m_nId, 1u);
    QCOMPARE(back.FindItemById(3)->m_strName, QString("c.dpx"));
    back.DeleteContents();
    QVERIFY(!back.FindItemById(3));
    QVERIFY(back.ItemPaths().isEmpty());
}

void TstRuvoFileInfoDoc::repeatedKeysFindTheFirstInListOrder() {
    TestEnv env;
    const QString folder = env.work() + '/';
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 1);
    // A damaged list: an id twice, a name twice in different letter case.
    CFileInfoItem2* first = entryWithId("x.dpx", 5);
    CFileInfoItem2* second = entryWithId("X.DPX", 5);
    doc.m_itemList << entryWithId("y.dpx", 6) << second;
    QCOMPARE(doc.FindItemById(5), second);
    QCOMPARE(doc.FindItemByPath(folder + "x.dpx"), second);
    doc.m_itemList.insert(0, first);
    QCOMPARE(doc.FindItemById(5), first);
    QCOMPARE(doc.FindItemByPath(folder + "x.dpx"), first);
    doc.MoveItem(0, 2);
    QCOMPARE(doc.FindItemById(5), second);
    QCOMPARE(doc.FindItemByPath(folder + "X.dpx"), second);
    QVERIFY(doc.RemoveItem(5));  // the first in list order, its file already gone
    QCOMPARE(doc.FindItemById(5), first);
    QCOMPARE(doc.FindItemByPath(folder + "x.dpx"), first);
    QCOMPARE(doc.m_itemList.size(), 2);
}

void TstRuvoFileInfoDoc::moveItem_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("forward") << 0 << 2 << QStringList({"b", "c", "a", "d"});
    QTest::newRow("backward") << 3 << 1 << QStringList({"a", "d", "b", "c"});
    QTest::newRow("beyond the end") << 1 << 40 << QStringList({"a", "c", "d", "b"});
    QTest::newRow("same place") << 2 << 2 << QStringList({"a", "b", "c", "d"});
}

void TstRuvoFileInfoDoc::moveItem() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.m_itemList << entry("a") << entry("b") << entry("c") << entry("d");
    doc.MoveItem(quint16(from), quint16(to));
    QCOMPARE(names(doc), expected);
    QVERIFY(doc.IsModified());
}

void TstRuvoFileInfoDoc::setFolderNamesSignedId() {
    CRuvoFileInfoDoc doc;
    doc.SetFolder("/album/Photo/x", 0x80000000u);
    QCOMPARE(doc.GetPathName(), QString("/album/Photo/x/-2147483648.fid"));
    doc.SetFolder("/album/Photo/", 42);
    QCOMPARE(doc.GetPathName(), QString("/album/Photo/42.fid"));
    QCOMPARE(doc.GetFolder(), QString("/album/Photo/"));
}

void TstRuvoFileInfoDoc::pathsAndRemoval() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 1);
    CFileInfoItem2* a = entry("Photo.DPX");
    a->m_nId = 7;
    CFileInfoItem2* gone = entry("gone.dpx");
    gone->m_nId = 8;
    doc.m_itemList << a << gone;

    QCOMPARE(doc.GetItemPath(7), env.work() + "/Photo.DPX");
    QVERIFY(doc.GetItemPath(99).isEmpty());
    QCOMPARE(doc.FindItemByPath(env.work() + "/photo.dpx"), a);
    QCOMPARE(doc.FindItemById(8), gone);

    QVERIFY(writeAll(env.work() + "/Photo.DPX", "x"));
    FileUtil::setReadOnly(env.work() + "/Photo.DPX", true);
    QVERIFY(doc.RemoveItem(7));
    QVERIFY(!QFile::exists(env.work() + "/Photo.DPX"));
    QVERIFY(doc.RemoveItem(8));  // its file is already gone: only the entry goes
    QVERIFY(doc.m_itemList.isEmpty());
    QVERIFY(!doc.RemoveItem(8));
}

void TstRuvoFileInfoDoc::addFileFailureAddsNothing() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 1);
    const QString empty = env.root() + "/empty.jpg";
    QVERIFY(writeAll(empty, QByteArray()));
    QCOMPARE(doc.AddFile(empty, "empty.dpx"), nullptr);
    QVERIFY(doc.m_itemList.isEmpty());
    QVERIFY(!QFile::exists(env.work() + "/empty.dpx"));
    QCOMPARE(doc.m_nItemCounter, 0u);
    QVERIFY(QDir(env.temp()).entryList(QDir::Files).isEmpty());

    // A record copied in under a name the list cannot store.
    const QString jpg = makeJpeg(env.root() + "/pic.jpg");
    QVERIFY(doc.AddFile(jpg, "ok.dpx"));
    const QString odd = env.root() + QString::fromUtf8("/a\xF0\x9F\x98\x80.dpx");
    QVERIFY(QFile::copy(env.work() + "/ok.dpx", odd));
    QCOMPARE(doc.AddFile(odd, QFileInfo(odd).fileName()), nullptr);
    QCOMPARE(names(doc), QStringList({"ok.dpx"}));
    QCOMPARE(QDir(env.work()).entryList(QDir::Files), QStringList({"ok.dpx"}));
    QVERIFY(doc.OnSaveDocument(env.path("1.fid")));
    // Found on disk by a rebuild: left out, so that the rest of the list can still be saved.
    QVERIFY(QFile::copy(odd, env.work() + '/' + QFileInfo(odd).fileName()));
    doc.RebuildFromDisk(nullptr, 0);
    QCOMPARE(names(doc), QStringList({"ok.dpx"}));
    QVERIFY(doc.OnSaveDocument(env.path("1.fid")));
}

void TstRuvoFileInfoDoc::addFileAndRebuildFromDisk() {
    TestEnv env;
    FixedClock clock(1000);
    Clock* old = Clock::install(&clock);
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 1);
    const QString jpg = makeJpeg(env.root() + "/pic.jpg");
    {
        QFile f(jpg);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2012, 12, 7), QTime(10, 30, 20)), QFileDevice::FileModificationTime));
    }
    QVERIFY(doc.AddFile(jpg, "b.dpx"));
    QVERIFY(doc.AddFile(jpg, "a.dpx"));
    QCOMPARE(doc.m_itemList[0]->m_nId, 1000u);
    QCOMPARE(doc.m_itemList[1]->m_nId, 1001u);
    QCOMPARE(doc.m_itemList[0]->m_strType, QString("JPG"));
    QCOMPARE(doc.m_itemList[0]->m_dwSize, quint32(QFileInfo(jpg).size()));
    QCOMPARE(doc.m_itemList[0]->m_wDate, quint16(0x4187));
    QCOMPARE(doc.m_itemList[0]->m_wTime, quint16(0x53CA));

    // A .dpx source in a .dpx folder is copied as it is.
    QVERIFY(doc.AddFile(env.work() + "/a.dpx", "C.DPX"));
    QCOMPARE(readAll(env.work() + "/C.DPX"), readAll(env.work() + "/a.dpx"));

    // Old entries first, keeping order and marks, then the records no entry names, in listing
    // order; an entry whose record is gone is dropped.
    QVERIFY(QFile::copy(env.work() + "/a.dpx", env.work() + "/d.dpx"));
    QVERIFY(QFile::remove(env.work() + "/b.dpx"));
    doc.m_itemList[1]->m_bPageBreak = 1;
    CRuvoFileInfoDoc rebuilt;
    rebuilt.SetFolder(env.work(), 1);
    rebuilt.RebuildFromDisk(&doc, 0);
    QCOMPARE(names(rebuilt), QStringList({"a.dpx", "C.DPX", "d.dpx"}));
    QCOMPARE(rebuilt.m_itemList[0]->m_bPageBreak, 1);
    QCOMPARE(rebuilt.m_itemList[2]->m_strType, QString("JPG"));
    QVERIFY(rebuilt.IsModified());

    // Bit 0: old list ignored, every record found again.
    CRuvoFileInfoDoc fresh;
    fresh.SetFolder(env.work(), 1);
    fresh.RebuildFromDisk(&doc, 1);
    QCOMPARE(names(fresh), QStringList({"a.dpx", "C.DPX", "d.dpx"}));
    QCOMPARE(fresh.m_itemList[0]->m_bPageBreak, 0);
    QVERIFY(QDir(env.temp()).entryList(QDir::Files).isEmpty());
    Clock::install(old);
}

void TstRuvoFileInfoDoc::unlistedRecordsOfTheFolderKindAreAppended_data() {
    QTest::addColumn<bool>("dpdFolder");
    QTest::newRow(".dpx folder") << false;
    QTest::newRow("XML folder") << true;
}

void TstRuvoFileInfoDoc::unlistedRecordsOfTheFolderKindAreAppended() {
    QFETCH(bool, dpdFolder);
    TestEnv env;
    const QString own = dpdFolder ? ".dpd" : ".dpx";
    const QString other = dpdFolder ? ".dpx" : ".dpd";
    CRuvoFileInfoDoc doc;
    doc.m_bDpdFolder = dpdFolder;
    doc.SetFolder(env.work(), 1);
    QVERIFY(doc.AddFile(makeJpeg(env.root() + "/pic.jpg"), "m" + own));
    doc.m_itemList[0]->m_bPageBreak = 1;
    doc.SetModifiedFlag(false);
    // Records a cut-off import left behind, the list's own first; a record of the other kind, a
    // file that is no record and a folder with a record's name stay out.
    for (const char* n : {"z", "B", "a"}) QVERIFY(QFile::copy(env.work() + "/m" + own, env.work() + u'/' + QLatin1String(n) + own));
    QVERIFY(writeAll(env.work() + "/x" + other, "x"));
    QVERIFY(writeAll(env.work() + "/m" + own + ".Ab12Cd", "partial"));
    QVERIFY(QDir().mkdir(env.work() + "/folder" + own));
    QCOMPARE(doc.AddUnlistedRecords(), 3);
    QCOMPARE(names(doc), QStringList({"m" + own, "a" + own, "B" + own, "z" + own}));
    QVERIFY(doc.IsModified());
    QCOMPARE(doc.m_itemList[0]->m_bPageBreak, 1);
    for (const CFileInfoItem2* e : doc.m_itemList) {
        QCOMPARE(e->m_dwSize, doc.m_itemList[0]->m_dwSize);
        QCOMPARE(e->m_strType, doc.m_itemList[0]->m_strType);
        QCOMPARE(e->m_bPageBreak, e == doc.m_itemList[0] ? 1 : 0);
    }
    QCOMPARE(doc.AddUnlistedRecords(), 0);
}

void TstRuvoFileInfoDoc::openFolderMendsWhatACutOffLeft_data() {
    QTest::addColumn<QString>("list");  // the folder's list: "written", "none" or "damaged"
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("readable");
    // b's record was deleted, c's written, before the list was: b goes, c comes; the entry of a
    // sub-folder stays while the folder is there, and the order and marks of the rest stay.
    QTest::newRow("a list") << "written" << QStringList{"sub", "a.dpx", "c.dpx"} << true;
    QTest::newRow("no list yet") << "none" << QStringList{"a.dpx", "c.dpx"} << true;
    // Left as it is, for a rebuild: nothing dropped, nothing added, nothing written over it.
    QTest::newRow("a damaged list") << "damaged" << QStringList{} << false;
}

void TstRuvoFileInfoDoc::openFolderMendsWhatACutOffLeft() {
    QFETCH(QString, list);
    QFETCH(QStringList, opened);
    QFETCH(bool, readable);
    TestEnv env;
    const QString folder = env.work() + '/';
    const QString fid = folder + "7.fid";
    {
        CRuvoFileInfoDoc old;
        old.SetFolder(folder, 7);
        for (const QString n : {"a", "b"}) QVERIFY(old.AddFile(makeJpeg(env.root() + '/' + n + ".jpg"), n + ".dpx"));
        old.m_itemList.prepend(entry("sub"));
        old.m_itemList[0]->m_nFlag = 1;
        old.m_itemList[1]->m_bPageBreak = 1;
        QVERIFY(old.OnSaveDocument(fid));
    }
    QVERIFY(QDir().mkpath(folder + "sub"));
    QVERIFY(QFile::rename(folder + "b.dpx", folder + "c.dpx"));
    if (list == "none") QVERIFY(QFile::remove(fid));
    if (list == "damaged") QVERIFY(writeAll(fid, "damaged"));

    CRuvoFileInfoDoc doc;
    QCOMPARE(doc.OpenFolder(env.work(), 7), readable);
    QCOMPARE(doc.GetPathName(), fid);
    QCOMPARE(names(doc), opened);
    QVERIFY(!doc.IsModified());
    if (list == "written") QCOMPARE(doc.FindItemByPath(folder + "a.dpx")->m_bPageBreak, 1);
    if (!readable) {
        QCOMPARE(readAll(fid), QByteArray("damaged"));
        return;
    }
    // Written at once, without a word.
    CRuvoFileInfoDoc stored;
    QVERIFY(stored.OnOpenDocument(fid));
    QCOMPARE(names(stored), opened);
    QVERIFY(env.prompt.entries.isEmpty());
    // The sub-folder gone, its entry goes too.
    QVERIFY(QDir(folder + "sub").removeRecursively());
    QCOMPARE(doc.RemoveMissingEntries(), list == "written" ? 1 : 0);
}

void TstRuvoFileInfoDoc::listingThatFailedMendsNothing_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("error");
    // The disk fails while the folder is read (a failing stick, a network share): no list comes,
    // and the user is told which folder.
    QTest::newRow("fails part-way") << "fails" << EIO;
    QTest::newRow("refused") << "fails" << EACCES;
    // A listing that ended early without an error misses the list's own file: nothing is dropped.
    QTest::newRow("ends short without an error") << "short" << 0;
}

void TstRuvoFileInfoDoc::listingThatFailedMendsNothing() {
    QFETCH(QString, listing);
    QFETCH(int, error);
    TestEnv env;
    const QString folder = env.work() + '/';
    const QString fid = folder + "7.fid";
    {
        CRuvoFileInfoDoc old;
        old.SetFolder(folder, 7);
        for (const QString n : {"a", "b", "c"}) QVERIFY(old.AddFile(makeJpeg(env.root() + '/' + n + ".jpg"), n + ".dpx"));
        old.m_itemList[1]->m_bPageBreak = 1;
        QVERIFY(old.OnSaveDocument(fid));
    }
    const QByteArray before = readAll(fid);

    CRuvoFileInfoDoc doc;
    if (listing == "fails") {
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, 1, error, QString(), true);
        QVERIFY(!doc.OpenFolder(env.work(), 7));
        QCOMPARE(env.prompt.entries.size(), 1);
        QVERIFY2(env.prompt.lastText().contains(folder), qPrintable(env.prompt.lastText()));
        QVERIFY(env.prompt.lastText().contains(DiskCalls::errorText(error)));
        // Nor is a list rebuilt from it.
        CRuvoFileInfoDoc rebuilt;
        rebuilt.SetFolder(folder, 7);
        QVERIFY(!rebuilt.RebuildFromDisk(nullptr, 0));
        QVERIFY(rebuilt.m_itemList.isEmpty());
    } else {
        FolderContents contents;
        contents.read = true;
        contents.lists = {"7.fid"};
        contents.names = {"a.dpx"};
        contents.dpx = {"a.dpx"};
        QVERIFY(doc.OpenFolder(env.work(), 7, contents));
        QCOMPARE(names(doc), QStringList({"a.dpx", "b.dpx", "c.dpx"}));
        QVERIFY(env.prompt.entries.isEmpty());
    }
    QVERIFY(!doc.IsModified());
    QCOMPARE(readAll(fid), before);
}

void TstRuvoFileInfoDoc::entryInAnotherLetterCaseKeepsItsPlace_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("opened");
    // A list written where the file system ignores case: the entry takes its file's own name, in
    // its place, with its mark and id.
    QTest::newRow("the file in another case") << QStringList{"a.dpx", "b.dpx"} << QStringList{"a.dpx", "b.dpx"};
    // Both names are files: the entry keeps its own, and the other file is a record of its own.
    QTest::newRow("both cases on disk") << QStringList{"A.dpx", "a.dpx", "b.dpx"}
                                        << QStringList{"A.dpx", "b.dpx", "a.dpx"};
}

void TstRuvoFileInfoDoc::entryInAnotherLetterCaseKeepsItsPlace() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, opened);
    TestEnv env;
    const QString folder = env.work() + '/';
    CRuvoFileInfoDoc record;
    record.SetFolder(folder, 3);
    QVERIFY(record.AddFile(makeJpeg(env.root() + "/p.jpg"), "p.dpx"));
    for (const QString& f : files) QVERIFY(QFile::copy(folder + "p.dpx", folder + f));
    QVERIFY(QFile::remove(folder + "p.dpx"));
    {
        CRuvoFileInfoDoc old;
        old.SetFolder(folder, 3);
        old.m_itemList << entryWithId("A.dpx", 42) << entryWithId("b.dpx", 43);
        old.m_itemList[0]->m_bPageBreak = 1;
        QVERIFY(old.OnSaveDocument(folder + "3.fid"));
    }
    CRuvoFileInfoDoc doc;
    QVERIFY(doc.OpenFolder(folder, 3));
    QCOMPARE(names(doc), opened);
    QCOMPARE(doc.m_itemList[0]->m_nId, 42u);
    QCOMPARE(doc.m_itemList[0]->m_bPageBreak, 1);
    QCOMPARE(doc.m_itemList[1]->m_nId, 43u);
    CRuvoFileInfoDoc stored;
    QVERIFY(stored.OnOpenDocument(folder + "3.fid"));
    QCOMPARE(names(stored), opened);
}

QTEST_MAIN(TstRuvoFileInfoDoc)
#include "tst_ruvofileinfodoc.moc"
