// Commands on photos cut off anywhere, then everything that reads the album as a whole. Each
// command (an import, a move by drop, a delete; in an ordinary folder and in the XML folder) runs in
// a child process that ends abruptly (as after a kill -9) after its Nth step on disk, for every N
// until a child runs it whole. The album is then opened again exactly as the next start opens it
// (the album file, nothing else), and every album-wide command runs on it: search, the photo CSV,
// the slide show's pictures, the print collector with its numbering, the XML check, the PHOTO.XML
// export, and a folder move of the folder the command worked in. A reader of the album's bytes
// alone (DiskAlbum) says what the disk holds; every command must see exactly that: every record on
// disk once, no record that is gone, and no photo in no record after the move.
#include "shell/dropfixture.h"
#include "support/cutoff.h"
#include "support/diskalbum.h"
#include "support/testfiles.h"

#include "model/folderlist/deleterecords.h"
#include "model/album/photosearch.h"
#include "output/albumprintengine.h"
#include "output/printsettings.h"
#include "output/slideshow.h"
#include "xmlstd/xmlcheckreport.h"
#include "xmlstd/xmlexporter.h"

#include <QBuffer>
#include <QDirIterator>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

QStringList sortedCanonical(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out << canonical(p);
    out.sort();
    return out;
}

// The record files below the album's photo root, by the reader of bytes: .dpx and .dpd.
struct RecordsOnDisk {
    QStringList dpx, dpd;
    QList<QByteArray> contents;  // of every record, for the folder move's check
    explicit RecordsOnDisk(const QString& albumPath) {
        const DiskAlbum::Album album = DiskAlbum::ReadAlbum(albumPath);
        QDirIterator it(album.photoRoot, {QStringLiteral("*.dpx"), QStringLiteral("*.dpd")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (DiskAlbum::isTemporaryName(it.fileName())) continue;
            (path.endsWith(QStringLiteral(".dpd"), Qt::CaseInsensitive) ? dpd : dpx) << canonical(path);
            contents << readAll(path);
        }
        dpx.sort();
        dpd.sort();
    }
};

struct NoHost : CSlideShow::Host {
    void DissolvePicture() override {}
    void EndShow() override {}
};

// The photo CSV's lines: the number and the record path of each.
QList<QPair<int, QString>> csvRows(const QByteArray& bytes) {
    QList<QPair<int, QString>> rows;
    const QString text = DiskAlbum::fromCp932(bytes).value_or(QString());
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype open = line.indexOf(u'"');
        const qsizetype close = line.indexOf(u'"', open + 1);
        rows.append({line.section(u',', 0, 0).toInt(), line.mid(open + 1, close - open - 1)});
    }
    return rows;
}

