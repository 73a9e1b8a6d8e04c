#pragma once
// Where the program's file and folder dialogs open: at the path their field holds (a folder, or a
// file whose folder is meant), else at its nearest existing parent; a dialog without such a path
// opens at the album base folder. Never at the folder the program happened to be started from.
#include <QString>
#include <functional>

// The folder a dialog opens at for field (a folder or file path, '/' or '\\' separators; may be
// empty): the deepest existing folder along an absolute field, else the base folder, else the
// user's home folder. No trailing '/' (the root keeps its own).
QString DialogStartFolder(const QString& field);

// The base folder as the settings hold it now. The application installs it; without it dialogs
// fall back to the home folder.
void SetDialogBaseFolder(std::function<QString()> provider);
bool HasDialogBaseFolder();
