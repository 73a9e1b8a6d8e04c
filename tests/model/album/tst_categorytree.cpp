// The category tree on disk: a new album's folders and lists, numbering of new categories, paths,
// rename, copy, import, deletion of whole sub-trees and the rebuild from the folders.
#include "support/immovable.h"
#include "support/otherrun.h"
#include "support/testfiles.h"
#include "model/album/categoryitem.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include "framework/clock.h"
#include "framework/fileutil.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

constexpr qint64 kTime = 1700000000;
constexpr quint32 kTick = 4321;
constexpr quint32 kRoot = quint32(kTime) + kTick;



QString fid(quint32 id) { return QString::number(qint32(id)) + QStringLiteral(".fid"); }

QStringList fids(const QString& folder) {
    return FileUtil::listFolder(folder, QStringLiteral("*.fid"), FileUtil::Files);
}

QString makeJpeg(const QString& path) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(path, "JPG");
    return path;
}

QStringList entryNames(const QString& fidPath) {
    CRuvoFileInfoDoc list;
    QStringList out;
    if (!list.OnOpenDocument(fidPath)) return {QStringLiteral("(unreadable)")};
    for (const CFileInfoItem2* e : list.m_itemList) out << e->m_strName;
    return out;
}

// The category names the album file at path gives, in list order, read by another album document.
QStringList storedNames(const QString& path) {
    CRuvo11Doc doc;
    doc.m_bAutoDelete = false;
    QStringList out;
    if (!doc.OnOpenDocument(path)) return {QStringLiteral("(does not open)")};
    for (const CCategoryItem* c : doc.m_categoryList) out << c->m_strName;
    doc.OnCloseDocument();
    return out;
}

// A window of the album that holds a record open.
class RecordView : public DocView, public CRuvo11Doc::RecordWindow {
public:
    explicit RecordView(Kind k) : kind(k) {}
    void OnUpdate(DocView*, long, QObject*) override { ++updates; }
    Kind recordWindowKind() const override { return kind; }
    void activateRecordWindow() override { ++activated; }
    Kind kind;
    int activated = 0;
    int updates = 0;
};

// A new album "X" beside its empty album file, built with a fixed clock.
struct NewAlbum {
    TestEnv env;
    FixedClock clock{kTime, kTick};
    Clock* previous = nullptr;
    CRuvo11Doc doc;
    QString root;

    NewAlbum() {
        previous = Clock::install(&clock);
        doc.m_bAutoDelete = false;
        const QString path = env.path(QStringLiteral("X.dpa"));
        writeAll(path, {});
        root = env.path(QStringLiteral("Photo/X/"));
        QDir().mkpath(root);
        doc.SetPathName(path);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("X");
    }
    ~NewAlbum() { Clock::install(previous); }

    bool init() { return doc.InitNewAlbum(); }
    quint32 idOf(const QString& name) const {
        for (const CCategoryItem* c : doc.m_categoryList)
            if (c->m_strName == name) return c->m_nId;
        return 0;
    }
    QStringList names() const {
        QStringList out;
        for (const CCategoryItem* c : doc.m_categoryList) out << c->m_strName;
        return out;
    }
};

} // namespace

class TestCategoryTree : public QObject {
    Q_OBJECT
private slots:
    void newAlbum() {
        NewAlbum a;
        QVERIFY(a.init());
        QCOMPARE(a.doc.m_strPhotoRoot, a.root);
        QCOMPARE(a.names(), (QStringList{"X", "工程1", "工程2", "工程3", "工程4", "工程5"}));
        QCOMPARE(a.doc.m_nRootCategory, kRoot);
        QCOMPARE(a.doc.m_nCategoryCounter, 6u);
        QVERIFY(a.doc.IsModified());
        for (int i = 0; i < 6; ++i) {
            const CCategoryItem* c = a.doc.m_categoryList[i];
            QCOMPARE(c->m_nId, kRoot + quint32(i));
            QCOMPARE(c->m_nParentId, i == 0 ? 0xFFFFFFFFu : kRoot);
            const QString folder = i == 0 ? a.root : a.root + c->m_strName + u'/';
            QCOMPARE(fids(folder), QStringList{fid(c->m_nId)});
            QCOMPARE(readAll(folder + fid(c->m_nId)), QByteArray(6, '\0'));  // empty list
        }
        QCOMPARE(a.doc.m_wScreenPlanes, quint16(1));
        QVERIFY(a.doc.m_wScreenBitsPixel > 0);
        QCOMPARE(a.doc.m_dwScreenWidthBytes, quint32((10 * a.doc.m_wScreenBitsPixel + 15) / 16 * 2));
    }

