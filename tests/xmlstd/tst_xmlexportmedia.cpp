// The export split over media: the greedy plan by stored picture lengths, each DISKn holding
// exactly its photos with the same PHOTO.XML, the refusals before planning, and failures that
// leave nothing behind.
#include "xmlalbumfixture.h"

#include "framework/cp932.h"
#include "framework/resourcefile.h"
#include "model/fileops/filehelpers.h"
#include "xmlstd/xmlexporter.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

struct NullView : XmlExportView {
    QStringList log;
    void AppendLog(const QString& text) override { log << text; }
    void SetBarRange(Bar, int) override {}
    void SetBarPos(Bar, int) override {}
    void SetCount(Bar, const QString&) override {}
    void SetCaption(Bar, const QString&) override {}
    void Repaint(bool) override {}
};

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
QStringList foldersIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The メディア番号 of each photo of a PHOTO.XML, in serial order.
QList<int> mediaNumbers(const QByteArray& xml) {
    QList<int> out;
    static const QRegularExpression re(QStringLiteral("<メディア番号>(\\d+)</メディア番号>"));
    for (auto it = re.globalMatch(Cp932::toUnicode(xml)); it.hasNext();) out << it.next().captured(1).toInt();
    return out;
}

constexpr qint64 KiB = 1024;

} // namespace

