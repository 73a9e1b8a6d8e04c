#pragma once
// The folder the program keeps its own files in ("beside the program"): $RUVO11_HOME when set,
// else the user's application-data folder. Created on first use. Shipped files (resources/files/)
// are copied there when missing.
#include <QString>

namespace ProgramFolder {

// The folder, with no trailing '/'.
QString path();
// path() + "/" + name.
QString filePath(const QString& name);
// Copies the shipped file :/files/<name> to the program folder unless it is already there.
bool ensureShippedFile(const QString& name);
// Forgets the cached folder (tests that change RUVO11_HOME call it).
void reset();

} // namespace ProgramFolder
