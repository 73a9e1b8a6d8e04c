// The album document's commands that need no window; their dialogs and progress windows live in
// the shell.
#include "model/album/ruvo11doc.h"

#include "model/fileops/albumnames.h"

#include "model/fileops/fileops.h"

#include "model/album/albumcsv.h"
#include "model/record/closeuprecordloader.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "framework/archive.h"
#include "framework/clock.h"
#include "framework/fileutil.h"
#include "framework/profile.h"
#include "model/fileops/filehelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

namespace {

constexpr quint32 kNoCategory = 0xFFFFFFFFu;
constexpr int kBackupSlots = 256;
const QString kBackupSection = QStringLiteral("BackupInfo");

bool writeLine(QIODevice& out, const QString& line) {
    const QByteArray bytes = CsvBytes(line);
    return out.write(bytes) == bytes.size();
}

// The decimal value a C library conversion reads from the head of text: blanks, a sign, digits.
int leadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    }
    return int(negative ? -n : n);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Walks

QList<quint32> CRuvo11Doc::CategoriesDepthFirst(quint32 id) const {
    QList<quint32> out;
    if (!FindCategory(id)) return out;
    QSet<quint32> seen;
    // An explicit stack: the children of each category are pushed in reverse list order, so they
    // come off in list order, each below its parent before the next sibling.
    QList<quint32> stack{id};
    while (!stack.isEmpty()) {
        const quint32 current = stack.takeLast();
        if (seen.contains(current)) continue;
        seen.insert(current);
        out.append(current);
        QList<quint32> children;
        for (const CCategoryItem* c : m_categoryList)
            if (c->m_nParentId == current && c->m_nId != current) children.append(c->m_nId);
        for (qsizetype i = children.size() - 1; i >= 0; --i) stack.append(children[i]);
    }
    return out;
}

quint32 CRuvo11Doc::CurrentOrRootCategory() const {
    if (m_nCurCategory != kNoCategory && FindCategory(m_nCurCategory)) return m_nCurCategory;
    for (const CCategoryItem* c : m_categoryList)
        if (c->m_nParentId == kNoCategory) return c->m_nId;
    return kNoCategory;
}

// ---------------------------------------------------------------------------------------------
// CSV

bool CRuvo11Doc::WriteKoujiCsv(QIODevice& out, const QString (&titleItems)[16]) const {
    QString header = CsvPlain(titleItems[0]);
    for (int i = 1; i <= 15; ++i)
        if (i != 5) header += u',' + CsvQuoted(titleItems[i]);
    header += QStringLiteral("\r\n");

    const QString* k = m_strKoujiInfo;
    auto date = [&](int first) {
        return QString::asprintf("%04d.%02d.%02d", leadingInt(k[first]), leadingInt(k[first + 1]),
                                 leadingInt(k[first + 2]));
    };
    QString data = CsvPlain(k[0]) + u',' + CsvPlain(k[1]);
    for (int i : {2, 3, 4}) data += u',' + CsvQuoted(k[i]);
    data += u',' + date(5) + u',' + date(8);
    for (int i : {11, 12, 13, 14, 15, 17, 18, 19}) data += u',' + CsvQuoted(k[i]);
    return writeLine(out, header) && writeLine(out, data);
}

bool CRuvo11Doc::WritePhotoCsv(QIODevice& out, const QString (&photoItems)[9]) const {
    QString header = QStringLiteral("登録番号,画像名称,ﾌｨﾙﾑ番号,ﾈｶﾞ番号");
    for (int i = 1; i <= 8; ++i) header += u',' + CsvPlain(photoItems[i]);
    header += QStringLiteral(",説明数字1,説明文1,完成図タイトル,完成図コメント\r\n");
    if (!writeLine(out, header)) return false;
    quint16 number = m_nStartPhotoNo;
    const quint32 start = CurrentOrRootCategory();
    // A folder that cannot be read has no lines; the user learns which once the CSV is written.
    const FolderWalk walk(this);
    const bool written = start == kNoCategory || WritePhotoCsvFolder(start, out, &number);
    walk.tell();
    return written;
}

