#pragma once
// Where the program's file and folder dialogs open: at the path their field holds (a folder, or a
// file whose folder is meant), else at its nearest existing parent; a dialog without such a path
// opens where the last choice of its purpose was made, else at the album base folder. Never at the
// folder the program happened to be started from, and never where a choice of another purpose was
// made: a CSV written to an output folder does not move where pictures are imported from.
#include <QString>
#include <functional>

// What a dialog chooses. Each purpose keeps the folder of its last choice in the settings, so the
// next dialog of that purpose, in this run or a later one, opens there. None keeps nothing.
enum class DialogPurpose {
    None,
    Pictures,    // pictures to import (画像を取り込む, reference figures, the photo browser's folder)
    Albums,      // album files to open or delete, the album base folder
    Outputs,     // CSV files, exported pictures, backups
    Deliveries,  // PHOTO.XML to import, the XML export folder
};

// The folder a dialog opens at for field (a folder or file path, '/' or '\\' separators; may be
// empty): the deepest existing folder along an absolute field, else along the purpose's last
// folder, else along the base folder, else the user's home folder. No trailing '/' (the root keeps
// its own).
QString DialogStartFolder(const QString& field, DialogPurpose purpose = DialogPurpose::None);

// The folder the last choice of purpose was made in, as the settings hold it; empty when none was.
QString LastDialogFolder(DialogPurpose purpose);
// Keeps folder as the last folder of purpose (nothing for None or an empty folder). A folder whose
// name the settings cannot hold is kept for the rest of the run only.
void SetLastDialogFolder(DialogPurpose purpose, const QString& folder);

// The base folder as the settings hold it now. The application installs it; without it dialogs
// fall back to the home folder.
void SetDialogBaseFolder(std::function<QString()> provider);
bool HasDialogBaseFolder();
