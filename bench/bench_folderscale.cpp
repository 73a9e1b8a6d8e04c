// One folder of 1,000, 10,000 and 50,000 records in an album window (offscreen), each command of
// the folder timed at each size: opening the folder in the list pane, the four sorts, the refresh
// after a record has gone, the search, deleting 1,000 selected rows, an import of 100 camera-like
// photos (4000 x 3000, 4:2:0, every other one progressive) through the import command, a move of
// 1,000 records by a drop on another folder of the tree, and a drop of 1,000 records moved from
// another folder of the album into the thumbnail pane. Beside them, an album of as many records in
// 100 folders with 1% of its entries naming records that are gone, opened as the program opens it
// (every folder's list mended and written), against plain listings of the same folders (the limit).
// Folders and lists are written by the program's own writers; the records of a folder are hard
// links of one record of a small photo-like picture, so 61,000 of them fit on a small disk.
// Prints the medians of 5 runs (3 for the imports), the growth per tenfold records (linear = 10;
// from 10,000 to 50,000 scaled to a tenfold) and the import's time against the same import into
// an empty folder.
// Targets: growth per tenfold at most 15 for every command; the import into 50,000 records at most
// 1.3 times the import into an empty folder.
// Usage: bench_folderscale [largest=50000]
#include "benchalbum.h"
#include "benchpictures.h"

#include "shell/album/categorylistview.h"
#include "shell/album/panedragdrop.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/album/samnaleiconview.h"
#include "shell/common/importpictures.h"
#include "shell/common/splitteclient.h"

#include "framework/doctemplate.h"
#include "framework/prompt.h"
#include "model/album/drophelpers.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/photosearch.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr double kGrowthTarget = 15.0;
constexpr double kImportTarget = 1.3;
constexpr int kRuns = 5;         // medians of 5 runs; of 3 for the imports
constexpr int kImportRuns = 3;
constexpr int kDeleted = 1000;
constexpr int kImported = 100;
constexpr int kMoved = 1000;
constexpr int kAlbumFolders = 100;
constexpr int kDropped = 1000;

// The offscreen platform's notes on window calls it cannot honour say nothing about the folder.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The median time of runs runs of work, each after prepare (not timed), in milliseconds.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& work, int runs = kRuns) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        settle();
        QElapsedTimer t;
        t.start();
        work();
        settle();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

// A record file for name in folder: a hard link of master (a copy where links are refused).
bool linkRecord(const QString& master, const QString& path) {
    if (::link(QFile::encodeName(master).constData(), QFile::encodeName(path).constData()) == 0) return true;
    return QFile::copy(master, path);
}

// Record names as a site folder has them, in no particular order: kanji, kana, ASCII and digits.
QString recordName(int i, int count) {
    static const char* const prefixes[] = {"IMG_", "写真", "ｺｳﾃｲ", "dsc"};
    const int n = int(qint64(i) * 7919 % count);  // a permutation of 0 .. count-1 (7919 is prime)
    return QString::fromUtf8(prefixes[n % 4]) + QString::asprintf("%06d.dpx", n);
}

// Appends entries (and links their records) for names to list, with dates, sizes and types that
// differ from entry to entry, and writes the list.
bool addRecords(CRuvoFileInfoDoc* list, const QString& master, const CFileInfoItem2& masterEntry,
                const QStringList& names, quint32 firstId) {
    quint32 id = firstId;
    for (const QString& name : names) {
        if (!linkRecord(master, list->GetFolder() + name)) return false;
        auto* e = new CFileInfoItem2;
        e->CopyFrom(masterEntry);
        e->m_nId = id;
        e->m_strName = name;
        const quint32 h = id * 2654435761u;
        e->m_wDate = quint16((40 + h % 8) << 9 | (1 + h / 8 % 12) << 5 | (1 + h / 96 % 28));
        e->m_wTime = quint16((h / 3000 % 24) << 11 | (h / 7 % 60) << 5);
        e->m_dwSize = 100000 + h % 5000000;
        e->m_strType = QStringList{"JPG", "BMP", "JPEG"}.at(int(h % 3));
        list->m_itemList.append(e);
        ++id;
    }
    list->SetModifiedFlag();
    return list->OnSaveDocument(list->GetPathName());
}

