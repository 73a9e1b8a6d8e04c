/*
 * Quotes CSV fields and encodes finished lines; CsvPlain falls back on CsvQuoted for values that
 * need it.
 */
#include "model/album/albumcsv.h"

#include "framework/cp932.h"

QString CsvQuoted(const QString& value) {
    QString v = value;
    // Doubled before wrapping, so the outer quotes stay single.
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString CsvPlain(const QString& value) {
    for (const QChar c : value)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') return CsvQuoted(value);
    return value;
}

QByteArray CsvBytes(const QString& line) {
    return Cp932::fromUnicode(line);
}
