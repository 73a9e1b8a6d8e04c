/*
 * Writes the pictures held in .dpx records out as ordinary files. Each export first reads the
 * record for its stored picture name, reduces that to a bare file name or takes a fallback, checks
 * its length, and then lets exportOne find a free target and write the picture. ExportOriginals
 * does this for a list, usually built by OriginalExportEntries, and carries on past entries that
 * fail; ExportOriginalOfRecord does it for one record and asks for the folder itself.
 */
#include "shell/album/exportoriginal.h"

#include "shell/controls/folderdialog.h"
#include "shell/common/appshell.h"
#include "shell/common/waitprogressdlg.h"

#include "framework/archive.h"
#include "framework/cp932.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QFileInfo>
#include <QSet>

namespace {

enum { IDS_EXPORT_FAILED = 11930 };
constexpr int kMaxPathBytes = 260;

// Writes the picture stored in recordPath into folder under name (made unique); false on failure.
bool exportOne(const QString& recordPath, const QString& folder, const QString& name) {
    QString target;
    if (!MakeUniqueFileName(folder, name, &target)) return false;
    // An archive error becomes a plain false, so one damaged record does not end a whole batch.
    try {
        CDpxFile record;
        return record.ExportOriginal(recordPath, target);
    } catch (const ArchiveException&) {
        return false;
    }
}

} // namespace

QString ChooseOriginalExportFolder() {
    CFolderDialog dlg(AppShell().MainWindow());
    dlg.SetCaption(QStringLiteral("オリジナル画像ファイルのエクスポート"));
    dlg.SetPrompt(QStringLiteral("オリジナル画像ファイルを出力するフォルダを選択してください。"));
    dlg.m_purpose = DialogPurpose::Outputs;
    return dlg.DoModal() == 1 ? dlg.GetPathName() : QString();
}

QString OriginalFileName(const QString& storedName) {
    QString name = storedName;
    // The later of the two separators counts, and -1 from both keeps the whole name. For
    // "C:\pics\a.jpg" the cut is at 7 and "a.jpg" remains; a name ending in a separator gives an
    // empty string.
    const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0) name = name.mid(cut + 1);
    if (name == u"." || name == u"..") return QString();
    return name;
}

QList<OriginalExportEntry> OriginalExportEntries(const CRuvoFileInfoDoc& list, const QList<quint32>* ids) {
    QList<OriginalExportEntry> out;
    QSet<quint32> wanted;
    // A null ids means every record, but an empty list means none. Ids that match no record entry
    // are ignored.
    if (ids) wanted = QSet<quint32>(ids->cbegin(), ids->cend());
    const QString folder = list.GetFolder();
    for (const CFileInfoItem2* e : list.m_itemList) {
        if (e->m_nFlag != 0 || (ids && !wanted.contains(e->m_nId))) continue;
        QString stem = e->m_strName;
        // Only the last extension goes: "a.b.dpx" of type "JPG" gives "a.b.jpg". A name without a
        // dot is kept whole.
        const qsizetype dot = stem.lastIndexOf(u'.');
        if (dot >= 0) stem.truncate(dot);
        // Folder and name are joined as they are; no separator is added here.
        out.append({folder + e->m_strName, stem + u'.' + e->m_strType.toLower()});
    }
    return out;
}

int ExportOriginals(QWidget* progressParent, const QString& folder, const QList<OriginalExportEntry>& entries,
                    const QString& longNameCaption) {
    CWaitProgressDlg* progress = nullptr;
    // With no entries there is no progress window. The loop may use the pointer unchecked because
    // its body runs only when there are entries.
    if (!entries.isEmpty()) {
        progress = new CWaitProgressDlg(progressParent);
        progress->m_progress.SetRange(0, int(entries.size()));
        progress->m_progress.SetStep(1);
    }
    int written = 0;
    QStringList failed;
    for (const OriginalExportEntry& entry : entries) {
        progress->m_progress.StepIt();
        CDpxFile record;
        QString name;
        if (record.ReadRecordOnly(entry.recordPath)) name = OriginalFileName(record.m_strPictureName);
        // True for a record that could not be read and also for one whose stored name gives no
        // file name. Either way the export is still tried.
        const bool fallback = name.isEmpty();
        if (fallback) name = entry.fallbackName;
        // The byte limit applies to fallback names only, and exactly 260 bytes still passes it.
        if ((fallback && Cp932::byteLength(name) > kMaxPathBytes) || !FileNameFits(name)) {
            Prompt::instance().message(nullptr, LongFileNameMessage(), longNameCaption, Prompt::Warning, Prompt::Ok);
            // A name that is too long has had its own message, so the entry joins neither the
            // failed list nor the count.
            continue;
        }
        if (exportOne(entry.recordPath, folder, name)) ++written;
        else failed << entry.recordPath;
    }
    // Closed before the summary, so the message does not appear beside a finished progress bar.
    if (progress) progress->DestroyWindow();
    if (!failed.isEmpty()) Prompt::warn(FormatText(Strings::get(IDS_EXPORT_FAILED), {failed.join(u'\n')}));
    return written;
}

bool ExportOriginalOfRecord(QWidget* pane, const QString& recordPath) {
    const QString folder = ChooseOriginalExportFolder();
    // Cancel returns false just as a failure does, but without a message.
    if (folder.isEmpty()) return false;
    auto* progress = new CWaitProgressDlg(pane);
    progress->m_progress.SetRange(0, 3);
    progress->m_progress.SetStep(1);
    progress->m_progress.StepIt();
    CDpxFile record;
    const bool read = record.ReadRecordOnly(recordPath);
    progress->m_progress.StepIt();
    bool done = false;
    if (!read) {
        // Each way out from here on closes the progress window before it shows a message.
        progress->DestroyWindow();
        Prompt::warn(QStringLiteral("DPXファイルのオープンに失敗しました。"), pane);
        return false;
    }
    QString name = OriginalFileName(record.m_strPictureName);
    // The record was read by now, so this covers a stored name that gives no file name: "a.b.dpx"
    // with type "JPG" becomes "a.b.jpg".
    if (name.isEmpty()) name = QFileInfo(recordPath).completeBaseName() + QStringLiteral(".") + record.m_strFileType.toLower();
    progress->m_progress.StepIt();
    if (!FileNameFits(name)) {
        progress->DestroyWindow();
        Prompt::warn(LongFileNameMessage(), pane);
        return false;
    }
    done = exportOne(recordPath, folder, name);
    progress->DestroyWindow();
    if (!done) Prompt::warn(FormatText(Strings::get(IDS_EXPORT_FAILED), {recordPath}), pane);
    return done;
}