// Where the album-wide commands, run on the album as the next start opens it, disagree with the
// disk. The folder move goes last: of category moved onto category onto.
QStringList albumWideFaults(const QString& albumPath, const QString& moved, const QString& onto) {
    AlbumOnDisk::Reader reader;
    if (!reader.open(albumPath)) return {QStringLiteral("the album does not open")};
    CRuvo11Doc& doc = reader.doc;
    const RecordsOnDisk disk(albumPath);
    QStringList faults;
    auto expect = [&](const QString& what, const QStringList& got, const QStringList& want) {
        if (got != want)
            faults << QStringLiteral("%1 reads %2 where the disk holds %3")
                          .arg(what, got.join(u' '), want.join(u' '));
    };
    const quint32 root = doc.m_nRootCategory;
    auto idOf = [&](const QString& name) {
        for (const CCategoryItem* c : std::as_const(doc.m_categoryList))
            if (c->m_strName == name) return c->m_nId;
        return 0xFFFFFFFFu;
    };

    // Search with no criterion: every ordinary record.
    QStringList hits;
    for (const PhotoSearchHit& hit : PhotoSearch(PhotoSearchCriteria{}).Run(doc, root)) hits << hit.path;
    expect(QStringLiteral("search"), sortedCanonical(hits), disk.dpx);

    // The photo CSV of the whole album: every ordinary record, numbered one after another.
    QByteArray csv;
    {
        QBuffer out(&csv);
        out.open(QIODevice::WriteOnly);
        const QString items[9];
        if (!doc.WritePhotoCsv(out, items)) faults << QStringLiteral("the CSV was not written");
    }
    QStringList csvPaths;
    int number = doc.m_nStartPhotoNo;
    for (const auto& [n, path] : csvRows(csv)) {
        if (n != number++) faults << QStringLiteral("the CSV numbers %1 where %2 comes").arg(n).arg(number - 1);
        csvPaths << path;
    }
    expect(QStringLiteral("the CSV"), sortedCanonical(csvPaths), disk.dpx);

    // The slide show of the whole album: every ordinary record.
    NoHost host;
    CSlideShow show(&host, nullptr, SlideShowSettings{});
    show.CollectPictures(&doc, root, nullptr);
    expect(QStringLiteral("the slide show"), sortedCanonical(show.Paths()), disk.dpx);

    // The print of the whole album: every record once, numbered by its place in the list.
    PrintSettings settings;
    CAlbumPrintEngine engine(&doc, settings);
    engine.CollectPrintItemsInTree(root, CAlbumPrintEngine::FILTER_ALL);
    QStringList printed;
    for (const CPrintFileItem* item : std::as_const(settings.m_printList)) printed << item->m_strPath;
    expect(QStringLiteral("the print"), sortedCanonical(printed), sortedCanonical(disk.dpx + disk.dpd));
    for (const QString& path : std::as_const(printed))
        if (!QFileInfo::exists(path)) faults << QStringLiteral("the print numbers a record that is gone: ") + path;
    qDeleteAll(settings.m_printList);
    settings.m_printList.clear();

    // The XML check and the PHOTO.XML export of the XML folder: every .dpd record.
    const quint32 xml = idOf(QStringLiteral("XML"));
    QStringList checked;
    XmlCheckReport::CheckFolder(
        doc, xml, 5, 6, [&](const QString& path) { checked << path; },
        [&](const QString& block) {
            if (block.contains(QStringLiteral("読み込めませんでした"))) faults << QStringLiteral("the check: ") + block;
        });
    expect(QStringLiteral("the XML check"), sortedCanonical(checked), disk.dpd);
    doc.m_nCurCategory = xml;
    doc.m_bXmlFolder = true;
    doc.m_nXmlStandard = 6;
    doc.m_nXmlDtdVersion = 5;
    CXmlExporter exporter(&doc);
    QTemporaryDir out;
    exporter.m_strOutputFolder = out.path() + QStringLiteral("/delivery");
    if (!exporter.DoExport()) {
        faults << QStringLiteral("the export failed");
    } else {
        const QString text =
            DiskAlbum::fromCp932(readAll(exporter.m_strOutputFolder + QStringLiteral("/PHOTO/PHOTO.XML"))).value_or(QString());
        const qsizetype photos = text.count(QStringLiteral("<写真ファイル名>"));
        const qsizetype pictures = QDir(exporter.m_strOutputFolder + QStringLiteral("/PHOTO/PIC")).entryList(QDir::Files).size();
        if (photos != disk.dpd.size() || pictures != disk.dpd.size())
            faults << QStringLiteral("the export delivers %1 photos (%2 pictures) of %3 records")
                          .arg(photos)
                          .arg(pictures)
                          .arg(disk.dpd.size());
    }
    doc.m_nCurCategory = 0xFFFFFFFFu;
    doc.m_bXmlFolder = false;

    // The folder the command worked in moved onto another: the copy takes every record, the move
    // deletes only what the copy holds, and every photo is whole in a record afterwards.
    const quint32 source = idOf(moved);
    const QString sourcePath = doc.GetCategoryPath(source);
    QStringList taken;
    if (!doc.CopyCategory(source, idOf(onto), &taken)) faults << QStringLiteral("the folder copy failed");
    else if (doc.DeleteMovedCategory(source, sourcePath, taken) != CRuvo11Doc::MovedAwayWhole)
        faults << QStringLiteral("the folder move left its folder");
    faults += DiskAlbum::Faults(albumPath, disk.contents);
    return faults;
}

