/*
 * Converts between UTF-16 text and CP932 bytes with iconv. Both directions first try the whole
 * buffer in one call and go character by character only when that fails, so that one bad character
 * costs a replacement mark and a false ok, not the whole text. The encodability and length queries
 * run the same encoders, so their answers match what fromUnicode produces.
 */
#include "cp932.h"

#include <iconv.h>
#include <cerrno>
#include <vector>

namespace {

// iconv descriptors are not thread-safe; each thread keeps its own pair.
struct Converters {
    iconv_t enc = reinterpret_cast<iconv_t>(-1);
    iconv_t dec = reinterpret_cast<iconv_t>(-1);
    Converters() {
        // Naming the byte order keeps iconv from writing a byte order mark; the char16_t casts
        // below rely on the host being little-endian too.
        enc = iconv_open("CP932", "UTF-16LE");
        dec = iconv_open("UTF-16LE", "CP932");
    }
    ~Converters() {
        if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
        if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
    }
};

Converters& conv() {
    thread_local Converters c;
    return c;
}

// Encodes one character (1 or 2 UTF-16 units); returns false when CP932 has no code for it.
bool encodeUnits(const char16_t* units, int count, QByteArray& out) {
    iconv_t cd = conv().enc;
    // Returns the shared descriptor to its initial state, so nothing left by an earlier failed
    // call affects this character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[8];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units));
    size_t inLeft = size_t(count) * 2;
    char* o = buf;
    size_t outLeft = sizeof buf;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0)
        return false;
    out.append(buf, int(o - buf));
    return true;
}

// Converts a whole buffer in one call; false on any unconvertible input (callers then go
// character by character to know which ones failed).
bool convertWhole(iconv_t cd, const char* data, size_t length, size_t outFactor, QByteArray& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Encoding needs at most 2 bytes per 2-byte unit (factor 1), decoding at most one 2-byte unit
    // per input byte (factor 2); the 8 bytes are spare room.
    out.resize(qsizetype(length * outFactor + 8));
    char* in = const_cast<char*>(data);
    size_t inLeft = length;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0) return false;
    // A null input makes iconv write out anything it still holds, which must happen before the
    // final size is taken.
    if (iconv(cd, nullptr, nullptr, &o, &outLeft) == size_t(-1)) return false;
    out.resize(qsizetype(o - out.data()));
    return true;
}

} // namespace

namespace Cp932 {

QByteArray fromUnicode(const QString& text, bool* ok) {
    QByteArray out;
    if (convertWhole(conv().enc, reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2, 1, out)) {
        if (ok) *ok = true;
        return out;
    }
    // The failed attempt left out at its enlarged size with partial output.
    out.clear();
    out.reserve(text.size() * 2);
    bool good = true;
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        char16_t c = u[i];
        if (c < 0x80) { out.append(char(c)); ++i; continue; }
        // A surrogate pair goes in as one character, so a failure gives one '?' and not two; an
        // unpaired surrogate goes alone and is refused.
        int len = (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) ? 2 : 1;
        if (!encodeUnits(u + i, len, out)) { out.append('?'); good = false; }
        i += len;
    }
    if (ok) *ok = good;
    return out;
}

QString toUnicode(const char* data, int length, bool* ok) {
    {
        QByteArray whole;
        // A negative length must not reach the size_t cast, where it would become huge.
        if (length >= 0 && convertWhole(conv().dec, data, size_t(length), 2, whole)) {
            if (ok) *ok = true;
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(whole.constData()), whole.size() / 2);
        }
    }
    QString out;
    out.reserve(length);
    bool good = true;
    iconv_t cd = conv().dec;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < length;) {
        unsigned char b = p[i];
        if (b < 0x80) { out.append(QChar(b)); ++i; continue; }
        // A lead byte that ends the data goes alone and becomes U+FFFD. A refused two-byte code is
        // skipped whole, giving one U+FFFD for both bytes.
        int len = (isLeadByte(b) && i + 1 < length) ? 2 : 1;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char16_t buf[4];
        char* in = const_cast<char*>(data + i);
        size_t inLeft = size_t(len);
        char* o = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0) {
            out.append(QChar(0xFFFD));
            good = false;
        } else {
            out.append(QString::fromUtf16(buf, int((reinterpret_cast<char16_t*>(o) - buf))));
        }
        i += len;
    }
    if (ok) *ok = good;
    return out;
}

QString toUnicode(const QByteArray& bytes, bool* ok) {
    return toUnicode(bytes.constData(), int(bytes.size()), ok);
}

bool canEncode(const QString& text) {
    bool ok = true;
    fromUnicode(text, &ok);
    return ok;
}

// Compares with >= because code 0 is valid for U+0000; only -1 means no code.
bool canEncodeChar(char32_t ch) { return codeOf(ch) >= 0; }

// A character without a code counts as 1 byte, the '?' that replaces it.
int byteLength(const QString& text) { return int(fromUnicode(text).size()); }

int codeOf(char32_t ch) {
    if (ch < 0x80) return int(ch);
    char16_t units[2];
    int n = 1;
    if (ch > 0xFFFF) {
        units[0] = QChar::highSurrogate(ch);
        units[1] = QChar::lowSurrogate(ch);
        n = 2;
    } else {
        units[0] = char16_t(ch);
    }
    QByteArray out;
    if (!encodeUnits(units, n, out)) return -1;
    if (out.size() == 1) return static_cast<unsigned char>(out[0]);
    // Lead byte high, trail byte low: U+3042 encodes as 0x82 0xA0 and returns 0x82A0. The casts
    // stop a signed char from sign-extending.
    return (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
}

} // namespace Cp932
