#pragma once
// Copies or converts picture and record files into a folder list: one record per source, named
// after the source with the folder's record extension. Asks before replacing a record of the same
// name.
//
// The list's file follows the records as they come (PacedListWriter: written off the GUI thread
// when due, and at the end), so a large folder costs per photo what a small one does. A move
// deletes a source only once its record verifiably holds its picture and a written list names
// that record; the source's entry then leaves its own folder's list, which is written the same
// way. Cut off at any moment, the album reopened (CRuvoFileInfoDoc::OpenFolder) lists every record
// on disk once and no record that is gone: a photo is in its old folder, its new one, or both.
#include <QStringList>

#include <functional>

class CRuvoFileInfoDoc;

// What a move does with its sources.
struct MovedSources {
    // Whether source may be deleted once its record is in; null deletes none (a copy).
    std::function<bool(const QString& source)> mayDelete;
    // The list a window holds of folder (ending in '/'), which the move changes in memory and
    // writes; nullptr, or null, when none does: the folder's list on disk is read, changed and
    // written.
    std::function<CRuvoFileInfoDoc*(const QString& folder)> shownList;
    // Told of each source whose record (new, or replacing one) verifiably holds it whole: what a
    // folder move may delete afterwards. Null when nobody asks.
    std::function<void(const QString& source)> took;
    // Told of each source whose record has been made (new, or replacing one), with the record's
    // path: its name may differ from the source's where the list could not keep that one.
    std::function<void(const QString& source, const QString& record)> made;
};

// Sources that are gone when the import comes to them (deleted, or moved away, since they were
// chosen) are no failure of the import: they are named once, in one message at its end. Its
// questions, messages and progress go over the window the command runs for (CommandWindow), which
// takes the focus when the import begins and before each question.

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, bool bDeleteSources);

// The same, for a move that may delete only some of its sources, in lists some of which are shown.
void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, const MovedSources& moved);
