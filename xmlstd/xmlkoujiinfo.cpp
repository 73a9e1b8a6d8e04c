/*
 * Checks the construction information typed or read under edit ids and, when all of it passes,
 * produces the nineteen strings to store; the way back turns stored strings into edit texts. The
 * table ties edit ids to string indexes for both directions. A check runs through the two dates,
 * their order, the year and then the other fields, and stops at the first refusal, which carries
 * the message and the edit to go to. The output strings are not touched before everything has
 * passed.
 */
#include "xmlkoujiinfo.h"

#include "xmlcharrules.h"
#include "xmldate.h"

#include "framework/cp932.h"
#include "framework/strings.h"

#include <QDate>

// A row with a second id is a date spread over three edits and three successive strings: start
// index 5 covers 5 to 7, and 8 covers 8 to 10. Other rows leave the remaining ids zero, which is
// how the code tells them apart. No row has index 17. The byte limits are written out again in
// CheckXmlKoujiInfo, so a change must be made in both places.
const XmlKoujiField g_xmlKoujiFields[XmlKoujiFieldCount] = {
    {u"◎発注年度：", u"発注年度", {1169}, {4}, 0, true},
    {u"◎工事番号：", u"工事番号", {1170}, {64}, 1, true},
    {u"○河川-路線名等：", u"河川-路線名等", {1031}, {128}, 2, false},
    {u"◎工事名称：", u"工事名称", {1032}, {254}, 3, false},
    {u"◎工事箇所：", u"工事箇所", {1171}, {128}, 4, false},
    {u"◎工期開始日：", u"工期開始日", {1172, 1173, 1174}, {4, 2, 2}, 5, true},
    {u"◎工期終了日：", u"工期終了日", {1175, 1176, 1177}, {4, 2, 2}, 8, true},
    {u"◎発注者-大分類：", u"発注者-大分類", {1178}, {32}, 11, false},
    {u"○発注者-中分類：", u"発注者-中分類", {1179}, {32}, 12, false},
    {u"○発注者-小分類：", u"発注者-小分類", {1180}, {32}, 13, false},
    {u"◎発注者コード：", u"発注者コード", {1181}, {8}, 14, true},
    {u"◎請負者名：", u"請負者名", {1045}, {254}, 15, false},
    {u"○請負者コード：", u"請負者コード", {1046}, {64}, 16, true},
    {u"△請負者備考：", u"請負者備考", {1048}, {254}, 18, false},
};

namespace {

// Holds references to the caller's data for one check. Its tests return true to go on and false
// once the refusal is filled in, so they can be chained with && and the first failure wins.
struct Checker {
    const QHash<int, QString>& edits;
    bool page;
    XmlKoujiRefusal* refusal;

    // An id that is not in the hash gives an empty string, so a missing edit is treated like one
    // left blank.
    QString text(int id) const { return edits.value(id); }
    bool refuse(const QString& message, int id, bool selectAll = true) {
        // The caller may pass null when it needs only the yes or no.
        if (refusal) *refusal = {message, id, selectAll};
        return false;
    }
    // Required when requiredMessage is given; the page's byte limit with its message; then the rule.
    bool field(int id, const char16_t* name, const char16_t* requiredMessage, int pageLimit,
               const char16_t* limitMessage, unsigned rules, bool exactLimit = false) {
        const QString t = text(id);
        // An empty optional field passes at once, without the limit or the character rules.
        if (t.isEmpty()) return requiredMessage ? refuse(QString::fromUtf16(requiredMessage), id) : true;
        const int bytes = Cp932::byteLength(t);
        // Without page checks the length is not tested, but the character rules below still apply.
        // Lengths are CP932 bytes, so a limit of 128 holds 64 full-width characters.
        if (page && (exactLimit ? bytes != pageLimit : bytes > pageLimit)) return refuse(QString::fromUtf16(limitMessage), id);
        const QString broken = XmlCharRuleRefusal(t, QString::fromUtf16(name), rules);
        return broken.isEmpty() ? true : refuse(broken, id);
    }
    // One period end: three edits forming a calendar date of years 1 to 9999.
    bool date(const int (&ids)[3], const QString& message, int (&ymd)[3]) {
        for (int i = 0; i < 3; ++i) {
            // An empty part is reported at its own edit, where there is no text to select.
            if (text(ids[i]).isEmpty()) return refuse(message, ids[i], false);
            ymd[i] = XmlLeadingNumber(text(ids[i]));
        }
        // Three filled parts that form no date, such as 2023, 2 and 30, are reported at the third
        // edit, the day.
        if (!IsXmlCalendarDate(ymd[0], ymd[1], ymd[2])) return refuse(message, ids[2]);
        return true;
    }
};

} // namespace

QHash<int, QString> XmlKoujiEditTexts(const QString (&stored)[19]) {
    QHash<int, QString> texts;
    for (const XmlKoujiField& f : g_xmlKoujiFields) {
        const int parts = f.ids[1] ? 3 : 1;
        for (int i = 0; i < parts; ++i) {
            const QString& value = stored[f.stringIndex + i];
            // The year is shown as stored, while month and day are padded to two digits: a stored
            // 4 becomes 04.
            texts.insert(f.ids[i], i == 0 ? value : FormatText(QStringLiteral("%02d"), {XmlLeadingNumber(value)}));
        }
    }
    return texts;
}

