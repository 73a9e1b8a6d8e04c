#pragma once
// What an album file says against what is on disk, read the way the program reads it after a
// crash: the album file opened anew, every folder list read from its folder.
#include "framework/fileutil.h"
#include "model/album/categoryitem.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

namespace AlbumOnDisk {

inline QString noSlash(QString path) {
    while (path.endsWith(u'/')) path.chop(1);
    return path;
}

// Opens the album file into doc beside the window that may have it open: its lock is passed over
// and stays as it was.
struct Reader {
    CRuvo11Doc doc;
    QString lock;
    bool locked = false;
    std::function<Prompt::Answer()> oldHook;
    bool open(const QString& albumPath) {
        doc.m_bAutoDelete = false;
        lock = CRuvo11Doc::LockFilePath(albumPath);
        locked = QFileInfo::exists(lock);
        oldHook = CRuvo11Doc::LockedAlbumQuestion();
        CRuvo11Doc::LockedAlbumQuestion() = [] { return Prompt::IdOk; };
        // As the program's document template opens an album: the open, then the path.
        if (!doc.OnOpenDocument(albumPath)) return false;
        doc.SetPathName(albumPath);
        return true;
    }
    ~Reader() {
        doc.OnCloseDocument();
        CRuvo11Doc::LockedAlbumQuestion() = oldHook;
        QFile f(lock);
        if (locked && !f.exists() && f.open(QIODevice::WriteOnly)) f.close();
    }
};

// The categories of the album file at albumPath as paths below its photo root ("" for the root),
// depth first in list order (the order the tree shows); empty when the album does not open.
inline QStringList Tree(const QString& albumPath) {
    Reader reader;
    if (!reader.open(albumPath)) return {};
    const CRuvo11Doc& doc = reader.doc;
    const QString root = noSlash(doc.m_strPhotoRoot);
    QStringList out;
    for (quint32 id : doc.CategoriesDepthFirst(doc.m_nRootCategory))
        out << noSlash(doc.GetCategoryPath(id)).mid(root.size() + 1);
    return out;
}

// The names a folder's list gives, in list order, for a folder below the photo root of albumPath.
inline QStringList Listed(const QString& folder) {
    const QString dir = noSlash(folder) + u'/';
    const QStringList fids = FileUtil::listFolder(dir, QStringLiteral("*.fid"), FileUtil::Files);
    CRuvoFileInfoDoc list;
    if (fids.isEmpty() || !list.OnOpenDocument(dir + fids.first())) return {QStringLiteral("(no list)")};
    QStringList out;
    for (const CFileInfoItem2* e : list.m_itemList) out << e->m_strName;
    return out;
}

// Where the album file and the disk disagree: a category without its folder, a folder under the
// photo root that is no category, a folder without exactly one list named after its category's
// id, a record file its list does not name, an entry whose record is gone. Empty when they agree.
inline QStringList Faults(const QString& albumPath) {
    Reader reader;
    if (!reader.open(albumPath)) return {QStringLiteral("the album does not open")};
    const CRuvo11Doc& doc = reader.doc;
    const QString root = noSlash(doc.m_strPhotoRoot);
    auto rel = [&](const QString& p) { return p.mid(root.size()); };
    QStringList faults;
    QMap<QString, quint32> folders;
    for (const CCategoryItem* c : doc.m_categoryList) {
        const QString path = noSlash(doc.GetCategoryPath(c->m_nId));
        if (!QFileInfo(path).isDir()) faults << QStringLiteral("category without its folder: ") + rel(path);
        folders.insert(path, c->m_nId);
    }
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (!folders.contains(dir)) faults << QStringLiteral("folder not in the tree: ") + rel(dir);
    }
    for (auto f = folders.cbegin(); f != folders.cend(); ++f) {
        const QString dir = f.key() + u'/';
        if (!QFileInfo(dir).isDir()) continue;
        const QStringList fids = FileUtil::listFolder(dir, QStringLiteral("*.fid"), FileUtil::Files);
        if (fids != QStringList{CRuvoFileInfoDoc::ListFileName(f.value())}) {
            faults << QStringLiteral("lists of %1: %2").arg(rel(f.key()), fids.join(u','));
            continue;
        }
        const QStringList listed = Listed(f.key());
        QStringList records = FileUtil::listFolder(dir, QStringLiteral("*.dpx"), FileUtil::Files);
        records += FileUtil::listFolder(dir, QStringLiteral("*.dpd"), FileUtil::Files);
        for (const QString& r : records)
            if (!listed.contains(r)) faults << QStringLiteral("record not listed: ") + rel(dir + r);
        for (const QString& l : listed)
            if (!records.contains(l)) faults << QStringLiteral("listed record gone: ") + rel(dir + l);
    }
    return faults;
}

} // namespace AlbumOnDisk
