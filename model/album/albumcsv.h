#pragma once
// The fields of the album's CSV exports. A value written in quotes has every '"' doubled; a value
// written plain is quoted after all when it holds ',', '"', CR or LF, so that no value can shift
// the columns. Everything else is written as it stands, in code page 932.
#include <QByteArray>
#include <QString>

QString CsvQuoted(const QString& value);
QString CsvPlain(const QString& value);
// The CP932 bytes of a CSV line.
QByteArray CsvBytes(const QString& line);