struct AlbumWindow {
    CRuvo11Doc* doc = new CRuvo11Doc;
    DocTemplate tmpl{129, [] { return nullptr; }, [] { return new CChildFrame; }, nullptr};
    CChildFrame* frame = nullptr;
    ~AlbumWindow() {
        delete frame;
        delete doc;
    }
    CCategoryListView* list() const { return qobject_cast<CCategoryListView*>(frame->splitter()->GetPane(0, 1)); }
    void select(quint32 category) const {
        CCategoryTreeView* tree = frame->GetTreePane();
        tree->GetTreeCtrl()->setCurrentItem(tree->FindItem(category));
    }
};

struct Row {
    const char* name;
    double ms[3];
};

// The counts the commands leave, checked as they are measured: each one that is wrong is kept with
// its row, the folder's size, what was counted and what was expected, and printed at the end.
struct Counts {
    QStringList wrong;
    void check(const char* row, int size, const char* what, qint64 counted, qint64 expected) {
        if (counted != expected)
            note(row, size, QString::asprintf("%lld %s, expected %lld", counted, what, expected));
    }
    void expect(const char* row, int size, bool holds, const char* fault) {
        if (!holds) note(row, size, QString::fromUtf8(fault));
    }
    void note(const char* row, int size, const QString& text) {
        const QString line = QStringLiteral("%1, %2 records: %3").arg(QString::fromUtf8(row).trimmed()).arg(size).arg(text);
        if (!wrong.contains(line)) wrong << line;
    }
};

// The names in folder by a plain listing of the directory, as the limit of any walk over it.
int plainListing(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return -1;
    int n = 0;
    while (::readdir(dir)) ++n;
    ::closedir(dir);
    return n;
}

// An album of records in kAlbumFolders folders, 1% of whose entries name records that are gone, as a
// command cut off by a kill leaves it; the lists' bytes are kept to be put back before each open.
struct StaleAlbum {
    QString path;
    QStringList folders;
    QList<QByteArray> lists;
    QStringList listPaths;
    int made = 0;  // records made: as many as divide evenly into the folders
    int gone = 0;
    bool make(const QString& base, int records, const QString& master, const CFileInfoItem2& masterEntry) {
        QDir().mkpath(base + "/Photo/O");
        path = base + "/O.dpa";
        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        doc.SetPathName(path);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("O");
        if (!doc.InitNewAlbum()) return false;
        const int each = records / kAlbumFolders;
        made = each * kAlbumFolders;
        for (int f = 0; f < kAlbumFolders; ++f) {
            const quint32 id = doc.AddCategory(doc.m_nRootCategory, QStringLiteral("工区"))->m_nId;
            auto* list = new CRuvoFileInfoDoc;
            list->SetFolder(doc.GetCategoryPath(id), id);
            QStringList names;
            for (int i = 0; i < each; ++i) names << recordName(i, each);
            if (!addRecords(list, master, masterEntry, names, 1)) return false;
            // Every hundredth record of the album is gone since its list was written.
            for (int i = 0; i < each; ++i)
                if ((f * each + i) % 100 == 0 && QFile::remove(list->GetFolder() + names.at(i))) ++gone;
            folders << list->GetFolder();
            listPaths << list->GetPathName();
            QFile fid(list->GetPathName());
            if (!fid.open(QIODevice::ReadOnly)) return false;
            lists << fid.readAll();
            list->OnCloseDocument();
        }
        return doc.OnSaveDocument(path);
    }
    void putListsBack() const {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            QFile fid(listPaths.at(i));
            if (fid.open(QIODevice::WriteOnly | QIODevice::Truncate)) fid.write(lists.at(i));
        }
        QFile::remove(CRuvo11Doc::LockFilePath(path));
    }
};

