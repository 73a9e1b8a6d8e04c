#pragma once
// An album read from its bytes alone, for crash tests: the album file and the folder lists are parsed
// here from their stored layout, with iconv for the code page, and the disk is walked with plain
// directory listings. Nothing of the program's own readers, paths or list code is used, so a fault in
// them cannot hide the same fault in what they wrote.
//
// The rules an album must keep, whenever it is cut off:
//   (a) every folder under the photo root is a category of the tree (a temporary named "~ruvo..." is
//       the program's own and allowed only while a command may still be running);
//   (b) every category's folder exists;
//   (c) every list entry names a record on disk;
//   (d) every record on disk is named by its folder's list;
//   (e) every photo is whole in at least one record.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <optional>

namespace DiskAlbum {

// Code page 932 bytes to text through the C library, or nothing when they are not valid.
inline std::optional<QString> fromCp932(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1)) return std::nullopt;
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0) return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// A little-endian reader over stored bytes; any read past the end sets failed.
struct Bytes {
    QByteArray data;
    qsizetype pos = 0;
    bool failed = false;

    bool have(qsizetype n) {
        if (failed || n < 0 || pos + n > data.size()) failed = true;
        return !failed;
    }
    quint32 le(int n) {
        if (!have(n)) return 0;
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | quint8(data.at(pos + i));
        pos += n;
        return v;
    }
    quint16 word() { return quint16(le(2)); }
    quint32 dword() { return le(4); }
    // A counted string: one length byte, or 0xFF and a WORD, or 0xFF 0xFFFF and a DWORD.
    QString string() {
        qsizetype length = quint8(le(1));
        if (length == 0xFF) {
            length = word();
            if (length == 0xFFFE) {  // the UTF-16 form: a second length in characters
                qsizetype chars = quint8(le(1));
                if (chars == 0xFF) chars = word();
                if (!have(chars * 2)) return {};
                QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + pos), chars);
                pos += chars * 2;
                return s;
            }
            if (length == 0xFFFF) length = qsizetype(dword());
        }
        if (!have(length)) return {};
        const std::optional<QString> s = fromCp932(data.mid(pos, length));
        pos += length;
        if (!s) failed = true;
        return s.value_or(QString());
    }
    quint32 count() {
        quint32 n = word();
        return n == 0xFFFF ? dword() : n;
    }
};

struct Category {
    quint32 id = 0;
    quint32 parent = 0;
    QString name;
};

struct Album {
    bool ok = false;
    QString error;
    QString photoRoot;  // without a trailing slash
    quint32 root = 0;
    QList<Category> categories;
};

// The album file's categories and photo root. Only the layout this program writes is read (field 6
// empty); a file of length 0 is an empty album whose folder is "Photo/<base name>".
inline Album ReadAlbum(const QString& albumPath) {
    Album album;
    QFile f(albumPath);
    if (!f.open(QIODevice::ReadOnly)) {
        album.error = QStringLiteral("the album file does not open");
        return album;
    }
    const QFileInfo info(albumPath);
    const QString photoFolder = info.absolutePath() + QStringLiteral("/Photo/");
    Bytes b{f.readAll()};
    if (b.data.isEmpty()) {
        album.ok = true;
        album.photoRoot = photoFolder + info.completeBaseName();
        return album;
    }
    for (int i = 0; i < 5; ++i) b.string();
    if (!b.string().isEmpty()) {
        album.error = QStringLiteral("an album file of the older layout");
        return album;
    }
    for (int i = 0; i < 8; ++i) b.string();  // reserve, six date strings, reserve
    b.dword();                               // category counter
    b.word(), b.word(), b.dword(), b.word(), b.word(), b.word(), b.word();
    album.root = b.dword();
    const quint32 n = b.count();
    bool classSeen = false;
    for (quint32 i = 0; i < n && !b.failed; ++i) {
        const quint16 tag = b.word();
        if (tag == 0xFFFF && !classSeen) {
            b.word();  // schema
            const quint16 len = b.word();
            if (!b.have(len) || b.data.mid(b.pos, len) != "CCategoryItem") {
                album.error = QStringLiteral("a category of an unknown class");
                return album;
            }
            b.pos += len;
            classSeen = true;
        } else if (tag != 0x8001 || !classSeen) {
            album.error = QStringLiteral("a category list of an unexpected shape (tag %1)").arg(tag, 0, 16);
            return album;
        }
        Category c;
        c.id = b.dword();
        c.parent = b.dword();
        c.name = b.string();
        album.categories << c;
    }
    QStringList kouji;
    for (int i = 0; i < 20; ++i) kouji << b.string();
    if (b.failed) {
        album.error = QStringLiteral("the album file ends early or holds a text that is not CP932");
        return album;
    }
    album.ok = true;
    album.photoRoot = photoFolder + kouji.at(3);
    return album;
}

