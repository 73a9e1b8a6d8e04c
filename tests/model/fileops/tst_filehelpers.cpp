// Path, folder and file helpers.
#include "model/fileops/filehelpers.h"

#include "framework/fileutil.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// Makes the parent folders first, so a test names only the file it wants, and fills it with size
// bytes, none by default. A QVERIFY that fails here marks the test as failed but returns only from
// this helper, so the caller runs on without the file.
void writeFile(const QString& path, qint64 size = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}
} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and QTEST compares a result with
// the column it names. Tests that write files build a TestEnv of their own, so no row sees the
// files of another, and read from env.prompt what the user would have been told.
class TestFileHelpers : public QObject {
    Q_OBJECT
private slots:
    void splitPath_data();
    void splitPath();
    void createFolderPath();
    void createFolderPathFailure();
    void folderMeasures();
    void pathDriveType_data();
    void pathDriveType();
    void makeUniqueFileName_data();
    void makeUniqueFileName();
    void makeUniqueFileNameTooLong();
    void fileNameLimit();
    void sameOrInside_data();
    void sameOrInside();
};

void TestFileHelpers::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<uint>("last");
    QTest::newRow("file") << "/a/b/c.jpg" << "/a/b/" << "c.jpg" << "/a/b" << uint('g');
    // With a slash at the end the parent is the folder itself without its slash, not the folder
    // above it.
    QTest::newRow("folder") << "/a/b/" << "/a/b/" << "" << "/a/b" << uint('/');
    // Without a separator there is nothing to cut off: the parent comes back as the name itself.
    QTest::newRow("bare name") << "c.jpg" << "" << "c.jpg" << "c.jpg" << uint('g');
    QTest::newRow("empty") << "" << "" << "" << "" << 0u;
    // "表" is 0x95 0x5C in CP932: its second byte must never be taken for a separator.
    QTest::newRow("ends in 表") << "/工事/表" << "/工事/" << "表" << "/工事" << uint(U'表');
    // U+20B9F takes two UTF-16 units. The last character must be the whole code point, not the low
    // surrogate 0xDF9F, which is why the column is a uint.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"/x/\U00020B9F") << "/x/"
                                    << QString::fromUcs4(U"\U00020B9F") << "/x" << uint(0x20B9F);
}

void TestFileHelpers::splitPath()
{
    QFETCH(QString, path);
    QString folder, name;
    SplitPath(path, &folder, &name);
    QTEST(folder, "folder");
    QTEST(name, "name");
    SplitPath(path, nullptr, nullptr);   // both outputs may be left out
    QTEST(GetParentFolder(path), "parent");
    QTEST(uint(GetLastChar(path)), "last");
}

void TestFileHelpers::createFolderPath()
{
    TestEnv env;
    // Kept to show that making the folders one below another does not move the process to another
    // current folder.
    const QString cwd = QDir::currentPath();
    const QString target = env.path("写真/2012/現場/");
    QVERIFY(CreateFolderPath(target));
    QVERIFY(QFileInfo(target).isDir());
    QVERIFY(CreateFolderPath(env.path("写真")));   // existing: nothing created, true
    QCOMPARE(QDir::currentPath(), cwd);
    QVERIFY(env.prompt.entries.isEmpty());
}

void TestFileHelpers::createFolderPathFailure()
{
    TestEnv env;
    // A plain file stands where a folder is needed, so nothing can be made below it. The call must
    // report this once and leave the file as it was.
    writeFile(env.path("file"));
    QVERIFY(!CreateFolderPath(env.path("file/sub")));
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(2004)});
    QCOMPARE(env.prompt.entries.first().caption, AppCaption());
    QVERIFY(Strings::get(2004).startsWith(QStringLiteral("ﾌｫﾙﾀﾞの作成に失敗しました。\n")));
    QVERIFY(QFileInfo(env.path("file")).isFile());
}

void TestFileHelpers::folderMeasures()
{
    TestEnv env;
    const QString dir = env.path("tree");
    writeFile(dir + "/a.dpd", 100);
    writeFile(dir + "/b.DPD", 300);
    writeFile(dir + "/c.jpg", 1000);
    writeFile(dir + "/s1/d.dpd", 500);
    writeFile(dir + "/s1/s2/e.txt", 7);
    QDir().mkpath(dir + "/s3");
    // Files of every level count: 100 + 300 + 1000 + 500 + 7 = 1907.
    QCOMPARE(GetFolderSize(dir), quint64(1907));
    // Nested folders count too: s1, s1/s2 and s3.
    QCOMPARE(CountSubfolders(dir), 3);
    // The extension matches in either letter case, so b.DPD gives 300. The 500 bytes of s1/d.dpd
    // count only when the last argument asks for subfolders, as in the next check.
    QCOMPARE(GetLargestFileSize(dir + "/", "dpd", false), quint64(300));
    QCOMPARE(GetLargestFileSize(dir, "DPD", true), quint64(500));
    // A null extension stands for files of every kind, so c.jpg wins.
    QCOMPARE(GetLargestFileSize(dir, QString(), false), quint64(1000));
    QCOMPARE(GetLargestFileSize(dir, "bmp", true), quint64(0));
    QCOMPARE(GetFolderSize(env.path("missing")), quint64(0));
    QVERIFY(GetDiskFreeSpace64(dir + "/") > 0);
}

