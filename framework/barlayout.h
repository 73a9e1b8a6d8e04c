#pragma once
// The main window's bar layout as the profile keeps it: the toolkit's own state bytes inside a
// sealed envelope of ours (a version mark, the length and a digest of the bytes). Only a layout that
// opens whole is ever handed to the toolkit, so a damaged or foreign value in the profile gives the
// default layout instead of an unchecked restore (which can spin on some damaged inputs).
#include <QByteArray>
#include <QString>
#include <optional>

namespace BarLayout {

// The profile text for the toolkit's state bytes.
QString seal(const QByteArray& state);
// The state bytes inside a profile text; nothing when the text is not a whole layout of ours.
std::optional<QByteArray> open(const QString& stored);

} // namespace BarLayout
