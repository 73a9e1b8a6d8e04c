// The album document: the .dpa byte layout in both layouts and with its XML block, the lock file,
// conversion of older albums, and that a failed save never closes an album with its changes.
#include "support/diskcallrecorder.h"
#include "support/testfiles.h"
#include "model/album/categoryitem.h"
#include "model/album/ruvo11doc.h"

#include "framework/archive.h"
#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <cerrno>

namespace {

// Pins the byte layout of the album file and the behaviour of the album document on disk, from
// opening and locking through conversion to saving and closing. Layout tests build the expected
// bytes by hand with chained writer calls, or store a document to memory and load the result into
// a second one. Disk tests put such bytes into a temporary directory, open them, and then judge
// the files, the lock and the recorded prompts. Closing a document deletes it unless m_bAutoDelete
// is cleared, so a test either allocates it with new and leaves it alone after the close, or uses
// the Album helper. The question asked about a locked album is static, thus shared by the
// documents of all tests, and is reset around each one.
struct Bytes {
    QByteArray b;
    Bytes& dw(quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); return *this; }
    Bytes& w(quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); return *this; }
    // The prefix counts code-page-932 bytes, not characters: 工事名 becomes the byte 6 and six bytes
    // of text. A single length byte is written, so this serves short strings only.
    Bytes& str(const QString& s) {
        const QByteArray c = Cp932::fromUnicode(s);
        b.append(char(c.size()));
        b.append(c);
        return *this;
    }
    Bytes& raw(const QByteArray& s) { b.append(s); return *this; }
    // A zero byte is also an empty string's whole form, so zeros(20) can stand for twenty empty
    // strings as well as for numbers that are 0.
    Bytes& zeros(int n) { b.append(QByteArray(n, '\0')); return *this; }
};



// The document cannot be const: Serialize handles both directions, and a write changes the folder
// name for a moment before restoring it.
QByteArray store(CRuvo11Doc& doc) {
    return StoreRecord([&](Archive& ar) { doc.Serialize(ar); });
}

// The object list names its class in the bytes, so the reader is given the class it may create.
// Damaged input leaves here as an ArchiveException.
void load(CRuvo11Doc& doc, const QByteArray& bytes) {
    LoadRecord(bytes, [&](Archive& ar) { doc.Serialize(ar); }, {&CCategoryItem::classInfo});
}

// Fields 1 to 23 of an album file as a default document writes them, with field 6 given.
Bytes head(const QString& field6 = QString()) {
    // An empty field 6 marks the newer layout, where more strings follow the category list; a
    // folder name in it marks the older one, which ends with the list.
    Bytes b;
    b.str(QStringLiteral("工事用アルバム")).str(QStringLiteral("工事名")).str({}).str({}).str({}).str(field6).str({});
    for (int i = 0; i < 6; ++i) b.str(QStringLiteral("D%1").arg(i));  // the two dates
    b.str({});
    // In order: category counter 7, view mode 1, a reserved word, the screen format (40, 1, 32),
    // first photo number 3, a reserved word and root id 5000. The tests of the older layout look
    // for the 7 and the 5000.
    b.dw(7).w(1).w(0).dw(40).w(1).w(32).w(3).w(0).dw(5000);
    return b;
}

// An object list of one CCategoryItem written with the given schema.
void oneCategory(Bytes& b, quint16 schema, quint32 id, const QString& name) {
    // Count 1, then the tag 0xFFFF for a class not seen before, its schema, the 13 characters of
    // its name, and the item itself. The parent 0xFFFFFFFF means that the item has none.
    b.w(1).w(0xFFFF).w(schema).w(13).raw("CCategoryItem").dw(id).dw(0xFFFFFFFFu).str(name);
}

// A document that is not deleted by its close, for tests that look at it afterwards.
struct Album {
    CRuvo11Doc doc;
    // The document is a member and not on the heap, so a close that deleted it would free memory
    // that was never allocated by new.
    Album() { doc.m_bAutoDelete = false; }
};

} // namespace

class TestRuvo11Doc : public QObject {
    Q_OBJECT
private slots:
    void init() { CRuvo11Doc::LockedAlbumQuestion() = nullptr; }
    // The question installed by existingLock captures a local counter by reference, so it must not
    // outlive that test.
    void cleanup() { CRuvo11Doc::LockedAlbumQuestion() = nullptr; }

