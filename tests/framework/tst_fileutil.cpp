// File services: read-only attribute, temporary files, wildcard matching and listing order, free
// space, FILETIME and DOS times, and the safe replacement of a file.
#include "support/otherrun.h"
#include "support/testfiles.h"
#include "framework/fileutil.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of path; -1 when it does not exist.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets the process's umask for the life of the object.
struct Umask {
    mode_t old;
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};

QDateTime local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

} // namespace

class TestFileUtil : public QObject {
    Q_OBJECT
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void readOnlyAttribute() {
        const QString path = env->path(QStringLiteral("a.dpa"));
        QVERIFY(writeAll(path, "x"));
        QVERIFY(!FileUtil::isReadOnly(path));
        QVERIFY(FileUtil::setReadOnly(path, true));
        QVERIFY(FileUtil::isReadOnly(path));
        QVERIFY(!(QFile::permissions(path) & QFileDevice::WriteOwner));
        QVERIFY(FileUtil::clearReadOnly(path));
        QVERIFY(!FileUtil::isReadOnly(path));
        QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
        const QString missing = env->path(QStringLiteral("missing"));
        QVERIFY(!FileUtil::isReadOnly(missing));
        QVERIFY(!FileUtil::setReadOnly(missing, true));
    }

    void tempFolderIsTmpdir() {
        QCOMPARE(FileUtil::tempFolder(), QDir::cleanPath(env->temp()));
    }

    void tempFilesAreUniqueAndNamed() {
        QSet<QString> names;
        for (int i = 0; i < 200; ++i) {
            const QString p = FileUtil::createTempFile(QStringLiteral("RUV"));
            QVERIFY(!p.isEmpty());
            QVERIFY2(!names.contains(p), qPrintable(p));
            names.insert(p);
            const QFileInfo fi(p);
            QCOMPARE(fi.absolutePath(), FileUtil::tempFolder());
            QVERIFY(fi.fileName().startsWith(QStringLiteral("RUV")));
            QVERIFY(fi.fileName().endsWith(QStringLiteral(".tmp")));
            QVERIFY(fi.fileName().size() > int(strlen("RUV.tmp")));
            QVERIFY(fi.exists());
            QCOMPARE(fi.size(), 0);
        }
        // In a given folder, and a prefix cannot lead out of it.
        const QString p = FileUtil::createTempFile(QStringLiteral("../x"), env->work());
        QVERIFY(!p.isEmpty());
        QCOMPARE(QFileInfo(p).absolutePath(), env->work());
        QVERIFY(QFileInfo(p).fileName().startsWith(QStringLiteral("..x")));
        // A folder that does not exist: no file, empty result.
        QVERIFY(FileUtil::createTempFile(QStringLiteral("RUV"), env->path(QStringLiteral("none"))).isEmpty());
    }

    // The program's temporaries carry their run: a name of fixed length (so that any target can be
    // staged) that a later run knows as the program's own and can date. Only a temporary of a run
    // that has ended on this machine counts as left behind; this run's, another living process's,
    // another machine's and the older unmarked ones never do.
    void temporariesTellWhetherTheirRunHasEnded() {
        QString during;
        QVERIFY(FileUtil::writeFileSafely(env->path(QStringLiteral("a.dpa")), [&](QIODevice& dev) {
            during = QFileInfo(static_cast<QFile&>(dev).fileName()).fileName();
            return true;
        }));
        QCOMPARE(during.size(), 47);
        QVERIFY2(during.startsWith(QStringLiteral("~ruvow")) && during.endsWith(QStringLiteral(".tmp")), qPrintable(during));
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{"a.dpa"});

        const QString mine = FileUtil::temporaryName(FileUtil::TempFolder);
        QVERIFY(FileUtil::isTemporaryName(mine));
        QVERIFY(!FileUtil::isEndedRunTemporary(mine, FileUtil::TempFolder));
        QVERIFY(FileUtil::temporaryName(FileUtil::TempFolder) != mine);