// Album X: 工程1 (records p0, p1, p2), 工程2 and 工程3 empty; XML/写真1 (records x0, x1, x2), XML/写真2
// and XML/写真3 empty. Each picture has its own colour, so each photo is known by its bytes.
struct WideAlbum : DropAlbum {
    QList<QByteArray> photos;  // the pictures of 工程1's records, then the records of 写真1 whole
    WideAlbum() {
        const quint32 xml = doc->AddCategory(doc->m_nRootCategory, QStringLiteral("XML"))->m_nId;
        doc->m_bHasXmlFolder = true;
        for (int i = 0; i < 3; ++i) doc->AddCategory(xml, QStringLiteral("写真"));  // 写真1, 写真2, 写真3
        doc->SaveAlbumFile();
        tree()->RebuildTree();
        tree()->GetTreeCtrl()->expandAll();  // every folder a drop can reach
        addPhotos(QStringLiteral("工程1"), {"p0", "p1", "p2"}, false);
        addPhotos(QStringLiteral("写真1"), {"x0", "x1", "x2"}, true);
        for (const char* name : {"x0", "x1", "x2"}) photos << readAll(folder(QStringLiteral("写真1")) + u'/' + QLatin1String(name) + ".dpd");
    }
    QStringList pictures(const QStringList& names) {
        QStringList sources;
        for (const QString& n : names) {
            const QString path = env.path(n + QStringLiteral(".jpg"));
            makeJpeg(path, QColor::fromHsv(int(qHash(n) % 360), 200, 220));
            sources << path;
        }
        return sources;
    }
    void addPhotos(const QString& category, const QStringList& names, bool xml) {
        const QStringList sources = pictures(names);
        if (!xml)
            for (const QString& s : sources) photos << readAll(s);
        CRuvoFileInfoDoc* list = doc->OpenCategoryList(idOf(category));
        ImportImageFiles(sources, list, false);
        list->OnCloseDocument();
    }
    QStringList records(const QString& category) const {
        QStringList out;
        CRuvoFileInfoDoc* list = doc->OpenCategoryList(idOf(category));
        out = list->ItemPaths();
        list->OnCloseDocument();
        return out;
    }
};

} // namespace

class TestAlbumWideCrash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The children write many small files, each forced out to the disk: on a file system in
        // memory that costs nothing, and where a command can be cut off is the same.
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable()) qputenv("TMPDIR", "/dev/shm");
    }
    void cleanup() { FileUtil::stepHook() = {}; }

    void albumWideCommandsAfterACut_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("xml");
        for (const bool xml : {false, true}) {
            const char* where = xml ? "in the XML folder" : "in an ordinary folder";
            QTest::addRow("import %s", where) << "import" << xml;
            QTest::addRow("move by drop %s", where) << "move" << xml;
            QTest::addRow("delete %s", where) << "delete" << xml;
        }
    }
    void albumWideCommandsAfterACut() {
        QFETCH(QString, command);
        QFETCH(bool, xml);
        const CutOff::EveryChangeWritten everyChange;
        WideAlbum w;
        const QString folder = xml ? QStringLiteral("写真1") : QStringLiteral("工程1");
        const QString target = xml ? QStringLiteral("写真2") : QStringLiteral("工程2");
        const QString onto = xml ? QStringLiteral("写真3") : QStringLiteral("工程3");
        const QStringList records = w.records(folder);
        const QStringList sources = w.pictures({"n0", "n1", "n2", "n3"});
        const std::unique_ptr<QMimeData> drag = recordDrag(xml, records);
        // The photos that must stay whole in some record: a delete takes the first two.
        const QList<QByteArray> mine = w.photos.mid(xml ? 3 : 0, 3);
        const QList<QByteArray> kept = command == u"delete" ? mine.mid(2) : mine;
        // The album file and its photo folder: the folder move of each check writes both.
        const CutOff::Snapshot saved(w.env.work());

        bool whole = false;
        for (int cutAt = 1; !whole; ++cutAt) {
            QVERIFY2(cutAt < CutOff::kMaxSteps, "the command never came to its end");
            saved.Restore();
            const CutOff::Result result = CutOff::AfterStep(cutAt, [&] {
                if (command == u"import") {
                    CRuvoFileInfoDoc* list = w.doc->OpenCategoryList(w.idOf(folder));
                    ImportImageFiles(sources, list, false);
                    list->OnCloseDocument();
                } else if (command == u"move") {
                    if (dropOn(w.tree(), drag.get(), w.pointOf(target), true) != DROPEFFECT_MOVE) ::_exit(5);
                } else {
                    CRuvoFileInfoDoc* list = w.doc->OpenCategoryList(w.idOf(folder));
                    DeleteListedRecords(list, {list->m_itemList.at(0)->m_nId, list->m_itemList.at(1)->m_nId});
                    list->OnCloseDocument();
                }
            });
            QVERIFY2(result != CutOff::Broken, qPrintable(QStringLiteral("cut at %1: the child broke down").arg(cutAt)));
            whole = result == CutOff::Whole;
            QStringList faults = CutOff::FaultsAfterReopening(cutAt, {w.albumPath}, kept);
            faults += albumWideFaults(w.albumPath, folder, onto);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("cut at %1:\n").arg(cutAt) + faults.join(u'\n')));
            w.env.prompt.clear();
        }
    }
};

QTEST_MAIN(TestAlbumWideCrash)
#include "tst_albumwidecrash.moc"
