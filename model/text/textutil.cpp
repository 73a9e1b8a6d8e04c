#include "model/text/textutil.h"

#include "framework/cp932.h"

#include <QDate>

#include <cstring>

namespace {

// CP932 code of a character; plain ASCII needs no trip through the codec.
int cpCode(char32_t ch)
{
    if (ch < 0x80)
        return int(ch);
    return Cp932::codeOf(ch);
}

bool inRange(char32_t ch, int lo, int hi)
{
    const int code = cpCode(ch);
    return code >= lo && code <= hi;
}

// Calls f for each character (code point) of s until f answers true; answers whether it did.
template <class F>
bool anyChar(const QString& s, F f)
{
    for (char32_t ch : s.toUcs4()) {
        if (f(ch))
            return true;
    }
    return false;
}

bool isPlatformDependentCode(int code)
{
    return (code >= 0x8740 && code <= 0x879F) || (code >= 0xED40 && code <= 0xEEFC)
        || (code >= 0xFA40 && code <= 0xFC4B) || (code >= 0xF040 && code <= 0xF9FC);
}

bool isTrailByte(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Width in bytes of the character starting at i: a lead byte followed by a trail byte is a pair.
// A lead byte before anything else (a broken file) is one byte, so it never swallows the "<" or
// line end that follows it.
int charWidth(const QByteArray& s, qsizetype i)
{
    return (Cp932::isLeadByte(uchar(s[i])) && i + 1 < s.size() && isTrailByte(uchar(s[i + 1]))) ? 2 : 1;
}

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

bool isBlankChar(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    return days[month - 1];
}

// A decimal number made only of the digits 0-9, optionally surrounded by blanks (space, tab,
// full-width space); -1 otherwise.
int decimalField(const QString& text)
{
    QString t = text;
    while (!t.isEmpty() && isBlankChar(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && isBlankChar(t.back()))
        t.chop(1);
    if (t.isEmpty() || t.size() > 9)
        return -1;
    int value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

bool IsDbcsPair(char32_t ch) { return cpCode(ch) > 0xFF; }
bool IsFullWidthDigit(char32_t ch) { return inRange(ch, 0x824F, 0x8258); }
bool IsFullWidthLetter(char32_t ch) { return inRange(ch, 0x8260, 0x829A); }
bool IsFullWidthSymbol(char32_t ch) { return inRange(ch, 0x8141, 0x81AC); }
bool IsPrintableAscii(char32_t ch) { return ch >= 0x20 && ch <= 0x7E; }

bool HasFullWidthChars(const QString& s, unsigned flags)
{
    return anyChar(s, [flags](char32_t ch) {
        return ((flags & FullWidthDigit) && IsFullWidthDigit(ch)) || ((flags & FullWidthLetter) && IsFullWidthLetter(ch))
            || ((flags & FullWidthSymbol) && IsFullWidthSymbol(ch));
    });
}

bool HasInvalidSingleByteChars(const QString& s)
{
    return anyChar(s, [](char32_t ch) {
        const int code = cpCode(ch);
        return code < 0 || (code <= 0xFF && !IsPrintableAscii(char32_t(code)));
    });
}

bool ContainsDbcs(const QString& s)
{
    return anyChar(s, [](char32_t ch) { return IsDbcsPair(ch); });
}

bool HasSingleByteChars(const QString& s)
{
    return anyChar(s, [](char32_t ch) { return !IsDbcsPair(ch); });
}

bool HasPlatformDependentChars(const QString& s)
{
    return anyChar(s, [](char32_t ch) { return ch >= 0x80 && isPlatformDependentCode(cpCode(ch)); });
}

bool HasPlatformDependentChars(const QByteArray& s)
{
    for (qsizetype i = 0; i < s.size();) {
        const int w = charWidth(s, i);
        if (w == 2 && isPlatformDependentCode(uchar(s[i]) << 8 | uchar(s[i + 1])))
            return true;
        i += w;
    }
    return false;
}

QString TrimSpaces(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankChar(s[b]))
        ++b;
    while (e > b && isBlankChar(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QByteArray TrimSpaces(const QByteArray& s)
{
    // Left: blanks and full-width spaces, stepping by characters.
    qsizetype b = 0;
    while (b < s.size()) {
        if (isBlankByte(s[b]))
            ++b;
        else if (b + 1 < s.size() && uchar(s[b]) == 0x81 && uchar(s[b + 1]) == 0x40)
            b += 2;
        else
            break;
    }
    // Right: walk forward by characters so a trail byte is never taken for a blank.
    qsizetype end = b, i = b;
    while (i < s.size()) {
        const int w = charWidth(s, i);
        const bool blank = (w == 1 && isBlankByte(s[i])) || (w == 2 && uchar(s[i]) == 0x81 && uchar(s[i + 1]) == 0x40);
        i += w;
        if (!blank)
            end = i;
    }
    return s.mid(b, end - b);
}

bool CopyFirstLine(const QByteArray& text, int cbBuf, int cbMax, QByteArray* line, int* consumed)
{
    if (!line)
        return false;
    line->clear();
    const qsizetype limit = std::min<qsizetype>({qsizetype(cbBuf) - 1, qsizetype(cbMax), text.size()});
    qsizetype n = 0;
    while (n < limit) {
        const int w = charWidth(text, n);
        if (n + w > limit)
            break;
        const char c = text[n];
        n += w;
        // The line's own bytes go over; its CR and LF bytes, wherever they stand, do not.
        if (w == 2)
            line->append(text.constData() + n - 2, 2);
        else if (c != '\r' && c != '\n')
            line->append(c);
        if (w == 1 && c == '\n')
            break;
    }
    if (consumed)
        *consumed = int(n);
    return true;
}

std::optional<QString> TokenizeString(const QString* text, const QString& delims, TokenizeState* state)
{
    static TokenizeState shared;
    TokenizeState& st = state ? *state : shared;
    if (text) {
        st.text = *text;
        st.pos = 0;
        st.started = true;
    }
    if (!st.started || delims.isEmpty())
        return std::nullopt;
    for (qsizetype i = st.pos; i < st.text.size(); ++i) {
        if (delims.contains(st.text[i])) {
            QString token = st.text.mid(st.pos, i - st.pos);
            st.pos = i + 1;
            const qsizetype tab = token.indexOf(u'\t');
            return tab >= 0 ? token.left(tab) : token;
        }
    }
    if (st.pos >= st.text.size())
        return std::nullopt;
    QString rest = st.text.mid(st.pos);
    st.pos = st.text.size();
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'\r' || rest[i] == u'\n')
            return rest.left(i);
    }
    return rest;
}

std::array<QString, 3> SplitDottedString(const QString& s)
{
    std::array<QString, 3> parts;
    qsizetype start = 0;
    for (int k = 0; k < 3; ++k) {
        if (start < 0) {
            parts[k] = parts[k - 1];
            continue;
        }
        const qsizetype dot = s.indexOf(u'.', start);
        parts[k] = dot < 0 ? s.mid(start) : s.mid(start, dot - start);
        start = dot < 0 ? -1 : dot + 1;
    }
    return parts;
}

bool IsValidDate(const QString& year, const QString& month, const QString& day)
{
    if (year.isEmpty() && month.isEmpty() && day.isEmpty())
        return true;
    const int y = decimalField(year);
    const int m = decimalField(month);
    const int d = decimalField(day);
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= daysInMonth(y, m);
}

bool IsValidDateYMD(const QString& s, QChar sep, QString* year, QString* month, QString* day)
{
    for (QString* out : {year, month, day}) {
        if (out)
            out->clear();
    }
    if (s.size() != 10 || s[4] != sep || s[7] != sep)
        return false;
    const QString y = s.mid(0, 4), m = s.mid(5, 2), d = s.mid(8, 2);
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
    for (const QString* part : {&y, &m, &d}) {
        for (QChar c : *part) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    const int yy = y.toInt(), mm = m.toInt(), dd = d.toInt();
    if (yy < 1 || yy > 9999 || mm < 1 || mm > 12 || dd < 1)
        return false;
    return dd <= daysInMonth(yy, mm);
}

static QString typeName(const QString& type)
{
    return type.startsWith(u'.') ? type.mid(1) : type;
}

QString GetMimeType(const QString& type)
{
    const QString t = typeName(type).toUpper();
    if (t == u"JFIF" || t == u"JPE" || t == u"JPEG" || t == u"JPG")
        return QStringLiteral("image/jpeg");
    if (t == u"TIF" || t == u"TIFF")
        return QStringLiteral("image/tiff");
    if (t == u"BMP" || t == u"DIB")
        return QStringLiteral("image/bmp");
    if (t == u"GIF")
        return QStringLiteral("image/gif");
    return QString();
}

QString GetTypeExtension(const QString& type)
{
    const QString name = typeName(type);
    const QString t = name.toUpper();
    if (t == u"JFIF" || t == u"JPE" || t == u"JPEG" || t == u"JPG")
        return QStringLiteral(".JPG");
    if (t == u"TIF" || t == u"TIFF")
        return QStringLiteral(".TIF");
    if (t == u"BMP" || t == u"DIB")
        return QStringLiteral(".BMP");
    if (t == u"GIF")
        return QStringLiteral(".GIF");
    return u'.' + name.left(3);
}

namespace {

// What a "<" outside a tag may open besides a tag.
enum class Markup { None, Skipped, CData };
struct MarkupSpan {
    Markup kind = Markup::None;
    qsizetype end = 0;                  // just after it; -1 when the text ends inside it
    qsizetype textBegin = 0, textEnd = 0;  // a CDATA section's text
};

bool startsAt(const QByteArray& text, qsizetype at, const char* what)
{
    const qsizetype n = qsizetype(qstrlen(what));
    return at + n <= text.size() && std::memcmp(text.constData() + at, what, size_t(n)) == 0;
}

// The position just after the first `close` from `from`, stepping over double-byte characters;
// -1 when there is none.
qsizetype endOf(const QByteArray& text, qsizetype from, const char* close)
{
    for (qsizetype i = from; i < text.size(); i += charWidth(text, i))
        if (startsAt(text, i, close))
            return i + qsizetype(qstrlen(close));
    return -1;
}

// A document type from its "<!DOCTYPE": quoted literals and the internal subset (with its
// declarations, comments and instructions) may hold ">" and are stepped over whole.
qsizetype endOfDocumentType(const QByteArray& text, qsizetype from)
{
    bool subset = false;
    char quote = 0;
    for (qsizetype i = from; i < text.size();) {
        const int w = charWidth(text, i);
        const char c = text[i];
        if (w == 2) {
            i += w;
            continue;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            ++i;
            continue;
        }
        if (subset && (startsAt(text, i, "<!--") || startsAt(text, i, "<?"))) {
            i = endOf(text, i + 2, text[i + 1] == '!' ? "-->" : "?>");
            if (i < 0)
                return -1;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            subset = true;
        else if (c == ']')
            subset = false;
        else if (c == '>' && !subset)
            return i + 1;
        ++i;
    }
    return -1;
}

// What opens at the "<" at `at`: a comment, a processing instruction (the XML declaration among
// them), a document type or a CDATA section; None for a tag.
MarkupSpan markupAt(const QByteArray& text, qsizetype at)
{
    MarkupSpan m;
    if (startsAt(text, at, "<!--")) {
        m.kind = Markup::Skipped;
        m.end = endOf(text, at + 4, "-->");
    } else if (startsAt(text, at, "<?")) {
        m.kind = Markup::Skipped;
        m.end = endOf(text, at + 2, "?>");
    } else if (startsAt(text, at, "<!DOCTYPE")) {
        m.kind = Markup::Skipped;
        m.end = endOfDocumentType(text, at + 9);
    } else if (startsAt(text, at, "<![CDATA[")) {
        m.kind = Markup::CData;
        m.textBegin = at + 9;
        m.end = endOf(text, m.textBegin, "]]>");
        m.textEnd = m.end < 0 ? m.end : m.end - 3;
    }
    return m;
}

// The text of a CDATA section as element text is written: "&", "<" and ">" as references, so that
// decoding the element's text gives them back; CR and LF dropped as everywhere.
void appendCData(const QByteArray& text, qsizetype from, qsizetype to, QByteArray* out)
{
    for (qsizetype i = from; i < to;) {
        const int w = charWidth(text, i);
        const char c = text[i];
        if (w == 2)
            out->append(text.constData() + i, 2);
        else if (c == '&')
            out->append("&amp;");
        else if (c == '<')
            out->append("&lt;");
        else if (c == '>')
            out->append("&gt;");
        else if (c != '\r' && c != '\n')
            out->append(c);
        i += w;
    }
}

} // namespace

int ParseXmlTag(const QByteArray& text, int* pos, QByteArray* tag, QByteArray* content, QString* err, QByteArray* attrs)
{
    static constexpr int kNameMax = 80;   // a name of 80 bytes or more is refused
    tag->clear();
    // A position outside the text holds no tag.
    if (*pos < 0 || *pos > text.size())
        return 0;
    QByteArray second;
    QString message;
    int s = 0;
    bool nameDone = false;
    char lastInTag = 0;  // the last byte of the first tag that is not blank, 0 after a double-byte one
    bool empty = false;  // the first tag is an empty element, "<x/>"
    const qsizetype attrsStart = attrs ? attrs->size() : 0;
    qsizetype i = *pos;
    qsizetype after = i;
    auto fail = [&](const char* m) {
        message = QString::fromUtf8(m);
    };
    while (i < text.size() && message.isEmpty()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A line end inside a tag separates as a blank does; elsewhere it is dropped.
            if (s == 1 && !tag->isEmpty())
                nameDone = true;
            ++i;
            continue;
        }
        const int w = charWidth(text, i);
        const qsizetype at = i;
        i += w;
        if (w == 1 && c == '<' && s % 2 == 0) {
            // Comments, instructions and the document type are passed over wherever they stand; a
            // CDATA section is text.
            const MarkupSpan m = markupAt(text, at);
            if (m.kind != Markup::None) {
                if (m.end < 0) {
                    fail("タグ名の区切り文字が、不完全です。");
                    break;
                }
                if (m.kind == Markup::CData && s == 2)
                    appendCData(text, m.textBegin, m.textEnd, content);
                i = m.end;
                after = i;
                continue;
            }
        }
        if (w == 1 && (c == '<' || c == '>')) {
            const bool opens = c == '<';
            if (opens != (s % 2 == 0)) {
                fail("タグ名の区切り文字に誤りがあります。");
                break;
            }
            ++s;
            if (s == 3) {
                // The second tag is left for the next call.
                after = at;
            } else if (s < 3) {
                after = i;
            }
            if (s == 2 && tag->size() > 1 && tag->at(0) == '/')
                break;
            if (s == 2 && lastInTag == '/' && !tag->startsWith('/')) {
                empty = true;
                break;
            }
            if (s == 4)
                break;
            continue;
        }
        const QByteArray ch = text.mid(at, w);
        const bool blank = w == 1 && isBlankByte(c);
        if (s == 1) {
            if (!blank)
                lastInTag = w == 1 ? c : 0;
            if (!nameDone) {
                if (blank) {
                    if (!tag->isEmpty())
                        nameDone = true;
                } else {
                    tag->append(ch);
                    if (tag->size() >= kNameMax)
                        fail("タグ名の文字長が長すぎます。");
                }
            } else if (attrs && !(blank && attrs->isEmpty())) {
                attrs->append(ch);
            }
        } else if (s == 2) {
            content->append(ch);
        } else if (s == 3) {
            second.append(ch);
            if (second.size() >= kNameMax)
                fail("タグ名の文字長が長すぎます。");
        }
        if (s < 3)
            after = i;
    }
    *pos = int(after);
    auto error = [&](const QString& m) {
        if (err)
            *err = m;
        return -1;
    };
    if (!message.isEmpty())
        return error(message);
    if (empty) {
        // The "/" closes the element: it is no part of its name or attributes.
        if (tag->endsWith('/'))
            tag->chop(1);
        else if (attrs && attrs->size() > attrsStart && attrs->endsWith('/'))
            attrs->chop(1);
        while (attrs && attrs->size() > attrsStart && isBlankByte(attrs->back()))
            attrs->chop(1);
        return 4;
    }
    if (s == 1 || s == 3)
        return error(QStringLiteral("タグ名の区切り文字が、不完全です。"));
    if (s == 0)
        return 0;
    if (s == 2)
        return 3;
    // "</x >" closes x as "</x>" does.
    while (!second.isEmpty() && isBlankByte(second.back()))
        second.chop(1);
    if (second.isEmpty() || second[0] != '/')
        return 1;
    if (second.size() == 1)
        return error(QStringLiteral("タグ名を取得できません。"));
    if (second.mid(1) == *tag)
        return 2;
    return error(QStringLiteral("ネストしているタグ名が、一致しません。[%1]と[%2]")
                     .arg(Cp932::toUnicode(*tag), Cp932::toUnicode(second.mid(1))));
}

namespace {

// The character a numeric character reference ("#38", "#x2460", without "&" and ";") stands for
// as CP932 bytes; empty when the reference is malformed, names no character XML allows, or names
// one CP932 does not have.
QByteArray numericReference(const QByteArray& ref)
{
    const bool hex = ref.size() > 2 && ref[1] == 'x';
    const QByteArray digits = ref.mid(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return QByteArray();
    for (char d : digits)
        if (!(d >= '0' && d <= '9') && !(hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'))))
            return QByteArray();
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    const bool allowed = ok && (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                                (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF));
    if (!allowed)
        return QByteArray();
    const int cp = cpCode(char32_t(code));
    if (cp < 0)
        return QByteArray();
    QByteArray out;
    if (cp > 0xFF)
        out.append(char(cp >> 8));
    out.append(char(cp & 0xFF));
    return out;
}

} // namespace

QByteArray DecodeXmlEntities(const QByteArray& src, QByteArray* undecodable)
{
    QByteArray out;
    out.reserve(src.size());
    if (undecodable)
        undecodable->clear();
    qsizetype run = 0;   // start of the pending run
    for (qsizetype i = 0; i < src.size();) {
        const int w = charWidth(src, i);
        const char c = src[i];
        if (w == 1 && c == '&') {
            out.append(src.constData() + run, i - run);
            run = i;
        } else if (w == 1 && c == ';' && src[run] == '&') {
            const QByteArray ref = src.mid(run, i - run);
            QByteArray decoded;
            if (ref == "&lt") decoded = "<";
            else if (ref == "&gt") decoded = ">";
            else if (ref == "&amp") decoded = "&";
            else if (ref == "&quot") decoded = "\"";
            else if (ref == "&apos") decoded = "'";
            else if (ref.startsWith("&#")) {
                decoded = numericReference(ref.mid(1));
                if (decoded.isEmpty() && undecodable && undecodable->isEmpty())
                    *undecodable = ref + ';';
            }
            if (!decoded.isEmpty())
                out.append(decoded);
            else
                out.append(src.constData() + run, i + 1 - run);
            run = i + 1;
        }
        i += w;
    }
    out.append(src.constData() + run, src.size() - run);
    return out;
}

bool GetKeyValue(const QByteArray& text, const QByteArray& key, QByteArray* out)
{
    out->clear();
    if (key.isEmpty())
        return false;
    // The key only counts where it starts on a character, never inside a double-byte pair.
    qsizetype found = -1;
    for (qsizetype i = 0; i < text.size(); i += charWidth(text, i)) {
        if (text.mid(i, key.size()) == key) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    qsizetype i = found;
    while (i < text.size() && !(text[i] == '=' && charWidth(text, i) == 1))
        i += charWidth(text, i);
    if (i >= text.size())
        return false;
    ++i;
    QByteArray value;
    char quote = 0;
    bool closed = false;
    while (i < text.size()) {
        const int w = charWidth(text, i);
        const char c = text[i];
        i += w;
        if (w == 1 && (c == '\r' || c == '\n'))
            continue;
        if (w == 1 && isBlankByte(c)) {
            if (value.isEmpty())
                continue;
            if (!quote)
                break;
        }
        value.append(text.constData() + i - w, w);
        if (w == 1 && (c == '"' || c == '\'')) {
            if (!quote) {
                quote = c;
            } else if (c == quote) {
                closed = true;
                break;
            }
        }
    }
    value = TrimSpaces(value);
    if (!quote) {
        *out = value;
        return true;
    }
    if (!closed || value.size() < 2 || value.front() != quote || value.back() != quote)
        return false;
    *out = value.mid(1, value.size() - 2);
    return true;
}