bool CheckXmlKoujiInfo(const QHash<int, QString>& edits, bool pageChecks, const QString (&current)[19],
                       QString (&strings)[19], XmlKoujiRefusal* refusal) {
    Checker c{edits, pageChecks, refusal};
    int start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    const QString startMessage = QStringLiteral("工期開始日の入力が不適切です。\nYYYY-MM-DDの形式で、正しい日付を入力し直してください。");
    const QString endMessage = QStringLiteral("工期終了日の入力が不適切です。\nYYYY-MM-DDの形式で、正しい日付を入力し直してください。");
    // Both dates must be valid before they are compared, since the comparison builds its QDates
    // from the numbers filled in here.
    if (!c.date({1172, 1173, 1174}, startMessage, start) || !c.date({1175, 1176, 1177}, endMessage, end)) return false;
    // Equal dates pass, so a period of one day is allowed.
    if (QDate(start[0], start[1], start[2]) > QDate(end[0], end[1], end[2]))
        return c.refuse(QStringLiteral("工期開始日と終了日の関係が不適切です。"), 1172);

    // 発注年度: exactly four bytes, in both editors.
    const QString year = c.text(1169);
    if (year.isEmpty()) return c.refuse(QStringLiteral("発注年度が入力されていません。"), 1169);
    // Tested here and not through field(), which would skip the length when page checks are off.
    if (Cp932::byteLength(year) != 4)
        return c.refuse(QStringLiteral("発注年度の入力が不適切です。\n発注年度は、西暦4桁の数字で入力してください。"), 1169);
    if (const QString broken = XmlCharRuleRefusal(year, QStringLiteral("発注年度"), XmlHalfWidthRule); !broken.isEmpty())
        return c.refuse(broken, 1169);

    // The order of the calls decides which of several faulty fields is reported. The closing true
    // for 発注者コード demands exactly 8 bytes, where the other fields have an upper limit.
    const bool ok =
        c.field(1170, u"工事番号", u"工事番号が入力されていません。", 64,
                u"工事番号は、半角英数字で、64文字以内で設定してください。", XmlHalfWidthRule) &&
        c.field(1031, u"河川-路線名等", nullptr, 128,
                u"河川-路線名等は、全角／半角英数字で、64文字以内で設定してください。", XmlTextRule) &&
        c.field(1032, u"工事名称", u"工事名称が入力されていません。", 254,
                u"工事名称は、全角／半角英数字で、127文字以内で設定してください。", XmlTextRule) &&
        c.field(1171, u"工事箇所", u"工事箇所が入力されていません。", 128,
                u"工事箇所は、全角／半角英数字で、64文字以内で設定してください。", XmlTextRule) &&
        c.field(1178, u"発注者-大分類", u"発注者-大分類が入力されていません。", 32,
                u"発注者-大分類は、全角／半角英数字で、16文字以内で設定してください。", XmlTextRule) &&
        c.field(1179, u"発注者-中分類", nullptr, 32,
                u"発注者-中分類は、全角／半角英数字で、16文字以内で設定してください。", XmlTextRule) &&
        c.field(1180, u"発注者-小分類", nullptr, 32,
                u"発注者-小分類は、全角／半角英数字で、16文字以内で設定してください。", XmlTextRule) &&
        c.field(1181, u"発注者コード", u"発注者コードが入力されていません。", 8,
                u"発注者コードは、半角英数字で、8文字で設定してください。", XmlHalfWidthRule, true) &&
        c.field(1045, u"請負者名", u"請負者名が入力されていません。", 254,
                u"請負者名は、全角／半角英数字で、127文字以内で設定してください。", XmlTextRule) &&
        c.field(1046, u"請負者コード", nullptr, 64,
                u"請負者コードは、半角英数字で、64文字以内で設定してください。", XmlHalfWidthRule) &&
        c.field(1048, u"請負者備考", nullptr, 254,
                u"請負者備考は、全角／半角英数字で、127文字以内で設定してください。", XmlTextRule);
    if (!ok) return false;

    // Everything passed: the strings to store, all at once.
    for (int i = 0; i < 19; ++i) strings[i] = current[i];
    // Date rows are left to the next loop. String 17, which has no row, keeps its current value.
    for (const XmlKoujiField& f : g_xmlKoujiFields)
        if (!f.ids[1]) strings[f.stringIndex] = c.text(f.ids[0]);
    // Dates are stored as plain numbers and not as typed, so a month entered as 04 is stored as 4;
    // XmlKoujiEditTexts pads it again. The offsets 5 and 8 must match the date rows of the table.
    for (int i = 0; i < 3; ++i) {
        strings[5 + i] = QString::number(start[i]);
        strings[8 + i] = QString::number(end[i]);
    }
    return true;
}