        OtherRun other(FileUtil::TempWrite);
        QCOMPARE(other.name.size(), 47);
        QVERIFY(!FileUtil::isEndedRunTemporary(other.name, FileUtil::TempWrite));
        other.end();
        QVERIFY(FileUtil::isEndedRunTemporary(other.name, FileUtil::TempWrite));
        // Asked as another kind, from another machine, or not of the program's form: never ended.
        QVERIFY(!FileUtil::isEndedRunTemporary(other.name, FileUtil::TempFolder));
        QString foreign = other.name;
        foreign[6] = foreign[6] == u'0' ? u'1' : u'0';
        QVERIFY(!FileUtil::isEndedRunTemporary(foreign, FileUtil::TempWrite));
        QVERIFY(!FileUtil::isEndedRunTemporary(other.name.toUpper(), FileUtil::TempWrite));
        QVERIFY(!FileUtil::isEndedRunTemporary(other.name.left(46) + QStringLiteral("x.tmp"), FileUtil::TempWrite));
        QVERIFY(FileUtil::isTemporaryName(QStringLiteral("~RUVOabc123.TMP")));
        QVERIFY(!FileUtil::isEndedRunTemporary(QStringLiteral("~ruvoabc123.tmp"), FileUtil::TempWrite));
        QVERIFY(!FileUtil::isTemporaryName(QStringLiteral("~ruvo.dpx")));