    void defaultMembers() {
        CRuvo11Doc doc;
        QCOMPARE(doc.m_strAlbumTitle, QStringLiteral("工事用アルバム"));
        QCOMPARE(doc.m_strKoujiName, QStringLiteral("工事名"));
        QCOMPARE(doc.m_nCurCategory, 0xFFFFFFFFu);
        QCOMPARE(doc.m_nStartPhotoNo, quint16(1));
        QCOMPARE(doc.m_nXmlStandard, 6);
        QVERIFY(doc.m_szLockFile.isEmpty());
        QVERIFY(!doc.m_pCurFileInfoDoc && !doc.m_pnPageStart && !doc.m_pSlideShowView);
        QVERIFY(doc.m_categoryList.isEmpty());
    }

    void emptyAlbumIs103Bytes() {
        CRuvo11Doc doc;
        const QByteArray bytes = store(doc);
        Bytes expected;
        // The title is given as raw bytes, 0E being its length of 14. Using str() instead would
        // put the same code page conversion on both sides of the comparison and so hide an error
        // in it.
        expected.raw(QByteArray::fromHex("0E8D488E9697708341838B836F8380"))  // 工事用アルバム
            .str(QStringLiteral("工事名"))
            .zeros(3 + 1 + 1 + 6 + 1)         // reserved 1-3, field 6, reserved 4, dates, reserved 5
            .dw(0).w(0).w(0).dw(0).w(0).w(0)  // counter, view mode, reserved, screen format
            .w(1).w(0).dw(0)                  // first photo number, reserved, root id
            .w(0)                             // no categories
            .zeros(20 + 19)                   // construction strings, XML construction strings
            .dw(0);                           // reserved LONG
        // The sum is 34 bytes of strings up to the dates and the reserved one after them, 24 of
        // numbers, 2 for the empty list, 39 for the empty construction strings and 4 for the last
        // LONG.
        QCOMPARE(bytes.size(), 103);
        QCOMPARE(bytes, expected.b);
    }

    void categoryListBytes() {
        CRuvo11Doc doc;
        doc.m_categoryList << new CCategoryItem(100, 0xFFFFFFFFu, QStringLiteral("X"))
                           << new CCategoryItem(101, 100, QStringLiteral("工程1"));
        const QByteArray bytes = store(doc);
        // 34 bytes of strings and 24 bytes of numbers precede the list.
        const int at = 58;  // fields 1 to 23 of a default document
        Bytes list;
        // The second item does not repeat the class name: 0x8001 is the class flag 0x8000 with
        // index 1, the number the class received when it was first written. The schema 0x1E is 30
        // and the name length 0x0D is 13.
        list.w(2).w(0xFFFF).w(0x1E).w(0x0D).raw("CCategoryItem").dw(100).dw(0xFFFFFFFFu).str(QStringLiteral("X"))
            .w(0x8001).dw(101).dw(100).str(QStringLiteral("工程1"));
        QCOMPARE(bytes.mid(at, list.b.size()), list.b);
        // The 103 bytes of the empty album already include a two-byte list count, which the
        // expected list contains again, hence the 2 taken off.
        QCOMPARE(bytes.size(), 103 + list.b.size() - 2);
    }

    void roundTripKeepsEverything() {
        CRuvo11Doc doc;
        for (int i = 0; i < 20; ++i) doc.m_strKoujiInfo[i] = QStringLiteral("情報%1").arg(i);
        for (int i = 0; i < 19; ++i) doc.m_strXmlKoujiInfo[i] = QStringLiteral("XML%1").arg(i);
        // The folder name has to equal entry 3, since the newer layout stores it there and nowhere
        // else.
        doc.m_strAlbumFolder = doc.m_strKoujiInfo[3];
        doc.m_strReserved2 = QStringLiteral("r2");
        doc.m_nCategoryCounter = 3;
        doc.m_wViewMode = 1;
        doc.m_nStartPhotoNo = 12;
        // An id with its top bit set shows that ids pass through the file as unsigned values.
        doc.m_nRootCategory = 0x80000001u;
        doc.m_nReserved = -5;
        doc.m_categoryList << new CCategoryItem(0x80000001u, 0xFFFFFFFFu, QStringLiteral("情報3"));
        const QByteArray bytes = store(doc);
        QCOMPARE(doc.m_strAlbumFolder, doc.m_strKoujiInfo[3]);  // restored after the write

        CRuvo11Doc back;
        load(back, bytes);
        for (int i = 0; i < 20; ++i) QCOMPARE(back.m_strKoujiInfo[i], doc.m_strKoujiInfo[i]);
        for (int i = 0; i < 19; ++i) QCOMPARE(back.m_strXmlKoujiInfo[i], doc.m_strXmlKoujiInfo[i]);
        QCOMPARE(back.m_strAlbumFolder, QStringLiteral("情報3"));
        QCOMPARE(back.m_strReserved2, QStringLiteral("r2"));
        QCOMPARE(back.m_nCategoryCounter, 3u);
        QCOMPARE(back.m_wViewMode, quint16(1));
        QCOMPARE(back.m_nStartPhotoNo, quint16(12));
        QCOMPARE(back.m_nReserved, -5);
        QCOMPARE(back.m_categoryList.size(), 1);
        QCOMPARE(back.m_categoryList[0]->m_nSchema, 30u);
        // Storing the loaded document again covers written fields that have no comparison of their
        // own above.
        QCOMPARE(store(back), bytes);
    }

