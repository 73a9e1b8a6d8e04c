#pragma once
// The program's profile file "Ruvo11.ini" in the program folder: sections of key=value lines, read
// and written like the classic private profile files (case-insensitive section and key names; every
// write goes to disk at once, safely).
#include <QString>
#include <QStringList>

namespace Profile {

// The file: ProgramFolder::filePath("Ruvo11.ini") unless setFileName was called.
QString fileName();
void setFileName(const QString& path);

QString getString(const QString& section, const QString& key, const QString& def = QString());
int getInt(const QString& section, const QString& key, int def);  // decimal; def when missing or not a number
bool writeString(const QString& section, const QString& key, const QString& value);
bool writeInt(const QString& section, const QString& key, int value);
bool removeKey(const QString& section, const QString& key);
bool removeSection(const QString& section);
QStringList keys(const QString& section);
QStringList sections();

} // namespace Profile
