// The album commands without windows: the two CSV exports byte for byte, the backup record's 256
// slots, the folder copy (all or nothing), Save As of the album document and the photo search.
#include "model/albumrecords.h"
#include "model/testalbum.h"
#include "support/otherrun.h"
#include "support/testfiles.h"

#include "framework/clock.h"
#include "framework/cp932.h"
#include "framework/profile.h"
#include "model/album/albumcsv.h"
#include "model/fileops/foldercopy.h"
#include "testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

using namespace AlbumRecords;

namespace {

// Sixteen captions stand against twenty values: each date takes three values, one value is not
// exported, and caption 5 (工期) gets no column, so the CSV has fifteen columns.
const QString kDefaultTitles[16] = {
    QStringLiteral("施工年度"), QStringLiteral("工事番号"), QStringLiteral("河川路線名"), QStringLiteral("工事名称"),
    QStringLiteral("工事箇所"), QStringLiteral("工期"),     QStringLiteral("着工"),       QStringLiteral("竣工"),
    QStringLiteral("省名等"),   QStringLiteral("局名等"),   QStringLiteral("事務所名等"), QStringLiteral("担当課担当係"),
    QStringLiteral("施工業者名"), QStringLiteral("施工側担当者"), QStringLiteral("施工内容１"), QStringLiteral("施工内容２")};
// The first caption is missing from kPhotoHeader. The other eight are its columns 5 to 12, in this
// order.
const QString kDefaultPhotoItems[9] = {QStringLiteral("写真番号"), QStringLiteral("撮影日"), QStringLiteral("整理区分"),
                                       QStringLiteral("工種"),     QStringLiteral("種別"),   QStringLiteral("細分"),
                                       QStringLiteral("項目"),     QStringLiteral("測点"),   QStringLiteral("追加距離")};

using Album = TestAlbum;

QByteArray cp(const QString& s) { return Cp932::fromUnicode(s); }

// Taking the array by reference to its size makes the compiler refuse anything but sixteen
// captions. The export goes to memory, so the tests can compare the exact bytes.
QByteArray kouji(CRuvo11Doc& doc, const QString (&titles)[16]) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.WriteKoujiCsv(buffer, titles);
    return buffer.data();
}

QByteArray photoCsv(CRuvo11Doc& doc) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.WritePhotoCsv(buffer, kDefaultPhotoItems);
    return buffer.data();
}

// Sixteen columns, none of them quoted, whereas the album CSV quotes every caption but its first.
const QString kPhotoHeader = QStringLiteral(
    "登録番号,画像名称,ﾌｨﾙﾑ番号,ﾈｶﾞ番号,撮影日,整理区分,工種,種別,細分,項目,測点,追加距離,説明数字1,説明文1,完成図タイトル,完成図コメント\r\n");

} // namespace

