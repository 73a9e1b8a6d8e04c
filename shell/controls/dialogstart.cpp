/*
 * Works out the folder a dialog opens at and remembers, for each purpose, where its last choice
 * was made. SetLastDialogFolder writes to the registry store, or to an in-memory table when CP932
 * cannot hold the name, and LastDialogFolder reads the table before the store. DialogStartFolder
 * tries its candidates in turn, passing each through the same climb to an existing folder.
 */
#include "shell/controls/dialogstart.h"

#include "framework/cp932.h"
#include "framework/registrystore.h"
#include "framework/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Names of the settings that keep each purpose's last folder.
enum {
    IDS_LAST_PICTURE_FOLDER = 2306,
    IDS_LAST_ALBUM_FOLDER = 2307,
    IDS_LAST_OUTPUT_FOLDER = 2308,
    IDS_LAST_DELIVERY_FOLDER = 2309,
};

int settingOf(DialogPurpose purpose)
{
    switch (purpose) {
    case DialogPurpose::Pictures: return IDS_LAST_PICTURE_FOLDER;
    case DialogPurpose::Albums: return IDS_LAST_ALBUM_FOLDER;
    case DialogPurpose::Outputs: return IDS_LAST_OUTPUT_FOLDER;
    case DialogPurpose::Deliveries: return IDS_LAST_DELIVERY_FOLDER;
    case DialogPurpose::None: break;
    }
    // 0 stands for no setting: both the getter and the setter test for it and do nothing.
    return 0;
}

// Folders whose names CP932 cannot hold, kept for this run in place of the setting.
QHash<int, QString>& runOnly()
{
    static QHash<int, QString> folders;
    return folders;
}

std::function<QString()>& baseFolder()
{
    static std::function<QString()> provider;
    return provider;
}

// Climbs from path to the first folder that exists: with only /a present, /a/b/c.jpg gives /a.
// Empty and relative paths give an empty string, so the current directory is never consulted.
QString existingFolderAlong(const QString& path)
{
    QString at = QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
    if (at.isEmpty() || !QDir::isAbsolutePath(at)) return QString();
    for (;;) {
        if (QFileInfo(at).isDir()) return at;
        const QString up = QFileInfo(at).path();
        // The root is its own parent; without this test a missing root would loop for ever.
        if (up == at) return QString();
        at = up;
    }
}
} // namespace

void SetDialogBaseFolder(std::function<QString()> provider)
{
    baseFolder() = std::move(provider);
}

QString LastDialogFolder(DialogPurpose purpose)
{
    const int id = settingOf(purpose);
    if (!id) return QString();
    if (const auto kept = runOnly().constFind(id); kept != runOnly().cend()) return *kept;
    return RegistryStore::instance().string(QString(), Strings::get(id)).value_or(QString());
}

void SetLastDialogFolder(DialogPurpose purpose, const QString& folder)
{
    const int id = settingOf(purpose);
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!id || folder.isEmpty() || !QDir::isAbsolutePath(clean)) return;
    // A name the setting cannot hold is not stored as a different name.
    if (!Cp932::canEncode(clean)) {
        runOnly().insert(id, clean);
        return;
    }
    // An entry left here would hide the newly stored folder, since LastDialogFolder looks here
    // first.
    runOnly().remove(id);
    RegistryStore::instance().setString(QString(), Strings::get(id), clean);
}

bool HasDialogBaseFolder()
{
    return bool(baseFolder());
}

QString DialogStartFolder(const QString& field, DialogPurpose purpose)
{
    QString start = existingFolderAlong(field);
    if (start.isEmpty()) start = existingFolderAlong(LastDialogFolder(purpose));
    // The provider is called on each use, not cached, so a changed base folder counts at once.
    if (start.isEmpty() && baseFolder()) start = existingFolderAlong(baseFolder()());
    return start.isEmpty() ? QDir::homePath() : start;
}
