#include "importimagefiles.h"

#include "dpdfile.h"
#include "dpxfile.h"
#include "fileinfoitem2.h"
#include "folderlistwriter.h"
#include "ruvofileinfodoc.h"
#include "waitprogressdlg.h"

#include "framework/prompt.h"
#include "framework/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

enum {
    IDS_SAME_FOLDER = 2005,
    IDS_ASK_OVERWRITE = 2007,
    IDS_IMPORT_FAILED = 9605,
};

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// True when the record at target holds source's picture whole, so that a move may delete the
// source. A record of the folder's own kind was copied: the copy is the source, byte count for byte
// count. A picture made into a .dpx record is stored unchanged behind the record; a .dpd record
// made into a .dpx keeps its photo, whose length the record states. A .dpd record made here holds
// a re-encoded photo: its record must read back with the lengths it states and a photo in them.
bool recordHoldsSource(const CRuvoFileInfoDoc& list, const QString& source, const QString& target) {
    const QFileInfo src(source), dst(target);
    if (!dst.isFile() || dst.size() <= 0) return false;
    const QString srcExt = src.suffix().toUpper();
    const QString ownExt = list.m_bDpdFolder ? QStringLiteral("DPD") : QStringLiteral("DPX");
    if (srcExt == ownExt) return dst.size() == src.size();
    if (!list.m_bDpdFolder) {
        CDpxFile record;
        if (!record.ReadRecordOnly(target)) return false;
        const qint64 stored = CDpxFile::StoredPictureLength(target);
        if (srcExt == QLatin1String("DPD")) return stored > 0 && stored == qint64(record.m_dwFileSize);
        return stored == src.size();
    }
    CDpdFile record;
    const bool ok = record.Open(target) && record.GetFileSize() > 0;
    record.Close();
    return ok;
}

} // namespace

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      bool bDeleteSources) {
    ImportImageFiles(sources, target, focus, [bDeleteSources](const QString&) { return bDeleteSources; });
}

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      const std::function<bool(const QString& source)>& mayDelete) {
    const QString folder = target->GetFolder();
    if (focus) focus->setFocus();
    CWaitProgressDlg* progress = nullptr;
    if (!sources.isEmpty()) {
        progress = new CWaitProgressDlg(focus);  // deletes itself after DestroyWindow
        progress->m_progress.SetRange(0, int(sources.size()));
        progress->m_progress.SetStep(1);
    }
    // The list on disk follows the records: it is written after each one, while the next is made.
    // A moved source goes only once a written list names its record, so whenever the import is
    // cut off every photo is listed in its old folder or in the new one (or in both).
    FolderListWriter writer;
    QStringList movedSources;  // deleted once a list naming their records is on disk
    bool listWritten = false;
    auto listWriteEnded = [&] {
        if (!writer.Finish(target)) return;
        listWritten = true;
        for (const QString& source : std::as_const(movedSources)) QFile::remove(source);
        movedSources.clear();
    };
    for (const QString& source : sources) {
        if (progress) progress->m_progress.StepIt();
        const QFileInfo info(source);
        const QString storedName = info.completeBaseName() +
                                   (target->m_bDpdFolder ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
        if (!CRuvoFileInfoDoc::IsImportableFile(info.fileName(), true)) continue;

        const QString targetPath = folder + storedName;
        CFileInfoItem2* replaced = nullptr;
        if (QFileInfo::exists(targetPath)) {
            if (focus) focus->setFocus();
            if (Prompt::instance().message(focus, FormatText(Strings::get(IDS_ASK_OVERWRITE), {targetPath}),
                                           AppCaption(), Prompt::Question, Prompt::YesNo) != Prompt::IdYes)
                continue;
            if (sameFile(source, targetPath)) {
                Prompt::warn(Strings::get(IDS_SAME_FOLDER));
                continue;
            }
            // The old record is replaced, not deleted first: the new one is written to a temporary
            // file and renamed over it, so a record that cannot be made leaves the old record and
            // its entry as they were. Its entry goes once the new one is in, so the list never
            // names the file twice. An entry that differs only in letter case but names another
            // file is no part of this.
            CFileInfoItem2* old = target->FindItemByPath(targetPath);
            if (old && sameFile(target->GetItemPath(old->m_nId), targetPath)) replaced = old;
        }
        if (!target->AddFile(source, storedName)) {
            Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {source}));
            continue;
        }
        if (replaced) {
            target->m_itemList.removeOne(replaced);
            delete replaced;
            target->SetModifiedFlag();
        }
        const bool moved = mayDelete && mayDelete(source) && recordHoldsSource(*target, source, targetPath);
        listWriteEnded();
        if (moved) movedSources << source;
        writer.Start(target);
    }
    listWriteEnded();
    if (progress) progress->DestroyWindow();
    // A list no write has stored (nothing imported, or a write failed) is saved now, with its
    // message when that fails too; the sources of its records then stay where they were.
    if (!listWritten || target->IsModified()) {
        target->SetModifiedFlag();
        if (target->OnSaveDocument(target->GetPathName()))
            for (const QString& source : std::as_const(movedSources)) QFile::remove(source);
    }
}