// Qt Test runs each private slot as a test and feeds koujiCsv from the rows of koujiCsv_data.
// Every test builds its own album or environment. The installed clock and the file copier of
// FolderCopy are set through static calls and outlast the object under test, so a test that
// replaces one puts the old one back.
class TestAlbumCommands : public QObject {
    Q_OBJECT
private slots:
    void koujiCsv_data() {
        QTest::addColumn<QString>("caption0");
        QTest::addColumn<QString>("value0");
        QTest::addColumn<QString>("value3");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = cp(QStringLiteral(
            "施工年度,\"工事番号\",\"河川路線名\",\"工事名称\",\"工事箇所\",\"着工\",\"竣工\",\"省名等\",\"局名等\","
            "\"事務所名等\",\"担当課担当係\",\"施工業者名\",\"施工側担当者\",\"施工内容１\",\"施工内容２\"\r\n"));
        // Each date is joined from three values and padded to two digits: "2012", "4", "1" become
        // 2012.04.01. The value line has no line end, unlike the header line.
        const QByteArray tail = cp(QStringLiteral(",\"東京\",2012.04.01,2013.03.31,\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\""));
        QTest::newRow("default") << "施工年度" << "2012" << "X"
                                 << header + cp(QStringLiteral("2012,A-1,\"荒川\",\"X\"")) + tail;
        // The caption has to come out literally, so it must not be used as a format string.
        // header.mid cuts the default caption off by its length in CP932 bytes, not in characters,
        // because header is already encoded.
        QTest::newRow("caption with %") << "年度%s%d" << "2012" << "X"
                                        << cp(QStringLiteral("年度%s%d")) + header.mid(cp(QStringLiteral("施工年度")).size()) +
                                               cp(QStringLiteral("2012,A-1,\"荒川\",\"X\"")) + tail;
        // The first two values are quoted when they need it: 2012 stays bare, while 20,12 gets
        // quotes because of its comma. The fourth is quoted in every row, and a quote inside it is
        // doubled, so A"B is written as "A""B".
        QTest::newRow("quote doubled, comma quoted")
            << "施工年度" << "20,12" << "A\"B"
            << header + cp(QStringLiteral("\"20,12\",A-1,\"荒川\",\"A\"\"B\"")) + tail;
    }
    void koujiCsv() {
        QFETCH(QString, caption0);
        QFETCH(QString, value0);
        QFETCH(QString, value3);
        QFETCH(QByteArray, expected);
        Album a;
        // Indexes 5 to 7 are the start date and 8 to 10 the end date. Index 16 must not appear in
        // the output, which is why "e" is followed by "f" in the expected line.
        const char16_t* values[20] = {u"2012", u"A-1", u"荒川", u"X", u"東京", u"2012", u"4", u"1", u"2013", u"3",
                                      u"31", u"a", u"b", u"c", u"d", u"e", u"not exported", u"f", u"g", u"h"};
        for (int i = 0; i < 20; ++i) a.doc->m_strKoujiInfo[i] = QString::fromUtf16(values[i]);
        a.doc->m_strKoujiInfo[0] = value0;
        a.doc->m_strKoujiInfo[3] = value3;
        QString titles[16];
        for (int i = 0; i < 16; ++i) titles[i] = kDefaultTitles[i];
        titles[0] = caption0;
        QCOMPARE(kouji(*a.doc, titles), expected);
    }

