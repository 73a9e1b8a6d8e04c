#include "shell/album/albumname.h"

#include "framework/strings.h"
#include "model/fileops/albumnames.h"
#include "model/fileops/filehelpers.h"
#include "model/text/textutil.h"

#include <QDir>
#include <QStringList>

namespace {

enum {
    IDS_NAME_TAKEN = 2103,      // "既に同じ名前の%sが存在するか、システム予約されている名前です。…"
    IDS_BAD_NAME_CHARS = 2146,  // "%sに次の文字は利用できません。" and the nine characters
};

// The entries of folder whose names equal name in any letter case, as the Windows file system the
// albums travel to finds them, or in another spelling of the same CP932 codes (AlbumNames::Key).
QStringList findNoCase(const QString& folder, const QString& name, QDir::Filters kind) {
    QStringList found;
    const QStringList entries = QDir(folder).entryList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString key = AlbumNames::Key(name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0 || AlbumNames::Key(e) == key) found << e;
    return found;
}

// Device names that Windows reports as existing in every folder, with or without an extension.
bool isReservedDeviceName(const QString& name) {
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    if (fixed.contains(stem)) return true;
    return stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) && stem[3] >= u'1' &&
           stem[3] <= u'9';
}

} // namespace

namespace AlbumName {

QString Refusal(const QString& name, const QString& caption, const QString& baseFolder, bool isNew) {
    if (name.isEmpty()) return caption + QStringLiteral("を入力してください。");
    const QString badChars = FormatText(Strings::get(IDS_BAD_NAME_CHARS), {caption});
    static const QString forbidden = QStringLiteral(":*?\"<>|\\/");
    for (const QChar c : name)
        if (forbidden.contains(c)) return badChars;
    if (!isNew) return QString();
    // The album file keeps the name in CP932: a character it cannot give back is refused, naming
    // it; the album is then made under the form it gives back (AlbumNames::FromUser).
    if (const AlbumNames::Typed typed = AlbumNames::FromUser(name); typed.refused)
        return AlbumNames::RefusalMessage(typed.refused);

    // A new name becomes a folder and a file name: names the file system cannot keep as typed are
    // refused too.
    bool control = false;
    for (const QChar c : name) control = control || c.unicode() < 0x20 || c.unicode() == 0x7F;
    if (name == u"." || name == u".." || TrimSpaces(name).isEmpty() || name.endsWith(u'.') || name.endsWith(u' ') ||
        control)
        return badChars;
    // The longest name the file system keeps is that of the album file.
    if (!FileNameFits(name + QStringLiteral(".dpa"))) return LongFileNameMessage();

    QString base = baseFolder;
    if (!base.isEmpty() && GetLastChar(base) != U'/') base += u'/';
    const QString baseDir = base.isEmpty() ? QStringLiteral(".") : base;
    bool folderTaken = false;
    for (const QString& photo : findNoCase(baseDir, QStringLiteral("photo"), QDir::Dirs))
        folderTaken = folderTaken || !findNoCase(QDir(baseDir).filePath(photo), name, QDir::AllEntries).isEmpty();
    const bool fileTaken = !findNoCase(baseDir, name + QStringLiteral(".dpa"), QDir::AllEntries).isEmpty();
    if (folderTaken || fileTaken || isReservedDeviceName(name))
        return FormatText(Strings::get(IDS_NAME_TAKEN), {caption});
    return QString();
}

} // namespace AlbumName
