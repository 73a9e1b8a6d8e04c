/*
 * Reads a whole file into a text as raw bytes, tests whether those bytes can be taken as
 * Shift_JIS, and turns the bytes of one element into a QString. LoadXmlFile does no decoding, so
 * CheckEncoding can judge the bytes as they came. DecodeElementText treats its input as CP932
 * without asking, so the encoding has to be checked before any element is decoded. The functions
 * share no state, and each failure comes back as a message ready to show.
 */
#include "xmlimportfile.h"

#include "framework/cp932.h"
#include "framework/strings.h"
#include "model/text/qumastring.h"
#include "model/text/textutil.h"

#include <QFile>

#include <exception>

namespace XmlImportFile {

namespace {

enum { IDS_XML_VALUE_FORMAT = 2502 };  // "XMLの値の書式が、不正です。(%s)"

// Reading in pieces keeps the extra memory at one piece besides the text itself: a file of 150000
// bytes is read as 65536, 65536 and 18928.
constexpr qint64 kPiece = 64 * 1024;

QString encodingMessage(const QString& name) {
    return QStringLiteral("PHOTO.XMLの文字コード（%1）には対応していません。\nShift_JISで記述されたPHOTO.XMLを指定してください。")
        .arg(name);
}

// The names Shift_JIS goes by, in lower case: its IANA name and aliases and the names of the
// Windows code page the deliveries are written in.
bool isShiftJisName(const QByteArray& name) {
    // Entries must be in lower case: the name is lowered before the comparison, so one with a
    // capital would never match.
    static const char* const names[] = {"shift_jis", "shift-jis", "shiftjis", "sjis", "x-sjis", "ms_kanji",
                                        "csshiftjis", "windows-31j", "cswindows31j", "cp932", "ms932",
                                        "x-ms-cp932", "windows-932", "ibm-943"};
    const QByteArray lower = name.toLower();
    for (const char* n : names)
        if (lower == n) return true;
    return false;
}

// True when the bytes form UTF-8 and hold at least one character beyond ASCII.
bool isUtf8BeyondAscii(const uchar* p, qsizetype n) {
    bool beyond = false;
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        // The smallest code that needs this many bytes; it lets the test after the loop reject
        // overlong forms.
        char32_t min;
        if (c >= 0xC2 && c <= 0xDF) { more = 1; min = 0x80; }
        else if (c >= 0xE0 && c <= 0xEF) { more = 2; min = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { more = 3; min = 0x10000; }
        else return false;
        // The mask keeps the payload of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 following
        // bytes. E3 81 82 gives 3, then 0xC1, then 0x3042.
        char32_t code = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            // The bound is tested first, so a sequence cut off by the end of the text is not read
            // past it and counts as not UTF-8.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // E0 80 80 yields 0, below 0x800, and is refused; so are surrogates and codes above
        // 0x10FFFF. One bad sequence settles it for the whole text.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        beyond = true;
        i += more + 1;
    }
    // Still false for pure ASCII, which therefore needs no declaration to be accepted.
    return beyond;
}

} // namespace

bool LoadXmlFile(const QString& path, CQumaString& text, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("XMLファイルを開けません。");
        return false;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        error = QStringLiteral("XMLファイルのサイズを取得できません。");
        return false;
    }
    if (size > kMaxFileSize) {
        error = QStringLiteral("XMLファイルのサイズが、読み込める大きさ（1GB）を超えています。");
        return false;
    }
    try {
        // One block for the whole file: the appends below never move it.
        text.Alloc(text.GetLength() + quint32(size) + 1);
        QByteArray piece(kPiece, Qt::Uninitialized);
        qint64 left = size;
        while (left > 0) {
            const qint64 want = qMin(left, kPiece);
            // A short read counts as a failure too, for instance when the file shrank after its
            // size was taken.
            if (file.read(piece.data(), want) != want) {
                error = QStringLiteral("XMLファイルの読み出しに失敗しました。");
                return false;
            }
            left -= want;
            // Runs of non-zero bytes; zero bytes are left out.
            const char* p = piece.constData();
            qsizetype start = 0;
            // The loop runs one step past the last byte, without reading there, so that the end
            // closes the final run as a zero byte would. For the four bytes A, B, zero, C it
            // appends AB at i = 2 and C at i = 4.
            for (qsizetype i = 0; i <= want; ++i) {
                if (i < want && p[i] != '\0') continue;
                if (i > start) text.Append(QByteArray::fromRawData(p + start, i - start));
                start = i + 1;
            }
        }
    } catch (const CQumaString_Error& e) {
        error = QStringLiteral("XMLのインポート中に、エラーが発生しました。(%1)").arg(e.m_pszMessage);
        return false;
    } catch (const std::bad_alloc&) {
        // Must stay ahead of std::exception, its base class, which would otherwise take this case
        // and give the general message.
        error = QStringLiteral("XMLファイルを読み出すメモリの割り当てに失敗しました。");
        return false;
    } catch (const std::exception&) {
        error = QStringLiteral("XMLのインポート中に、エラーが発生しました。");
        return false;
    }
    return true;
}

QString CheckEncoding(const char* text, qsizetype length) {
    const auto* p = reinterpret_cast<const uchar*>(text);
    // Byte-order marks come before the declaration: a file that starts with one is refused even if
    // it declares Shift_JIS.
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return encodingMessage(QStringLiteral("UTF-8 BOM付き"));
    if (length >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return encodingMessage(QStringLiteral("UTF-16"));

    // The XML declaration, when the text starts with one (blanks before it are passed over).
    qsizetype at = 0;
    while (at < length && (p[at] == ' ' || p[at] == '\t' || p[at] == '\r' || p[at] == '\n')) ++at;
    bool declared = false;
    // Only the first 1024 bytes are searched. A declaration that does not close within them counts
    // as none, and the UTF-8 test then decides.
    const QByteArray head = QByteArray::fromRawData(text + at, qMin<qsizetype>(length - at, 1024));
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        if (end > 0) {
            QByteArray encoding;
            if (GetKeyValue(head.left(end), "encoding", &encoding)) {
                declared = true;
                if (!isShiftJisName(encoding)) return encodingMessage(Cp932::toUnicode(encoding.left(64)));
            }
        }
    }
    // A declared Shift_JIS name is taken at its word here; bytes that do not fit it come to light
    // only when an element is decoded.
    if (!declared && isUtf8BeyondAscii(p, length)) return encodingMessage(QStringLiteral("UTF-8"));
    return QString();
}

bool DecodeElementText(const QByteArray& raw, const QString& element, QString* text, QString* error) {
    QByteArray undecodable;
    const QByteArray decoded = DecodeXmlEntities(raw, &undecodable);
    if (!undecodable.isEmpty()) {
        // A character CP932 does not have is named: the value is not stored in part.
        text->clear();
        *error = FormatText(Strings::get(IDS_XML_VALUE_FORMAT),
                            {FormatText(QStringLiteral("%s: '%s'"), {element, Cp932::toUnicode(undecodable)})});
        return false;
    }
    // The limit applies after decoding, so a reference such as &amp; counts as one byte, not five.
    // A text that is too long is not converted and shares the message of invalid CP932.
    bool ok = decoded.size() <= kMaxTextBytes;
    if (ok) *text = Cp932::toUnicode(decoded, &ok);
    if (!ok) {
        text->clear();
        *error = FormatText(Strings::get(IDS_XML_VALUE_FORMAT), {element});
    }
    return ok;
}

} // namespace XmlImportFile
