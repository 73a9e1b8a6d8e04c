/*
 * Tests a text against a table of character rules and returns the string-table message of each
 * broken one, with the field name filled in.
 */
#include "xmlcharrules.h"

#include "framework/strings.h"
#include "model/text/textutil.h"

namespace {
enum {
    IDS_FULLWIDTH_ALNUM = 2140,  // "'%s' に、全角文字の英数字を入力することはできません。"
    IDS_INVALID_SBCS = 2141,     // "'%s' に、半角カナ文字など、機種に依存する半角文字を…"
    IDS_DBCS = 2142,             // "'%s' に、全角文字を入力することはできません。"
    IDS_SBCS = 2143,             // "'%s' に、半角文字を入力することはできません。"
    IDS_PLATFORM_DBCS = 2144,    // "'%s' に、外字など、機種に依存する全角文字を…"
};
} // namespace

QStringList XmlCharRuleMessages(const QString& text, const QString& fieldName, unsigned rules, bool firstOnly) {
    // The row order is the message order, so under firstOnly it decides which message wins: with
    // XmlTextRule, a text holding both a full-width digit and a platform-dependent character
    // yields only 2140.
    const struct {
        unsigned rule;
        bool (*broken)(const QString&);
        int message;
    } checks[] = {
        {XmlCharNoDbcs, ContainsDbcs, IDS_DBCS},
        {XmlCharNoFullWidthAlnum, [](const QString& s) { return HasFullWidthChars(s, FullWidthLetter | FullWidthDigit); },
         IDS_FULLWIDTH_ALNUM},
        {XmlCharNoPlatformDbcs, [](const QString& s) { return HasPlatformDependentChars(s); }, IDS_PLATFORM_DBCS},
        {XmlCharNoInvalidSbcs, HasInvalidSingleByteChars, IDS_INVALID_SBCS},
        {XmlCharNoSbcs, HasSingleByteChars, IDS_SBCS},
    };
    QStringList out;
    for (const auto& c : checks) {
        // The mask is tested first, so a predicate runs only for a requested rule; rules of 0
        // gives an empty list.
        if (!(rules & c.rule) || !c.broken(text)) continue;
        out << FormatText(Strings::get(c.message), {fieldName});
        if (firstOnly) break;
    }
    return out;
}
