/*
 * Reads embedded resources by type and id, and copies them out to files on disk.
 */
#include "resourcefile.h"

#include "fileutil.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString resourcePath(const QString& type, unsigned id) {
    return QStringLiteral(":/%1/%2").arg(type).arg(id);
}
} // namespace

namespace Resources {

QByteArray load(const QString& type, unsigned id) {
    QFile f(resourcePath(type, id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 size(const QString& type, unsigned id) {
    const QFileInfo info(resourcePath(type, id));
    // -1 tells a missing resource from an empty one, which load() cannot.
    return info.exists() ? info.size() : -1;
}

} // namespace Resources

bool ExtractResourceToFile(const QString& path, unsigned id, const QString& type) {
    // Checked before the target is touched, so a missing resource leaves an existing file as it
    // was.
    if (!QFileInfo::exists(resourcePath(type, id))) return false;
    const QByteArray bytes = Resources::load(type, id);
    if (QFileInfo(path).isFile()) FileUtil::clearReadOnly(path);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
    // Noted before close() resets it: if opening failed, the file at path was not changed and must
    // not be removed.
    const bool opened = file.isOpen();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    // A file that could not be written whole is not left behind.
    if (!ok && opened) QFile::remove(path);
    return ok;
}
