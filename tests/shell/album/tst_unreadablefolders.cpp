// Folders the disk will not list, or not to their end (a failing stick, a share, a folder the user
// may not read): the album's open mends nothing from them and names them, and every command that
// reads the album as a whole names the folders it could not read, once, instead of leaving their
// photos out without a word. The export delivers nothing without them.
#include "shell/dropfixture.h"
#include "support/diskalbum.h"
#include "support/diskcallrecorder.h"
#include "support/testfiles.h"
#include "model/albumondisk.h"

#include "model/album/photosearch.h"
#include "output/albumprintengine.h"
#include "output/printsettings.h"
#include "output/slideshow.h"
#include "xmlstd/xmlcheckreport.h"
#include "xmlstd/xmlexporter.h"

#include <QBuffer>
#include <QtTest>

#include <cerrno>

namespace {

struct NoHost : CSlideShow::Host {
    void DissolvePicture() override {}
    void EndShow() override {}
};

// Album X: 工程1 (records p0, p1, p2), 工程2 empty; XML/写真1 (records x0, x1).
struct WalkAlbum : DropAlbum {
    WalkAlbum() {
        const quint32 xml = doc->AddCategory(doc->m_nRootCategory, QStringLiteral("XML"))->m_nId;
        doc->m_bHasXmlFolder = true;
        doc->AddCategory(xml, QStringLiteral("写真"));  // 写真1
        doc->SaveAlbumFile();
        tree()->RebuildTree();
        addRecords(QStringLiteral("工程1"), {"p0", "p1", "p2"});
        QStringList sources;
        for (const char* n : {"x0", "x1"}) sources << makeJpeg(env.path(QLatin1String(n) + QStringLiteral(".jpg")));
        CRuvoFileInfoDoc* list = doc->OpenCategoryList(idOf(QStringLiteral("写真1")));
        ImportImageFiles(sources, list, false);
        list->OnCloseDocument();
    }
};

} // namespace