    void olderLayoutReadsFieldsToTheList() {
        Bytes b = head(QStringLiteral("旧アルバム"));
        oneCategory(b, 30, 5000, QStringLiteral("旧アルバム"));
        // These bytes must stay unread. Taken as a string, the leading "t" would be a length of
        // 116 and run past the end of the data.
        b.raw("trailing bytes of no meaning");
        CRuvo11Doc doc;
        load(doc, b.b);
        // The name from field 6 goes into entry 3 as well as into the folder name, so the next
        // save can write it in the newer place.
        QCOMPARE(doc.m_strKoujiInfo[3], QStringLiteral("旧アルバム"));
        QCOMPARE(doc.m_strAlbumFolder, QStringLiteral("旧アルバム"));
        // The six date strings of the header land in entries 5 to 10.
        QCOMPARE(doc.m_strKoujiInfo[5], QStringLiteral("D0"));
        QCOMPARE(doc.m_strKoujiInfo[10], QStringLiteral("D5"));
        QVERIFY(doc.m_strKoujiInfo[0].isEmpty());
        QCOMPARE(doc.m_nCategoryCounter, 7u);
        QCOMPARE(doc.m_nRootCategory, 5000u);

        // The next save writes the newer layout: field 6 empty, the folder name in entry 3.
        const QByteArray saved = store(doc);
        CRuvo11Doc again;
        load(again, saved);
        QCOMPARE(again.m_strAlbumFolder, QStringLiteral("旧アルバム"));
        QCOMPARE(again.m_strKoujiInfo[5], QStringLiteral("D0"));
        // Field 6 starts after the title (15 bytes), the construction name (7) and three empty
        // reserved strings, at offset 25. A zero there is an empty string.
        QCOMPARE(saved.mid(15 + 7 + 3, 1), QByteArray(1, '\0'));  // field 6
    }

    void xmlBlock_data() {
        QTest::addColumn<int>("schema");  // -1: no category
        QTest::addColumn<bool>("withBlock");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("blockRead");
        QTest::newRow("schema 30 with block") << 30 << true << true << true;
        QTest::newRow("schema 20 with block") << 20 << true << true << true;
        // From schema 20 on, the block is required and its absence is an end-of-file error. With
        // schema 19, or with no category to tell the schema, it is read if present and otherwise
        // left empty.
        QTest::newRow("schema 30, block missing") << 30 << false << false << false;
        QTest::newRow("schema 19 without block") << 19 << false << true << false;
        QTest::newRow("schema 19 keeps its block") << 19 << true << true << true;
        QTest::newRow("no category, no block") << -1 << false << true << false;
        QTest::newRow("no category keeps its block") << -1 << true << true << true;
    }
    void xmlBlock() {
        QFETCH(int, schema);
        QFETCH(bool, withBlock);
        QFETCH(bool, loads);
        QFETCH(bool, blockRead);
        Bytes b = head();
        if (schema < 0) b.w(0);
        else oneCategory(b, quint16(schema), 5000, QStringLiteral("A"));
        for (int i = 0; i < 20; ++i) b.str(i == 3 ? QStringLiteral("A") : QString());
        if (withBlock) {
            for (int i = 0; i < 19; ++i) b.str(QStringLiteral("x%1").arg(i));
            b.dw(77);
        }
        CRuvo11Doc doc;
        bool ok = true;
        try {
            load(doc, b.b);
        } catch (const ArchiveException& e) {
            ok = false;
            QCOMPARE(e.cause(), ArchiveException::EndOfFile);
        }
        QCOMPARE(ok, loads);
        if (!loads) return;
        QCOMPARE(doc.m_strAlbumFolder, QStringLiteral("A"));
        // Entry 18 is the last of the 19 strings and 77 follows it, so the two checks together
        // show that the block was read to its end.
        QCOMPARE(doc.m_strXmlKoujiInfo[18], blockRead ? QStringLiteral("x18") : QString());
        QCOMPARE(doc.m_nReserved, blockRead ? 77 : 0);
    }