    void addCategoryNumbering_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("empty") << QStringList{} << QStringList{} << "工程" << "工程1";
        QTest::newRow("gap") << QStringList{"工程1", "工程3"} << QStringList{} << "工程" << "工程2";
        QTest::newRow("a file counts") << QStringList{"工程1", "工程3"} << QStringList{"工程2"} << "工程"
                                       << "工程4";
        QTest::newRow("letter case") << QStringList{"abc1"} << QStringList{} << "ABC" << "ABC2";
        QTest::newRow("xml without number") << QStringList{} << QStringList{} << "xml" << "xml";
        QTest::newRow("second XML refused") << QStringList{"XML"} << QStringList{} << "Xml" << "";
    }
    void addCategoryNumbering() {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 parent = a.idOf(QStringLiteral("工程1"));
        const QString folder = a.root + QStringLiteral("工程1/");
        for (const QString& f : folders) QVERIFY(QDir().mkdir(folder + f));
        for (const QString& f : files) QVERIFY(writeAll(folder + f, "x"));
        a.doc.SetModifiedFlag(false);

        const CCategoryItem* item = a.doc.AddCategory(parent, base);
        if (expected.isEmpty()) {
            QVERIFY(!item);
            QCOMPARE(a.doc.m_categoryList.size(), 6);
            QCOMPARE(a.doc.m_nCategoryCounter, 6u);
            return;
        }
        QVERIFY(item);
        QCOMPARE(item->m_strName, expected);
        QCOMPARE(item->m_nId, kRoot + 6);
        QCOMPARE(item->m_nParentId, parent);
        QCOMPARE(a.doc.m_nCategoryCounter, 7u);
        QVERIFY(a.doc.IsModified());
        QCOMPARE(fids(folder + expected), QStringList{fid(kRoot + 6)});
    }

    void categoryPaths() {
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 k1 = a.idOf(QStringLiteral("工程1"));
        const CCategoryItem* sub = a.doc.AddCategory(k1, QStringLiteral("詳細"));
        QVERIFY(sub);
        QCOMPARE(a.doc.GetCategoryPath(kRoot), a.root);
        QCOMPARE(a.doc.GetCategoryPath(k1), a.root + QStringLiteral("工程1"));
        QCOMPARE(a.doc.GetCategoryPath(sub->m_nId), a.root + QStringLiteral("工程1/詳細1"));
        QVERIFY(a.doc.GetCategoryPath(12345).isEmpty());

        // A broken parent chain, and a loop, give no path instead of a wrong one.
        a.doc.m_categoryList << new CCategoryItem(900, 901, QStringLiteral("orphan"));
        a.doc.m_categoryList << new CCategoryItem(902, 903, QStringLiteral("a"))
                             << new CCategoryItem(903, 902, QStringLiteral("b"));
        QVERIFY(a.doc.GetCategoryPath(900).isEmpty());
        QVERIFY(a.doc.GetCategoryPath(902).isEmpty());
        QVERIFY(!a.doc.AddCategory(900, QStringLiteral("工程")));
        QVERIFY(!a.doc.FindCategory(901));
        QCOMPARE(a.doc.FindCategory(900)->m_strName, QStringLiteral("orphan"));
    }

    void rename_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");  // 0: none
        QTest::addColumn<bool>("renamed");
        QTest::newRow("empty") << "" << 2002 << false;
        QTest::newRow("sibling folder") << "工程2" << 2003 << false;
        QTest::newRow("sibling file") << "memo.txt" << 2003 << false;
        QTest::newRow("own name in other case") << "ＡＢ" << 0 << true;
        QTest::newRow("new name") << "基礎工" << 0 << true;
        QTest::newRow("a temporary's name") << "~ruvo作業.tmp" << 9842 << false;
    }
    void rename() {
        QFETCH(QString, name);
        QFETCH(int, message);
        QFETCH(bool, renamed);
        NewAlbum a;
        QVERIFY(a.init());
        QVERIFY(writeAll(a.root + QStringLiteral("memo.txt"), "x"));
        const quint32 id = a.idOf(QStringLiteral("工程1"));
        a.doc.SetModifiedFlag(false);

        QCOMPARE(a.doc.RenameCategory(id, name), renamed);
        QCOMPARE(a.doc.FindCategory(id)->m_strName, renamed ? name : QStringLiteral("工程1"));
        QCOMPARE(QFileInfo(a.root + QStringLiteral("工程1")).isDir(), !renamed);
        QCOMPARE(a.doc.IsModified(), renamed);
        if (renamed) QCOMPARE(fids(a.root + name), QStringList{fid(id)});
        if (message) {
            QCOMPARE(a.env.prompt.texts(), QStringList{Strings::get(message)});
            QCOMPARE(a.env.prompt.entries[0].icon, Prompt::Warning);
        } else {
            QVERIFY(a.env.prompt.entries.isEmpty());
        }
    }

    void renameRootRefused() {
        NewAlbum a;
        QVERIFY(a.init());
        QVERIFY(!a.doc.RenameCategory(kRoot, QStringLiteral("Y")));
        QVERIFY(QFileInfo(a.root).isDir());
        QCOMPARE(a.doc.FindCategory(kRoot)->m_strName, QStringLiteral("X"));
    }

    // A folder the file system refuses to rename keeps its name, and the user is told which.
    void renameRefusedByTheDiskSaysWhichFolder() {
        NewAlbum a;
        QVERIFY(a.init());
        const QString folder = a.root + QStringLiteral("工程1");
        Immovable guard;
        if (!guard.make(folder)) QSKIP("no way to make a folder immovable here");
        QVERIFY(!a.doc.RenameCategory(a.idOf(QStringLiteral("工程1")), QStringLiteral("基礎工")));
        QCOMPARE(a.env.prompt.texts(), QStringList{FormatText(Strings::get(9843), {folder})});
        QVERIFY(a.idOf(QStringLiteral("工程1")));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void deleteRemovesWholeSubTree() {
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 k1 = a.idOf(QStringLiteral("工程1"));
        const CCategoryItem* sub = a.doc.AddCategory(k1, QStringLiteral("詳細"));
        const quint32 subId = sub->m_nId;
        const CCategoryItem* deep = a.doc.AddCategory(subId, QStringLiteral("奥"));
        const quint32 deepId = deep->m_nId;
        QVERIFY(writeAll(a.root + QStringLiteral("工程1/詳細1/photo.dpx"), "x"));
        // One folder of the sub-tree is gone already: its category goes all the same.
        QVERIFY(QDir(a.root + QStringLiteral("工程1/詳細1/奥1")).removeRecursively());

        QVERIFY(a.doc.DeleteCategory(k1));
        QVERIFY(!QFileInfo::exists(a.root + QStringLiteral("工程1")));
        QVERIFY(!a.doc.FindCategory(k1) && !a.doc.FindCategory(subId) && !a.doc.FindCategory(deepId));
        QCOMPARE(a.names(), (QStringList{"X", "工程2", "工程3", "工程4", "工程5"}));
        // In the album file at once, and nothing of the delete is left beside.
        QCOMPARE(storedNames(a.doc.GetPathName()), a.names());
        QCOMPARE(FileUtil::listFolder(a.root, QStringLiteral("~ruvo*")), QStringList());
        QVERIFY(!a.doc.DeleteCategory(k1));
        QVERIFY(!a.doc.DeleteCategory(kRoot));
        QVERIFY(QFileInfo(a.root).isDir());
    }

    // A folder that cannot be moved out of the tree is not deleted at all: it keeps its records and
    // its categories, and nothing of the try is left.
    void deleteOfAFolderThatCannotMoveChangesNothing() {
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 k1 = a.idOf(QStringLiteral("工程1"));
        QVERIFY(a.doc.AddCategory(k1, QStringLiteral("詳細")));
        QVERIFY(writeAll(a.root + QStringLiteral("工程1/photo.dpx"), "x"));
        QVERIFY(a.doc.SaveAlbumFile());
        const QStringList before = a.names();
        Immovable guard;
        if (!guard.make(a.root + QStringLiteral("工程1"))) QSKIP("no way to make a folder immovable here");
        QVERIFY(!a.doc.DeleteCategory(k1));
        QCOMPARE(a.names(), before);
        QCOMPARE(storedNames(a.doc.GetPathName()), before);
        QVERIFY(QFileInfo::exists(a.root + QStringLiteral("工程1/photo.dpx")));
        QCOMPARE(FileUtil::listFolder(a.root, QStringLiteral("~ruvo*")), QStringList());
    }

    void copyCategory() {
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 k1 = a.idOf(QStringLiteral("工程1"));
        const quint32 k2 = a.idOf(QStringLiteral("工程2"));
        const quint32 subId = a.doc.AddCategory(k1, QStringLiteral("詳細"))->m_nId;

        QVERIFY(a.doc.CopyCategory(k1, k2));
        QCOMPARE(a.doc.m_categoryList.size(), 9);
        const CCategoryItem* copy = a.doc.m_categoryList[7];
        const CCategoryItem* copySub = a.doc.m_categoryList[8];
        QCOMPARE(copy->m_strName, QStringLiteral("工程1"));
        QCOMPARE(copy->m_nParentId, k2);
        QCOMPARE(copySub->m_strName, QStringLiteral("詳細1"));
        QCOMPARE(copySub->m_nParentId, copy->m_nId);
        QCOMPARE(a.doc.GetCategoryPath(copySub->m_nId), a.root + QStringLiteral("工程2/工程1/詳細1"));
        QCOMPARE(fids(a.root + QStringLiteral("工程2/工程1")), QStringList{fid(copy->m_nId)});
        QCOMPARE(fids(a.root + QStringLiteral("工程2/工程1/詳細1")), QStringList{fid(copySub->m_nId)});

        // Into itself or below itself: refused, nothing changes.
        const int before = a.doc.m_categoryList.size();
        QVERIFY(!a.doc.CopyCategory(k1, k1));
        QVERIFY(!a.doc.CopyCategory(k1, subId));
        QCOMPARE(a.doc.m_categoryList.size(), before);
        QVERIFY(!QFileInfo::exists(a.root + QStringLiteral("工程1/詳細1/工程1")));
        QVERIFY(!a.doc.CopyCategory(12345, k2));
        // The copy is in the album file, and nothing of its making is left beside it.
        QCOMPARE(storedNames(a.doc.GetPathName()), a.names());
        QCOMPARE(FileUtil::listFolder(a.root + QStringLiteral("工程2"), QStringLiteral("~ruvo*")), QStringList());
    }

    // What a folder copy or delete cut off by an ended run left beside a folder is settled when the
    // album opens, as its album file says: a folder it names and misses is put back from the
    // temporary (a copy complete before it was cut off, a delete cut off before the album file was
    // written), anything else of the temporary goes. A live run's or another machine's temporary,
    // and a folder that only looks like one, stay as they are.
    void openSettlesWhatEndedRunsLeft_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("named");    // the album file names the staged folder
        QTest::addColumn<bool>("putBack");  // it is back in place after the open
        QTest::newRow("named and missing: put back") << "ended" << true << true;
        QTest::newRow("not named: removed") << "ended" << false << false;
        QTest::newRow("a live run's") << "live" << true << false;
        QTest::newRow("another machine's") << "foreign" << true << false;
    }
    void openSettlesWhatEndedRunsLeft() {
        QFETCH(QString, run);
        QFETCH(bool, named);
        QFETCH(bool, putBack);
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 sub = a.doc.AddCategory(a.idOf(QStringLiteral("工程1")), QStringLiteral("中"))->m_nId;
        const QString folder = a.root + QStringLiteral("工程1/");
        QVERIFY(writeAll(folder + QStringLiteral("中1/r.dpx"), "photo"));
        if (!named) {
            CCategoryItem* item = a.doc.FindCategory(sub);
            a.doc.m_categoryList.removeOne(item);
            delete item;
        }
        QVERIFY(a.doc.SaveAlbumFile());
        OtherRun other(FileUtil::TempFolder);
        if (run != u"live") other.end();
        QString temp = other.name;
        if (run == u"foreign") temp[6] = temp[6] == u'0' ? u'1' : u'0';
        QVERIFY(QDir().mkdir(folder + temp));
        QVERIFY(QDir().rename(folder + QStringLiteral("中1"), folder + temp + QStringLiteral("/中1")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("~ruvo中.tmp/中1")));  // unmarked: not the program's

        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        QVERIFY(doc.OnOpenDocument(a.doc.GetPathName()));
        doc.OnCloseDocument();
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("中1/r.dpx")), putBack);
        QCOMPARE(QFileInfo::exists(folder + temp), run != u"ended");
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("~ruvo中.tmp/中1")));
    }

    void importOutsideFolder() {
        NewAlbum a;
        QVERIFY(a.init());
        const QString outside = a.env.path(QStringLiteral("outside/"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("b/c")));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("a")));
        QVERIFY(writeAll(outside + QStringLiteral("notes.txt"), "not a record"));
        const quint32 k3 = a.idOf(QStringLiteral("工程3"));

        QVERIFY(a.doc.AddCategoryFromFolder(outside, QStringLiteral("取込"), k3, false));
        // Depth-first in name order: 取込, a, b, c.
        QCOMPARE(a.names().mid(6), (QStringList{"取込", "a", "b", "c"}));
        const quint32 top = a.idOf(QStringLiteral("取込"));
        QCOMPARE(a.doc.FindCategory(a.idOf(QStringLiteral("c")))->m_nParentId, a.idOf(QStringLiteral("b")));
        QCOMPARE(fids(a.root + QStringLiteral("工程3/取込")), QStringList{fid(top)});
        QVERIFY(!QFileInfo::exists(a.root + QStringLiteral("工程3/取込/notes.txt")));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("notes.txt")));  // sources stay

        // A source that does not exist leaves neither category nor folder behind.
        const int before = a.doc.m_categoryList.size();
        QVERIFY(!a.doc.AddCategoryFromFolder(a.env.path(QStringLiteral("missing")), QStringLiteral("無"), k3, false));
        QCOMPARE(a.doc.m_categoryList.size(), before);
        QVERIFY(!QFileInfo::exists(a.root + QStringLiteral("工程3/無")));
        // Neither does a destination that exists already.
        QVERIFY(!a.doc.AddCategoryFromFolder(outside, QStringLiteral("取込"), k3, false));
        QCOMPARE(a.doc.m_categoryList.size(), before);
        // The album's own photo folder cannot be imported into itself.
        QVERIFY(!a.doc.AddCategoryFromFolder(a.env.path(QStringLiteral("Photo")), QStringLiteral("再"), k3, false));
        QCOMPARE(a.doc.m_categoryList.size(), before);
    }

    // A folder copy takes every record of the folder, listed or not: a list a cut-off command left
    // behind may lack records on disk or name records that are gone, and a move deletes what its
    // copy took.
    void importTakesEveryRecordListedOrNot() {
        NewAlbum a;
        QVERIFY(a.init());
        const quint32 k1 = a.idOf(QStringLiteral("工程1"));
        // A folder with a list: records b and a, listed in that order with a record that is gone,
        // and an unlisted record c.
        const QString listed = a.env.path(QStringLiteral("listed/"));
        QVERIFY(QDir().mkpath(listed));
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(listed, 7);
        ImportImageFiles({makeJpeg(a.env.path(QStringLiteral("b.jpg"))), makeJpeg(a.env.path(QStringLiteral("a.jpg"))),
                          makeJpeg(a.env.path(QStringLiteral("gone.jpg")))},
                         list, false);
        list->OnCloseDocument();
        QVERIFY(QFile::remove(listed + QStringLiteral("gone.dpx")));
        QVERIFY(QFile::copy(listed + QStringLiteral("a.dpx"), listed + QStringLiteral("c.dpx")));
        // A folder without one: two records and a picture.
        const QString bare = a.env.path(QStringLiteral("bare/"));
        QVERIFY(QDir().mkpath(bare));
        QVERIFY(QFile::copy(listed + QStringLiteral("a.dpx"), bare + QStringLiteral("z.DPX")));
        QVERIFY(QFile::copy(listed + QStringLiteral("b.dpx"), bare + QStringLiteral("m.dpx")));
        makeJpeg(bare + QStringLiteral("p.jpg"));
        // A folder whose list cannot be read: its records in name order.
        const QString damaged = a.env.path(QStringLiteral("damaged/"));
        QVERIFY(QDir().mkpath(damaged));
        QVERIFY(writeAll(damaged + QStringLiteral("9.fid"), "damaged"));
        QVERIFY(QFile::copy(listed + QStringLiteral("b.dpx"), damaged + QStringLiteral("q.dpx")));
        QVERIFY(QFile::copy(listed + QStringLiteral("a.dpx"), damaged + QStringLiteral("p.dpx")));

        QStringList taken;
        QVERIFY(a.doc.AddCategoryFromFolder(listed, QStringLiteral("L"), k1, false, CRuvo11Doc::DpxRecords, &taken));
        QVERIFY(a.doc.AddCategoryFromFolder(bare, QStringLiteral("B"), k1, false));
        QVERIFY(a.doc.AddCategoryFromFolder(damaged, QStringLiteral("D"), k1, false, CRuvo11Doc::DpxRecords));
        QCOMPARE(entryNames(a.root + QStringLiteral("工程1/L/") + fid(a.idOf(QStringLiteral("L")))),
                 (QStringList{"b.dpx", "a.dpx", "c.dpx"}));
        QCOMPARE(taken, (QStringList{listed + "b.dpx", listed + "a.dpx", listed + "c.dpx"}));
        QCOMPARE(entryNames(a.root + QStringLiteral("工程1/B/") + fid(a.idOf(QStringLiteral("B")))),
                 (QStringList{"m.dpx", "z.dpx"}));
        QCOMPARE(entryNames(a.root + QStringLiteral("工程1/D/") + fid(a.idOf(QStringLiteral("D")))),
                 (QStringList{"p.dpx", "q.dpx"}));
        QVERIFY(!QFileInfo::exists(a.root + QStringLiteral("工程1/B/p.dpx")));
        QVERIFY(a.env.prompt.entries.isEmpty());
    }

    void rebuildRenumbersDepthFirst() {
        NewAlbum a;
        QVERIFY(a.init());
        QVERIFY(a.doc.AddCategory(a.idOf(QStringLiteral("工程1")), QStringLiteral("詳細")));
        QVERIFY(QDir().mkpath(a.root + QStringLiteral("工程2/新/XML/下")));  // folders made outside the album
        QVERIFY(QDir().mkpath(a.root + QStringLiteral("XML")));
        QVERIFY(writeAll(a.root + QStringLiteral("工程4/old.fif"), QByteArray(6, '\0')));
        QVERIFY(QDir().mkpath(a.root + QStringLiteral("工程3/~ruvo1.tmp/中")));  // a command's, not a category

        a.clock.set(kTime + 100);
        const quint32 newRoot = kRoot + 100;
        RecordView listener(RecordView::Card);
        a.doc.AddView(&listener);  // a record window does not block a rebuild without thumbnails
        a.env.prompt.answer(Prompt::IdNo);
        a.doc.OnFileRebuildAlbum();
        a.doc.RemoveView(&listener);
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QCOMPARE(a.env.prompt.entries[0].text,
                 QStringLiteral("サムネイルの画像も再構築しますか？\r\nこの処理には、時間がかかります。"));
        QCOMPARE(a.env.prompt.entries[0].buttons, Prompt::YesNoCancel);
        QCOMPARE(listener.updates, 1);
        QCOMPARE(listener.activated, 0);

        QCOMPARE(a.names(), (QStringList{"X", "XML", "工程1", "詳細1", "工程2", "新", "XML", "下", "工程3", "工程4",
                                         "工程5"}));
        QCOMPARE(a.doc.m_nRootCategory, newRoot);
        QCOMPARE(a.doc.m_nCategoryCounter, 11u);
        QVERIFY(a.doc.m_bHasXmlFolder);
        for (int i = 0; i < a.doc.m_categoryList.size(); ++i) {
            const CCategoryItem* c = a.doc.m_categoryList[i];
            QCOMPARE(c->m_nId, newRoot + quint32(i));
            const QString folder = QDir::cleanPath(a.doc.GetCategoryPath(c->m_nId)) + u'/';
            QCOMPARE(fids(folder), QStringList{fid(c->m_nId)});  // old lists replaced
        }
        QVERIFY(FileUtil::listFolder(a.root + QStringLiteral("工程4"), QStringLiteral("*.fif")).isEmpty());
        QCOMPARE(a.doc.FindCategory(a.idOf(QStringLiteral("詳細1")))->m_nParentId, a.idOf(QStringLiteral("工程1")));
    }

    // An album file of length 0 (a new album cut short by a crash) never reaches into another album
    // of the shared "Photo" folder: with a folder named after it, it takes that folder and a rebuild
    // recovers it; without one it stays empty and the rebuild and every delete refuse.
    void emptyAlbumFileStaysInItsOwnFolder_data() {
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("its folder exists") << true;
        QTest::newRow("no folder of its own") << false;
    }
    void emptyAlbumFileStaysInItsOwnFolder() {
        QFETCH(bool, ownFolder);
        NewAlbum other;
        QVERIFY(other.init());
        QVERIFY(writeAll(other.root + QStringLiteral("工程1/photo.dpx"), "x"));
        const QByteArray otherList = readAll(other.root + fid(kRoot));
        const QString path = other.env.path(QStringLiteral("新.dpa"));
        QVERIFY(writeAll(path, {}));
        if (ownFolder) QVERIFY(QDir().mkpath(other.env.path(QStringLiteral("Photo/新/工程1"))));

        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        QVERIFY(doc.OnOpenDocument(path));
        doc.SetPathName(path);
        QCOMPARE(doc.HasOwnPhotoRoot(), ownFolder);
        QCOMPARE(doc.m_strAlbumFolder, ownFolder ? QStringLiteral("新") : QString());
        QVERIFY(doc.GetCategoryPath(kRoot).isEmpty());
        other.clock.set(kTime + 100);
        other.env.prompt.answer(Prompt::IdNo);
        doc.OnFileRebuildAlbum();
        if (ownFolder) {
            QCOMPARE(other.env.prompt.entries.size(), 1);  // only the thumbnail question
            QStringList names;
            for (const CCategoryItem* c : doc.m_categoryList) names << c->m_strName;
            QCOMPARE(names, (QStringList{"新", "工程1"}));
            // Saved and read again it keeps its folder.
            QVERIFY(doc.OnSaveDocument(path));
            CRuvo11Doc again;
            again.m_bAutoDelete = false;
            CRuvo11Doc::LockedAlbumQuestion() = [] { return Prompt::IdOk; };
            QVERIFY(again.OnOpenDocument(path));
            CRuvo11Doc::LockedAlbumQuestion() = nullptr;
            QCOMPARE(again.m_strAlbumFolder, QStringLiteral("新"));
            again.m_szLockFile.clear();  // the lock is doc's
        } else {
            QCOMPARE(other.env.prompt.texts(), QStringList{Strings::get(9840)});
            QVERIFY(doc.m_categoryList.isEmpty());
            QVERIFY(!doc.RebuildAlbumTree(0));
            QVERIFY(!doc.InitNewAlbum());
        }
        // Whatever it holds, nothing of the other album is touched.
        QVERIFY(!doc.DeleteFolderTree(other.root + QStringLiteral("工程1")));
        QVERIFY(!doc.DeleteFolderTree(other.env.path(QStringLiteral("Photo"))));
        QVERIFY(QFileInfo::exists(other.root + QStringLiteral("工程1/photo.dpx")));
        QCOMPARE(fids(other.root), QStringList{fid(kRoot)});
        QCOMPARE(readAll(other.root + fid(kRoot)), otherList);
        doc.OnCloseDocument();
    }

    void rebuildWithThumbnailsWaitsForRecordWindows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("message");
        QTest::newRow("album page") << int(CRuvo11Doc::RecordWindow::AlbumPage) << 2147;
        QTest::newRow("card") << int(CRuvo11Doc::RecordWindow::Card) << 2148;
        QTest::newRow("slide show") << int(CRuvo11Doc::RecordWindow::SlideShow) << 2149;
        QTest::newRow("xml photos") << int(CRuvo11Doc::RecordWindow::XmlPhotoSelection) << 2150;
        QTest::newRow("xml drawing") << int(CRuvo11Doc::RecordWindow::XmlReferenceDrawing) << 2151;
    }
    void rebuildWithThumbnailsWaitsForRecordWindows() {
        QFETCH(int, kind);
        QFETCH(int, message);
        NewAlbum a;
        QVERIFY(a.init());
        RecordView view{CRuvo11Doc::RecordWindow::Kind(kind)};
        a.doc.AddView(&view);
        a.clock.set(kTime + 100);
        a.env.prompt.answer(Prompt::IdYes);
        a.doc.OnFileRebuildAlbum();
        a.doc.RemoveView(&view);
        QCOMPARE(view.activated, 1);
        QCOMPARE(a.env.prompt.entries.size(), 2);
        QCOMPARE(a.env.prompt.entries[1].text,
                 FormatText(Strings::get(message), {QStringLiteral("サムネイルの再読込み")}));
        QVERIFY(a.env.prompt.entries[1].text.startsWith(QStringLiteral("サムネイルの再読込みを行って")));
        QCOMPARE(a.env.prompt.entries[1].icon, Prompt::Warning);
        QCOMPARE(a.doc.m_nRootCategory, kRoot);  // nothing rebuilt
    }

    void rebuildCancelledChangesNothing() {
        NewAlbum a;
        QVERIFY(a.init());
        a.clock.set(kTime + 100);
        a.env.prompt.answer(Prompt::IdCancel);
        a.doc.OnFileRebuildAlbum();
        QCOMPARE(a.doc.m_nRootCategory, kRoot);
        QCOMPARE(fids(a.root), QStringList{fid(kRoot)});
    }

    void rebuildKeepsOldListWhenNewOneCannotBeWritten() {
        NewAlbum a;
        QVERIFY(a.init());
        a.clock.set(kTime + 100);
        const quint32 newRoot = kRoot + 100;
        // Something that is no file stands where 工程1's new list would go (it becomes a category too).
        QVERIFY(QDir().mkdir(a.root + QStringLiteral("工程1/") + fid(newRoot + 1)));
        a.doc.RebuildAlbumTree(0);
        QCOMPARE(fids(a.root), QStringList{fid(newRoot)});
        QCOMPARE(fids(a.root + QStringLiteral("工程1")), QStringList{fid(kRoot + 1)});  // the old list stays
        QCOMPARE(fids(a.root + QStringLiteral("工程2")), QStringList{fid(newRoot + 3)});
        QVERIFY(!a.env.prompt.entries.isEmpty());  // the failed write was reported
    }

    void commandRouting() {
        NewAlbum a;
        QVERIFY(a.init());
        QVERIFY(a.doc.HasCommand(CRuvo11Doc::ID_FILE_REBUILD_ALBUM));
        CmdUI ui(CRuvo11Doc::ID_FILE_REBUILD_ALBUM);
        QVERIFY(a.doc.OnUpdateCmdUI(ui));
        QVERIFY(ui.enabled);
        a.env.prompt.answer(Prompt::IdCancel);
        QVERIFY(a.doc.OnCmdMsg(CRuvo11Doc::ID_FILE_REBUILD_ALBUM));
        QCOMPARE(a.env.prompt.entries.size(), 1);
    }

    void imageFileType_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::newRow("bmp") << "/a/b.bmp" << 0;
        QTest::newRow("dib") << "/a/b.DIB" << 1;
        QTest::newRow("jpg") << "/a/写真.Jpg" << 2;
        QTest::newRow("jpeg") << "/a/b.c.jpeg" << 3;
        QTest::newRow("png") << "/a/b.png" << -1;
        QTest::newRow("no extension") << "/a.jpg/b" << -1;
    }
    void imageFileType() {
        QFETCH(QString, path);
        QFETCH(int, type);
        TestEnv env;
        QCOMPARE(int(CRuvo11Doc::GetImageFileType(path, false)), type);
        QVERIFY(env.prompt.entries.isEmpty());
        QCOMPARE(int(CRuvo11Doc::GetImageFileType(path, true)), type);
        if (type < 0) {
            QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(2008), {path})});
            QCOMPARE(env.prompt.entries[0].icon, Prompt::Information);
        } else {
            QVERIFY(env.prompt.entries.isEmpty());
        }
    }
};

QTEST_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