bool CRuvo11Doc::WritePhotoCsvFolder(quint32 categoryId, QIODevice& out, quint16* number) const {
    for (quint32 id : CategoriesDepthFirst(categoryId)) {
        for (const QString& path : RecordPathsOf(id)) {
            if (path.endsWith(QStringLiteral(".DPD"), Qt::CaseInsensitive)) continue;
            CDpxFile record;
            // A record that cannot be read keeps its line and its number, with no items.
            const bool read = record.ReadRecordOnly(path);
            QString text;
            auto item = [&](quint16 type) { return read && record.GetTextItem(type, &text); };
            QString line = QString::number(*number) + u',' + CsvQuoted(path) + u',';
            for (quint16 t : {53, 54, 55}) line += (item(t) ? CsvPlain(text) : QString()) + u',';
            for (quint16 t : {56, 57, 58, 59, 60, 61, 62, 64, 63, 69}) line += (item(t) ? CsvQuoted(text) : QString()) + u',';
            if (item(70)) line += CsvQuoted(text) + u',';
            line += QStringLiteral("\r\n");
            if (!writeLine(out, line)) return false;
            ++*number;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Backup record

void CRuvo11Doc::RecordBackup(const QString& albumPath) {
    const QString now =
        QDateTime::fromSecsSinceEpoch(Clock::instance().time()).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    auto album = [](int slot) { return QStringLiteral("Album%1").arg(slot); };
    auto lastDate = [](int slot) { return QStringLiteral("LastDate%1").arg(slot); };

    int firstEmpty = 0;
    QList<QPair<int, QString>> kept;  // other albums' slots with their dates
    for (int slot = 1; slot <= kBackupSlots; ++slot) {
        const QString stored = Profile::getString(kBackupSection, album(slot));
        if (stored.compare(albumPath, Qt::CaseInsensitive) == 0 && !stored.isEmpty()) {
            Profile::writeString(kBackupSection, lastDate(slot), now);
            return;
        }
        if (stored.isEmpty()) {
            if (!firstEmpty) firstEmpty = slot;
            continue;
        }
        kept.append({slot, Profile::getString(kBackupSection, lastDate(slot))});
    }
    int slot = firstEmpty;
    if (!slot) {
        // The oldest backup gives way: dates compare as text, an empty one goes first, and among
        // equal dates the earliest slot.
        QString oldest = QStringLiteral("9999/99/99 99:99:99");
        for (const auto& [s, date] : kept) {
            if (date.isEmpty()) {
                slot = s;
                break;
            }
            if (date < oldest) {
                oldest = date;
                slot = s;
            }
        }
    }
    if (!slot) return;
    Profile::writeString(kBackupSection, album(slot), albumPath);
    Profile::writeString(kBackupSection, lastDate(slot), now);
}

// ---------------------------------------------------------------------------------------------
// Save and Save As

bool CRuvo11Doc::SaveAlbum() {
    if (CRuvoFileInfoDoc* list = m_pCurFileInfoDoc; list && list->IsModified() && !list->GetPathName().isEmpty())
        list->OnSaveDocument(list->GetPathName());
    return SaveAlbumFile();
}

bool CRuvo11Doc::SaveAlbumFile() {
    const QString path = GetPathName();
    return !path.isEmpty() && OnSaveDocument(path);
}

bool CRuvo11Doc::commitAlbumFile() {
    // An album that has no file yet has nothing on disk to disagree with.
    return GetPathName().isEmpty() || SaveAlbumFile();
}

bool CRuvo11Doc::SaveShownListInside(const QString& folder, bool close) {
    CRuvoFileInfoDoc* list = m_pCurFileInfoDoc;
    if (!list || folder.isEmpty()) return true;
    if (!isSameOrInside(list->GetFolder(), folder)) return true;
    bool saved = true;
    if (list->IsModified() && !list->GetPathName().isEmpty()) saved = list->OnSaveDocument(list->GetPathName());
    if (close) {
        // A list that could not be written has said so once; closing does not try again.
        list->SetModifiedFlag(false);
        list->OnCloseDocument();
        m_pCurFileInfoDoc = nullptr;
    }
    return saved;
}

// Temporaries of ended Save As runs in a "Photo" folder that will never be put in place: those whose
// new album file was not written. One whose album file was written waits for that album's open.
static void removeAbandonedSaveAsCopies(const QString& photoFolder) {
    const QString baseFolder = QFileInfo(photoFolder).absolutePath();
    for (const QString& temp : FileOps::EndedTemporaries(photoFolder, FileUtil::TempSaveAs, FileUtil::Folders)) {
        const QString staging = photoFolder + u'/' + temp;
        // One that cannot be listed may be awaited: it stays.
        QStringList names;
        bool awaited = !FileUtil::listFolderChecked(staging, names, QStringLiteral("*"), FileUtil::Folders);
        for (const QString& name : std::as_const(names))
            awaited = awaited || (QFileInfo::exists(baseFolder + u'/' + name + QStringLiteral(".dpa")) &&
                                  !QFileInfo::exists(photoFolder + u'/' + name));
        if (!awaited) FileOps::RemoveTree(staging);
    }
}

CRuvo11Doc::SaveAsResult CRuvo11Doc::SaveAsNewAlbum(const QString& baseFolder, const QString& title,
                                                    const QString (&kouji)[20], FolderCopy& copy,
                                                    QString* problemPath) {
    // What the user had is written first; a failure (an album on a read-only disc) has been
    // reported and does not stop the copy, which is how such an album is rescued.
    SaveAlbum();
    SetModifiedFlag(false);

    const QString newPath = withSlash(baseFolder) + kouji[3] + QStringLiteral(".dpa");
    // The album file names its folder in CP932: a name it would give back as another is never
    // taken (the dialog gives the album's form of what was typed).
    if (!AlbumNames::IsAlbumName(kouji[3]) || AlbumNames::FromUser(kouji[3]).refused) {
        if (problemPath) *problemPath = newPath;
        return SaveAsRefused;
    }
    const QString newRoot = PhotoRootFor(newPath, kouji[3]);
    const QString photoFolder = QFileInfo(newPath).absolutePath() + QStringLiteral("/Photo");
    const QString target = withoutSlash(newRoot);
    auto refuse = [&](const QString& path) {
        if (problemPath) *problemPath = path;
        return SaveAsRefused;
    };
    if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink()) return refuse(newPath);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return refuse(target);

    // The copy is made in a temporary folder of "Photo" (under the album folder's name) and put in
    // place once whole and once the new album file is written. Cut off before that file, nothing
    // shows under the new name and a later Save As removes the temporary; cut off after it, the new
    // album's open puts its photo tree in place (SettleTemporaries). Nothing but the program's own
    // temporaries of ended runs is ever removed.
    const bool madePhotoFolder = !QFileInfo(photoFolder).isDir();
    if (madePhotoFolder && !FileOps::MakeFolderPath(photoFolder)) {
        if (problemPath) *problemPath = photoFolder;
        return SaveAsCopyFailed;
    }
    auto dropPhotoFolder = [&] {
        if (madePhotoFolder) FileOps::RemoveEmptyFolder(photoFolder);  // only when empty
    };
    removeAbandonedSaveAsCopies(photoFolder);
    const QString staging = FileOps::StageFolder(photoFolder, FileUtil::TempSaveAs);
    if (staging.isEmpty()) {
        if (problemPath) *problemPath = photoFolder;
        dropPhotoFolder();
        return SaveAsCopyFailed;
    }
    auto dropStaging = [&] {
        FileOps::RemoveTree(staging);
        dropPhotoFolder();
    };

    const QString oldRoot = withoutSlash(m_strPhotoRoot);
    const QString copied = staging + u'/' + kouji[3];
    switch (copy.copy(oldRoot, copied)) {
    case FolderCopy::Copied: break;
    case FolderCopy::Cancelled: dropStaging(); return SaveAsCancelled;
    case FolderCopy::Refused: dropStaging(); return refuse(copy.failedPath());
    case FolderCopy::Failed: dropStaging(); return SaveAsCopyFailed;
    }

    // The album takes its new name; everything is put back if the new file cannot be written or
    // its photo tree cannot be put in place.
    const QString oldPath = GetPathName();
    const QString oldTitle = m_strAlbumTitle;
    QString oldKouji[20];
    for (int i = 0; i < 20; ++i) oldKouji[i] = m_strKoujiInfo[i];
    const QString oldFolder = m_strAlbumFolder;
    CCategoryItem* root = nullptr;
    for (CCategoryItem* c : m_categoryList)
        if (c->m_nParentId == kNoCategory) {
            root = c;
            break;
        }
    const QString oldRootName = root ? root->m_strName : QString();
    auto restore = [&] {
        m_strPhotoRoot = oldRoot + u'/';
        m_strAlbumTitle = oldTitle;
        for (int i = 0; i < 20; ++i) m_strKoujiInfo[i] = oldKouji[i];
        m_strAlbumFolder = oldFolder;
        if (root) root->m_strName = oldRootName;
        SetPathName(oldPath);
    };

    m_strPhotoRoot = newRoot;
    m_strAlbumTitle = title;
    for (int i = 0; i < 20; ++i)
        if (i != 16) m_strKoujiInfo[i] = kouji[i];
    m_strAlbumFolder = m_strKoujiInfo[3];
    if (root) root->m_strName = m_strAlbumFolder;
    SetPathName(newPath);
    if (!OnSaveDocument(newPath)) {
        restore();
        FileOps::DiscardFile(newPath);
        dropStaging();
        return SaveAsSaveFailed;
    }
    if (!FileOps::PutInPlace(copied, target)) {
        restore();
        FileOps::DiscardFile(newPath);
        dropStaging();
        if (problemPath) *problemPath = target;
        return SaveAsCopyFailed;
    }
    FileOps::RemoveEmptyFolder(staging);

    // The lock and the close-up registration follow the album.
    releaseLockFile();
    m_szLockFile.clear();
    const QString lock = LockFilePath(newPath);
    QFile lockFile(lock);
    if (lockFile.open(QIODevice::ReadWrite | QIODevice::NewOnly)) lockFile.close();
    if (QFileInfo::exists(lock)) m_szLockFile = lock;
    if (!m_strCloseUpFolder.isEmpty()) CloseUpRecordLoader::removeAlbumFolder(m_strCloseUpFolder);
    m_strCloseUpFolder = QFileInfo(newPath).absolutePath();
    CloseUpRecordLoader::addAlbumFolder(m_strCloseUpFolder);
    // Written where it could be: the album may now be changed.
    m_bReadOnlyAlbum = false;
    m_strReadOnlyWhy.clear();
    return SaveAsDone;
}

// ---------------------------------------------------------------------------------------------
// Backup

CRuvo11Doc::BackupResult CRuvo11Doc::WriteBackup(const QString& chosenFolder, FolderCopy& copy) {
    const QString chosen = withoutSlash(chosenFolder);
    QString name = GetTitle();
    if (!name.endsWith(QStringLiteral(".dpa"), Qt::CaseInsensitive)) name += QStringLiteral(".dpa");
    const QString photoRoot = withoutSlash(m_strPhotoRoot);
    const QString target = chosen + u'/' + m_strKoujiInfo[3];

    // Backups cut off earlier in this folder are the program's own: they go.
    for (const QString& temp : FileOps::EndedTemporaries(chosen, FileUtil::TempBackup, FileUtil::Folders))
        FileOps::RemoveTree(chosen + u'/' + temp);
    const QString staging = FileOps::StageFolder(chosen, FileUtil::TempBackup);
    if (staging.isEmpty()) return BackupFolderFailed;
    const QString staged = staging + u'/' + m_strKoujiInfo[3];
    auto fail = [&](BackupResult result) {
        FileOps::RemoveTree(staging);
        return result;
    };
    if (!FileOps::MakeFolder(staged, false) || !FileOps::MakeFolder(staged + QStringLiteral("/Photo"), false))
        return fail(BackupFolderFailed);
    QFile source(GetPathName());
    if (!source.open(QIODevice::ReadOnly) || !FileOps::WriteWhole(staged + u'/' + name, source.readAll()))
        return fail(BackupFileFailed);
    source.close();
    switch (copy.copy(photoRoot, staged + QStringLiteral("/Photo/") + QFileInfo(photoRoot).fileName())) {
    case FolderCopy::Copied: break;
    case FolderCopy::Cancelled: return fail(BackupCancelled);
    default: return fail(BackupCopyFailed);
    }
    if (!FileOps::PutInPlace(staged, target)) return fail(BackupFolderFailed);
    FileOps::RemoveEmptyFolder(staging);
    return BackupDone;
}