        // Listed from a folder: only the ended run's, of the kind asked.
        for (const QString& n : {other.name, mine, foreign, QStringLiteral("~ruvoabc123.tmp")})
            QVERIFY(writeAll(env->path(n), "x"));
        QVERIFY(QDir().mkdir(env->path(other.name.left(5) + u'f' + other.name.mid(6))));
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempWrite, FileUtil::FilesAndFolders),
                 QStringList{other.name});
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempFolder, FileUtil::Files), QStringList());
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempFolder, FileUtil::Folders).size(), 1);
    }

    // A tree is removed file by file with a step after each, and a link inside goes without what it
    // leads to.
    void removeTreeStepsAndKeepsWhatLinksLeadTo() {
        const QString outside = env->path(QStringLiteral("outside"));
        const QString tree = env->path(QStringLiteral("tree"));
        QVERIFY(QDir().mkpath(outside) && QDir().mkpath(tree + QStringLiteral("/sub")));
        QVERIFY(writeAll(outside + QStringLiteral("/keep.dpx"), "k"));
        QVERIFY(writeAll(tree + QStringLiteral("/a.dpx"), "a"));
        QVERIFY(writeAll(tree + QStringLiteral("/sub/b.dpx"), "b"));
        QVERIFY(QFile::link(outside, tree + QStringLiteral("/link")));
        int files = 0, folders = 0;
        FileUtil::stepHook() = [&](int step) { ++(step == FileUtil::FileStep ? files : folders); };
        const bool removed = FileUtil::removeTree(tree);
        FileUtil::stepHook() = {};
        QVERIFY(removed);
        QVERIFY(!QFileInfo::exists(tree));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.dpx")));
        QCOMPARE(files, 3);  // a.dpx, b.dpx and the link
        QCOMPARE(folders, 2);
        QVERIFY(FileUtil::removeTree(tree));  // nothing there: nothing left
    }

    void wildcard_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("match");
        QTest::newRow("ext case") << "*.fid" << "123.FID" << true;
        QTest::newRow("ext longer") << "*.fid" << "123.fidx" << false;
        QTest::newRow("ext other") << "*.dpx" << "1.dpd" << false;
        QTest::newRow("? one") << "?.txt" << "a.txt" << true;
        QTest::newRow("? not two") << "?.txt" << "ab.txt" << false;
        QTest::newRow("? not zero") << "?.txt" << ".txt" << false;
        QTest::newRow("star empty") << "*" << "" << true;
        QTest::newRow("star all") << "*" << "anything.x" << true;
        QTest::newRow("*.* without dot") << "*.*" << "README" << true;
        QTest::newRow("stars backtrack") << "A*B*C" << "axxbyybzc" << true;
        QTest::newRow("stars fail") << "A*B*C" << "axxbyybz" << false;
        QTest::newRow("adjacent") << "a*b" << "ab" << true;
        QTest::newRow("japanese") << "写真*.JPG" << "写真1.jpg" << true;
        QTest::newRow("full-width letters fold") << "ＡＢ.txt" << "ａｂ.TXT" << true;
        QTest::newRow("exact") << "Photo" << "photo" << true;
        QTest::newRow("exact differs") << "Photo" << "Photos" << false;
    }
    void wildcard() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, match);
        QCOMPARE(FileUtil::wildcardMatch(pattern, name), match);
    }

    void listingOrder() {
        const QString dir = env->path(QStringLiteral("list"));
        QVERIFY(QDir().mkpath(dir));
        for (const char* n : {"b.txt", "a.TXT", "A.txt", "C.dat", "c.txt", ".hidden.txt", "10.txt", "9.txt"})
            QVERIFY(writeAll(dir + u'/' + QString::fromLatin1(n), "x"));
        QVERIFY(QDir(dir).mkdir(QStringLiteral("Sub.txt")));
        QVERIFY(QDir(dir).mkdir(QStringLiteral("other")));

        QCOMPARE(FileUtil::listFolder(dir, QStringLiteral("*.TXT"), FileUtil::Files),
                 (QStringList{".hidden.txt", "10.txt", "9.txt", "A.txt", "a.TXT", "b.txt", "c.txt"}));
        QCOMPARE(FileUtil::listFolder(dir, QStringLiteral("*"), FileUtil::Folders),
                 (QStringList{"other", "Sub.txt"}));
        QCOMPARE(FileUtil::listFolder(dir, QStringLiteral("*.txt")),
                 (QStringList{".hidden.txt", "10.txt", "9.txt", "A.txt", "a.TXT", "b.txt", "c.txt", "Sub.txt"}));
        QCOMPARE(FileUtil::listFolder(dir).size(), 10);
        QVERIFY(!FileUtil::listFolder(dir).contains(QStringLiteral(".")));
        QVERIFY(FileUtil::listFolder(env->path(QStringLiteral("none"))).isEmpty());
    }

    void freeSpace() {
        QVERIFY(FileUtil::freeSpace(env->work()) > 0);
        // A path that does not exist yet counts on the volume of its nearest existing folder.
        QVERIFY(FileUtil::freeSpace(env->path(QStringLiteral("not/yet/there.dpa"))) > 0);
    }

    void fileTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<quint64>("fileTime");
        // 100-ns steps since 1601-01-01 of the wall-clock time, whatever the time zone.
        const auto ft = [](int y, int mo, int d, int h, int mi, int s) {
            const qint64 days = QDate(1601, 1, 1).daysTo(QDate(y, mo, d));
            return quint64(days * 86400 + h * 3600 + mi * 60 + s) * 10000000ull;
        };
        QTest::newRow("1970 start") << local(1970, 1, 1, 0, 0, 0) << quint64(116444736000000000ull);
        QTest::newRow("2012-12-07 10:30:20") << local(2012, 12, 7, 10, 30, 20) << ft(2012, 12, 7, 10, 30, 20);
        QTest::newRow("leap day") << local(2000, 2, 29, 23, 59, 59) << ft(2000, 2, 29, 23, 59, 59);
        QTest::newRow("summer") << local(2021, 7, 15, 12, 0, 0) << ft(2021, 7, 15, 12, 0, 0);
    }
    void fileTime() {
        QFETCH(QDateTime, time);
        QFETCH(quint64, fileTime);
        QCOMPARE(FileUtil::toFileTime(time), fileTime);
        QCOMPARE(FileUtil::fromFileTime(fileTime), time);
        // Milliseconds survive as 100-ns steps.
        QCOMPARE(FileUtil::toFileTime(time.addMSecs(5)), fileTime + 50000);
    }

    void fileTimeIsLocalWallClock() {
        // The same instant given in UTC is converted to local time first.
        const QDateTime t = local(2012, 12, 7, 10, 30, 20);
        QCOMPARE(FileUtil::toFileTime(t.toUTC()), FileUtil::toFileTime(t));
    }

    void dosDateTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("dosDate");
        QTest::addColumn<int>("dosTime");
        QTest::addColumn<QDateTime>("back");
        QTest::newRow("2012-12-07 10:30:20") << local(2012, 12, 7, 10, 30, 20) << 0x4187 << 0x53CA
                                             << local(2012, 12, 7, 10, 30, 20);
        QTest::newRow("odd second halves") << local(2012, 12, 7, 10, 30, 21) << 0x4187 << 0x53CA
                                           << local(2012, 12, 7, 10, 30, 20);
        QTest::newRow("1980 start") << local(1980, 1, 1, 0, 0, 0) << 0x0021 << 0x0000 << local(1980, 1, 1, 0, 0, 0);
        QTest::newRow("before 1980 clamps") << local(1975, 6, 1, 12, 0, 0) << 0x0021 << 0x0000
                                            << local(1980, 1, 1, 0, 0, 0);
        QTest::newRow("last second") << local(2107, 12, 31, 23, 59, 59) << 0xFF9F << 0xBF7D
                                     << local(2107, 12, 31, 23, 59, 58);
    }
    void dosDateTime() {
        QFETCH(QDateTime, time);
        QFETCH(int, dosDate);
        QFETCH(int, dosTime);
        QFETCH(QDateTime, back);
        quint16 d = 0, t = 0;
        FileUtil::toDosDateTime(time, &d, &t);
        QCOMPARE(int(d), dosDate);
        QCOMPARE(int(t), dosTime);
        QCOMPARE(FileUtil::fromDosDateTime(d, t), back);
    }

    void invalidDosDateTime() {
        QVERIFY(!FileUtil::fromDosDateTime(0x0000, 0x0000).isValid());  // month 0, day 0
        QVERIFY(!FileUtil::fromDosDateTime(0x4187, 0xC000).isValid());  // hour 24
    }

    void timesOfAFile() {
        const QString path = env->path(QStringLiteral("t.dpx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QDateTime when = local(2012, 12, 7, 10, 30, 20);
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(FileUtil::lastWriteTime(path), when);
        quint64 ft = 0;
        QVERIFY(FileUtil::fileTimeOf(path, &ft));
        QCOMPARE(ft, FileUtil::toFileTime(when));
        quint16 d = 0, t = 0;
        QVERIFY(FileUtil::dosDateTimeOf(path, &d, &t));
        QCOMPARE(int(d), 0x4187);
        QCOMPARE(int(t), 0x53CA);
        const QString missing = env->path(QStringLiteral("missing"));
        QVERIFY(!FileUtil::lastWriteTime(missing).isValid());
        QVERIFY(!FileUtil::fileTimeOf(missing, &ft));
        QVERIFY(!FileUtil::dosDateTimeOf(missing, &d, &t));
    }

    void safeWriteCreatesAndReplaces() {
        const QString path = env->path(QStringLiteral("album.dpa"));
        QString error = QStringLiteral("stale");
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("first"), &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(readExisting(path), QByteArray("first"));
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("second, longer"), &error));
        QCOMPARE(readExisting(path), QByteArray("second, longer"));
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray(), &error));
        QCOMPARE(readExisting(path), QByteArray());
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{QStringLiteral("album.dpa")});
    }

    // The regression test of the data-safety rule: a failed write never damages the old file.
    void failedWriteLeavesOldFile_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("callback refuses at once") << 0;
        QTest::newRow("callback refuses after writing") << 1;
        QTest::newRow("callback throws") << 2;
    }
    void failedWriteLeavesOldFile() {
        QFETCH(int, how);
        const QString path = env->path(QStringLiteral("album.dpa"));
        QVERIFY(writeAll(path, "old contents"));
        QString error;
        bool threw = false;
        bool ok = true;
        try {
            ok = FileUtil::writeFileSafely(
                path,
                [how](QIODevice& dev) {
                    if (how == 0) return false;
                    dev.write("new contents that are half");
                    if (how == 2) throw std::runtime_error("serialize failed");
                    return false;
                },
                &error);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        if (how == 2) {
            QVERIFY(threw);
        } else {
            QVERIFY(!ok);
            QVERIFY(!error.isEmpty());
        }
        QCOMPARE(readExisting(path), QByteArray("old contents"));
        // No temporary file is left beside it.
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{QStringLiteral("album.dpa")});
    }

    void readOnlyTargetIsReplaced() {
        const QString path = env->path(QStringLiteral("album.dpa"));
        QVERIFY(writeAll(path, "old"));
        QVERIFY(FileUtil::setReadOnly(path, true));
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("new")));
        QCOMPARE(readExisting(path), QByteArray("new"));
        QVERIFY(!FileUtil::isReadOnly(path));
    }

    void readOnlyTargetStaysWhenWriteFails() {
        const QString path = env->path(QStringLiteral("album.dpa"));
        QVERIFY(writeAll(path, "old"));
        QVERIFY(FileUtil::setReadOnly(path, true));
        QVERIFY(!FileUtil::writeFileSafely(path, [](QIODevice&) { return false; }));
        QCOMPARE(readExisting(path), QByteArray("old"));
        QVERIFY(FileUtil::isReadOnly(path));
    }

    void replacementKeepsPermissions() {
        const QString path = env->path(QStringLiteral("album.dpa"));
        QVERIFY(writeAll(path, "old"));
        const QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("new")));
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 perms);
    }

    // Files left for others get the user's usual mode (0666 less the umask), whichever way they
    // are written; a replaced file keeps its own; work files in the temporary folder stay private.
    void modesFollowTheUmask() {
        const Umask mask(022);
        const QString safe = env->path(QStringLiteral("safe.dpa"));
        QVERIFY(FileUtil::writeFileSafely(safe, QByteArray("x")));
        QCOMPARE(modeOf(safe), 0644);

        const QString target = env->path(QStringLiteral("PHOTO.XML"));
        const QString temp = FileUtil::createReplacementFile(target, QStringLiteral("PHOTO"));
        QVERIFY(!temp.isEmpty());
        QCOMPARE(QFileInfo(temp).absolutePath(), env->work());
        QVERIFY(QFileInfo(temp).fileName().startsWith(QStringLiteral("PHOTO")));
        QCOMPARE(modeOf(temp), 0644);
        QVERIFY(writeAll(temp, "new"));
        QVERIFY(FileUtil::replaceWith(temp, target));
        QCOMPARE(modeOf(target), 0644);
        QVERIFY(!QFileInfo::exists(temp));

        // An existing file keeps its mode; a read-only one becomes writable for its owner only.
        for (const int before : {0640, 0444}) {
            QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(before)) == 0);
            const QString next = FileUtil::createReplacementFile(target, QStringLiteral("PHOTO"));
            QVERIFY(writeAll(next, "newer"));
            QVERIFY(FileUtil::replaceWith(next, target));
            QCOMPARE(modeOf(target), before | 0200);
        }
        // Nothing to rename: the target stays.
        QVERIFY(!FileUtil::replaceWith(env->path(QStringLiteral("gone.tmp")), target));
        QCOMPARE(readExisting(target), QByteArray("newer"));

        QCOMPARE(modeOf(FileUtil::createTempFile(QStringLiteral("RUV"))), 0600);
        const Umask strict(077);
        QCOMPARE(modeOf(FileUtil::createReplacementFile(target, QStringLiteral("PHOTO"))), 0600);
    }

    // A file whose name is as long as the file system allows (255 bytes) is written and replaced:
    // the temporary file's name does not grow with the target's.
    void longestNameIsWritten() {
        const QString path = env->path(QString(83, u'写') + QStringLiteral(".dpa"));  // 249 + 4 bytes
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("first")));
        QVERIFY(FileUtil::writeFileSafely(path, QByteArray("second")));
        QCOMPARE(readExisting(path), QByteArray("second"));
        const QString longest = env->path(QString(85, u'写'));  // 255 bytes
        QVERIFY(FileUtil::writeFileSafely(longest, QByteArray("x")));
        QCOMPARE(FileUtil::listFolder(env->work()).size(), 2);
    }

    void readOnlyFolderFails() {
        const QString dir = env->path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + QStringLiteral("/album.dpa");
        QVERIFY(writeAll(path, "old contents"));
        QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        struct Unlock {
            QString dir;
            ~Unlock() { QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
        } unlock{dir};
        if (::access(qPrintable(dir), W_OK) == 0)
            QSKIP("the folder stays writable for this user (running as root)");
        QString error;
        QVERIFY(!FileUtil::writeFileSafely(path, QByteArray("new"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readExisting(path), QByteArray("old contents"));
    }

    void otherFailures() {
        QString error;
        // A folder that does not exist.
        QVERIFY(!FileUtil::writeFileSafely(env->path(QStringLiteral("none/album.dpa")), QByteArray("x"), &error));
        QVERIFY(!error.isEmpty());
        // A folder in the target's place.
        const QString dir = env->path(QStringLiteral("folder.dpa"));
        QVERIFY(QDir().mkpath(dir));
        error.clear();
        QVERIFY(!FileUtil::writeFileSafely(dir, QByteArray("x"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir).isDir());
    }

private:
    std::unique_ptr<TestEnv> env;
};

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
