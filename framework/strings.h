#pragma once
// The string table: texts by their numeric ids, kept as UTF-8 source text in
// resources/strings/*.txt (one "id<TAB>text" line each; \n, \r, \t and \\ are escapes).
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace Strings {

// The text of id, or an empty string when the table has none.
QString get(int id);
// True when the table holds id.
bool has(int id);

} // namespace Strings

// Formats a printf-style text ("%s", "%d", "%ld", "%lu", "%u", "%x", "%02d", "%5.1f", "%%") with the
// given arguments in order, as the string table's messages expect.
QString FormatText(const QString& format, std::initializer_list<QVariant> args);

// The caption of every message box: "ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」" (string 2000).
QString AppCaption();