// The path of every category below the photo root ("" for the root itself), in the album's order,
// or nothing when a parent chain is broken.
inline QHash<quint32, QString> CategoryPaths(const Album& album, QStringList* faults = nullptr) {
    QHash<quint32, const Category*> byId;
    for (const Category& c : album.categories) byId.insert(c.id, &c);
    QHash<quint32, QString> paths;
    for (const Category& c : album.categories) {
        QStringList names;
        const Category* at = &c;
        int guard = 0;
        while (at && at->id != album.root && guard++ <= album.categories.size()) {
            names.prepend(at->name);
            at = byId.value(at->parent);
        }
        if (!at) {
            if (faults) *faults << QStringLiteral("category %1 has no way to the root").arg(c.name);
            continue;
        }
        paths.insert(c.id, names.join(u'/'));
    }
    return paths;
}

inline QStringList Categories(const QString& albumPath) {
    const Album album = ReadAlbum(albumPath);
    if (!album.ok) return {};
    const QHash<quint32, QString> paths = CategoryPaths(album);
    QStringList out;
    // Depth first in list order, as the tree shows them.
    std::function<void(quint32)> walk = [&](quint32 id) {
        for (const Category& c : album.categories)
            if (c.parent == id && c.id != id) {
                out << paths.value(c.id);
                walk(c.id);
            }
    };
    out << QString();
    walk(album.root);
    return out;
}

// The names a folder list file gives, in list order; nothing and *ok false when it cannot be read.
inline QStringList ReadList(const QString& fidPath, bool* ok = nullptr) {
    if (ok) *ok = false;
    QFile f(fidPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Bytes b{f.readAll()};
    QStringList names;
    if (b.data.isEmpty()) {
        if (ok) *ok = true;
        return names;
    }
    b.dword();
    const quint32 n = b.count();
    for (quint32 i = 0; i < n && !b.failed; ++i) {
        const quint16 tag = b.word();
        if (i == 0) {
            if (tag != 0xFFFF || b.word() != 1 || b.word() != 14 || !b.have(14) || b.data.mid(b.pos, 14) != "CFileInfoItem2")
                return {};
            b.pos += 14;
        } else if (tag != 0x8001) {
            return {};
        }
        b.dword();           // id
        b.dword();           // flag
        names << b.string(); // name
        b.dword(), b.word(), b.word();
        b.string();          // type
        b.dword();           // page break
        b.word();            // entry version
    }
    if (b.failed) return {};
    if (ok) *ok = true;
    return names;
}

inline QStringList plainFiles(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The names a folder's list gives, in order; "(no list)" when it has none that reads.
inline QStringList Listed(const QString& folder) {
    QDir dir(folder);
    const QStringList fids = dir.entryList({QStringLiteral("*.fid")}, QDir::Files, QDir::Name);
    bool ok = false;
    const QStringList names = fids.size() == 1 ? ReadList(dir.filePath(fids.first()), &ok) : QStringList();
    return ok ? names : QStringList{QStringLiteral("(no list)")};
}

inline bool isTemporaryName(const QString& name) { return name.startsWith(QStringLiteral("~ruvo")); }

// Every file or folder named as the program's temporaries below folder (relative paths).
inline QStringList Temporaries(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isTemporaryName(it.fileName())) out << path.mid(folder.size());
    }
    return out;
}