void TestFileHelpers::pathDriveType_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rootLen");
    // The mount table is handed in as text, so the rows do not depend on what this machine has
    // mounted.
    const QByteArray base = "/dev/root / ext4 rw 0 0\n";
    QTest::newRow("fixed") << base << uint(DRIVE_FIXED) << true << 1;
    // The table writes a space as \040, which must be decoded before the path is compared. The
    // root is "/media/cd rom" with its closing slash: 13 + 1 = 14. The type is filled in although
    // the call returns false.
    QTest::newRow("cd-rom") << base + "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n" << uint(DRIVE_CDROM) << false << 14;
    QTest::newRow("network") << base + "srv:/x /media/cd\\040rom nfs4 rw 0 0\n" << uint(DRIVE_REMOTE) << true << 14;
    QTest::newRow("memory") << base + "tmpfs /media tmpfs rw 0 0\n" << uint(DRIVE_RAMDISK) << true << 7;
    // "/media/cd" begins the text of "/media/cd rom/..." but ends in the middle of a name, so the
    // match falls back to "/", of length 1.
    QTest::newRow("prefix is not a parent") << base + "/dev/sr0 /media/cd iso9660 ro 0 0\n" << uint(DRIVE_FIXED) << true << 1;
    QTest::newRow("no table") << QByteArray() << uint(DRIVE_UNKNOWN) << true << -1;
}

void TestFileHelpers::pathDriveType()
{
    QFETCH(QByteArray, table);
    unsigned type = 99;
    int rootLen = -1;
    // The path need not exist: it is judged by where it would lie.
    QTEST(GetPathDriveType("/media/cd rom/DCIM/100/IMG.JPG", table, &type, &rootLen), "ok");
    QTEST(uint(type), "type");
    QTEST(rootLen, "rootLen");
    // Set again so that the type found above cannot pass for the answer to a relative path. That
    // call fails but still writes a type, and takes a null root length.
    type = 99;
    QVERIFY(!GetPathDriveType("relative/path", table, &type, nullptr));
    QCOMPARE(type, uint(DRIVE_NO_ROOT_DIR));
}

void TestFileHelpers::makeUniqueFileName_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList{"other.jpg"} << "IMG_0001.JPG" << "IMG_0001.JPG";
    QTest::newRow("first copy") << QStringList{"IMG_0001.JPG"} << "IMG_0001.JPG" << "IMG_0001～(1).JPG";
    // The new number is one above the highest present. Gaps are not filled: 1 and 7 give 8, not 2.
    QTest::newRow("after 1 and 7") << QStringList{"IMG_0001.JPG", "IMG_0001～(1).JPG", "IMG_0001～(7).JPG"}
                                   << "IMG_0001.JPG" << "IMG_0001～(8).JPG";
    QTest::newRow("no extension") << QStringList{"README"} << "README" << "README～(1)";
    // Five characters after the dot are no extension, so the number goes behind the whole name.
    // Four still are, as the next row shows.
    QTest::newRow("dot too far back") << QStringList{"photo.jpeg2"} << "photo.jpeg2" << "photo.jpeg2～(1)";
    QTest::newRow("four-letter extension") << QStringList{"a.jpeg", "a～(2).jpeg"} << "a.jpeg" << "a～(3).jpeg";
    // img.jpg blocks IMG.JPG even on a disk that tells the two apart, and the 4 counts in either
    // case. The result keeps the letters asked for.
    QTest::newRow("case-insensitive") << QStringList{"img.jpg", "IMG～(4).JPG"} << "IMG.JPG" << "IMG～(5).JPG";
    QTest::newRow("not a number counts 0") << QStringList{"x.jpg", "x～(ab).jpg"} << "x.jpg" << "x～(1).jpg";
    QTest::newRow("folder holds the number") << QStringList{"x.jpg", "x～(1).jpg/"} << "x.jpg" << "x～(2).jpg";
    QTest::newRow("folder of the name") << QStringList{"album/"} << "album" << "album～(1)";
}

void TestFileHelpers::makeUniqueFileName()
{
    QFETCH(QStringList, present);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TestEnv env;
    const QString dir = env.path("u");
    QDir().mkpath(dir);
    for (const QString& p : present) {
        // A slash at the end of a present name marks a folder; the others become empty files.
        if (p.endsWith(u'/'))
            QDir().mkpath(dir + u'/' + p);
        else
            writeFile(dir + u'/' + p);
    }
    QString out;
    QVERIFY(MakeUniqueFileName(dir + u'/', name, &out));
    QCOMPARE(out, dir + u'/' + expected);
}

