#include "importimagefiles.h"

#include "dpxfile.h"
#include "fileinfoitem2.h"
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
    IDS_REMOVE_FAILED = 9606,
};

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// True when the record at target holds source's picture whole: the bytes behind a .dpx record
// made from a picture are the picture; a copied record is the source itself.
bool recordHoldsSource(const CRuvoFileInfoDoc& list, const QString& source, const QString& target) {
    const QFileInfo src(source), dst(target);
    if (!dst.exists() || dst.size() <= 0) return false;
    const bool copied = QString::compare(src.suffix(), dst.suffix(), Qt::CaseInsensitive) == 0;
    if (copied) return dst.size() == src.size();
    if (list.m_bDpdFolder) return true;  // converted pictures are re-encoded: existence is the check
    return CDpxFile::StoredPictureLength(target) == src.size();
}

} // namespace

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      bool bDeleteSources) {
    const QString folder = target->GetFolder();
    if (focus) focus->setFocus();
    CWaitProgressDlg* progress = nullptr;
    if (!sources.isEmpty()) {
        progress = new CWaitProgressDlg(focus);  // deletes itself after DestroyWindow
        progress->m_progress.SetRange(0, int(sources.size()));
        progress->m_progress.SetStep(1);
    }
    for (const QString& source : sources) {
        if (progress) progress->m_progress.StepIt();
        const QFileInfo info(source);
        const QString storedName = info.completeBaseName() +
                                   (target->m_bDpdFolder ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
        if (!CRuvoFileInfoDoc::IsImportableFile(info.fileName(), true)) continue;

        const QString targetPath = folder + storedName;
        if (QFileInfo::exists(targetPath)) {
            if (focus) focus->setFocus();
            if (Prompt::instance().message(focus, FormatText(Strings::get(IDS_ASK_OVERWRITE), {targetPath}),
                                           AppCaption(), Prompt::Question, Prompt::YesNo) != Prompt::IdYes)
                continue;
            if (sameFile(source, targetPath)) {
                Prompt::warn(Strings::get(IDS_SAME_FOLDER));
                continue;
            }
            if (const CFileInfoItem2* old = target->FindItemByPath(targetPath)) {
                // The old record must go first; otherwise the list would name the file twice.
                if (!target->RemoveItem(old->m_nId)) {
                    Prompt::warn(FormatText(Strings::get(IDS_REMOVE_FAILED), {targetPath}));
                    continue;
                }
            }
        }
        if (!target->AddFile(source, storedName)) {
            Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {source}));
            continue;
        }
        if (bDeleteSources && recordHoldsSource(*target, source, targetPath)) QFile::remove(source);
    }
    if (progress) progress->DestroyWindow();
    target->SetModifiedFlag();
    target->OnSaveDocument(target->GetPathName());
}
