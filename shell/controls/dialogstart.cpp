#include "shell/controls/dialogstart.h"

#include <QDir>
#include <QFileInfo>

namespace {
std::function<QString()>& baseFolder()
{
    static std::function<QString()> provider;
    return provider;
}

QString existingFolderAlong(const QString& path)
{
    QString at = QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
    if (at.isEmpty() || !QDir::isAbsolutePath(at)) return QString();
    for (;;) {
        if (QFileInfo(at).isDir()) return at;
        const QString up = QFileInfo(at).path();
        if (up == at) return QString();
        at = up;
    }
}
} // namespace

void SetDialogBaseFolder(std::function<QString()> provider)
{
    baseFolder() = std::move(provider);
}

bool HasDialogBaseFolder()
{
    return bool(baseFolder());
}

QString DialogStartFolder(const QString& field)
{
    QString start = existingFolderAlong(field);
    if (start.isEmpty() && baseFolder()) start = existingFolderAlong(baseFolder()());
    return start.isEmpty() ? QDir::homePath() : start;
}
