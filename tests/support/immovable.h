#pragma once
// A file or folder this process can neither remove, rename nor move while the guard lives: through
// the immutable attribute when the tests run as root (who may change anything else), otherwise by
// taking the write permission from the folder that holds it and, for a folder, from the folder
// itself (a move to another folder rewrites its "..").
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

struct Immovable {
    QString path;
    bool attribute = false;
    bool make(const QString& target) {
        path = target;
        if (geteuid() == 0) return attribute = QProcess::execute(QStringLiteral("chattr"), {"+i", target}) == 0;
        if (QFileInfo(target).isDir() && !chmod(target, 0555)) return false;
        return chmod(QFileInfo(target).absolutePath(), 0555);
    }
    ~Immovable() {
        if (path.isEmpty()) return;
        if (attribute) {
            QProcess::execute(QStringLiteral("chattr"), {"-i", path});
            return;
        }
        chmod(QFileInfo(path).absolutePath(), 0755);
        if (QFileInfo(path).isDir()) chmod(path, 0755);
    }
    static bool chmod(const QString& file, mode_t mode) {
        return ::chmod(QFile::encodeName(file).constData(), mode) == 0;
    }
};
