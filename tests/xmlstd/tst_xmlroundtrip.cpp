// A delivery exported from an album and imported into a new album brings back every field its
// version writes, the photos and figures byte for byte and, for the 2002 issue with construction
// information, the construction strings; on one medium and split over two.
#include "xmlalbumfixture.h"
#include "xmlimportfixture.h"

#include "framework/fieldsplit.h"
#include "xmlstd/xmlexporter.h"

#include <QtTest>

namespace {

constexpr qint64 KiB = 1024;

// Dates are compared through this, as numbers, because the round trip may add a leading zero: "1"
// and "01" both give 1.
int number(const QString& s) { return FieldSplit::toInt(s.toLatin1()); }

// Values of record i that differ between records and say where they came from.
QString value(const char* what, int i) { return QString::fromUtf8(what) + QString::number(i); }

// Every field of a record, set for record i; the import must bring back those the version writes.
void fill(CDpdFile& r, int i) {
    // The number joins field and record, so attribute 7 of record 2 is "属性72". With records 0 to 3
    // no two attributes get the same text, and a value that lands in the wrong field or record is
    // noticed.
    for (int a = 0; a < CDpdFile::kAttributes; ++a) r.m_strAttr[a] = value("属性", a * 10 + i);
    // Generated text such as "属性20" is not among the classes the photo rules accept, so the major
    // class and the class get real values. The date parts below are replaced for the same reason.
    r.m_strAttr[2] = QStringLiteral("工事");
    r.m_strAttr[3] = QStringLiteral("施工状況写真");
    r.m_strAttr[13] = QStringLiteral("2010");
    r.m_strAttr[14] = QString::number(i + 1);  // "1": comes back as "01", the same number
    // Days run from 9 to 12, which covers both a one-digit and a two-digit day.
    r.m_strAttr[15] = QString::number(i + 9);
    for (int e = 0; e < 4; ++e) r.m_strAttrEx[e] = value("予備", e * 10 + i);
    r.m_strJapaneseName = value("写真", i);
    // The two flags are opposite within a record and alternate from record to record: record 0 has
    // 0 and 1, record 1 has 1 and 0. Swapped flags or a constant would show.
    r.m_bRepresentative = i % 2;
    r.m_bSubmission = (i + 1) % 2;
    // All figure slots get their texts, also those for which the record has no image. The
    // comparison later skips the slots without an image.
    for (int f = 0; f < CDpdFile::kFigures; ++f) {
        CAddedInfo& a = r.m_addedInfo[f];
        a.m_strJapaneseName = value("参考図", f * 10 + i);
        a.m_strTitle = value("図題", f * 10 + i);
        a.m_strReserve1 = value("付加1-", f * 10 + i);
        a.m_strReserve2 = value("付加2-", f * 10 + i);
        a.m_strReserve3 = value("付加3-", f * 10 + i);
    }
}

} // namespace

class TestXmlRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data() {
        QTest::addColumn<int>("standard");
        QTest::addColumn<bool>("split");
        // Indexes 1, 2 and 6 stand for DTD versions 2, 3 and 5, and index 1 is the issue that
        // writes construction information. Each runs once undivided and once split, six rows in
        // all.
        for (int standard : {1, 2, 6})
            for (bool split : {false, true})
                QTest::addRow("index %d%s", standard, split ? ", two media" : "") << standard << split;
    }
    void roundTrip() {
        QFETCH(int, standard);
        QFETCH(bool, split);
        XmlFixture::Album album;
        album.setStandard(standard);
        // Read after setStandard(), because the checks below choose the fields to compare by the
        // version that belongs to this row's standard.
        const int version = album.doc.m_nXmlDtdVersion;
        if (standard == 1) {
            // All 19 strings get distinct values first, then 5 to 10 are replaced by the parts of
            // two dates. One month is given as "4" and the other as "03", so both the padded and
            // the unpadded form go through the export.
            for (int k = 0; k < 19; ++k) album.doc.m_strXmlKoujiInfo[k] = value("工事", k);
            album.doc.m_strXmlKoujiInfo[5] = QStringLiteral("2010");
            album.doc.m_strXmlKoujiInfo[6] = QStringLiteral("4");
            album.doc.m_strXmlKoujiInfo[7] = QStringLiteral("1");
            album.doc.m_strXmlKoujiInfo[8] = QStringLiteral("2011");
            album.doc.m_strXmlKoujiInfo[9] = QStringLiteral("03");
            album.doc.m_strXmlKoujiInfo[10] = QStringLiteral("31");
            album.doc.m_strXmlMediaRemark = QStringLiteral("媒体の予備");
        }
        // Four records; the first with three figures, the second with one.
        QStringList originals;
        for (int i = 0; i < 4; ++i) {
            QMap<int, QByteArray> figures;
            const int count = i == 0 ? 3 : i == 1 ? 1 : 0;
            // Figure numbers start at 1 because slot 0 of a record's image files is the photo
            // itself. The sizes are raised only for the split run, where the data has to outgrow
            // one medium.
            for (int f = 1; f <= count; ++f) figures.insert(f, XmlFixture::jpegBytes(10 * i + f, split ? 20 * KiB : 0));
            const QString path = album.addRecord(album.xmlId, QStringLiteral("R%1.dpd").arg(i), [i](CDpdFile& r) { fill(r, i); },
                                                 figures, XmlFixture::jpegBytes(i + 1, split ? 300 * KiB : 0));
            QVERIFY(!path.isEmpty());
            originals << path;
        }

        CXmlExporter exporter(&album.doc);
        exporter.m_strOutputFolder = album.env.path(QStringLiteral("out"));
        exporter.m_bDivide = split;
        // By the sizes asked for, records 0 and 1 come to 360 and 320 KiB, together 680, which
        // fits into 700. The 300 KiB photo of record 2 no longer does, so a second medium begins.
        exporter.m_nDivideSize = split ? 700 * KiB : 0;
        QVERIFY(exporter.DoExport());
        const int media = split ? exporter.DiskCount() : 1;
        QCOMPARE(media, split ? 2 : 1);

        ImportFixture::Import im(album.env, QStringLiteral("B"));
        // The media are imported one after the other through the same Import object, so that its
        // session can count them and gather the records of both into one album.
        for (int medium = 1; medium <= media; ++medium) {
            // A divided export puts each PHOTO folder under its own DISK1 or DISK2, while an
            // undivided one puts it directly into the output folder.
            const QString folder = split ? exporter.m_strOutputFolder + QStringLiteral("/DISK%1/PHOTO").arg(medium)
                                         : exporter.m_strOutputFolder + QStringLiteral("/PHOTO");
            QVERIFY(im.run(folder, medium));
        }
        QCOMPARE(im.session.m_nMediaCount, media);
        // Nothing but the start line of each medium: no value was refused.
        QCOMPARE(im.progress.log.size(), media);

        for (int i = 0; i < 4; ++i) {
            CDpdFile in, out;
            QVERIFY(in.LoadWithImages(originals[i]));
            // Imported records are named after the serial number, padded to seven digits: record 0
            // has serial 1 and becomes "P0000001.dpd". The first eight characters are the import
            // name checked below.
            const QString name = QStringLiteral("P%1.dpd").arg(i + 1, 7, 10, QLatin1Char('0'));
            QVERIFY2(im.record(name, &out), qPrintable(name));
            QCOMPARE(out.m_dwSerial, quint32(i + 1));
            // The exporter is asked which medium holds the serial number, so the test does not
            // depend on how the records were distributed.
            QCOMPARE(out.m_nMediaNo, split ? exporter.DiskOfSerial(quint32(i + 1)) : 1);
            QCOMPARE(out.m_strImportName, name.left(8));
            QCOMPARE(out.m_strJapaneseName, in.m_strJapaneseName);

            // These attributes survive under each version tested, and version 2 writes seven more.
            // Attributes in neither list, such as 12, are not compared, and the date parts 13 to
            // 15 follow separately as numbers.
            QList<int> written{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 22};
            if (version == 2) written << 1 << 18 << 20 << 21 << 24 << 25 << 26;
            for (int a : written) QCOMPARE(out.m_strAttr[a], in.m_strAttr[a]);
            for (int a = 13; a <= 15; ++a) QCOMPARE(number(out.m_strAttr[a]), number(in.m_strAttr[a]));
            // Version 2 has the extra reserves but neither flag. The representative flag is
            // compared for versions 3 and 5, and the submission flag for version 5 alone, whose
            // tag table has the element for it.
            if (version == 2) {
                for (int e = 0; e < 4; ++e) QCOMPARE(out.m_strAttrEx[e], in.m_strAttrEx[e]);
            } else {
                QCOMPARE(out.m_bRepresentative, in.m_bRepresentative);
                if (version == 5) QCOMPARE(out.m_bSubmission, in.m_bSubmission);
            }

            QCOMPARE(readAll(out.m_strImageFile[0]), readAll(in.m_strImageFile[0]));
            for (int f = 0; f < CDpdFile::kFigures; ++f) {
                // Presence is compared before content, so a figure that was lost, or one that
                // appeared from nowhere, fails here and is not skipped by the next line.
                QCOMPARE(out.m_strImageFile[f + 1].isEmpty(), in.m_strImageFile[f + 1].isEmpty());
                if (in.m_strImageFile[f + 1].isEmpty()) continue;
                QCOMPARE(readAll(out.m_strImageFile[f + 1]), readAll(in.m_strImageFile[f + 1]));
                const CAddedInfo &a = in.m_addedInfo[f], &b = out.m_addedInfo[f];
                QCOMPARE(b.m_strJapaneseName, a.m_strJapaneseName);
                QCOMPARE(b.m_strTitle, a.m_strTitle);
                QCOMPARE(b.m_strReserve1, a.m_strReserve1);
                // Version 2 allows one reserve per figure, so the second and third are expected
                // back only from the later versions.
                if (version != 2) {
                    QCOMPARE(b.m_strReserve2, a.m_strReserve2);
                    QCOMPARE(b.m_strReserve3, a.m_strReserve3);
                }
            }
            // Both records are closed only after the last of their image files has been read.
            in.Close();
            out.Close();
        }

        if (standard == 1) {
            // Strings 5 to 10 are left out here because they are date parts, which the next loop
            // compares as numbers. String 17 is not compared.
            for (int k : {0, 1, 2, 3, 4, 11, 12, 13, 14, 15, 16, 18})
                QCOMPARE(im.doc.m_strXmlKoujiInfo[k], album.doc.m_strXmlKoujiInfo[k]);
            for (int k = 5; k <= 10; ++k) QCOMPARE(number(im.doc.m_strXmlKoujiInfo[k]), number(album.doc.m_strXmlKoujiInfo[k]));
            QCOMPARE(im.doc.m_strXmlMediaRemark, album.doc.m_strXmlMediaRemark);
            // The new album's own construction values, as the album page would show them.
            QCOMPARE(im.albumInfo.m_strKoujiInfo[3], album.doc.m_strXmlKoujiInfo[3]);
            // The month was set as "4" and reaches the album's own values as "04", so here the
            // padded text itself is checked.
            QCOMPARE(im.albumInfo.m_strKoujiInfo[6], QStringLiteral("04"));
        }
    }
};

QTEST_GUILESS_MAIN(TestXmlRoundTrip)
#include "tst_xmlroundtrip.moc"