inline QStringList Faults(const QString& albumPath, const QList<QByteArray>& photos = {},
                          bool allowTemporaries = false) {
    const Album album = ReadAlbum(albumPath);
    if (!album.ok) return {album.error};
    QStringList faults;
    const QString root = album.photoRoot;
    const QHash<quint32, QString> paths = CategoryPaths(album, &faults);
    QHash<QString, quint32> folderIds;  // relative path -> category id
    QSet<QString> xmlFolders;           // relative paths at or below the XML folder
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        if (folderIds.contains(it.value())) faults << QStringLiteral("two categories on one folder: ") + it.value();
        folderIds.insert(it.value(), it.key());
        const QString first = it.value().section(u'/', 0, 0);
        if (first.compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0) xmlFolders.insert(it.value());
    }
    // (b) and the lists of the folders that are there, (c) and (d).
    QList<QString> recordFiles;
    for (auto it = folderIds.cbegin(); it != folderIds.cend(); ++it) {
        const QString rel = it.key();
        const QString dir = rel.isEmpty() ? root : root + u'/' + rel;
        if (!QFileInfo(dir).isDir()) {
            faults << QStringLiteral("category without its folder: /") + rel;
            continue;
        }
        const QStringList files = plainFiles(dir);
        QStringList fids, records;
        for (const QString& f : files) {
            const QString ext = QFileInfo(f).suffix().toLower();
            if (ext == u"fid") fids << f;
            if (ext == u"dpx" || ext == u"dpd") records << f;
            if (!allowTemporaries && isTemporaryName(f)) faults << QStringLiteral("temporary left: /") + rel + u'/' + f;
        }
        for (const QString& r : std::as_const(records)) recordFiles << dir + u'/' + r;
        const QString ownList = QString::number(qint32(it.value())) + QStringLiteral(".fid");
        if (fids != QStringList{ownList}) {
            faults << QStringLiteral("lists of /%1: %2 (expected %3)").arg(rel, fids.join(u','), ownList);
            if (!fids.contains(ownList)) continue;
        }
        bool ok = false;
        const QStringList listed = ReadList(dir + u'/' + ownList, &ok);
        if (!ok) {
            faults << QStringLiteral("list of /%1 does not read").arg(rel);
            continue;
        }
        const QSet<QString> onDisk(records.cbegin(), records.cend());
        QSet<QString> seen;
        for (const QString& l : listed) {
            if (seen.contains(l)) faults << QStringLiteral("listed twice: /") + rel + u'/' + l;
            seen.insert(l);
            if (!onDisk.contains(l)) faults << QStringLiteral("listed record gone: /") + rel + u'/' + l;
        }
        for (const QString& r : std::as_const(records))
            if (!seen.contains(r)) faults << QStringLiteral("record not listed: /") + rel + u'/' + r;
    }
    // (a): every folder under the photo root is a category.
    QDirIterator dirs(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        const QString rel = dirs.next().mid(root.size() + 1);
        const QStringList parts = rel.split(u'/');
        const qsizetype firstTemporary = std::find_if(parts.cbegin(), parts.cend(), isTemporaryName) - parts.cbegin();
        if (firstTemporary < parts.size()) {
            // Reported once, at the temporary's own top folder.
            if (!allowTemporaries && firstTemporary == parts.size() - 1)
                faults << QStringLiteral("temporary folder left: /") + rel;
            continue;
        }
        if (!folderIds.contains(rel)) faults << QStringLiteral("folder not in the tree: /") + rel;
    }
    // (e): every photo whole in one record at least.
    if (!photos.isEmpty()) {
        QList<QByteArray> missing = photos;
        for (const QString& path : std::as_const(recordFiles)) {
            if (missing.isEmpty()) break;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            missing.erase(std::remove_if(missing.begin(), missing.end(),
                                         [&](const QByteArray& p) { return bytes.contains(p); }),
                          missing.end());
        }
        for (const QByteArray& p : std::as_const(missing))
            faults << QStringLiteral("a photo of %1 bytes is in no record").arg(p.size());
    }
    return faults;
}

} // namespace DiskAlbum
