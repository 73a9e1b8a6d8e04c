/*
 * Finds the program's folder once, makes it, and caches the absolute path under a mutex. The other
 * calls build on that path until reset() drops it.
 */
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_path;
} // namespace

namespace ProgramFolder {

QString path() {
    QMutexLocker lock(&g_mutex);
    if (g_path.isEmpty()) {
        QString p = qEnvironmentVariable("RUVO11_HOME");
        if (p.isEmpty()) {
            p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (p.isEmpty()) p = QDir::homePath() + QStringLiteral("/.local/share");
            p += QStringLiteral("/Ruvo11");
        }
        QDir().mkpath(p);
        // Fixes a relative RUVO11_HOME against the working directory of the first call: "data/"
        // used from /home/u stays /home/u/data afterwards.
        g_path = QDir::cleanPath(QDir(p).absolutePath());
    }
    return g_path;
}

QString filePath(const QString& name) { return path() + u'/' + name; }

bool ensureShippedFile(const QString& name) {
    const QString target = filePath(name);
    if (QFile::exists(target)) return true;
    const QString source = QStringLiteral(":/files/") + name;
    if (!QFile::copy(source, target)) return false;
    // Files copied out of Qt resources arrive read-only, so the owner's write right is added.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

void reset() {
    QMutexLocker lock(&g_mutex);
    g_path.clear();
}

} // namespace ProgramFolder