double perTenfold(double from, double to, double factor) {
    if (from <= 0) return 0;
    return std::pow(to / from, 1.0 / std::log10(factor));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qInstallMessageHandler(quietPlatform);
    QApplication app(argc, argv);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int sizes[3] = {largest / 50, largest / 5, largest};
    QTemporaryDir dir;
    useScratchFolder(dir.path());
    YesPrompt prompt;
    Prompt::install(&prompt);

    // The photos to import, as a camera writes them; the record picture, small.
    const QImage camera = cameraLike(4000, 3000).convertToFormat(QImage::Format_RGB888);
    const QByteArray baseline = encode(camera, 92, false), progressive = encode(camera, 92, true);
    QDir().mkpath(dir.path() + "/camera");
    QStringList photos;
    for (int i = 0; i < kImported; ++i) {
        const QString path = dir.path() + QString::asprintf("/camera/DSC%05d.JPG", i);
        QFile f(path);
        const QByteArray& bytes = i % 2 ? progressive : baseline;
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 2;
        photos << path;
    }
    const QString picture = dir.path() + "/site.jpg";
    if (!writeCameraJpeg(picture, 640, 480, 3, false)) return 2;

    AlbumWindow w;
    w.doc->m_bAutoDelete = false;
    const QString albumPath = dir.path() + "/S.dpa";
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + "/Photo/S");
    w.doc->SetPathName(albumPath);
    w.doc->m_strKoujiInfo[3] = w.doc->m_strAlbumFolder = QStringLiteral("S");
    if (!w.doc->InitNewAlbum()) return 2;
    const quint32 empty = w.doc->AddCategory(w.doc->m_nRootCategory, QStringLiteral("空"))->m_nId;
    const quint32 moveTarget = w.doc->AddCategory(w.doc->m_nRootCategory, QStringLiteral("移動先"))->m_nId;
    quint32 folders[3];
    for (int s = 0; s < 3; ++s)
        folders[s] = w.doc->AddCategory(w.doc->m_nRootCategory, QStringLiteral("工程%1件").arg(sizes[s]))->m_nId;
    const quint32 moveFrom = w.doc->AddCategory(w.doc->m_nRootCategory, QStringLiteral("移動元"))->m_nId;

    // The folders, written by the program's own list and record writers.
    QString master;
    CFileInfoItem2 masterEntry;
    QElapsedTimer made;
    made.start();
    for (int s = 0; s < 3; ++s) {
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(w.doc->GetCategoryPath(folders[s]), folders[s]);
        if (master.isEmpty()) {
            if (!list->AddFile(picture, QStringLiteral("master.dpx"))) return 2;
            master = list->GetFolder() + "master.dpx";
            masterEntry.CopyFrom(*list->m_itemList.first());
            list->RemoveItem(list->m_itemList.first()->m_nId, CRuvoFileInfoDoc::KeepFile);
            const QString kept = dir.path() + "/master.dpx";
            if (!QFile::rename(master, kept)) return 2;
            master = kept;
        }
        QStringList names;
        for (int i = 0; i < sizes[s]; ++i) names << recordName(i, sizes[s]);
        if (!addRecords(list, master, masterEntry, names, 1)) return 2;
        list->OnCloseDocument();
    }
    // The records a drop moves into the thumbnail pane, in a folder of their own; its list's bytes
    // are kept to put it back after each drop.
    const QString dropFolder = w.doc->GetCategoryPath(moveFrom) + u'/';
    QStringList droppedNames, droppedPaths;
    QByteArray dropList;
    {
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(dropFolder, moveFrom);
        for (int i = 0; i < kDropped; ++i) droppedNames << QStringLiteral("移動%1.dpx").arg(i, 4, 10, QChar(u'0'));
        for (const QString& name : std::as_const(droppedNames)) droppedPaths << dropFolder + name;
        if (!addRecords(list, master, masterEntry, droppedNames, 1)) return 2;
        QFile f(list->GetPathName());
        if (!f.open(QIODevice::ReadOnly)) return 2;
        dropList = f.readAll();
        list->OnCloseDocument();
    }
    std::printf("folders of %d, %d and %d records made in %.1f s (records of %lld bytes, hard links)\n\n", sizes[0],
                sizes[1], sizes[2], double(made.elapsed()) / 1000, qlonglong(QFileInfo(master).size()));

    w.frame = static_cast<CChildFrame*>(w.tmpl.CreateNewFrame(w.doc));
    w.frame->resize(1200, 800);
    w.tmpl.InitialUpdateFrame(w.frame, w.doc, true);
    w.frame->show();
    settle();

    // The records an import made go again (not timed).
    auto dropImported = [&] {
        CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
        for (const QString& photo : photos) {
            const QString record = list->GetFolder() + QFileInfo(photo).completeBaseName() + ".dpx";
            if (CFileInfoItem2* e = list->FindItemByPath(record)) list->RemoveItem(e->m_nId);
        }
        list->OnSaveDocument(list->GetPathName());
        w.list()->OnUpdate(nullptr, 0, nullptr);
    };
    // The import of the photos into category, each run into the folder as it was.
    auto importMs = [&](quint32 category) {
        w.select(category);
        settle();
        bool first = true;
        return medianMs(
            [&] {
                if (!first) dropImported();
                first = false;
            },
            [&] { ImportPicturesIntoAlbum(w.doc, photos, nullptr); }, kImportRuns);
    };
    // A first import warms the file cache and the thread pool; it is not counted.
    w.select(empty);
    settle();
    ImportPicturesIntoAlbum(w.doc, photos, nullptr);
    settle();
    dropImported();
    const double importEmpty = importMs(empty);
    dropImported();

    // The 1,000 records dropped, moved, at the top of folder's thumbnail pane; each run from the
    // folders as they were (the records go back to their folder, not timed). The right-hand pane
    // is the list again afterwards. What the drop left is checked as row of the folder of size.
    Counts counts;
    auto thumbnailDropMs = [&](quint32 folder, int count, const char* row, int size) {
        w.doc->m_wViewMode = 1;
        w.select(empty);
        w.select(folder);
        settle();
        auto* pane = qobject_cast<CSamnaleIconView*>(w.frame->splitter()->GetPane(0, 1));
        if (!pane) return 0.0;
        QByteArray payload;
        BuildFileDragPayload(false, droppedPaths, &payload);
        const std::unique_ptr<QMimeData> data(CreateDragData(payload));
        PaneDrop drop;
        drop.data = data.get();
        drop.pos = QPoint(10, 10);
        drop.sameProcess = true;
        auto putBack = [&] {
            CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
            for (const QString& name : std::as_const(droppedNames))
                if (CFileInfoItem2* e = list->FindItemByPath(list->GetFolder() + name)) list->RemoveItem(e->m_nId);
            list->OnSaveDocument(list->GetPathName());
            for (const QString& path : std::as_const(droppedPaths)) linkRecord(master, path);
            QFile f(dropFolder + CRuvoFileInfoDoc::ListFileName(moveFrom));
            if (f.open(QIODevice::WriteOnly)) f.write(dropList);
            pane->OnUpdate(nullptr, 0, nullptr);
        };
        bool first = true;
        const double ms = medianMs(
            [&] {
                if (!first) putBack();
                first = false;
            },
            [&] {
                pane->OnDragEnter(drop);
                pane->OnDrop(drop, pane->OnDragOver(drop));
            });
        const FileInfoItemList& items = w.doc->m_pCurFileInfoDoc->m_itemList;
        counts.check(row, size, "thumbnails", pane->m_nItemCount, count + kDropped);
        counts.expect(row, size,
                      items.size() >= kDropped && items.first()->m_strName == droppedNames.first() &&
                          items.at(kDropped - 1)->m_strName == droppedNames.last(),
                      "the dropped records are not the first entries, in their order");
        counts.expect(row, size, !QFileInfo::exists(droppedPaths.first()), "a dropped record is still in its old folder");
        putBack();
        w.doc->m_wViewMode = 0;
        w.select(empty);
        settle();
        return ms;
    };

    Row rows[] = {{"open the folder", {}},  {"sort by name", {}},   {"sort by date", {}},
                  {"sort by size", {}},     {"sort by type", {}},   {"refresh, one record gone", {}},
                  {"search", {}},           {"select 1,000 + delete", {}}, {"import 100 photos", {}},
                  {"move 1,000 by a drop", {}}, {"thumbnails: drop 1,000 moved", {}},
                  {"album open, 1% stale", {}}, {"  plain listings (the limit)", {}}};
    const quint16 sortKinds[] = {0, 1, 2, 6};
    for (int s = 0; s < 3; ++s) {
        const quint32 folder = folders[s];
        rows[0].ms[s] = medianMs([&] { w.select(empty); }, [&] { w.select(folder); });
        CCategoryListView* pane = w.list();
        counts.check(rows[0].name, sizes[s], "rows", pane->GetListCtrl()->rowCount(), sizes[s]);
        for (int k = 0; k < 4; ++k) {
            // Each sort starts from the order another sort left.
            rows[1 + k].ms[s] = medianMs([&] { pane->SortBy(sortKinds[(k + 1) % 4]); },
                                         [&] { pane->SortBy(sortKinds[k]); });
        }
        rows[5].ms[s] = medianMs(
            [&] { QFile::remove(w.doc->m_pCurFileInfoDoc->GetItemPath(pane->GetListCtrl()->rowModel()->RowId(0))); },
            [&] { pane->OnRefreshList(); });
        // The first 1,000 rows selected (all of the smallest folder) and deleted; put back after.
        QStringList deleted;
        rows[7].ms[s] = medianMs(
            [&] {
                CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
                if (!deleted.isEmpty()) {
                    addRecords(list, master, masterEntry, deleted, 0x40000000u + quint32(list->m_nItemCounter));
                    list->m_nItemCounter += quint32(deleted.size());
                    pane->OnUpdate(nullptr, 0, nullptr);
                }
                deleted.clear();
                CategoryListCtrl* ctrl = pane->GetListCtrl();
                const int last = std::min(kDeleted, ctrl->rowCount()) - 1;
                for (int r = 0; r <= last; ++r) deleted << ctrl->rowText(r);
                ctrl->clearSelection();
                ctrl->selectionModel()->select(
                    QItemSelection(ctrl->rowModel()->index(0, 0), ctrl->rowModel()->index(last, ctrl->columnCount() - 1)),
                    QItemSelectionModel::Select);
            },
            [&] { pane->OnItemDelete(); });
        counts.check(rows[7].name, sizes[s], "rows", pane->GetListCtrl()->rowCount(),
                     std::max(0, sizes[s] - kRuns - kDeleted));
        addRecords(w.doc->m_pCurFileInfoDoc, master, masterEntry, deleted, 0x50000000u);
        pane->OnUpdate(nullptr, 0, nullptr);

        rows[8].ms[s] = importMs(folder);
        counts.check(rows[8].name, sizes[s], "rows", w.list()->GetListCtrl()->rowCount(), sizes[s] - kRuns + kImported);
        dropImported();

        // The first 1,000 records (all of the smallest folder) moved by a drop on another folder of
        // the tree; put back after, and the other folder emptied.
        QStringList moved;
        auto putBack = [&] {
            CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
            if (moved.isEmpty()) return;
            addRecords(list, master, masterEntry, moved, 0x60000000u + quint32(list->m_nItemCounter));
            list->m_nItemCounter += quint32(moved.size());
            w.list()->OnUpdate(nullptr, 0, nullptr);
            const QString target = w.doc->GetCategoryPath(moveTarget) + u'/';
            for (const QString& name : std::as_const(moved)) QFile::remove(target + name);
            auto* other = new CRuvoFileInfoDoc;
            other->SetFolder(target, moveTarget);
            other->SetModifiedFlag();
            other->OnCloseDocument();
            moved.clear();
        };
        std::unique_ptr<QMimeData> drag;
        CCategoryTreeView* tree = w.frame->GetTreePane();
        rows[9].ms[s] = medianMs(
            [&] {
                putBack();
                CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
                QStringList paths;
                for (int i = 0; i < std::min<int>(kMoved, int(list->m_itemList.size())); ++i) {
                    moved << list->m_itemList.at(i)->m_strName;
                    paths << list->GetItemPath(list->m_itemList.at(i)->m_nId);
                }
                QByteArray payload;
                BuildFileDragPayload(false, paths, &payload);
                drag.reset(CreateDragData(payload));
            },
            [&] {
                PaneDrop drop;
                drop.data = drag.get();
                drop.pos = tree->GetTreeCtrl()->visualItemRect(tree->FindItem(moveTarget)).center();
                drop.sameProcess = true;
                tree->OnDragEnter(drop);
                tree->OnDrop(drop, tree->OnDragOver(drop));
            });
        putBack();
        counts.check(rows[9].name, sizes[s], "rows", w.list()->GetListCtrl()->rowCount(), sizes[s] - kRuns);
        rows[10].ms[s] = thumbnailDropMs(folder, sizes[s] - kRuns, rows[10].name, sizes[s]);
        std::printf("%d records measured\n", sizes[s]);
    }

    // The search reads every record: the three sizes take turns, so that a machine busy with
    // something else for a while weighs on each of them alike.
    w.select(empty);
    settle();
    const PhotoSearch search{PhotoSearchCriteria()};
    QList<double> searchMs[3];
    for (int run = 0; run < kRuns; ++run)
        for (int s = 0; s < 3; ++s) {
            qsizetype hits = 0;
            searchMs[s] << medianMs(nullptr, [&] { hits = search.Run(*w.doc, folders[s]).size(); }, 1);
            counts.check(rows[6].name, sizes[s], "hits", hits, sizes[s] - kRuns);
        }
    for (int s = 0; s < 3; ++s) {
        std::sort(searchMs[s].begin(), searchMs[s].end());
        rows[6].ms[s] = searchMs[s].at(kRuns / 2);
    }

    // Albums of as many records in 100 folders, 1% of their entries stale: opened as the program
    // opens an album (its lists mended and written), against plain listings of its folders.
    for (int s = 0; s < 3; ++s) {
        StaleAlbum album;
        if (!album.make(dir.path() + QStringLiteral("/open%1").arg(s), sizes[s], master, masterEntry)) return 2;
        std::unique_ptr<CRuvo11Doc> opened;
        rows[11].ms[s] = medianMs(
            [&] {
                if (opened) opened->OnCloseDocument();
                opened.reset();
                album.putListsBack();
            },
            [&] {
                opened = std::make_unique<CRuvo11Doc>();
                opened->m_bAutoDelete = false;
                counts.expect(rows[11].name, sizes[s], opened->OnOpenDocument(album.path), "the album did not open");
            });
        if (opened) opened->OnCloseDocument();
        opened.reset();
        int names = 0;
        rows[12].ms[s] = medianMs(nullptr, [&] {
            names = 0;
            for (const QString& folder : std::as_const(album.folders)) names += plainListing(folder);
        });
        // Each folder lists its records that are there, its list, "." and "..".
        counts.check(rows[12].name, sizes[s], "names", names, album.made - album.gone + 3 * kAlbumFolders);
        std::printf("album of %d records in %d folders measured\n", sizes[s], kAlbumFolders);
    }

    const double factor1 = double(sizes[1]) / sizes[0], factor2 = double(sizes[2]) / sizes[1];
    std::printf("\nmedians of %d runs (imports %d), ms %6d %9d %9d   growth per tenfold records\n", kRuns, kImportRuns,
                sizes[0], sizes[1], sizes[2]);
    std::printf("%-32s %9s %9s %9s   %6d->%-6d %6d->%-6d (target <= %.0f)\n", "", "", "", "", sizes[0], sizes[1],
                sizes[1], sizes[2], kGrowthTarget);
    bool met = counts.wrong.isEmpty();
    for (const Row& r : rows) {
        const double g1 = perTenfold(r.ms[0], r.ms[1], factor1), g2 = perTenfold(r.ms[1], r.ms[2], factor2);
        const bool ok = g1 <= kGrowthTarget && g2 <= kGrowthTarget;
        met = met && ok;
        std::printf("%-32s %9.1f %9.1f %9.1f   %13.1f %13.1f  %s\n", r.name, r.ms[0], r.ms[1], r.ms[2], g1, g2,
                    ok ? "ok" : "MISSED");
    }
    std::printf("\nalbum open with its lists mended / plain listings of its folders:");
    for (int s = 0; s < 3; ++s) std::printf("  %d records %.1f", sizes[s], rows[11].ms[s] / rows[12].ms[s]);
    std::printf("  (the listings are the limit; no target)\n");
    const double ratio = rows[8].ms[2] / importEmpty;
    met = met && ratio <= kImportTarget;
    std::printf("\nimport of %d photos into an empty folder: %.1f ms\n", kImported, importEmpty);
    std::printf("import into %d records / into an empty folder: %.2f (target <= %.2f) %s\n", sizes[2], ratio,
                kImportTarget, ratio <= kImportTarget ? "ok" : "MISSED");
    if (!counts.wrong.isEmpty()) std::printf("\ncounts that are wrong:\n");
    for (const QString& line : std::as_const(counts.wrong)) std::printf("  %s\n", qPrintable(line));
    return met ? 0 : 1;
}
