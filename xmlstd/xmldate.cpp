#include "xmldate.h"

#include <QDate>

int XmlLeadingNumber(const QString& s) {
    qint64 n = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') break;
        n = qMin<qint64>(n * 10 + (c.unicode() - u'0'), 1000000);
    }
    return int(n);
}

bool IsXmlCalendarDate(int year, int month, int day) {
    // QDate follows the Gregorian calendar for every year (1900 is no leap year, 2000 is).
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}
