#pragma once
// Splitting of the comma-separated values that the program reads from its string table and its own
// INI tables ("156,78,2,1,20", "TAG_ITEM4=4,写真情報,1,1,0,0,31"), and the decimal conversion those
// values use. Works on bytes: ASCII delimiters never occur inside a CP932 double-byte character.
#include <QByteArray>
#include <QList>

namespace FieldSplit {

// Splits text into at most maxFields fields at delimiter, the way the program's tokenizer does: a
// field that a delimiter ends is cut at its first tab; the last field (no delimiter after it) is cut
// at its first CR or LF; two delimiters in a row give an empty field; nothing after a final
// delimiter gives no further field, so "" gives no fields at all. The text ends at a NUL byte.
QList<QByteArray> split(const QByteArray& text, char delimiter, int maxFields);

// Decimal value as the C library's atoi reads it: leading white space skipped, one sign allowed,
// conversion stops at the first non-digit, no digits give 0. Values beyond int are clamped.
int toInt(const QByteArray& text);

} // namespace FieldSplit