class TstXmlExportMedia : public QObject {
    Q_OBJECT
private slots:
    // Records of the given photo sizes (KiB; a second number is a figure) against split sizes:
    // the media numbers of a greedy plan, each medium's PIC holding exactly its photos, and
    // every medium's PHOTO.XML identical, with no eight-digit media numbers.
    void plan_data() {
        QTest::addColumn<QList<QList<int>>>("records");
        QTest::addColumn<int>("splitKiB");
        QTest::addColumn<QList<int>>("media");
        QTest::newRow("all on one") << QList<QList<int>>{{100}, {100}, {100}} << 1400 << QList<int>{1, 1, 1};
        QTest::newRow("two a medium") << QList<QList<int>>{{600}, {600}, {600}, {600}, {600}} << 1400
                                      << QList<int>{1, 1, 2, 2, 3};
        QTest::newRow("greedy, in order") << QList<QList<int>>{{1000}, {300}, {200}, {900}} << 1400
                                          << QList<int>{1, 1, 2, 2};
        QTest::newRow("figures count") << QList<QList<int>>{{500, 500}, {300}, {500}} << 1400 << QList<int>{1, 1, 2};
        QTest::newRow("one each") << QList<QList<int>>{{900}, {900}, {900}} << 1400 << QList<int>{1, 2, 3};
    }
    void plan() {
        QFETCH(QList<QList<int>>, records);
        QFETCH(int, splitKiB);
        QFETCH(QList<int>, media);
        XmlFixture::Album album;
        int seed = 1;
        for (const QList<int>& sizes : records) {
            QMap<int, QByteArray> figures;
            if (sizes.size() > 1) figures.insert(1, XmlFixture::jpegBytes(50 + seed, sizes[1] * KiB));
            QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("r%1.dpd").arg(seed), {},
                                     figures, XmlFixture::jpegBytes(seed, sizes[0] * KiB)).isEmpty());
            ++seed;
        }
        NullView view;
        CXmlExporter exporter(&album.doc, &view);
        const QString out = album.env.path(QStringLiteral("out"));
        exporter.m_strOutputFolder = out;
        exporter.m_bDivide = true;
        exporter.m_nDivideSize = quint64(splitKiB) * KiB;
        QVERIFY2(exporter.DoExport(), qPrintable(album.env.prompt.texts().join(u'|')));

        const int disks = media.last();
        QCOMPARE(exporter.DiskCount(), disks);
        QStringList expectedDisks;
        for (int n = 1; n <= disks; ++n) expectedDisks << QStringLiteral("DISK%1").arg(n);
        QCOMPARE(foldersIn(out), expectedDisks);
        const QByteArray xml = readAll(out + QStringLiteral("/DISK1/PHOTO/PHOTO.XML"));
        QVERIFY(!xml.isEmpty());
        QCOMPARE(mediaNumbers(xml), media);
        QVERIFY(!Cp932::toUnicode(xml).contains(QStringLiteral("<メディア番号>0")));  // no eight-digit numbers
        QList<int> serialsOnDisk[8];
        for (int s = 0; s < media.size(); ++s) serialsOnDisk[media[s]] << s + 1;
        for (int n = 1; n <= disks; ++n) {
            const QString photo = out + QStringLiteral("/DISK%1/PHOTO/").arg(n);
            QCOMPARE(readAll(photo + QStringLiteral("PHOTO.XML")), xml);
            QCOMPARE(readAll(photo + QStringLiteral("PHOTO05.DTD")), Resources::load(QStringLiteral("DTD"), 292));
            QStringList pics;
            for (int s : serialsOnDisk[n]) pics << QStringLiteral("P%1.JPG").arg(s, 7, 10, QLatin1Char('0'));
            QCOMPARE(filesIn(photo + QStringLiteral("PIC")), pics);
            for (int s : serialsOnDisk[n])
                QCOMPARE(quint64(QFileInfo(photo + QStringLiteral("PIC/P%1.JPG").arg(s, 7, 10, QLatin1Char('0'))).size()),
                         quint64(records[s - 1][0]) * KiB);
        }
        QVERIFY(view.log.contains(QStringLiteral("PHOTO.XMLのサイズを計算しています...")));
        QVERIFY(view.log.contains(QStringLiteral("PHOTO.XMLを作成しています...")));
        QCOMPARE(filesIn(album.env.temp()), QStringList());  // the temporary PHOTO.XML is gone
    }

    // The DTD counts in the plan even when it is not copied: two records that fit together only
    // without it go onto two media.
    void dtdCountsWithCopyOff() {
        XmlFixture::Album album;
        album.doc.m_bXmlIncludeDtd = false;
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("a.dpd"), {}, {}, XmlFixture::jpegBytes(1, 400 * KiB)).isEmpty());
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("b.dpd"), {}, {}, XmlFixture::jpegBytes(2, 400 * KiB)).isEmpty());
        CXmlExporter probe(&album.doc);
        probe.m_strOutputFolder = album.env.path(QStringLiteral("probe"));
        probe.m_bDivide = true;
        probe.m_nDivideSize = 4000 * KiB;
        QVERIFY(probe.DoExport());
        const quint64 fitting = 800 * KiB + probe.m_nXmlSize + probe.DtdSize();
        QVERIFY(probe.DtdSize() > 0);

        for (const quint64 split : {fitting, fitting - 1}) {
            CXmlExporter exporter(&album.doc);
            exporter.m_strOutputFolder = album.env.path(QStringLiteral("out%1").arg(split));
            exporter.m_bDivide = true;
            exporter.m_nDivideSize = split;
            QVERIFY(exporter.DoExport());
            QCOMPARE(exporter.DiskCount(), split == fitting ? 1 : 2);
            QVERIFY(!QFileInfo::exists(exporter.m_strOutputFolder + QStringLiteral("/DISK1/PHOTO/PHOTO05.DTD")));
        }
    }

    // A split size below the largest record is refused in the measuring pass, before any plan,
    // and nothing remains in the output folder.
    void tooSmallRefusedBeforePlanning() {
        XmlFixture::Album album;
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("a.dpd"), {}, {}, XmlFixture::jpegBytes(1, 300 * KiB)).isEmpty());
        NullView view;
        CXmlExporter exporter(&album.doc, &view);
        const QString out = album.env.path(QStringLiteral("out"));
        QDir().mkpath(out);
        exporter.m_strOutputFolder = out;
        exporter.m_bDivide = true;
        exporter.m_nDivideSize = 400 * KiB;
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.texts(), QStringList{QStringLiteral("指定した分割サイズが小さすぎるため、分割保存は行えません。")});
        QVERIFY(!view.log.contains(QStringLiteral("PHOTO.XMLを作成しています...")));
        QCOMPARE(exporter.DiskCount(), 0);
        QCOMPARE(foldersIn(out), QStringList());
        QCOMPARE(filesIn(album.env.temp()), QStringList());
    }

    // An empty XML folder still gives DISK1 with the header-only PHOTO.XML.
    void emptyFolderGivesDiskOne() {
        XmlFixture::Album album;
        CXmlExporter exporter(&album.doc);
        exporter.m_strOutputFolder = album.env.path(QStringLiteral("out"));
        exporter.m_bDivide = true;
        exporter.m_nDivideSize = 630 * 1048576ull;
        QVERIFY(exporter.DoExport());
        QCOMPARE(foldersIn(exporter.m_strOutputFolder), QStringList{QStringLiteral("DISK1")});
        const QString xml = exporter.m_strOutputFolder + QStringLiteral("/DISK1/PHOTO/PHOTO.XML");
        QCOMPARE(quint64(QFileInfo(xml).size()), exporter.EstimateHeaderSize());
    }

    // A PHOTO.XML that cannot be put onto a medium fails the export (2135); the media folders the
    // export made are removed, what was there before stays.
    void failedCopyOfPhotoXmlFails() {
        XmlFixture::Album album;
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("r%1.dpd").arg(i), {}, {},
                                     XmlFixture::jpegBytes(i, 600 * KiB)).isEmpty());
        const QString out = album.env.path(QStringLiteral("out"));
        QDir().mkpath(out + QStringLiteral("/DISK2/PHOTO/PHOTO.XML"));  // in the way of the copy
        CXmlExporter exporter(&album.doc);
        exporter.m_strOutputFolder = out;
        exporter.m_bDivide = true;
        exporter.m_nDivideSize = 1400 * KiB;
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("PHOTO.XMLの作成に失敗しました。"));
        QCOMPARE(foldersIn(out), QStringList{QStringLiteral("DISK2")});
        QCOMPARE(foldersIn(out + QStringLiteral("/DISK2/PHOTO")), QStringList{QStringLiteral("PHOTO.XML")});
    }

    // The free space is tested against the whole delivery before any medium is written; a medium's
    // pass does not count again what the media before it took. Too little space refuses with 2133.
    void spaceIsTestedOnce() {
        XmlFixture::Album album;
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("r%1.dpd").arg(i), {}, {},
                                     XmlFixture::jpegBytes(i, 600 * KiB)).isEmpty());
        const QString out = album.env.path(QStringLiteral("out"));
        const quint64 folderBytes = GetFolderSize(album.folder(album.xmlId));
        for (const bool enough : {true, false}) {
            CXmlExporter exporter(&album.doc);
            exporter.m_strOutputFolder = out;
            exporter.m_bDivide = true;
            exporter.m_nDivideSize = 1400 * KiB;
            // A volume with room for the XML folder, the DTD and a little more; what the export
            // writes is gone from it.
            const quint64 volume = enough ? folderBytes + exporter.DtdSize() + 64 * KiB : folderBytes;
            exporter.m_freeSpace = [&](const QString&) { return volume - qMin(volume, GetFolderSize(out)); };
            QCOMPARE(exporter.DoExport(), enough);
            QCOMPARE(exporter.DiskCount(), enough ? 2 : 0);
            if (!enough) QCOMPARE(album.env.prompt.lastText(), QStringLiteral("空きディスクのサイズよりも大きなデータの作成は行えません。"));
            QCOMPARE(foldersIn(out), enough ? QStringList({"DISK1", "DISK2"}) : QStringList());
            QDir(out).removeRecursively();
        }
    }

    // The plan's sums are 64-bit; the first record opens medium 1; serials map to the medium of
    // the last first serial not above them.
    void planArithmetic() {
        XmlFixture::Album album;
        CXmlExporter exporter(&album.doc);
        exporter.m_nDivideSize = 2048ull * 1048576;
        exporter.m_nXmlSize = 5000;
        exporter.ResetPlan();
        int disk = 1;
        exporter.PlanRecord(1, 1000, &disk);
        QCOMPARE(disk, 1);
        exporter.PlanRecord(2, 0xFFFFFF00ull, &disk);  // 32-bit sums would wrap and keep it on medium 1
        QCOMPARE(disk, 2);
        exporter.PlanRecord(3, 1000, &disk);
        QCOMPARE(disk, 3);
        QCOMPARE(exporter.FirstSerials(), QList<quint32>({1, 2, 3}));
        QCOMPARE(exporter.DiskOfSerial(1), 1);
        QCOMPARE(exporter.DiskOfSerial(2), 2);
        QCOMPARE(exporter.DiskOfSerial(7), 3);
        exporter.ResetPlan();
        QCOMPARE(exporter.DiskCount(), 0);
        QCOMPARE(exporter.DiskOfSerial(5), 1);
    }
};

QTEST_MAIN(TstXmlExportMedia)
#include "tst_xmlexportmedia.moc"
