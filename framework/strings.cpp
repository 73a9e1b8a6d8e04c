#include "strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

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

const QHash<int, QString>& table() {
    static const QHash<int, QString> t = [] {
        QHash<int, QString> h;
        const QDir dir(QStringLiteral(":/strings"));
        const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (QString line : lines) {
                if (line.endsWith(u'\r')) line.chop(1);
                if (line.isEmpty() || line.startsWith(u'#')) continue;
                const int tab = int(line.indexOf(u'\t'));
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

} // namespace

namespace Strings {

QString get(int id) { return table().value(id); }
bool has(int id) { return table().contains(id); }

} // namespace Strings

QString FormatText(const QString& format, std::initializer_list<QVariant> args) {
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
        while (j < format.size() && QStringLiteral("hlLqjzt").contains(format[j])) ++j;
        if (j >= format.size()) { out += format.mid(i); break; }
        const QChar conv = format[j];
        const QVariant v = arg != args.end() ? *arg++ : QVariant();
        QString piece;
        switch (conv.unicode()) {
        case 'd': case 'i': piece = QString::number(v.toLongLong()); break;
        case 'u': piece = QString::number(v.toULongLong()); break;
        case 'x': piece = QString::number(v.toULongLong(), 16); break;
        case 'X': piece = QString::number(v.toULongLong(), 16).toUpper(); break;
        case 'f': piece = QString::number(v.toDouble(), 'f', precision < 0 ? 6 : precision); break;
        case 'c': piece = v.typeId() == QMetaType::QString ? v.toString().left(1) : QString(QChar(v.toInt())); break;
        case 's': piece = v.toString(); if (precision >= 0) piece = piece.left(precision); break;
        default: piece = format.mid(i, j - i + 1); break;
        }
        if (piece.size() < width) {
            const bool left = flags.contains(u'-');
            const QChar pad = (flags.contains(u'0') && !left && conv != u's') ? u'0' : u' ';
            if (left) piece = piece.leftJustified(width, u' ');
            else if (pad == u'0' && piece.startsWith(u'-')) piece = u'-' + piece.mid(1).rightJustified(width - 1, u'0');
            else piece = piece.rightJustified(width, pad);
        }
        out += piece;
        i = j;
    }
    return out;
}

QString AppCaption() { return Strings::get(2000); }