    void partialXmlBlockIsIgnored() {
        Bytes b = head();
        b.w(0);
        for (int i = 0; i < 20; ++i) b.str({});
        // Two of nineteen strings are present. With no category the block is optional, so the load
        // succeeds, but the block counts as a whole: not even the complete x0 is kept.
        b.str(QStringLiteral("x0")).str(QStringLiteral("x1"));  // cut short
        CRuvo11Doc doc;
        load(doc, b.b);
        QVERIFY(doc.m_strXmlKoujiInfo[0].isEmpty());
    }

    void damagedListLeavesNoFreedCategories() {
        // A list cut short inside its second item fails the load; the categories the document
        // held before must be gone, not left behind as freed pointers for the next clean-up.
        Bytes b = head();
        // The list announces two items, and the second breaks off after its id, before the parent
        // and the name.
        b.w(2).w(0xFFFF).w(30).w(13).raw("CCategoryItem").dw(1).dw(0xFFFFFFFFu).str(QStringLiteral("A"))
            .w(0x8001).dw(2);
        CRuvo11Doc doc;
        doc.m_categoryList << new CCategoryItem(9, 0xFFFFFFFFu, QStringLiteral("old"));
        QVERIFY_THROWS_EXCEPTION(ArchiveException, load(doc, b.b));
        // Neither the old category 9 nor item 1, which was read completely, may remain in the
        // list.
        QVERIFY(doc.m_categoryList.isEmpty());
        doc.DeleteContents();
    }

