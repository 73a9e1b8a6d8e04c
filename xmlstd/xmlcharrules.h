#pragma once
// The character rules of the standard's text fields, one function for every XML editor (the
// construction information, the photo and reference-figure information, the bulk setting), the
// medium remark of the export and the checker. A rule refuses one class of characters with its own
// message from the string table, which names the field:
//
//   XmlCharNoDbcs            any double-byte character (code and number fields)     2142
//   XmlCharNoFullWidthAlnum  A: a full-width digit or Latin letter                  2140
//   XmlCharNoPlatformDbcs    B: a platform-dependent double-byte character          2144
//   XmlCharNoInvalidSbcs     C: a single-byte character outside 0x20 to 0x7E        2141
//   XmlCharNoSbcs            D: any single-byte character                           2143
//
// Characters are judged by their code-page-932 codes (model/textutil.h).
#include <QString>
#include <QStringList>

enum XmlCharRule : unsigned {
    XmlCharNoDbcs = 0x01,
    XmlCharNoFullWidthAlnum = 0x02,
    XmlCharNoPlatformDbcs = 0x04,
    XmlCharNoInvalidSbcs = 0x08,
    XmlCharNoSbcs = 0x10,
};

// Free-text fields: A, B, C. Code and number fields ("half-width"): no double-byte character, C.
inline constexpr unsigned XmlTextRule = XmlCharNoFullWidthAlnum | XmlCharNoPlatformDbcs | XmlCharNoInvalidSbcs;
inline constexpr unsigned XmlHalfWidthRule = XmlCharNoDbcs | XmlCharNoInvalidSbcs;

// The messages of the rules of `rules` that text breaks, each naming fieldName, in the order of
// the table above. With firstOnly the list stops at the first broken rule (what an editor shows);
// without it the checker gets one message per broken rule.
QStringList XmlCharRuleMessages(const QString& text, const QString& fieldName, unsigned rules,
                                bool firstOnly = false);

// The first of them, or an empty string when text keeps every rule.
inline QString XmlCharRuleRefusal(const QString& text, const QString& fieldName, unsigned rules) {
    const QStringList m = XmlCharRuleMessages(text, fieldName, rules, true);
    return m.isEmpty() ? QString() : m.first();
}