    // The order of the lines shows the walk: a category's own records come first, then its
    // subcategories, then the next sibling. So r1 of the root is followed by r2 and bad of 工程1, r3
    // of its subcategory and r4 of 工程2.
    void photoCsvDepthFirstWithEveryKindOfLine() {
        Album a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        const CCategoryItem* sub = a.doc->AddCategory(k1, QStringLiteral("工程"));
        QVERIFY(sub);
        const QString r1 = addRecord(*a.doc, a.root(), QStringLiteral("r1.dpx"));
        const QString r2 = addRecord(*a.doc, k1, QStringLiteral("r2.dpx"));
        // An entry that is no .dpx record gives no line and uses up no number: r2 gets 8 and bad,
        // which follows this entry, gets 9.
        addEntry(*a.doc, k1, QStringLiteral("x.dpd"), 77);
        const QString bad = addRecord(*a.doc, k1, QStringLiteral("bad.dpx"));
        const QString r3 = addRecord(*a.doc, sub->m_nId, QStringLiteral("r3.dpx"));
        const QString r4 = addRecord(*a.doc, a.id(QStringLiteral("工程2")), QStringLiteral("r4.dpx"));
        QVERIFY(!r1.isEmpty() && !r2.isEmpty() && !bad.isEmpty() && !r3.isEmpty() && !r4.isEmpty());
        // The file is spoilt after the list has taken it in, so the export meets an entry whose
        // record cannot be read.
        QVERIFY(writeAll(bad, "not a record"));
        QVERIFY(setItem(r2, 56, QStringLiteral("表\"A,B\"")));
        QVERIFY(setItem(r2, 53, QStringLiteral("F,1")));
        QVERIFY(setItem(r2, 63, QStringLiteral("一行目\r\n二行目")));
        // An item that is missing is not the same as an empty one: r3's line has ten empty quoted
        // fields where r1's has eleven.
        QVERIFY(removeItem(r3, 70));
        a.doc->m_nStartPhotoNo = 7;
        a.doc->m_nCurCategory = 0xFFFFFFFFu;  // none selected: from the root

        // Five fields and these eleven make the sixteen columns. The comma after the last one
        // stays at the end of the line. The photo date is not padded here (2012.12.7), unlike the
        // dates of the album CSV.
        const QString empty11 = QStringLiteral("\"\",").repeated(11);
        QString expected = kPhotoHeader;
        expected += QStringLiteral("7,\"%1\",,,2012.12.7,").arg(r1) + empty11 + QStringLiteral("\r\n");
        // Item 53 lands in column 3, item 56 in column 6 and item 63 in column 14. The line break
        // inside item 63 is kept within its quotes, so this one record covers two lines of the
        // file.
        expected += QStringLiteral("8,\"%1\",\"F,1\",,2012.12.7,\"表\"\"A,B\"\"\",").arg(r2) +
                    QStringLiteral("\"\",").repeated(6) + QStringLiteral("\"\",\"一行目\r\n二行目\",\"\",\"\",\r\n");
        // The unreadable record still gets its number and its name. The other fourteen columns are
        // empty and unquoted, and there is no extra comma at the end.
        expected += QStringLiteral("9,\"%1\",").arg(bad) + QStringLiteral(",").repeated(13) + QStringLiteral("\r\n");
        expected += QStringLiteral("10,\"%1\",,,2012.12.7,").arg(r3) + QStringLiteral("\"\",").repeated(10) +
                    QStringLiteral("\r\n");
        expected += QStringLiteral("11,\"%1\",,,2012.12.7,").arg(r4) + empty11 + QStringLiteral("\r\n");
        QCOMPARE(Cp932::toUnicode(photoCsv(*a.doc)), expected);  // readable on failure
        QCOMPARE(photoCsv(*a.doc), cp(expected));

        // From the current category: its records and those below it only.
        a.doc->m_nCurCategory = sub->m_nId;
        // Numbering starts again from m_nStartPhotoNo on each export, so r3 is 7 here although it
        // was 10 in the export of the whole album.
        QCOMPARE(photoCsv(*a.doc),
                 cp(kPhotoHeader + QStringLiteral("7,\"%1\",,,2012.12.7,").arg(r3) + QStringLiteral("\"\",").repeated(10) +
                    QStringLiteral("\r\n")));
    }

    // The steps build on each other: each call of RecordBackup works on the slots as the calls
    // before it left them.
    void backupRecordSlots() {
        TestEnv env;
        FixedClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toSecsSinceEpoch());
        // The clock is a local object, so the previous one has to be installed again before this
        // method ends.
        Clock* old = Clock::install(&clock);
        const QString s = QStringLiteral("BackupInfo");
        for (int i = 1; i <= 256; ++i) {
            Profile::writeString(s, QStringLiteral("Album%1").arg(i), QStringLiteral("/a/%1.dpa").arg(i));
            // The seconds run from 10 to 59, so they have two digits for every slot: slot 7 gets
            // 17, slot 50 gets 10. All these dates are later than the 2019 date given to slots 40
            // and 41 below, which makes those two the oldest.
            Profile::writeString(s, QStringLiteral("LastDate%1").arg(i), QStringLiteral("2020/01/01 00:00:%1").arg(i % 50 + 10));
        }
        Profile::writeString(s, QStringLiteral("LastDate40"), QStringLiteral("2019/12/31 23:59:59"));
        Profile::writeString(s, QStringLiteral("LastDate41"), QStringLiteral("2019/12/31 23:59:59"));

