// Commands on records cut off in the middle: a child process runs the command and ends abruptly
// (_exit, as a kill -9 would) at its Nth step (a record written, a file deleted, a list written),
// for every N until the command runs whole. The album is then opened again as the program opens it,
// and a reader that shares no code with the program compares it with the disk: every folder a
// category, every entry's record there, every record listed, every photo of the album whole.
#include "model/folderlist/deleterecords.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include "support/cutoff.h"
#include "support/otherrun.h"
#include "testenv.h"

#include "framework/strings.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <optional>

namespace {

QString makeJpeg(const QString& path, int hue) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(hue, 200, 200));
    img.save(path, "JPG");
    return path;
}

// An album "X" whose 工程1 holds the sub-folders 基層工1 and 表層工1; 基層工1 holds the records
// r0 .. r<records - 1>, each of its own picture. The album file is written as the set-up ends.
struct CrashAlbum {
    TestEnv env;
    CRuvo11Doc doc;
    QString albumPath;
    QList<QByteArray> photos;  // the pictures of the records in the album, in order

    explicit CrashAlbum(int count) {
        doc.m_bAutoDelete = false;
        albumPath = env.path(QStringLiteral("X.dpa"));
        writeAll(albumPath, {});
        QDir().mkpath(env.path(QStringLiteral("Photo/X/")));
        doc.SetPathName(albumPath);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("X");
        doc.InitNewAlbum();
        doc.AddCategory(idOf(QStringLiteral("工程1")), QStringLiteral("基層工"));
        doc.AddCategory(idOf(QStringLiteral("工程1")), QStringLiteral("表層工"));
        doc.SaveAlbumFile();
        QStringList sources;
        for (int i = 0; i < count; ++i) sources << picture(QStringLiteral("r%1").arg(i), i * 30);
        for (const QString& s : sources) photos << readAll(s);
        CRuvoFileInfoDoc* list = this->list(QStringLiteral("基層工1"));
        ImportImageFiles(sources, list, false);
        list->OnCloseDocument();
    }
    quint32 idOf(const QString& name) const {
        for (const CCategoryItem* c : doc.m_categoryList)
            if (c->m_strName == name) return c->m_nId;
        return 0xFFFFFFFFu;
    }
    // The folder's list as the panes open it; the caller ends it with OnCloseDocument.
    CRuvoFileInfoDoc* list(const QString& name) const { return doc.OpenCategoryList(idOf(name)); }
    // A new picture outside the album.
    QString picture(const QString& name, int hue) const {
        QDir().mkpath(env.path(QStringLiteral("pictures")));
        return makeJpeg(env.path(QStringLiteral("pictures/") + name + QStringLiteral(".jpg")), hue);
    }
};

} // namespace

class TstRecordCrash : public QObject {
    Q_OBJECT
private slots:
    void importCutOff_data();
    void importCutOff();
    void deleteCutOff();
    void albumOpenMendsEveryFolderList();
    void leftoversStayWhereRunsCannotBeTold();
};

void TstRecordCrash::importCutOff_data() {
    QTest::addColumn<bool>("paced");      // the program's pace of list writes, or after every change
    QTest::addColumn<bool>("replacing");  // two of the pictures replace records of the folder
    QTest::newRow("into an empty folder") << false << false;
    QTest::newRow("into an empty folder, paced") << true << false;
    QTest::newRow("replacing records") << false << true;
}

