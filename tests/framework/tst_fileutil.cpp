// File services: read-only attribute, temporary files, wildcard matching and listing order, free
// space, FILETIME and DOS times, and the safe replacement of a file.
#include "support/diskcallrecorder.h"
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
#include <dirent.h>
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
    void cleanup() {
        FileUtil::keepBootRecord(QString());
        FileUtil::setRunTagSources(FileUtil::RunTagSources{});
        env.reset();
    }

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
    // staged) that a later run knows as the program's own, older forms included.
    void temporariesAreNamedAfterTheirRun() {
        QString during;
        QVERIFY(FileUtil::writeFileSafely(env->path(QStringLiteral("a.dpa")), [&](QIODevice& dev) {
            during = QFileInfo(static_cast<QFile&>(dev).fileName()).fileName();
            return true;
        }));
        QCOMPARE(during.size(), 65);
        QVERIFY2(during.startsWith(QStringLiteral("~ruvow")) && during.endsWith(QStringLiteral(".tmp")), qPrintable(during));
        QCOMPARE(FileUtil::RunTag::parse(QStringView(during).mid(6, 48)), std::optional(FileUtil::RunTag::current()));
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{"a.dpa"});
        QVERIFY(FileUtil::temporaryName(FileUtil::TempFolder) != FileUtil::temporaryName(FileUtil::TempFolder));

        // What this run can read of itself: every field of its tag.
        const FileUtil::RunTag me = FileUtil::RunTag::current();
        QVERIFY(me.host && me.boot && me.pidNamespace && me.start);
        QCOMPARE(me.pid, quint32(::getpid()));

        for (const QString& name : {during, olderTemporaryName(FileUtil::TempWrite, me), QStringLiteral("~RUVOabc123.TMP")})
            QVERIFY2(FileUtil::isTemporaryName(name), qPrintable(name));
        QVERIFY(!FileUtil::isTemporaryName(QStringLiteral("~ruvo.dpx")));
    }

    // Only a run this one can judge for sure counts as ended: an ended process of this machine, boot
    // and pid namespace, or any run of an earlier boot that this machine's record lists. A run of a
    // boot or namespace this one cannot see into (a clone of the machine, a sandbox, a container
    // sharing the folder), of another machine, the older names and malformed ones are kept.
    void temporaryOfWhichRunHasEnded_data() {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<bool>("ended");
        QTest::newRow("an ended process") << "ended" << true;
        QTest::newRow("an earlier process of this id") << "this id, earlier start" << true;
        QTest::newRow("an earlier boot of this machine") << "recorded boot" << true;
        QTest::newRow("a living process") << "living" << false;
        QTest::newRow("this process") << "this run" << false;
        QTest::newRow("another boot") << "other boot" << false;
        QTest::newRow("another pid namespace") << "other namespace" << false;
        QTest::newRow("another machine") << "other machine" << false;
        QTest::newRow("a boot its run did not know") << "unknown boot" << false;
        QTest::newRow("another kind of temporary") << "other kind" << false;
        QTest::newRow("the older 47-byte name of an ended process") << "older form" << false;
        QTest::newRow("upper-case digits") << "upper case" << false;
        QTest::newRow("a digit short") << "short" << false;
        QTest::newRow("no run") << "no run" << false;
    }

    void temporaryOfWhichRunHasEnded() {
        QFETCH(QString, maker);
        QFETCH(bool, ended);
        using FileUtil::RunTag;
        OtherRun living(FileUtil::TempWrite), gone(FileUtil::TempWrite);
        gone.end();
        const RunTag me = RunTag::current(), past = gone.run();
        // This machine ran the program in an earlier boot.
        const RunTag earlier = changedRun(past, [](RunTag& r) { r.boot ^= 0x5a5a5a5a; });
        QVERIFY(addToBootRecord(env->path(QStringLiteral("boots")), earlier));
        FileUtil::keepBootRecord(env->path(QStringLiteral("boots")));

        auto name = [](const RunTag& run) { return FileUtil::temporaryName(FileUtil::TempWrite, run); };
        const QHash<QString, QString> names = {
            {"ended", gone.name},
            {"this id, earlier start", name(changedRun(me, [](RunTag& r) { --r.start; }))},
            {"recorded boot", name(earlier)},
            {"living", living.name},
            {"this run", FileUtil::temporaryName(FileUtil::TempWrite)},
            {"other boot", name(changedRun(past, [](RunTag& r) { r.boot ^= 0xa5a5a5a5; }))},
            {"other namespace", name(changedRun(past, [](RunTag& r) { ++r.pidNamespace; }))},
            {"other machine", name(changedRun(past, [](RunTag& r) { r.host ^= 1; }))},
            {"unknown boot", name(changedRun(past, [](RunTag& r) { r.boot = 0; }))},
            {"other kind", FileUtil::temporaryName(FileUtil::TempFolder, past)},
            {"older form", olderTemporaryName(FileUtil::TempWrite, past)},
            {"upper case", gone.name.left(6) + gone.name.mid(6, 48).toUpper() + gone.name.mid(54)},
            {"short", gone.name.left(53) + gone.name.mid(54)},
            {"no run", QStringLiteral("~ruvowabc123.tmp")},
        };
        QVERIFY2(names.contains(maker), qPrintable(maker));
        QCOMPARE(FileUtil::isEndedRunTemporary(names[maker], FileUtil::TempWrite), ended);
        QVERIFY(FileUtil::isTemporaryName(names[maker]));
        // The browser's cache folders are judged by the same test.
        if (const auto run = RunTag::parse(QStringView(names[maker]).mid(6, 48)); run && maker != u"other kind")
            QCOMPARE(run->hasEnded(), ended);
    }

    // Where the machine has no boot id (or no pid namespace link), runs are still told apart by what
    // it has: the boot's time and the start of the namespace's first process. A boot told by its
    // time may be this boot after the clock was set, so a run of another such boot is judged by its
    // process, never by the record. Where nothing tells, nothing counts as ended.
    void runsAreToldWithoutABootId_data() {
        QTest::addColumn<bool>("bootId");
        QTest::addColumn<bool>("btime");
        QTest::addColumn<bool>("namespaceLink");
        QTest::addColumn<bool>("tells");
        QTest::newRow("boot id") << true << true << true << true;
        QTest::newRow("boot time only") << false << true << true << true;
        QTest::newRow("boot time, no namespace link") << false << true << false << true;
        QTest::newRow("neither") << false << false << true << false;
    }
    void runsAreToldWithoutABootId() {
        QFETCH(bool, bootId);
        QFETCH(bool, btime);
        QFETCH(bool, namespaceLink);
        QFETCH(bool, tells);
        using FileUtil::RunTag;
        FileUtil::RunTagSources sources;
        if (!bootId) sources.bootId = env->path(QStringLiteral("no-boot-id"));
        sources.kernelStat = env->path(QStringLiteral("stat"));
        QVERIFY(writeAll(sources.kernelStat, btime ? "cpu  1 2 3\nbtime 1765000000\nprocesses 9\n" : "cpu  1 2 3\n"));
        if (!namespaceLink) sources.pidNamespace = env->path(QStringLiteral("no-link"));
        FileUtil::setRunTagSources(sources);
        QCOMPARE(RunTag::canTellEnded(), tells);
        const RunTag me = RunTag::current();
        QCOMPARE(bool(me.boot), tells);
        QVERIFY(me.pidNamespace);

        OtherRun living(FileUtil::TempWrite), gone(FileUtil::TempWrite);
        gone.end();
        QCOMPARE(gone.run().boot, me.boot);
        QCOMPARE(gone.run().pidNamespace, me.pidNamespace);
        QCOMPARE(gone.run().hasEnded(), tells);
        QVERIFY(!living.run().hasEnded());
        if (bootId || !tells) return;
        // The clock set since the living run began: its boot reads otherwise, even in the record,
        // and it lives all the same.
        const RunTag stepped = changedRun(living.run(), [](RunTag& r) { r.boot ^= 0x11; });
        QVERIFY(addToBootRecord(env->path(QStringLiteral("boots")), stepped));
        FileUtil::keepBootRecord(env->path(QStringLiteral("boots")));
        QVERIFY(!stepped.hasEnded());
        QVERIFY(changedRun(gone.run(), [](RunTag& r) { r.boot ^= 0x11; }).hasEnded());
        // Nor is a boot told by its time ever recorded.
        QCOMPARE(readAll(env->path(QStringLiteral("boots"))).count('\n'), 1);
    }

    // Listed from a folder: only the ended runs' temporaries, of the kind asked.
    void endedRunTemporariesOfAKind() {
        OtherRun living(FileUtil::TempWrite), gone(FileUtil::TempWrite);
        gone.end();
        const QString older = olderTemporaryName(FileUtil::TempWrite, gone.run());
        for (const QString& n : {gone.name, living.name, older, QStringLiteral("~ruvoabc123.tmp")})
            QVERIFY(writeAll(env->path(n), "x"));
        QVERIFY(QDir().mkdir(env->path(FileUtil::temporaryName(FileUtil::TempFolder, gone.run()))));
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempWrite, FileUtil::FilesAndFolders),
                 QStringList{gone.name});
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempFolder, FileUtil::Files), QStringList());
        QCOMPARE(FileUtil::endedRunTemporaries(env->work(), FileUtil::TempFolder, FileUtil::Folders).size(), 1);
    }

    // The boot record gains this boot once, after the lines it held (a line a cut-off write left
    // stays apart from it), and keeps the newest boots only once it has grown to twice as many.
    void bootRecordAddsThisBootOnce() {
        const QString path = env->path(QStringLiteral("boots"));
        const FileUtil::RunTag me = FileUtil::RunTag::current();
        char mine[24];
        std::snprintf(mine, sizeof mine, "%08x %08x\n", me.host, me.boot);
        QVERIFY(writeAll(path, "0000000a 0000000b\n0000000c 00"));
        FileUtil::keepBootRecord(path);
        FileUtil::keepBootRecord(path);
        QCOMPARE(FileUtil::bootRecord(), path);
        QCOMPARE(readAll(path), QByteArray("0000000a 0000000b\n0000000c 00\n") + mine);

        QByteArray many;
        for (int i = 1; i <= 4000; ++i) many += QByteArray::number(i, 16).rightJustified(8, '0') + " 0000000b\n";
        QVERIFY(writeAll(path, many));
        FileUtil::keepBootRecord(path);
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 2002);  // 2000 kept, this boot's, and the end
        QCOMPARE(lines.first(), QByteArray("000007d1 0000000b"));
        QCOMPARE(lines[2000] + '\n', QByteArray(mine));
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

    // The checked listing names what listFolder names, in its order (links count as what they lead
    // to, a broken one as both), and tells a listing that failed from an empty folder; a removal stops at a folder it
    // cannot list and keeps all of it.
    void checkedListing() {
        const QString dir = env->path(QStringLiteral("checked"));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Sub/deeper")));
        for (const char* n : {"b.txt", "a.TXT", "A.txt", ".hidden", "Sub/x.dpx"})
            QVERIFY(writeAll(dir + u'/' + QString::fromLatin1(n), "x"));
        QVERIFY(QFile::link(dir + QStringLiteral("/Sub"), dir + QStringLiteral("/toSub")));
        QVERIFY(QFile::link(dir + QStringLiteral("/gone"), dir + QStringLiteral("/broken")));
        for (const auto& [pattern, filter] : {std::pair{QStringLiteral("*"), FileUtil::FilesAndFolders},
                                              {QStringLiteral("*.TXT"), FileUtil::Files},
                                              {QStringLiteral("*"), FileUtil::Files},
                                              {QStringLiteral("*"), FileUtil::Folders},
                                              {QStringLiteral("?ub"), FileUtil::Folders}}) {
            QStringList names{QStringLiteral("stale")};
            QVERIFY(FileUtil::listFolderChecked(dir, names, pattern, filter));
            QCOMPARE(names, FileUtil::listFolder(dir, pattern, filter));
        }
        QStringList names;
        QVERIFY(FileUtil::listFolderChecked(env->path(QStringLiteral("none")), names));
        QVERIFY(names.isEmpty());

        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, 1, EIO, QStringLiteral("/Sub/"), true);
        QVERIFY(!FileUtil::listFolderChecked(dir + QStringLiteral("/Sub"), names));
        QCOMPARE(errno, EIO);
        QVERIFY(!FileUtil::removeTree(dir));
        QCOMPARE(errno, EIO);
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/Sub/x.dpx")));
        QVERIFY(QFileInfo(dir + QStringLiteral("/Sub/deeper")).isDir());
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/b.txt")));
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

    // The seam sees each call in order and makes the chosen one fail as the disk would; a listing
    // that fails part-way says so instead of ending as if it were whole.
    void diskCallsSeamAndFailures() {
        const QString dir = env->path(QStringLiteral("d"));
        QVERIFY(QDir().mkpath(dir));
        for (const char* n : {"a", "b", "c"}) QVERIFY(writeAll(dir + u'/' + QLatin1String(n), "x"));
        QStringList seen;
        auto names = [&seen](const dirent* e) { seen << QString::fromLatin1(e->d_name); };
        QVERIFY(DiskCalls::readFolder(dir, names));
        QCOMPARE(seen.size(), 3);

        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, 1, EIO);
        seen.clear();
        QVERIFY(!DiskCalls::readFolder(dir, names));
        QCOMPARE(errno, EIO);
        QVERIFY(seen.size() < 3);
        QVERIFY(!DiskCalls::readFolder(env->path(QStringLiteral("none")), names));

        disk.failAt(DiskCalls::Rename, 1, ENOSPC);
        QVERIFY(!DiskCalls::rename(dir + QStringLiteral("/a"), dir + QStringLiteral("/z")));
        QCOMPARE(errno, ENOSPC);
        QCOMPARE(DiskCalls::errorText(ENOSPC), QStringLiteral("ディスクの空き容量が足りません"));
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/a")));
        QVERIFY(DiskCalls::rename(dir + QStringLiteral("/a"), dir + QStringLiteral("/z")));
        QVERIFY(DiskCalls::syncParent(dir + QStringLiteral("/z")));
        QVERIFY(disk.indexOf(DiskCalls::Rename, dir + QStringLiteral("/z")) >= 0);
        QVERIFY(disk.indexOf(DiskCalls::SyncFolder, dir) > disk.indexOf(DiskCalls::Rename, dir + QStringLiteral("/z")));
    }

    // A mode is set on what stands at the path; a link is refused and the file behind it untouched.
    void setModeNeverFollowsALink() {
        const QString file = env->path(QStringLiteral("target"));
        const QString link = env->path(QStringLiteral("link"));
        QVERIFY(writeAll(file, "x"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
        QVERIFY(QFile::link(file, link));
        QVERIFY(!DiskCalls::setMode(link, 0644));
        QCOMPARE(modeOf(file), 0444);
        QVERIFY(DiskCalls::setMode(file, 0640));
        QCOMPARE(modeOf(file), 0640);
    }

private:
    std::unique_ptr<TestEnv> env;
};

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
