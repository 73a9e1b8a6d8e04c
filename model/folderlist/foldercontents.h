#pragma once
// What a category folder holds, read in one listing of the folder: its list files, its records of
// both kinds and every name in it. A folder list's open mends the list against it (entries of gone
// records dropped, records the list does not name added), and the album's open does so for every
// folder at once, so the cost is one directory listing per folder and no look-up per entry.
#include <QSet>
#include <QString>
#include <QStringList>

struct FolderContents {
    // The folder was listed whole (it exists and may be read).
    bool read = false;
    // Why a folder that is there could not be listed, or not to its end (opendir, or readdir ending
    // on an error: a failing medium, a folder the user may not read); 0 when it was read whole or
    // is not there at all. What was read before the failure stays in the fields below, but it is
    // no listing of the folder: nothing may be dropped, mended or written from it.
    int error = 0;
    bool failed() const { return error != 0; }
    // The "*.fid" files (any letter case), in name order as every folder listing is sorted
    // (letter case aside first, then exactly): the first is the folder's list.
    QStringList lists;
    // The record files (".dpx" and ".dpd" in any letter case; plain files or links to them), in no
    // particular order.
    QStringList dpx;
    QStringList dpd;
    // Files named as the program's temporaries ("~ruvo*.tmp").
    QStringList temporaries;
    // Folders so named (not links to folders), in name order.
    QStringList temporaryFolders;
    // Every name in the folder: files, folders and whatever else.
    QSet<QString> names;

    // The records of a folder's own kind: .dpd in the XML folder and below it, .dpx elsewhere.
    const QStringList& records(bool dpdFolder) const { return dpdFolder ? dpd : dpx; }

    // Lists folder (with or without a trailing '/') once.
    static FolderContents Read(const QString& folder);
    // "folder (why)": a folder that failed, as the messages that name several of them give it.
    QString failedLine(const QString& folder) const;
    // The message of a folder that failed, for the user.
    QString failedNotice(const QString& folder) const;

    // The order every folder listing of the program gives: letter case aside, then exactly.
    static void SortNames(QStringList& names);
};