void TstRecordCrash::importCutOff() {
    QFETCH(bool, paced);
    QFETCH(bool, replacing);
    std::optional<CutOff::EveryChangeWritten> everyChange;
    if (!paced) everyChange.emplace();
    CrashAlbum w(replacing ? 3 : 0);
    const QString folder = replacing ? QStringLiteral("基層工1") : QStringLiteral("表層工1");
    QStringList sources;
    for (int i = 0; i < 6; ++i) sources << w.picture(QStringLiteral("r%1").arg(i + 1), 200 + i * 20);
    // r1 and r2 replace the records of those names; r0 stays as it was.
    const QList<QByteArray> kept = w.photos.mid(0, 1);
    const CutOff::Snapshot saved(w.env.path(QStringLiteral("Photo")));
    bool whole = false;
    for (int cutAt = 1; !whole && cutAt < CutOff::kMaxSteps; ++cutAt) {
        saved.Restore();
        for (int i = 0; i < 2 && replacing; ++i) w.env.prompt.answer(Prompt::IdYes);
        const CutOff::Result result = CutOff::AfterStep(cutAt, [&] {
            CRuvoFileInfoDoc* list = w.list(folder);
            ImportImageFiles(sources, list, false);
            list->OnCloseDocument();
        });
        QVERIFY2(result != CutOff::Broken, "the child broke down");
        whole = result == CutOff::Whole;
        w.env.prompt.clear();
        const QStringList faults = CutOff::FaultsAfterReopening(cutAt, {w.albumPath}, kept);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    QVERIFY(whole);
    QList<QByteArray> all = kept;
    for (const QString& s : sources) all << readAll(s);
    QCOMPARE(CutOff::PhotosInNoRecord({w.albumPath}, all), QStringList());
    QCOMPARE(DiskAlbum::Listed(w.doc.GetCategoryPath(w.idOf(folder))).size(), replacing ? 7 : 6);
}

void TstRecordCrash::deleteCutOff() {
    const CutOff::EveryChangeWritten everyChange;
    CrashAlbum w(6);
    const CutOff::Snapshot saved(w.env.path(QStringLiteral("Photo")));
    bool whole = false;
    for (int cutAt = 1; !whole && cutAt < CutOff::kMaxSteps; ++cutAt) {
        saved.Restore();
        const CutOff::Result result = CutOff::AfterStep(cutAt, [&] {
            CRuvoFileInfoDoc* list = w.list(QStringLiteral("基層工1"));
            QList<quint32> ids;
            for (int i : {0, 2, 3, 5}) ids << list->m_itemList.at(i)->m_nId;
            DeleteListedRecords(list, ids);
            list->OnCloseDocument();
        });
        QVERIFY2(result != CutOff::Broken, "the child broke down");
        whole = result == CutOff::Whole;
        const QStringList faults = CutOff::FaultsAfterReopening(cutAt, {w.albumPath}, {w.photos.at(1), w.photos.at(4)});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    QVERIFY(whole);
    QCOMPARE(DiskAlbum::Listed(w.doc.GetCategoryPath(w.idOf(QStringLiteral("基層工1")))),
             (QStringList{"r1.dpx", "r4.dpx"}));
}

// What cut-off commands left in folders nobody shows: the next start's open of the album mends
// every folder's list on disk before any command can read one, an ended run's write temporaries
// go, and a live run's stay.
void TstRecordCrash::albumOpenMendsEveryFolderList() {
    CrashAlbum w(3);
    const quint32 xml = w.doc.AddCategory(w.doc.m_nRootCategory, QStringLiteral("XML"))->m_nId;
    w.doc.SaveAlbumFile();
    {
        CRuvoFileInfoDoc* list = w.doc.OpenCategoryList(xml);
        ImportImageFiles({w.picture(QStringLiteral("x"), 100)}, list, false);
        list->OnCloseDocument();
    }
    const QString plain = w.doc.GetCategoryPath(w.idOf(QStringLiteral("基層工1"))) + u'/';
    const QString dpd = w.doc.GetCategoryPath(xml) + u'/';
    // r0 deleted and r3 written before the list was; in the XML folder y written, not listed.
    QVERIFY(QFile::remove(plain + QStringLiteral("r0.dpx")));
    QVERIFY(QFile::copy(plain + QStringLiteral("r1.dpx"), plain + QStringLiteral("r3.dpx")));
    QVERIFY(QFile::copy(dpd + QStringLiteral("x.dpd"), dpd + QStringLiteral("y.dpd")));
    OtherRun ended(FileUtil::TempWrite), live(FileUtil::TempWrite);
    ended.end();
    QVERIFY(writeAll(plain + ended.name, "half"));
    QVERIFY(writeAll(plain + live.name, "half"));

    AlbumOnDisk::Reader reader;
    QVERIFY(reader.open(w.albumPath));
    QCOMPARE(DiskAlbum::Listed(plain), (QStringList{"r1.dpx", "r2.dpx", "r3.dpx"}));
    QCOMPARE(DiskAlbum::Listed(dpd), (QStringList{"x.dpd", "y.dpd"}));
    QVERIFY(!QFileInfo::exists(plain + ended.name));
    QVERIFY(QFileInfo::exists(plain + live.name));
    QVERIFY(w.env.prompt.entries.isEmpty());
}

// Where the system tells no run from another (no boot id, no boot time), an ended run's temporaries
// stay like a live one's, and the user learns why once, not at every open.
void TstRecordCrash::leftoversStayWhereRunsCannotBeTold() {
    CrashAlbum w(1);
    FileUtil::RunTagSources nothing;
    nothing.bootId = w.env.path(QStringLiteral("no-boot-id"));
    nothing.kernelStat = w.env.path(QStringLiteral("no-stat"));
    FileUtil::setRunTagSources(nothing);
    const QString plain = w.doc.GetCategoryPath(w.idOf(QStringLiteral("基層工1"))) + u'/';
    OtherRun ended(FileUtil::TempWrite);
    ended.end();
    QVERIFY(writeAll(plain + ended.name, "half"));
    for (int open = 0; open < 2; ++open) {
        AlbumOnDisk::Reader reader;
        QVERIFY(reader.open(w.albumPath));
        QVERIFY(QFileInfo::exists(plain + ended.name));
    }
    FileUtil::setRunTagSources(FileUtil::RunTagSources{});
    QCOMPARE(w.env.prompt.entries.size(), 1);
    QCOMPARE(w.env.prompt.lastText(), Strings::get(9857));
}

QTEST_MAIN(TstRecordCrash)
#include "tst_recordcrash.moc"
