#pragma once
// Japanese-text, date, type and XML-text helpers used by the input checks of the dialogs, the
// profile and tag-table readers, the record files and the PHOTO.XML import and check.
//
// Text in memory is QString: the character classes judge each character by its code-page-932 code
// (a character without a CP932 code counts as an invalid single-byte character, since it cannot be
// stored). The XML-text functions work on CP932 bytes, as the delivery's files are read; they step
// over a double-byte character (lead byte + next byte) as one and never test its second byte.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// ---- character classes (one character, given as a Unicode code point) ----

// The character has a two-byte CP932 code.
bool IsDbcsPair(char32_t ch);
// Full-width digits (CP932 0x824F-0x8258), Latin letters (0x8260-0x829A), punctuation and
// symbols (0x8141-0x81AC).
bool IsFullWidthDigit(char32_t ch);
bool IsFullWidthLetter(char32_t ch);
bool IsFullWidthSymbol(char32_t ch);
// A single byte 0x20-0x7E.
bool IsPrintableAscii(char32_t ch);

// Flags of HasFullWidthChars.
enum FullWidthClass : unsigned { FullWidthLetter = 1, FullWidthDigit = 2, FullWidthSymbol = 4 };

// ---- character classes over a text ----

// True when a double-byte character of s is in one of the classes whose flag is set.
bool HasFullWidthChars(const QString& s, unsigned flags);
// True when a single-byte character of s lies outside 0x20-0x7E (control characters, half-width
// katakana) or a character of s has no CP932 code at all.
bool HasInvalidSingleByteChars(const QString& s);
// True when s holds a double-byte character.
bool ContainsDbcs(const QString& s);
// True when s holds a character that is not double-byte; false for an empty s.
bool HasSingleByteChars(const QString& s);
// True when s holds a character of the vendor-specific or user-defined areas of CP932
// (0x8740-0x879F, 0xED40-0xEEFC, 0xFA40-0xFC4B, 0xF040-0xF9FC), which the delivery standard forbids.
bool HasPlatformDependentChars(const QString& s);
bool HasPlatformDependentChars(const QByteArray& cp932);

// ---- trimming, lines and tokens ----

// s without leading and trailing blanks: space, tab and the full-width space.
QString TrimSpaces(const QString& s);
QByteArray TrimSpaces(const QByteArray& cp932);

// Copies the first line of text, at most min(cbBuf - 1, cbMax) bytes (a double-byte character is
// never split), into *line without its CR and LF bytes. *consumed receives the bytes walked,
// line end included, so the caller can step to the next line. False when line is null.
bool CopyFirstLine(const QByteArray& text, int cbBuf, int cbMax, QByteArray* line, int* consumed);

// The position of a running TokenizeString.
struct TokenizeState {
    QString text;
    qsizetype pos = 0;
    bool started = false;
};

// A re-entrant tokenizer. A non-null text starts a new text; null continues the one in state
// (state null: one state kept for the whole program, user-interface thread only). Returns the text
// up to the next character of delims (cut at its first tab); two delimiters in a row give an empty
// token. With no delimiter left it returns the rest cut at its first CR or LF, then nothing.
// Empty delims, or continuing without a started text, give nothing.
std::optional<QString> TokenizeString(const QString* text, const QString& delims, TokenizeState* state = nullptr);

// ---- dates ----

// The text before the first ".", between the first and second, and between the second and a
// third "." (or the end). A missing dot repeats the last part found: "2012" gives 2012 three times.
std::array<QString, 3> SplitDottedString(const QString& s);

// True when all three are empty, or when year (1970-9999), month (1-12) and day (1 to the days of
// the month, Gregorian leap years) are decimal numbers, optionally surrounded by blanks.
bool IsValidDate(const QString& year, const QString& month, const QString& day);

// s must be "YYYY<sep>MM<sep>DD" exactly (10 characters, digits only) with year 1-9999, month
// 1-12 and a day of that month (Gregorian leap years). The outputs (when given) are emptied, then
// receive the three digit groups once the separators stand right.
bool IsValidDateYMD(const QString& s, QChar sep, QString* year = nullptr, QString* month = nullptr,
                    QString* day = nullptr);

// ---- picture types ----

// "image/jpeg", "image/tiff", "image/bmp", "image/gif" for the known type names (a leading "." is
// ignored, case-insensitive), else "".
QString GetMimeType(const QString& type);
// ".JPG", ".TIF", ".BMP", ".GIF" for the known type names, else "." and the first three
// characters of type as given.
QString GetTypeExtension(const QString& type);

// ---- XML text (CP932 bytes) ----

// Reads the next tag of an XML text from *pos, the text after it and, when one follows, the next
// tag. tag is cleared first; content and attrs are appended to. Returns -1 with a message in *err,
// 0 when no tag was found, 1 when the first tag opens an element that holds further tags (*pos is
// left at the next tag), 2 for an element with its text in content (*pos at the closing tag), 3 for
// a single tag (a closing tag, or an opening tag followed by text to the end), 4 for an empty
// element "<x/>" (its name without the "/", *pos after it). Comments, processing instructions
// (the XML declaration among them) and the document type, with its internal subset, are passed
// over wherever they stand; a CDATA section is text, its "&", "<" and ">" given as references.
// A line end inside a tag separates as a blank does.
int ParseXmlTag(const QByteArray& text, int* pos, QByteArray* tag, QByteArray* content, QString* err,
                QByteArray* attrs = nullptr);

// src with the five predefined entity references (&lt; &gt; &amp; &quot; &apos;, exact case) and
// the numeric character references (&#38; &#x2460;) replaced by their characters. A numeric
// reference to a character CP932 does not have, or that is malformed, is copied unchanged and the
// first such is given in *undecodable (emptied first); other references are copied unchanged.
QByteArray DecodeXmlEntities(const QByteArray& src, QByteArray* undecodable = nullptr);

// The value written after the first occurrence of key and "=" in text: unquoted it ends at a blank,
// quoted (' or ") the quotes are removed. *out is emptied first. False when the key (or its "=")
// is absent or a quote is unbalanced.
bool GetKeyValue(const QByteArray& text, const QByteArray& key, QByteArray* out);
