/*
 * Removes the records with the given ids from a list, saving the list through a paced writer, and
 * hands back the paths of those that stayed.
 */
#include "deleterecords.h"

#include "folderlistwriter.h"
#include "ruvofileinfodoc.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"

QStringList DeleteListedRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids,
                                const std::function<bool(const QString& path)>& mayDelete) {
    QStringList kept;
    if (!list) return kept;
    WaitCursor wait;
    PacedListWriter writer(list);
    for (quint32 id : ids) {
        const QString path = list->GetItemPath(id);
        if (path.isEmpty()) continue;  // no such entry (any more)
        // A refusal by mayDelete skips RemoveItem, so a refused record is left untouched and its
        // path reported.
        if ((mayDelete && !mayDelete(path)) || !list->RemoveItem(id)) {
            kept << path;
            continue;
        }
        FileUtil::stepDone(FileUtil::FileStep);
        writer.Poll();
    }
    if (!writer.Flush()) list->OnSaveDocument(list->GetPathName());
    return kept;
}