void TestFileHelpers::makeUniqueFileNameTooLong()
{
    TestEnv env;
    // A marker, to show that a refused name leaves the output untouched.
    QString out = QStringLiteral("unchanged");
    QVERIFY(!MakeUniqueFileName(env.work(), QString(300, u'a'), &out));
    QCOMPARE(out, QStringLiteral("unchanged"));
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイル名の長さが最大長を超えています。")});
}

// A file or folder name takes 255 bytes of UTF-8 (a full-width character takes 3), whatever its
// length in code page 932; a unique name that would grow past it is refused.
void TestFileHelpers::fileNameLimit()
{
    // 85 × 3 = 255 bytes just fits; 86 × 3 = 258 does not.
    QVERIFY(FileNameFits(QString(85, u'写')));
    QVERIFY(!FileNameFits(QString(86, u'写')));
    QVERIFY(FileNameFits(QString(255, u'a')));
    QVERIFY(!FileNameFits(QString(256, u'a')));
    // Each name is measured alone: the whole path is over 255 bytes and still fits.
    QVERIFY(PathNamesFit(QStringLiteral("/tmp/") + QString(85, u'写') + QStringLiteral("/x/")));
    QVERIFY(!PathNamesFit(QStringLiteral("/tmp/") + QString(86, u'写') + QStringLiteral("/x")));
    QCOMPARE(LongFileNameMessage(), QStringLiteral("ファイル名が長すぎるため、処理できません。"));

    TestEnv env;
    QString out;
    QVERIFY(!MakeUniqueFileName(env.work(), QString(86, u'写'), &out));
    const QString name = QString(83, u'写') + QStringLiteral(".jpg");  // 253 bytes
    QVERIFY(MakeUniqueFileName(env.work(), name, &out));
    // The name must be taken before the next call needs a number.
    writeFile(out);
    QVERIFY(!MakeUniqueFileName(env.work(), name, &out));  // with "～(1)" it would take 262
    // One message for each of the two refusals; the call that succeeded adds none.
    QCOMPARE(env.prompt.texts(), QStringList(2, QStringLiteral("ファイル名の長さが最大長を超えています。")));
}

// What lies inside a folder is decided on the paths as the disk knows them.
void TestFileHelpers::sameOrInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("same");
    QTest::newRow("the folder itself") << "Photo/A" << "Photo/A" << true << true;
    QTest::newRow("trailing slashes") << "Photo/A//" << "Photo/A/" << true << true;
    QTest::newRow("a record below") << "Photo/A/sub/1.dpx" << "Photo/A" << true << false;
    QTest::newRow("not on disk yet") << "Photo/A/new/2.dpx" << "Photo/A" << true << false;
    QTest::newRow("a name that only starts alike") << "Photo/AB/1.dpx" << "Photo/A" << false << false;
    // Unlike the search for a unique name, this comparison tells letter cases apart.
    QTest::newRow("another letter case") << "Photo/a/1.dpx" << "Photo/A" << false << false;
    QTest::newRow("through a link") << "link/sub" << "Photo/A" << true << false;
    QTest::newRow("a link to the folder") << "link" << "Photo/A" << true << true;
    QTest::newRow("dot-dot that stays") << "Photo/A/sub/../sub" << "Photo/A/sub" << true << true;
    // The text starts with "Photo/A/", but new/.. leads back to Photo/A and the second dot-dot to
    // Photo, so the path ends at Photo/AB, outside.
    QTest::newRow("dot-dot out of a missing folder") << "Photo/A/new/../../AB" << "Photo/A" << false << false;
    QTest::newRow("a folder not on disk") << "Photo/Gone/x" << "Photo/Gone" << true << false;
    QTest::newRow("the parent") << "Photo" << "Photo/A" << false << false;
    QTest::newRow("no path") << "" << "Photo/A" << false << false;
}

void TestFileHelpers::sameOrInside()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    TestEnv env;
    const QString root = env.path("r");
    writeFile(root + "/Photo/A/sub/1.dpx");
    writeFile(root + "/Photo/AB/1.dpx");
    QVERIFY(QFile::link(root + "/Photo/A", root + "/link"));
    // An empty path stays empty; with the root put before it, it would name a real folder.
    auto at = [&](const QString& p) { return p.isEmpty() ? p : root + u'/' + p; };
    QTEST(isSameOrInside(at(path), at(folder)), "inside");
    QTEST(samePath(at(path), at(folder)), "same");

    QCOMPARE(withSlash("/a"), QStringLiteral("/a/"));
    QCOMPARE(withSlash("/a/"), QStringLiteral("/a/"));
    QCOMPARE(withoutSlash("/a//"), QStringLiteral("/a"));
    // The root keeps its only slash, since without it no path would be left.
    QCOMPARE(withoutSlash("/"), QStringLiteral("/"));
}

QTEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
