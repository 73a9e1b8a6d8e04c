/*
 * Looks up texts by number and builds messages from printf-style patterns. The first lookup reads
 * the text files of the resource folder into one hash, which later calls to get, has and
 * AppCaption share. FormatText does not touch that hash: it walks a pattern it is given and takes
 * one argument per conversion. Each converted piece then gets its precision, its sign and its
 * width in that order, because each step measures or extends what the one before produced.
 */
#include "strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

// The backslash consumes the character after it, so a doubled backslash followed by n gives a
// backslash and an n, not a line feed. An unknown escape loses its backslash, and a lone one at
// the end stays.
QString unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            QChar n = s[++i];
            if (n == u'n') out += u'\n';
            else if (n == u'r') out += u'\r';
            else if (n == u't') out += u'\t';
            else out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// The static local is filled once, even when threads race for it, and is only read afterwards, so
// callers can share the reference without a lock.
const QHash<int, QString>& table() {
    static const QHash<int, QString> t = [] {
        QHash<int, QString> h;
        const QDir dir(QStringLiteral(":/strings"));
        // Files load in name order and insert replaces, so for a duplicate id the later file wins.
        const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (QString line : lines) {
                if (line.endsWith(u'\r')) line.chop(1);
                if (line.isEmpty() || line.startsWith(u'#')) continue;
                const int tab = int(line.indexOf(u'\t'));
                // Skips a line without a tab or with nothing before it. Further tabs belong to the
                // text.
                if (tab <= 0) continue;
                bool ok = false;
                const int id = line.left(tab).trimmed().toInt(&ok);
                if (ok) h.insert(id, unescape(line.mid(tab + 1)));
            }
        }
        return h;
    }();
    return t;
}

// The value of an argument as %u and %x show it: a negative value that fits in 32 bits is taken as
// the unsigned 32-bit number of the same bits (printf of an int), a larger one as 64 bits.
qulonglong asUnsigned(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::ULongLong: case QMetaType::UInt: case QMetaType::ULong:
    case QMetaType::UShort: case QMetaType::UChar:
        return v.toULongLong();
    default: break;
    }
    const qlonglong n = v.toLongLong();
    // FormatArg widens signed values to 64 bits, so the range decides: -1 becomes 4294967295
    // (ffffffff in hex), while -2147483649 falls through and keeps its 64-bit pattern.
    if (n < 0 && n >= qlonglong(INT32_MIN)) return quint32(qint32(n));
    return qulonglong(n);
}

// Unsigned arguments arrive as ULongLong and are printed unsigned, so 4294967295 under %d stays
// 4294967295 and does not become -1.
QString asSigned(const QVariant& v) {
    if (v.typeId() == QMetaType::ULongLong) return QString::number(v.toULongLong());
    return QString::number(v.toLongLong());
}

} // namespace

namespace Strings {

QString get(int id) { return table().value(id); }
// Tells an entry with empty text from an absent one, which get cannot.
bool has(int id) { return table().contains(id); }

} // namespace Strings

QString FormatText(const QString& format, std::initializer_list<FormatArg> args) {
    QString out;
    auto arg = args.begin();
    for (int i = 0; i < format.size(); ++i) {
        QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) { out += c; continue; }
        if (format[i + 1] == u'%') { out += u'%'; ++i; continue; }
        // %[flags][width][.precision][length]conversion
        int j = i + 1;
        QString flags;
        while (j < format.size() && QStringLiteral("-+ 0#").contains(format[j])) flags += format[j++];
        int width = 0;
        while (j < format.size() && format[j].isDigit()) width = width * 10 + format[j++].digitValue();
        int precision = -1;
        if (j < format.size() && format[j] == u'.') {
            ++j;
            precision = 0;
            while (j < format.size() && format[j].isDigit()) precision = precision * 10 + format[j++].digitValue();
        }
        // Length modifiers are skipped because the argument carries its own type.
        while (j < format.size() && QStringLiteral("hlLqjztI").contains(format[j])) {
            if (format[j] == u'I' && (format.mid(j + 1, 2) == u"64" || format.mid(j + 1, 2) == u"32")) j += 2;
            ++j;
        }
        // The pattern ended inside a conversion: the rest is copied as it stands and no argument
        // is taken.
        if (j >= format.size()) { out += format.mid(i); break; }
        const QChar conv = format[j];
        // When the arguments run out, an invalid QVariant stands in, which gives 0 for numbers and
        // empty text for %s.
        const QVariant v = arg != args.end() ? (arg++)->value() : QVariant();
        QString piece;
        switch (conv.unicode()) {
        case 'd': case 'i': piece = asSigned(v); break;
        case 'u': piece = QString::number(asUnsigned(v)); break;
        case 'x': piece = QString::number(asUnsigned(v), 16); break;
        case 'X': piece = QString::number(asUnsigned(v), 16).toUpper(); break;
        case 'f': piece = QString::number(v.toDouble(), 'f', precision < 0 ? 6 : precision); break;
        case 'c': piece = v.typeId() == QMetaType::QString ? v.toString().left(1) : QString(QChar(v.toInt())); break;
        case 's': piece = v.toString(); if (precision >= 0) piece = piece.left(precision); break;
        default: piece = format.mid(i, j - i + 1); break;
        }
        if (QStringLiteral("diuxX").contains(conv)) {
            // An integer's precision is its least number of digits.
            const bool negative = piece.startsWith(u'-');
            // The minus sign does not count as a digit: "%.3d" with -5 has one digit, so it is
            // filled to "-005".
            if (precision >= 0 && piece.size() - negative < precision)
                piece = (negative ? QStringLiteral("-") : QString()) + piece.mid(negative).rightJustified(precision, u'0');
            if ((conv == u'x' || conv == u'X') && flags.contains(u'#') && asUnsigned(v) != 0)
                piece.prepend(conv == u'x' ? QStringLiteral("0x") : QStringLiteral("0X"));
        }
        if ((conv == u'd' || conv == u'i' || conv == u'f') && !piece.startsWith(u'-')) {
            if (flags.contains(u'+')) piece.prepend(u'+');
            else if (flags.contains(u' ')) piece.prepend(u' ');
        }
        // Zeros go between sign and digits: "%05d" with -42 keeps the "-" and fills "42" to four
        // places, giving "-0042". A width never shortens a piece.
        if (piece.size() < width) {
            const bool left = flags.contains(u'-');
            const QChar pad = (flags.contains(u'0') && !left && conv != u's') ? u'0' : u' ';
            if (left) piece = piece.leftJustified(width, u' ');
            else if (pad == u'0' && (piece.startsWith(u'-') || piece.startsWith(u'+') || piece.startsWith(u' ')))
                piece = piece.left(1) + piece.mid(1).rightJustified(width - 1, u'0');
            else piece = piece.rightJustified(width, pad);
        }
        out += piece;
        i = j;
    }
    return out;
}

QString AppCaption() { return Strings::get(2000); }
