#include "model/folderlist/deleterecords.h"

#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/folderlistwriter.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include "framework/prompt.h"

#include <QSet>

QStringList DeleteListedRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids,
                                const std::function<bool(const QString& path)>& mayDelete) {
    QStringList kept;
    if (!list) return kept;
    WaitCursor wait;
    // The entries of deleted records leave the list together, in one pass, before each write: a
    // delete of many rows of a large folder costs one walk over the list per write, not per row.
    QSet<const CFileInfoItem2*> gone;
    auto takeOut = [&] {
        list->RemoveEntries(gone);
        gone.clear();
    };
    PacedListWriter writer(list);
    writer.beforeWrite = takeOut;
    for (quint32 id : ids) {
        const CFileInfoItem2* entry = list->FindItemById(id);
        if (!entry || gone.contains(entry)) continue;  // no such entry (any more)
        const QString path = list->GetItemPath(id);
        if ((mayDelete && !mayDelete(path)) || !list->DeleteRecordFile(id)) {
            kept << path;
            continue;
        }
        gone.insert(entry);
        list->SetModifiedFlag();
        writer.Poll();
    }
    takeOut();
    if (!writer.Flush()) list->OnSaveDocument(list->GetPathName());
    return kept;
}
