#pragma once
// The dates of the XML photo and construction information as their editors and the checker read
// them: each part a decimal number from its leading digits, and a calendar date of years 1 to 9999
// (Gregorian leap years).
#include <QString>

// The leading decimal digits of s as a number; none gives 0. Very long numbers stop at 1000000,
// far beyond any valid part.
int XmlLeadingNumber(const QString& s);

// True when year (1 to 9999), month (1 to 12) and day (1 to the length of that month) form a date.
bool IsXmlCalendarDate(int year, int month, int day);