        // A known album (any letter case) only gets its date.
        CRuvo11Doc::RecordBackup(QStringLiteral("/A/7.DPA"));
        // The path keeps the spelling it was first stored with.
        QCOMPARE(Profile::getString(s, QStringLiteral("Album7")), QStringLiteral("/a/7.dpa"));
        QCOMPARE(Profile::getString(s, QStringLiteral("LastDate7")), QStringLiteral("2024/05/06 07:08:09"));

        // The 257th album takes the oldest slot, the earlier of two equal dates.
        CRuvo11Doc::RecordBackup(QStringLiteral("/b/new.dpa"));
        QCOMPARE(Profile::getString(s, QStringLiteral("Album40")), QStringLiteral("/b/new.dpa"));
        QCOMPARE(Profile::getString(s, QStringLiteral("LastDate40")), QStringLiteral("2024/05/06 07:08:09"));
        QCOMPARE(Profile::getString(s, QStringLiteral("Album41")), QStringLiteral("/a/41.dpa"));

        // A free slot is taken before any other.
        Profile::writeString(s, QStringLiteral("Album100"), QString());
        // Slot 100 still has its date of 2020, which is newer than slot 41's. It is taken because
        // its path is empty, not because of its age.
        CRuvo11Doc::RecordBackup(QStringLiteral("/c/third.dpa"));
        QCOMPARE(Profile::getString(s, QStringLiteral("Album100")), QStringLiteral("/c/third.dpa"));
        QCOMPARE(Profile::getString(s, QStringLiteral("Album41")), QStringLiteral("/a/41.dpa"));
        Clock::install(old);
    }

    void folderCopyIsAllOrNothing() {
        TestEnv env;
        const QString src = env.path(QStringLiteral("src"));
        QDir().mkpath(src + QStringLiteral("/sub/deeper"));
        // Three MiB here and one byte in each of the two small files give the total of 3145730
        // bytes that the progress callback expects.
        QVERIFY(writeAll(src + QStringLiteral("/a.dpx"), QByteArray(3 << 20, 'a')));
        QVERIFY(writeAll(src + QStringLiteral("/.hidden"), "h"));
        QVERIFY(writeAll(src + QStringLiteral("/sub/deeper/b.fid"), "b"));
        // The program's temporaries are no part of a folder: never copied, never counted.
        QVERIFY(writeAll(src + u'/' + FileUtil::temporaryName(FileUtil::TempWrite), "half a record"));
        QVERIFY(QDir().mkpath(src + QStringLiteral("/sub/~ruvoOld123.TMP/x")));
        const QDateTime when(QDate(2011, 3, 4), QTime(5, 6, 7));
        {
            // setFileTime works on an open file only. The block closes the file again before the
            // copy reads it.
            QFile f(src + QStringLiteral("/a.dpx"));
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime));
        }

        QList<qint64> seen;
        FolderCopy copy([&](qint64 done, qint64 total) {
            seen << done;
            // Returning false cancels the copy, so a wrong total shows up as a result other than
            // Copied.
            return total == (3 << 20) + 2;
        });
        QCOMPARE(copy.copy(src, env.path(QStringLiteral("dst"))), FolderCopy::Copied);
        QCOMPARE(readAll(env.path(QStringLiteral("dst/a.dpx"))).size(), 3 << 20);
        QCOMPARE(readAll(env.path(QStringLiteral("dst/.hidden"))), QByteArray("h"));
        QCOMPARE(readAll(env.path(QStringLiteral("dst/sub/deeper/b.fid"))), QByteArray("b"));
        QCOMPARE(FileUtil::listFolder(env.path(QStringLiteral("dst"))), (QStringList{".hidden", "a.dpx", "sub"}));
        QCOMPARE(FileUtil::listFolder(env.path(QStringLiteral("dst/sub"))), QStringList{"deeper"});
        QCOMPARE(QFileInfo(env.path(QStringLiteral("dst/a.dpx"))).lastModified(), when);
        QCOMPARE(seen.first(), 0);
        QCOMPARE(seen.last(), (3 << 20) + 2);

        // Refused: an existing target, a target inside the source.
        QCOMPARE(copy.copy(src, env.path(QStringLiteral("dst"))), FolderCopy::Refused);
        QCOMPARE(copy.copy(src, src + QStringLiteral("/sub/inside")), FolderCopy::Refused);
        QVERIFY(!QFileInfo::exists(src + QStringLiteral("/sub/inside")));

        // Cancelled in the middle and failed on a file: nothing of the target stays.
        int calls = 0;
        // The first two reports let the copy go on and the third stops it.
        FolderCopy cancelled([&](qint64, qint64) { return ++calls < 3; });
        QCOMPARE(cancelled.copy(src, env.path(QStringLiteral("c"))), FolderCopy::Cancelled);
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("c"))));
        // The replacement applies to FolderCopy objects made later too, such as the one below. It
        // refuses b.fid before copying a byte and hands the other files to the normal copyFile.
        FolderCopy::setFileCopier([](FolderCopy& c, const QString& from, const QString& to) {
            return !from.endsWith(QStringLiteral("b.fid")) && c.copyFile(from, to);
        });
        FolderCopy failing;
        QCOMPARE(failing.copy(src, env.path(QStringLiteral("f"))), FolderCopy::Failed);
        // An empty function brings the normal copier back.
        FolderCopy::setFileCopier({});
        QVERIFY(failing.failedPath().endsWith(QStringLiteral("sub/deeper/b.fid")));
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("f"))));
    }

    void saveAsMovesTheAlbumOnlyWhenComplete() {
        Album a;
        const QString record = addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        const QString oldPath = a.doc->GetPathName();
        const QString oldLock = CRuvo11Doc::LockFilePath(oldPath);
        QVERIFY(QFileInfo::exists(oldLock));
        const QByteArray oldFile = readAll(oldPath);
        QString kouji[20];
        for (int i = 0; i < 20; ++i) kouji[i] = a.doc->m_strKoujiInfo[i];
        // Value 3 names the album: Y.dpa, Y.lck, the folder Photo/Y and the root category all
        // follow from it. Value 4 is plain data that has to reach the new album unchanged.
        kouji[3] = QStringLiteral("Y");
        kouji[4] = QStringLiteral("箇所");
        const QString base = a.env.work() + u'/';

        // Run after each Save As that did not finish: the document, its lock and the files on disk
        // must all still be those of album X.
        auto unchanged = [&] {
            QCOMPARE(a.doc->GetPathName(), oldPath);
            QCOMPARE(a.doc->m_strAlbumFolder, QStringLiteral("X"));
            QCOMPARE(a.doc->m_strPhotoRoot, a.env.path(QStringLiteral("Photo/X/")));
            QVERIFY(QFileInfo::exists(oldLock));
            QVERIFY(!QFileInfo::exists(base + QStringLiteral("Y.dpa")));
            QCOMPARE(FileUtil::listFolder(base + QStringLiteral("Photo")), QStringList{"X"});  // nothing of the copy
            QCOMPARE(readAll(oldPath), oldFile);
        };
        int calls = 0;
        // The first report passes and the second cancels.
        FolderCopy cancelled([&](qint64, qint64) { return ++calls < 2; });
        QCOMPARE(a.doc->SaveAsNewAlbum(base, QStringLiteral("新"), kouji, cancelled), CRuvo11Doc::SaveAsCancelled);
        unchanged();
        FolderCopy::setFileCopier([](FolderCopy&, const QString&, const QString&) { return false; });
        FolderCopy failing;
        QCOMPARE(a.doc->SaveAsNewAlbum(base, QStringLiteral("新"), kouji, failing), CRuvo11Doc::SaveAsCopyFailed);
        FolderCopy::setFileCopier({});
        unchanged();

        FolderCopy copy;
        QCOMPARE(a.doc->SaveAsNewAlbum(base, QStringLiteral("新"), kouji, copy), CRuvo11Doc::SaveAsDone);
        QCOMPARE(a.doc->GetPathName(), base + QStringLiteral("Y.dpa"));
        QCOMPARE(a.doc->GetTitle(), QStringLiteral("Y.dpa"));
        QCOMPARE(a.doc->m_strPhotoRoot, base + QStringLiteral("Photo/Y/"));
        QCOMPARE(a.doc->m_strAlbumTitle, QStringLiteral("新"));
        QCOMPARE(a.doc->m_strKoujiInfo[4], QStringLiteral("箇所"));
        QCOMPARE(a.doc->FindCategory(a.root())->m_strName, QStringLiteral("Y"));
        QVERIFY(!QFileInfo::exists(oldLock));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("Y.lck")));
        QCOMPARE(readAll(base + QStringLiteral("Photo/Y/工程1/r.dpx")), readAll(record));
        // The old album stays as it was; the new one opens with the new names.
        QCOMPARE(readAll(oldPath), oldFile);
        CRuvo11Doc reopened;
        // The document lives on the stack, so it must not delete itself in OnCloseDocument.
        reopened.m_bAutoDelete = false;
        // a.doc still has Y.dpa open and its lock file exists, so the lock is taken away before a
        // second document opens the same album.
        QFile::remove(base + QStringLiteral("Y.lck"));
        QVERIFY(reopened.OnOpenDocument(base + QStringLiteral("Y.dpa")));
        QCOMPARE(reopened.m_strAlbumFolder, QStringLiteral("Y"));
        QCOMPARE(reopened.m_strAlbumTitle, QStringLiteral("新"));
        reopened.OnCloseDocument();
    }

    // Every name the new-album dialog accepts can be saved as: 83 full-width characters make 249
    // bytes, with ".dpa" the longest album file name.
    void saveAsTakesTheLongestName() {
        Album a;
        addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        QString kouji[20];
        for (int i = 0; i < 20; ++i) kouji[i] = a.doc->m_strKoujiInfo[i];
        // Each of these characters takes three bytes in UTF-8, so the album file name has 249 + 4
        // = 253 bytes. Where a file name may have 255 bytes, two are left, and a temporary name
        // made by adding more than that to it would not fit.
        kouji[3] = QString(83, u'長');
        const QString base = a.env.work() + u'/';
        FolderCopy copy;
        QCOMPARE(a.doc->SaveAsNewAlbum(base, QStringLiteral("新"), kouji, copy), CRuvo11Doc::SaveAsDone);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("Photo/") + kouji[3] + QStringLiteral("/工程1/r.dpx")));
        QCOMPARE(a.doc->GetPathName(), base + kouji[3] + QStringLiteral(".dpa"));
    }

    // A Save As cut off leaves its copy in a temporary of "Photo": before its new album file was
    // written, a later Save As removes it; after, the new album's open puts it in place. A live
    // run's copy stays.
    void saveAsCopiesCutOffAreSettled() {
        Album a;
        const QString record = addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        const QString base = a.env.work() + u'/';
        const QString photo = base + QStringLiteral("Photo/");
        QString kouji[20];
        for (int i = 0; i < 20; ++i) kouji[i] = a.doc->m_strKoujiInfo[i];
        FolderCopy copy;
        // The second Save As moves a.doc on to W, so Y is no longer its open album when Y's tree
        // is moved away below.
        for (const QString& name : {QStringLiteral("Y"), QStringLiteral("W")}) {
            kouji[3] = name;
            QCOMPARE(a.doc->SaveAsNewAlbum(base, name, kouji, copy), CRuvo11Doc::SaveAsDone);
        }
        // Y cut off after Y.dpa was written: its tree waits in an ended run's temporary.
        OtherRun ended(FileUtil::TempSaveAs);
        ended.end();
        QVERIFY(QDir().mkdir(photo + ended.name));
        QVERIFY(QDir().rename(photo + QStringLiteral("Y"), photo + ended.name + QStringLiteral("/Y")));
        // Cut off before Z.dpa: only a temporary. And one of a run still under way.
        OtherRun abandoned(FileUtil::TempSaveAs);
        abandoned.end();
        QVERIFY(QDir().mkpath(photo + abandoned.name + QStringLiteral("/Z/工程1")));
        // This run is not ended, which is what sets its temporary apart from the two above.
        OtherRun live(FileUtil::TempSaveAs);
        QVERIFY(QDir().mkpath(photo + live.name + QStringLiteral("/V")));

        // This Save As does the clearing up, before any of the albums is opened again.
        kouji[3] = QStringLiteral("U");
        QCOMPARE(a.doc->SaveAsNewAlbum(base, QStringLiteral("U"), kouji, copy), CRuvo11Doc::SaveAsDone);
        // A set, because the order of the names does not matter here.
        auto inPhoto = [&] {
            const QStringList names = FileUtil::listFolder(photo);
            return QSet<QString>(names.begin(), names.end());
        };
        // The abandoned temporary is gone, as there is no Z.dpa. The ended run's stays, because
        // Y.dpa exists and the tree inside is the only one that album has. Y itself is still
        // missing from the folder.
        QCOMPARE(inPhoto(), (QSet<QString>{"U", "W", "X", ended.name, live.name}));

        CRuvo11Doc y;
        y.m_bAutoDelete = false;
        QVERIFY(y.OnOpenDocument(base + QStringLiteral("Y.dpa")));
        QCOMPARE(readAll(photo + QStringLiteral("Y/工程1/r.dpx")), readAll(record));
        // Opening Y moved its tree out of the temporary and removed the temporary. The live run's
        // is still left alone.
        QCOMPARE(inPhoto(), (QSet<QString>{"U", "W", "X", "Y", live.name}));
        y.OnCloseDocument();
    }

    // A backup is whole or absent: made beside its folder and put in place at the end; a backup cut
    // off earlier in the same folder is removed by the next.
    void backupIsWholeOrAbsent() {
        Album a;
        const QString record = addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("r.dpx"));
        const QString chosen = a.env.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(chosen));
        OtherRun ended(FileUtil::TempBackup);
        ended.end();
        // What a backup of album X leaves behind when its run ends halfway.
        QVERIFY(QDir().mkpath(chosen + u'/' + ended.name + QStringLiteral("/X/Photo")));

        FolderCopy::setFileCopier([](FolderCopy&, const QString&, const QString&) { return false; });
        FolderCopy failing;
        QCOMPARE(a.doc->WriteBackup(chosen, failing), CRuvo11Doc::BackupCopyFailed);
        FolderCopy::setFileCopier({});
        // Even a backup that fails clears up: both its own temporary and the one of the ended run
        // are gone.
        QCOMPARE(FileUtil::listFolder(chosen), QStringList());

        FolderCopy copy;
        QCOMPARE(a.doc->WriteBackup(chosen, copy), CRuvo11Doc::BackupDone);
        QCOMPARE(FileUtil::listFolder(chosen), QStringList{"X"});
        // The backup has the album's own layout, the album file beside its Photo folder, inside
        // one folder named after the album.
        QCOMPARE(FileUtil::listFolder(chosen + QStringLiteral("/X")), (QStringList{"Photo", "X.dpa"}));
        QCOMPARE(readAll(chosen + QStringLiteral("/X/X.dpa")), readAll(a.doc->GetPathName()));
        QCOMPARE(readAll(chosen + QStringLiteral("/X/Photo/X/工程1/r.dpx")), readAll(record));
    }

};

// Supplies main() and runs the slots of the class. The .moc file is included below because a class
// with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestAlbumCommands)
#include "tst_albumcommands.moc"
