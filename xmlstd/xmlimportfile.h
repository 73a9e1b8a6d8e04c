#pragma once
// Reading a delivery's PHOTO.XML for the import: the whole file as raw bytes, its encoding checked,
// and the text of one element decoded. A delivery is outside input: a file too large to read, a
// text in another encoding than Shift_JIS and an element text that is not CP932 or too long are
// refused with a message, never read in part or with replaced characters.
#include <QByteArray>
#include <QString>

class CQumaString;

namespace XmlImportFile {

// Files larger than this are refused before anything is read.
inline constexpr qint64 kMaxFileSize = qint64(1) << 30;
// An element text may take at most this many bytes once its entity references are decoded.
inline constexpr int kMaxTextBytes = 1535;

// Appends the whole file at path to text, leaving out its zero bytes; every other byte stays as it
// is (the text is in the file's own encoding). False with the message in error when the file
// cannot be opened, measured or read, is empty or too large, or no memory can be had.
bool LoadXmlFile(const QString& path, CQumaString& text, QString& error);

// Empty when text is in an encoding the import reads (Shift_JIS declared under any of its names, or
// nothing declared and no UTF-8 text); else the message that names the encoding found: a byte-order
// mark, another declared encoding, or undeclared UTF-8.
QString CheckEncoding(const char* text, qsizetype length);

// The text of an element as the handlers use it: entity and character references decoded, at most
// kMaxTextBytes bytes, valid CP932. False with string 2502 "XMLの値の書式が、不正です。(%s)" around
// element (the element's name) otherwise; around the element and the reference when a character
// reference names a character CP932 does not have.
bool DecodeElementText(const QByteArray& raw, const QString& element, QString* text, QString* error);

} // namespace XmlImportFile
