/*
 * Cuts delimited text into byte fields and reads decimal numbers from such bytes; the two
 * functions share no state, so a caller passes a field to toInt itself.
 */
#include "fieldsplit.h"

#include <climits>

namespace FieldSplit {

QList<QByteArray> split(const QByteArray& text, char delimiter, int maxFields) {
    QList<QByteArray> fields;
    const qsizetype nul = text.indexOf('\0');
    const QByteArray s = nul < 0 ? text : text.left(nul);
    qsizetype pos = 0;
    // Text past the limit is dropped, not joined to the last field: "1,2,3" with maxFields 2 gives
    // "1" and "2".
    while (fields.size() < maxFields) {
        const qsizetype d = s.indexOf(delimiter, pos);
        if (d >= 0) {
            QByteArray field = s.mid(pos, d - pos);
            const qsizetype tab = field.indexOf('\t');
            if (tab >= 0) field.truncate(tab);
            fields.append(field);
            pos = d + 1;
        } else {
            // Reached after a final delimiter, and on the pass after the last field, whose pos =
            // s.size() ends the loop here.
            if (pos >= s.size()) break;
            QByteArray field = s.mid(pos);
            qsizetype end = field.size();
            for (qsizetype i = 0; i < field.size(); ++i) {
                if (field[i] == '\r' || field[i] == '\n') { end = i; break; }
            }
            field.truncate(end);
            fields.append(field);
            pos = s.size();
        }
    }
    return fields;
}

int toInt(const QByteArray& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at every digit keeps the next multiplication from overflowing; the cap is
        // INT_MAX + 1 so that "-2147483648" still comes out exact.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

} // namespace FieldSplit