    void emptyFileOpensAsEmptyAlbumWithLock() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("工事.dpa"));
        // A file of no bytes is a valid empty album and does not count as one cut short.
        QVERIFY(writeAll(path, {}));
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        QVERIFY(a.doc.m_categoryList.isEmpty());
        // With no folder name in the album, the photo root is the Photo folder itself beside the
        // album file; photoRootFromTheAlbumFolder shows the name being added as one more level.
        QCOMPARE(a.doc.m_strPhotoRoot, env.work() + QStringLiteral("/Photo/"));
        QVERIFY(env.prompt.entries.isEmpty());  // no conversion question
        const QString lock = env.path(QStringLiteral("工事.lck"));
        QVERIFY(QFileInfo(lock).isFile());
        QCOMPARE(QFileInfo(lock).size(), 0);
        QCOMPARE(a.doc.m_szLockFile, lock);

        a.doc.OnCloseDocument();
        QVERIFY(!QFileInfo::exists(lock));
        // The emptied path records that the lock has been given up, so the destructor has none
        // left to delete.
        QVERIFY(a.doc.m_szLockFile.isEmpty());
        QVERIFY(env.prompt.entries.isEmpty());
    }

    void photoRootFromTheAlbumFolder() {
        TestEnv env;
        CRuvo11Doc doc;
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("国道工事");
        const QString path = env.path(QStringLiteral("国道工事.dpa"));
        QVERIFY(writeAll(path, store(doc)));
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        QCOMPARE(a.doc.m_strPhotoRoot, env.work() + QStringLiteral("/Photo/国道工事/"));
        a.doc.OnCloseDocument();
    }

    void existingLock_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("cancel keeps it closed") << int(Prompt::IdCancel) << false;
        QTest::newRow("OK takes the lock over") << int(Prompt::IdOk) << true;
        // An answer of 0 installs no question at all, and a lock that nobody can be asked about
        // counts as refused.
        QTest::newRow("no question installed keeps it closed") << 0 << false;
    }
    void existingLock() {
        QFETCH(int, answer);
        QFETCH(bool, opens);
        TestEnv env;
        const QString path = env.path(QStringLiteral("工事.dpa"));
        const QString lock = env.path(QStringLiteral("工事.lck"));
        QVERIFY(writeAll(path, {}));
        QVERIFY(writeAll(lock, "other computer"));
        int asked = 0;
        if (answer) CRuvo11Doc::LockedAlbumQuestion() = [&] { ++asked; return Prompt::Answer(answer); };

        // This document is on the heap because the close below deletes it, so it must not be used
        // after that call.
        auto* doc = new CRuvo11Doc;
        QCOMPARE(doc->OnOpenDocument(path), opens);
        QCOMPARE(asked, answer ? 1 : 0);
        // After a refusal the document remembers no lock path. That is what keeps its close from
        // deleting the lock that belongs to somebody else.
        QCOMPARE(doc->m_szLockFile, opens ? lock : QString());
        // Taking the lock over keeps the existing file as it is; its contents are not rewritten.
        QCOMPARE(readAll(lock), QByteArray("other computer"));
        QCOMPARE(QFileInfo(path).size(), 0);
        doc->OnCloseDocument();  // as after a failed open; deletes the document
        QCOMPARE(QFileInfo::exists(lock), !opens);
        QVERIFY(env.prompt.entries.isEmpty());
    }

    void failedLockDeletionIsReported() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("工事.dpa"));
        const QString lock = env.path(QStringLiteral("工事.lck"));
        QVERIFY(writeAll(path, {}));
        auto* doc = new CRuvo11Doc;
        QVERIFY(doc->OnOpenDocument(path));
        // Something that cannot be removed as a file now stands where the lock was.
        QVERIFY(QFile::remove(lock));
        // The folder is given a child so that it is not empty, which rules out a plain directory
        // removal too.
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/x")));
        doc->OnCloseDocument();  // reports once, goes on closing (the destructor does not report again)
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ロックファイルの削除に失敗しました。")});
        QCOMPARE(env.prompt.entries[0].icon, Prompt::Warning);
        QCOMPARE(env.prompt.entries[0].caption, AppCaption());
    }

    void destructorReleasesLock() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("a.dpa"));
        QVERIFY(writeAll(path, {}));
        {
            // No close is called in this block, so leaving the scope is the only thing that can
            // release the lock.
            CRuvo11Doc doc;
            QVERIFY(doc.OnOpenDocument(path));
            QVERIFY(QFileInfo::exists(env.path(QStringLiteral("a.lck"))));
        }
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("a.lck"))));
    }

    void readOnlyAlbumOpensAndSaves() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("ro.dpa"));
        CRuvo11Doc src;
        QVERIFY(writeAll(path, store(src)));
        QVERIFY(FileUtil::setReadOnly(path, true));
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        // Opening takes the read-only mark off the file. It is set again below to show that a save
        // clears it by itself as well.
        QVERIFY(!FileUtil::isReadOnly(path));
        QVERIFY(FileUtil::setReadOnly(path, true));
        a.doc.m_strAlbumTitle = QStringLiteral("新しい表題");
        QVERIFY(a.doc.OnSaveDocument(path));
        QVERIFY(!FileUtil::isReadOnly(path));
        CRuvo11Doc back;
        load(back, readAll(path));
        QCOMPARE(back.m_strAlbumTitle, QStringLiteral("新しい表題"));
        a.doc.OnCloseDocument();
    }

    void saveModifiedWritesWithoutAsking() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("s.dpa"));
        QVERIFY(writeAll(path, {}));
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        // SaveModified takes no path argument, so the document has to have one set before it can
        // write.
        a.doc.SetPathName(path);
        QVERIFY(!a.doc.IsModified());
        QVERIFY(a.doc.SaveModified());
        QCOMPARE(QFileInfo(path).size(), 103);  // written although nothing changed
        QVERIFY(env.prompt.entries.isEmpty());
        a.doc.OnCloseDocument();
    }

    // A save that fails at close keeps the album open unless the user chooses to close it without
    // saving; the question's default keeps it.
    void failedSaveKeepsAlbumOpenUnlessTold_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("kept open") << int(Prompt::IdNo) << false;
        QTest::newRow("Enter keeps it open") << 0 << false;
        QTest::newRow("closed without saving") << int(Prompt::IdYes) << true;
    }
    void failedSaveKeepsAlbumOpenUnlessTold() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TestEnv env;
        Album a;
        a.doc.SetPathName(env.path(QStringLiteral("gone/album.dpa")));  // its folder does not exist
        a.doc.SetModifiedFlag();
        // Two prompts come in a fixed order, the save's own message and then the question about
        // closing, and the answers are queued to match. With 0 nothing is queued, and the question
        // falls back to its default.
        if (answer) {
            env.prompt.answer(Prompt::IdOk);  // the save's own message
            env.prompt.answer(Prompt::Answer(answer));
        }
        QCOMPARE(a.doc.SaveModified(), closes);
        // The changes still count as unsaved even when the user lets the album close.
        QVERIFY(a.doc.IsModified());
        QCOMPARE(env.prompt.lastText(), Strings::get(9856));
        QCOMPARE(env.prompt.entries.last().buttons, Prompt::YesNo);
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("gone"))));
    }

    // An album whose folder, file or medium cannot be written opens for looking: it says so once,
    // takes no lock, refuses every command that would change it (and no other), and closes without
    // writing anything.
    void albumThatCannotBeWrittenOpensForLooking_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("error");
        QTest::newRow("a read-only medium") << "folder" << EROFS;
        QTest::newRow("a folder the user may not write") << "folder" << EACCES;
        QTest::newRow("a file the user may not write") << "file" << EPERM;
    }
    void albumThatCannotBeWrittenOpensForLooking() {
        QFETCH(QString, refused);
        QFETCH(int, error);
        TestEnv env;
        const QString path = env.path(QStringLiteral("ro.dpa"));
        CRuvo11Doc src;
        QVERIFY(writeAll(path, store(src)));
        QVERIFY(FileUtil::setReadOnly(path, true));
        const QByteArray before = readAll(path);
        DiskCallRecorder disk;
        // The recorder makes the write check fail with the given error, although the directory
        // itself could be written. A missing lock and unchanged files therefore come from the
        // document's decision and not from the disk. An empty name makes it the folder's failure,
        // a file name that file's.
        disk.failAt(DiskCalls::MayWrite, 1, error, refused == "file" ? QStringLiteral("ro.dpa") : QString(), true);
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        a.doc.SetPathName(path);
        QVERIFY(a.doc.IsReadOnlyAlbum());
        QCOMPARE(env.prompt.entries.size(), 1);
        const QString told = env.prompt.lastText();
        // The message has to name what refused the writing, the folder or the album file, followed
        // by the system's reason in brackets.
        QVERIFY2(told.contains((refused == "file" ? path : env.work()) + QStringLiteral(" (")), qPrintable(told));
        QVERIFY(told.contains(DiskCalls::errorText(error)));
        QVERIFY(!QFileInfo::exists(CRuvo11Doc::LockFilePath(path)));
        if (refused == "folder") QVERIFY(FileUtil::isReadOnly(path));  // not even its mark is touched

        for (const int id : {32776, 32777, 32858, 32880, 57603, 57637, 32904, 32840})
            QVERIFY2(a.doc.RefusesCommand(id), qPrintable(QString::number(id)));
        for (const int id : {57607, 57609, 32893, 32892, 57604, 32894, 57634, 57602, 32839})
            QVERIFY2(!a.doc.RefusesCommand(id), qPrintable(QString::number(id)));
        QVERIFY(a.doc.RefuseChange());  // a drop, an edit in place: refused, with the reason
        QCOMPARE(env.prompt.entries.size(), 2);
        QVERIFY(env.prompt.lastText().contains(DiskCalls::errorText(error)));

        a.doc.m_strAlbumTitle = QStringLiteral("変更");
        a.doc.SetModifiedFlag();
        QVERIFY(!a.doc.OnSaveDocument(path));
        // The save itself reports failure, yet SaveModified says that closing may go on; otherwise
        // an album opened for looking, once changed in memory, could not be closed.
        QVERIFY(a.doc.SaveModified());
        a.doc.OnCloseDocument();
        QCOMPARE(env.prompt.entries.size(), 2);  // it closed without another word
        QCOMPARE(readAll(path), before);
        // The album file is the sole entry left: no lock, no photo folder and no temporary file.
        QCOMPARE(QDir(env.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ro.dpa"});
    }

    void failedWriteLeavesOldFile() {
        TestEnv env;
        const QString path = env.path(QStringLiteral("keep.dpa"));
        CRuvo11Doc src;
        src.m_strAlbumTitle = QStringLiteral("元");
        const QByteArray old = store(src);
        QVERIFY(writeAll(path, old));
        Album a;
        QVERIFY(a.doc.OnOpenDocument(path));
        a.doc.m_strKoujiInfo[0] = QStringLiteral("\U0001F600");  // no code-page-932 form: the write fails
        QVERIFY(!a.doc.OnSaveDocument(path));
        // The failure comes up while the document is being turned into bytes, and the album on
        // disk must still hold its old contents in full.
        QCOMPARE(readAll(path), old);
        a.doc.OnCloseDocument();
    }

    void olderFolderLists_data() {
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opens");
        QTest::newRow("only .fif, No") << QStringList{QStringLiteral("1.fif")} << int(Prompt::IdNo) << true << false;
        QTest::newRow("only .fif, Yes") << QStringList{QStringLiteral("1.fif")} << int(Prompt::IdYes) << true << true;
        // One .fid list is enough to count the album as converted, so no question is asked even
        // though an old .fif list lies beside it.
        QTest::newRow(".fif and .fid") << QStringList{QStringLiteral("1.fif"), QStringLiteral("1.fid")}
                                       << int(Prompt::IdNo) << false << true;
        QTest::newRow("no lists") << QStringList{} << int(Prompt::IdNo) << false << true;
    }
    void olderFolderLists() {
        QFETCH(QStringList, lists);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opens);
        TestEnv env;
        CRuvo11Doc src;
        src.m_strKoujiInfo[3] = src.m_strAlbumFolder = QStringLiteral("旧");
        const QString path = env.path(QStringLiteral("旧.dpa"));
        const QByteArray album = store(src);
        QVERIFY(writeAll(path, album));
        const QString root = env.path(QStringLiteral("Photo/旧/"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("工程1")));
        for (const QString& l : lists) QVERIFY(writeAll(root + l, QByteArray(6, '\0')));
        // The answer is queued for the rows that ask nothing too; whether the question appeared is
        // judged by the recorded prompts.
        env.prompt.answer(Prompt::Answer(answer));

        auto* doc = new CRuvo11Doc;
        QCOMPARE(doc->OnOpenDocument(path), opens);
        QCOMPARE(!env.prompt.entries.isEmpty(), asked);
        if (asked) {
            QCOMPARE(env.prompt.entries[0].text,
                     QStringLiteral("以前のバージョンで作成されたアルバムを開こうとしています。\r最新のバージョンに変換しますか？"));
            QCOMPARE(env.prompt.entries[0].buttons, Prompt::YesNo);
            QCOMPARE(env.prompt.entries[0].icon, Prompt::Question);
        }
        const QStringList fif = FileUtil::listFolder(root, QStringLiteral("*.fif"), FileUtil::Files);
        if (asked && opens) {
            // Converted: a new tree with new lists, the old ones gone.
            QVERIFY(fif.isEmpty());
            // The new tree holds the root and one category for the subfolder 工程1 found on the
            // disk.
            QCOMPARE(doc->m_categoryList.size(), 2);
            QCOMPARE(doc->m_categoryList[1]->m_strName, QStringLiteral("工程1"));
            // A list file is named after the id of its category, and the photo root directly holds
            // the root's list alone.
            QCOMPARE(FileUtil::listFolder(root, QStringLiteral("*.fid"), FileUtil::Files),
                     QStringList{QString::number(doc->m_nRootCategory) + QStringLiteral(".fid")});
        } else {
            QCOMPARE(fif.size(), lists.filter(QStringLiteral(".fif")).size());
        }
        doc->OnCloseDocument();
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("旧.lck"))));
        // Declining the conversion must leave the album file byte for byte as it was, so that it
        // can be offered again.
        if (!opens) QCOMPARE(readAll(path), album);
    }

    void newDocumentClearsViewMode() {
        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        // Both fields get values other than 0 first, since a fresh document could pass without
        // OnNewDocument resetting anything.
        doc.m_wViewMode = 1;
        doc.m_wReserved1 = 9;
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(doc.m_wViewMode, quint16(0));
        QCOMPARE(doc.m_wReserved1, quint16(0));
    }
};

QTEST_MAIN(TestRuvo11Doc)
#include "tst_ruvo11doc.moc"
