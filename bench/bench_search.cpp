// Searches an album of 20,000 .dpx records (20 folders of 1,000 under the root, every record a
// hit) and compares the time with reading the same records' photo-information items in a plain
// loop over their paths, in the same run, after a warm-up of both.
// Target: the search costs at most 1.5 times the plain reads (it adds the folder lists, the walk
// over the folders and the comparisons).
// Usage: bench_search [records=20000]
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/photosearch.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "benchpictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kFolders = 20;

// The items the search reads, in a plain loop: the number of records read.
int readItems(const QStringList& paths, qsizetype* chars) {
    int read = 0;
    for (const QString& path : paths) {
        CDpxFile record;
        if (!record.ReadRecordOnly(path)) continue;
        ++read;
        QString text;
        for (quint16 type = 55; type <= 63; ++type)
            if (record.GetTextItem(type, &text)) *chars += text.size();
    }
    return read;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir dir;
    qputenv("RUVO11_HOME", (dir.path() + "/home").toLocal8Bit());
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    QDir().mkpath(dir.path() + "/home");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    // One record made from a photo-like picture, with its photo information; copied for all. The
    // search reads only the record in front of the picture, so a small picture keeps the album's
    // 20,000 files from filling the disk without changing what is measured.
    const QString picture = dir.path() + "/IMG_0001.JPG";
    if (!photoLike(640, 480).save(picture, "JPG", 90)) {
        std::fprintf(stderr, "cannot write the test picture\n");
        return 1;
    }
    const QString albumPath = dir.path() + "/X.dpa";
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + "/Photo/X");
    CRuvo11Doc album;
    album.m_bAutoDelete = false;
    album.SetPathName(albumPath);
    album.m_strKoujiInfo[3] = album.m_strAlbumFolder = QStringLiteral("X");
    if (!album.InitNewAlbum()) {
        std::fprintf(stderr, "cannot make the album\n");
        return 1;
    }
    quint32 root = 0xFFFFFFFFu;
    for (const CCategoryItem* c : album.m_categoryList)
        if (c->m_nParentId == 0xFFFFFFFFu) root = c->m_nId;

    QString master;
    CFileInfoItem2 masterEntry;
    QStringList paths;
    for (int f = 0; f < kFolders; ++f) {
        const CCategoryItem* category = album.AddCategory(root, QStringLiteral("検索%1").arg(f));
        if (!category) return 1;
        QString folder = album.GetCategoryPath(category->m_nId);
        if (!folder.endsWith(u'/')) folder += u'/';
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(folder, category->m_nId);
        const int first = count * f / kFolders, last = count * (f + 1) / kFolders;
        for (int i = first; i < last; ++i) {
            const QString name = QString::asprintf("P%05d.dpx", i);
            if (master.isEmpty()) {
                if (!list->AddFile(picture, name)) return 1;
                master = folder + name;
                masterEntry.CopyFrom(*list->m_itemList.first());
                CDpxFile r;
                if (!r.Open(master)) return 1;
                r.SetTextItem(55, QStringLiteral("2012.12.7"));
                r.SetTextItem(57, QStringLiteral("道路土工"));
                r.SetTextItem(61, QStringLiteral("No.12+5.0"));
                r.SetTextItem(63, QStringLiteral("橋台の配筋状況"));
                if (!r.Save()) return 1;
                r.Close();
            } else {
                QFile::copy(master, folder + name);
                auto* e = new CFileInfoItem2;
                e->CopyFrom(masterEntry);
                e->m_nId = quint32(i + 1);
                e->m_strName = name;
                list->m_itemList.append(e);
            }
            paths << folder + name;
        }
        list->SetModifiedFlag();
        list->OnCloseDocument();
    }

    PhotoSearchCriteria criteria;
    criteria.year = QStringLiteral("2012");
    criteria.month = QStringLiteral("4");
    criteria.day = QStringLiteral("1");
    criteria.dateCompare = PhotoSearchCriteria::NewerOrEqual;
    criteria.items[1] = QStringLiteral("土工");
    criteria.items[5] = QStringLiteral("No.12");
    criteria.description = QStringLiteral("配筋");
    criteria.kotei = QStringLiteral("検索");
    const PhotoSearch search(criteria);

    qsizetype chars = 0;
    readItems(paths, &chars);          // warm-up
    search.Run(album, root);
    QElapsedTimer t;
    t.start();
    const int read = readItems(paths, &chars);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const qsizetype hits = search.Run(album, root).size();
    const double searchMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("records:        %lld (read %d, hits %lld), %lld bytes each\n", qlonglong(paths.size()), read,
                qlonglong(hits), qlonglong(QFileInfo(master).size()));
    std::printf("plain reads:    %.0f ms, %.0f records/s\n", readMs, read * 1000.0 / readMs);
    std::printf("search:         %.0f ms, %.0f records/s\n", searchMs, hits * 1000.0 / searchMs);
    std::printf("search / reads: %.2f (target <= 1.50)\n", searchMs / readMs);
    return hits == paths.size() && read == paths.size() ? 0 : 1;
}
