#pragma once
// Deleting records from a folder list (the panes' delete command), the list's file kept in step
// as the delete goes (PacedListWriter: written when due and at the end). Cut off at any moment,
// the list names at most the records deleted since its last write, which its open drops.
#include <QList>
#include <QStringList>

#include <functional>

class CRuvoFileInfoDoc;

// Deletes the record file and the entry of each id, in the order given. A record for which
// mayDelete (may be null) answers false, or whose file cannot be deleted, stays with its entry;
// the paths of those are returned. The list ends written; one that cannot be written says so.
QStringList DeleteListedRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids,
                                const std::function<bool(const QString& path)>& mayDelete = {});
