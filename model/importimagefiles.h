#pragma once
// Copies or converts picture and record files into a folder list: one record per source, named
// after the source with the folder's record extension. Asks before replacing a record of the same
// name. With bDeleteSources (a move), a source is deleted only once its record verifiably holds
// its picture, and only once the list on disk names that record. The list is written after each
// record, so an import or move cut off at any moment leaves every record listed but at most the
// one being written.
#include <QStringList>

#include <functional>

class CRuvoFileInfoDoc;
class QWidget;

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      bool bDeleteSources);

// The same, deleting after its import only each source for which mayDelete answers true (a move
// that may delete only some of its sources).
void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      const std::function<bool(const QString& source)>& mayDelete);
