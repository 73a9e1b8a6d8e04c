#pragma once
// The one code-page-932 (Microsoft Shift-JIS) codec of the program. Stored and exchanged text is
// CP932 bytes; text in memory is QString. Nothing else converts between the two.
#include <QByteArray>
#include <QString>

namespace Cp932 {

// QString -> CP932 bytes. Characters CP932 cannot hold make *ok false (when given) and are
// written as '?' in the result; callers that store text check canEncode first.
QByteArray fromUnicode(const QString& text, bool* ok = nullptr);
// CP932 bytes -> QString. Invalid sequences make *ok false and decode as U+FFFD.
QString toUnicode(const QByteArray& bytes, bool* ok = nullptr);
QString toUnicode(const char* data, int length, bool* ok = nullptr);
// True when every character of text has a CP932 code.
bool canEncode(const QString& text);
// True when the single character (one UTF-16 unit or a surrogate pair) has a CP932 code.
bool canEncodeChar(char32_t ch);
// Number of CP932 bytes text takes (characters that cannot be encoded count as 1).
int byteLength(const QString& text);
// True when b is a lead byte of a CP932 double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// CP932 code of one character: one byte (0x00-0xFF) or two bytes (lead << 8 | trail); -1 if none.
int codeOf(char32_t ch);

} // namespace Cp932