class TestUnreadableFolders : public QObject {
    Q_OBJECT
private slots:
    void albumWideCommandsNameTheFolder_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("folder");
        QTest::newRow("search") << "search" << "工程1";
        QTest::newRow("photo CSV") << "csv" << "工程1";
        QTest::newRow("slide show") << "slide show" << "工程1";
        QTest::newRow("print") << "print" << "工程1";
        QTest::newRow("folder copy") << "copy" << "工程1";
        QTest::newRow("XML check") << "check" << "写真1";
        QTest::newRow("XML export") << "export" << "写真1";
    }
    void albumWideCommandsNameTheFolder() {
        QFETCH(QString, command);
        QFETCH(QString, folder);
        WalkAlbum w;
        const quint32 root = w.doc->m_nRootCategory;
        const QString path = w.folder(folder);
        QVERIFY(!path.isEmpty());
        w.env.prompt.clear();
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, 1, EIO, path, true);

        QStringList got;  // the records the command took
        QString report;
        QTemporaryDir out;
        bool delivered = false;
        if (command == "search") {
            for (const PhotoSearchHit& hit : PhotoSearch(PhotoSearchCriteria{}).Run(*w.doc, root)) got << hit.path;
        } else if (command == "csv") {
            QByteArray csv;
            QBuffer device(&csv);
            device.open(QIODevice::WriteOnly);
            const QString items[9];
            QVERIFY(w.doc->WritePhotoCsv(device, items));
            for (const QString& line : DiskAlbum::fromCp932(csv).value_or(QString()).split(QStringLiteral("\r\n")).mid(1))
                if (!line.isEmpty()) got << line;
        } else if (command == "slide show") {
            NoHost host;
            CSlideShow show(&host, nullptr, SlideShowSettings{});
            QVERIFY(show.CollectPictures(w.doc, root, nullptr));
            got = show.Paths();
        } else if (command == "print") {
            PrintSettings settings;
            CAlbumPrintEngine engine(w.doc, settings);
            engine.CollectPrintItemsInTree(root, CAlbumPrintEngine::FILTER_ALL);
            for (const CPrintFileItem* item : std::as_const(settings.m_printList)) got << item->m_strPath;
            qDeleteAll(settings.m_printList);
            settings.m_printList.clear();
        } else if (command == "copy") {
            QStringList taken;
            QVERIFY(w.doc->CopyCategory(w.idOf(folder), w.idOf(QStringLiteral("工程2")), &taken));
            got = taken;
        } else if (command == "check") {
            XmlCheckReport::CheckFolder(*w.doc, root, 5, 6, [&](const QString& p) { got << p; },
                                        [&](const QString& block) { report += block; });
        } else {
            w.doc->m_nCurCategory = w.idOf(QStringLiteral("XML"));
            w.doc->m_bXmlFolder = true;
            w.doc->m_nXmlStandard = 6;
            w.doc->m_nXmlDtdVersion = 5;
            CXmlExporter exporter(w.doc);
            exporter.m_strOutputFolder = out.path() + QStringLiteral("/delivery");
            delivered = exporter.DoExport();
            QVERIFY(!QFileInfo::exists(exporter.m_strOutputFolder + QStringLiteral("/PHOTO/PHOTO.XML")));
            w.doc->m_nCurCategory = 0xFFFFFFFFu;
            w.doc->m_bXmlFolder = false;
        }
        QVERIFY(!delivered);
        // Nothing of the folder is taken as if it were there and empty ...
        for (const QString& p : std::as_const(got)) QVERIFY2(!p.contains(path + u'/'), qPrintable(p));
        // ... and the folder is named once: in the check's report, or in one message.
        const QString said = command == "check" ? report : w.env.prompt.texts().join(u'\n');
        if (command != "check") QCOMPARE(w.env.prompt.entries.size(), 1);
        QCOMPARE(said.count(path), 1);
        QVERIFY2(said.contains(DiskCalls::errorText(EIO)), qPrintable(said));
    }

    // A walk that changes folders takes a folder it cannot list for no folder: the rebuild keeps its
    // sub-categories, a move deletes nothing of it, a delete removes nothing of it; each names it.
    void walksKeepWhatTheyCannotList_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("subFolder");  // the sub-folder of 工程1 fails, else 工程1
        QTest::addColumn<int>("nth");         // the listing of it that fails, and every one after
        QTest::newRow("rebuild") << "rebuild" << false << 1;
        QTest::newRow("move, sub-folder unreadable") << "move" << true << 1;
        QTest::newRow("move, sub-folders not listed") << "move" << false << 2;
        QTest::newRow("delete, sub-folder unreadable") << "delete" << true << 1;
    }
    void walksKeepWhatTheyCannotList() {
        QFETCH(QString, command);
        QFETCH(bool, subFolder);
        QFETCH(int, nth);
        WalkAlbum w;
        const QString sub = w.doc->AddCategory(w.idOf(QStringLiteral("工程1")), QStringLiteral("詳細"))->m_strName;
        const QString record = w.addRecords(sub, {"d1"}).first();
        w.tree()->RebuildTree();
        const QString top = w.folder(QStringLiteral("工程1"));
        // A deleted folder is listed where it waits to be removed: only its name is the same.
        const QString failing = subFolder ? u'/' + sub + u'/' : top + u'/';
        const QString named = subFolder ? sub : top;
        w.env.prompt.clear();
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, nth, EIO, failing, true);

        if (command == "rebuild") {
            QVERIFY(w.doc->RebuildAlbumTree(0));
            const CCategoryItem* kept = w.doc->FindCategory(w.idOf(sub));
            QVERIFY(kept);
            QCOMPARE(w.doc->FindCategory(kept->m_nParentId)->m_strName, QStringLiteral("工程1"));
            QCOMPARE(w.doc->GetCategoryPath(kept->m_nId), record.left(record.lastIndexOf(u'/')));
        } else if (command == "move") {
            const quint32 subId = w.idOf(sub);
            QByteArray payload;
            QVERIFY(BuildFolderDragPayload(false, top, w.tree()->PaneNumber(), w.idOf(QStringLiteral("工程1")), &payload));
            std::unique_ptr<QMimeData> data(CreateDragData(payload));
            QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf(QStringLiteral("工程2")), true), int(DROPEFFECT_MOVE));
            // Told once by the copy, and once more of what the move left.
            QTRY_COMPARE(w.env.prompt.entries.size(), 2);
            QCOMPARE(w.doc->GetCategoryPath(subId), record.left(record.lastIndexOf(u'/')));
            // A folder whose sub-folders could not be listed is copied without any.
            const QString copy = w.folder(QStringLiteral("工程2")) + QStringLiteral("/工程1/");
            QVERIFY(QFileInfo(copy).isDir());
            QCOMPARE(QFileInfo::exists(copy + sub), subFolder);
        } else {
            QVERIFY(w.doc->DeleteCategory(w.idOf(QStringLiteral("工程1"))));
            QCOMPARE(w.env.prompt.entries.size(), 1);
        }
        // Nothing of the folder is gone, and the user is told which folder could not be read.
        QStringList left;
        for (QDirIterator it(w.folder(QStringLiteral("工程2")).section(u'/', 0, -2), {QStringLiteral("d1.dpx")},
                             QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            left << it.next();
        if (command == "delete") QCOMPARE(left.size(), 1);
        else QCOMPARE(left, QStringList{record});
        const QString said = w.env.prompt.texts().join(u'\n');
        QVERIFY2(said.contains(named) && said.contains(DiskCalls::errorText(EIO)), qPrintable(said));
    }

    // The open mends every list but that of a folder it cannot read, which stays as written (its
    // marks and order), and the user is told which folder, once.
    void openMendsNothingOfAFolderItCannotRead() {
        WalkAlbum w;
        const QString path = w.folder(QStringLiteral("工程1"));
        const QString fid = path + QStringLiteral("/") + QDir(path).entryList({QStringLiteral("*.fid")}).value(0);
        // What a cut-off command left in both folders: a record that is gone, still listed.
        QVERIFY(QFile::remove(path + QStringLiteral("/p1.dpx")));
        const QString other = w.folder(QStringLiteral("写真1"));
        QVERIFY(QFile::remove(other + QStringLiteral("/x0.dpd")));
        const QByteArray before = readAll(fid);
        w.env.prompt.clear();

        DiskCallRecorder disk;
        disk.failAt(DiskCalls::ReadFolder, 1, EIO, path, true);
        AlbumOnDisk::Reader reader;
        QVERIFY(reader.open(w.albumPath));
        QCOMPARE(readAll(fid), before);
        QCOMPARE(AlbumOnDisk::Listed(other), QStringList{QStringLiteral("x1.dpd")});
        QCOMPARE(w.env.prompt.entries.size(), 1);
        QVERIFY(w.env.prompt.lastText().contains(path));
    }
};

QTEST_MAIN(TestUnreadableFolders)
#include "tst_unreadablefolders.moc"
