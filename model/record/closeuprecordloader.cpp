#include "model/record/closeuprecordloader.h"

#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"

#include "framework/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QStringList& albumFolders() {
    static QStringList folders;
    return folders;
}

QString normalFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// True when path (an existing file) lies inside the photo folder of album.
bool insidePhotoRoot(const QString& path, const QString& album) {
    const QString root = QFileInfo(album + QStringLiteral("/Photo")).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + u'/');
}

// Follows the relative parts below base, matching each name case-insensitively as the Windows file
// system that wrote the path would; empty when a part is missing or tries to leave base.
QString findBelow(const QString& base, const QStringList& parts) {
    QString at = base;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u'.' || part == QLatin1String("..")) return QString();
        const QStringList names = FileUtil::listFolder(at, part);  // wildcard match ignores case
        QString hit;
        for (const QString& n : names)
            if (QString::compare(n, part, Qt::CaseInsensitive) == 0) { hit = n; break; }
        if (hit.isEmpty()) return QString();
        at += u'/' + hit;
    }
    return at;
}

} // namespace

void CloseUpRecordLoader::install() { CStroke::SetCloseUpLoader(&CloseUpRecordLoader::load); }

void CloseUpRecordLoader::addAlbumFolder(const QString& albumFolder) {
    const QString folder = normalFolder(albumFolder);
    // Several open albums can share one folder: each registers it once and removes its own entry.
    albumFolders().append(folder);
    install();
}

void CloseUpRecordLoader::removeAlbumFolder(const QString& albumFolder) {
    albumFolders().removeOne(normalFolder(albumFolder));
}

QString CloseUpRecordLoader::resolve(const QString& storedPath) {
    QString path = storedPath;
    path.replace(u'\\', u'/');
    if (!path.endsWith(QLatin1String(".dpx"), Qt::CaseInsensitive)) return QString();
    const bool exists = QFileInfo(path).isFile();
    for (const QString& album : albumFolders()) {
        if (exists) {
            if (insidePhotoRoot(path, album)) return path;
            continue;
        }
        // Take the part after the album folder's name (its last occurrence) below this album.
        const QString albumName = QFileInfo(album).fileName();
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        for (int i = int(parts.size()) - 2; i >= 0; --i) {
            if (QString::compare(parts[i], albumName, Qt::CaseInsensitive) != 0) continue;
            const QString found = findBelow(album, parts.mid(i + 1));
            if (!found.isEmpty() && QFileInfo(found).isFile() && insidePhotoRoot(found, album)) return found;
            break;
        }
    }
    return QString();
}

CStroke::CloseUpLoad CloseUpRecordLoader::load(const QString& storedPath, CStroke::CloseUpPicture* out) {
    const QString path = resolve(storedPath);
    if (path.isEmpty()) return CStroke::CloseUpLoad::RecordFailed;
    CDpxFile record;
    if (!record.Open(path)) return CStroke::CloseUpLoad::RecordFailed;
    const int turns = record.GetRotation();
    CDibImage picture;
    // Quiet: this runs on every paint and print; a message box per repaint would never end.
    const bool loaded = picture.Load(record.GetImageFileName(), nullptr, true) == 0;
    record.Close();
    if (!loaded) return CStroke::CloseUpLoad::PictureFailed;
    if (turns != 0) picture.Rotate(short(turns));
    out->image = picture.ToImage();
    out->reportedSize = picture.GetSize();
    return CStroke::CloseUpLoad::Ok;
}
