// The crash tests' own reader of an album (tests/support/diskalbum.h) against albums the program
// wrote: it agrees with a sound album and names each kind of disagreement.
#include "model/albumrecords.h"
#include "support/diskalbum.h"
#include "testenv.h"


#include <QtTest>

namespace {

// A new album "現場 A" with two records in 工程1 and one in the root, saved and closed.
struct SavedAlbum {
    TestEnv env;
    QString path;
    QString root;
    QList<QByteArray> photos;

    SavedAlbum() {
        path = env.path(QStringLiteral("現場 A.dpa"));
        QFile(path).open(QIODevice::WriteOnly);
        root = env.path(QStringLiteral("Photo/現場 A/"));
        QDir().mkpath(root);
        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        doc.SetPathName(path);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("現場 A");
        doc.m_strPhotoRoot = root;
        if (!doc.InitNewAlbum()) return;
        // Pictures of different colours, so that each photo's bytes are its own.
        const QList<QPair<quint32, QString>> records = {{AlbumRecords::idOf(doc, QStringLiteral("工程1")), "a.dpx"},
                                                        {AlbumRecords::idOf(doc, QStringLiteral("工程1")), "橋脚.dpx"},
                                                        {AlbumRecords::rootOf(doc), "r.dpx"}};
        for (int i = 0; i < records.size(); ++i) {
            const QString picture = env.path(QStringLiteral("IMG_%1.JPG").arg(i));
            QImage img(16, 16, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 100, 200, 200));
            if (!img.save(picture, "JPG")) return;
            QFile f(picture);
            if (f.open(QIODevice::ReadOnly)) photos << f.readAll();
            CRuvoFileInfoDoc* list = AlbumRecords::openList(doc, records[i].first);
            list->AddFile(picture, records[i].second);
            list->SetModifiedFlag();
            list->OnCloseDocument();
        }
        doc.OnSaveDocument(path);
    }
};

} // namespace

class TestDiskAlbum : public QObject {
    Q_OBJECT
private slots:
    void soundAlbumAgrees() {
        SavedAlbum a;
        QCOMPARE(a.photos.size(), 3);
        QCOMPARE(DiskAlbum::Faults(a.path, a.photos), QStringList());
        QCOMPARE(DiskAlbum::Categories(a.path),
                 (QStringList{"", "工程1", "工程2", "工程3", "工程4", "工程5"}));
        QCOMPARE(DiskAlbum::Listed(a.root + QStringLiteral("工程1")), (QStringList{"a.dpx", "橋脚.dpx"}));
    }

    void eachDisagreementIsNamed_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder not in the tree") << "mkdir 工程1/extra" << "folder not in the tree: /工程1/extra";
        QTest::newRow("category folder gone") << "rmdir 工程5" << "category without its folder: /工程5";
        // Its photo is then in no record either: that comes second.
        QTest::newRow("record gone") << "rm 工程1/橋脚.dpx" << "listed record gone: /工程1/橋脚.dpx";
        QTest::newRow("record unlisted") << "cp 工程1/a.dpx 工程2/b.dpx" << "record not listed: /工程2/b.dpx";
        QTest::newRow("temporary file") << "cp 工程1/a.dpx 工程1/~ruvo1.tmp" << "temporary left: /工程1/~ruvo1.tmp";
        QTest::newRow("temporary folder") << "mkdir ~ruvo-x/工程1" << "temporary folder left: /~ruvo-x";
        QTest::newRow("photo lost") << "rm+unlist r.dpx" << "a photo of";
    }
    void eachDisagreementIsNamed() {
        QFETCH(QString, change);
        QFETCH(QString, fault);
        SavedAlbum a;
        const QString arg = change.section(u' ', 1);
        if (change.startsWith(u"mkdir")) QVERIFY(QDir().mkpath(a.root + arg));
        if (change.startsWith(u"rmdir")) QVERIFY(QDir(a.root + arg).removeRecursively());
        if (change.startsWith(u"rm ")) QVERIFY(QFile::remove(a.root + arg));
        if (change.startsWith(u"cp")) QVERIFY(QFile::copy(a.root + arg.section(u' ', 0, 0), a.root + arg.section(u' ', 1)));
        if (change.startsWith(u"rm+unlist")) {
            // The record and its entry both gone: the album agrees with its disk, but a photo is lost.
            QVERIFY(QFile::remove(a.root + arg));
            const QString fid = QDir(a.root).entryList({QStringLiteral("*.fid")}).value(0);
            CRuvoFileInfoDoc list;
            QVERIFY(list.OnOpenDocument(a.root + fid));
            qDeleteAll(list.m_itemList);
            list.m_itemList.clear();
            QVERIFY(list.OnSaveDocument(a.root + fid));
        }
        const QStringList faults = DiskAlbum::Faults(a.path, a.photos);
        const qsizetype expected = change.startsWith(u"rm ") ? 2 : 1;
        QVERIFY2(faults.size() == expected && faults.first().startsWith(fault), qPrintable(faults.join(u'\n')));
        if (change.contains(u"~ruvo")) QCOMPARE(DiskAlbum::Faults(a.path, a.photos, true), QStringList());
    }
};

QTEST_MAIN(TestDiskAlbum)
#include "tst_diskalbum.moc"
