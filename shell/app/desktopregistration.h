#pragma once
// Registers the album file type with the desktop on every start: a shared-mime-info type for
// "*.dpa" and a desktop entry that opens such files with this program, both in the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share). Files are rewritten only when their text changed.
#include <QString>

namespace DesktopRegistration {

inline constexpr char kMimeType[] = "application/x-ruvo-album";

// The user's data folder (no trailing '/').
QString dataFolder();
QString desktopFilePath();   // <data>/applications/ruvo11.desktop
QString mimeFilePath();      // <data>/mime/packages/ruvo11-album.xml
QString iconFilePath();      // <data>/icons/hicolor/48x48/apps/ruvo11.png

// The texts written (program: the executable to start).
QString desktopEntryText(const QString& program);
QString mimeInfoText();

// Writes the three files for program (default: this executable) and, when one of them changed,
// asks the desktop's databases to update themselves. True when every file is in place.
bool registerAlbumType(const QString& program = QString());

} // namespace DesktopRegistration
