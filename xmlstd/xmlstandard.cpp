/*
 * Keeps what differs between the issues of the standard in one table; the lookups by index go
 * through issue, so a stored index outside the table cannot read past it.
 */
#include "xmlstandard.h"

#include "framework/strings.h"

// A row's position is the index an album keeps, so reordering or inserting rows would change the
// standard of existing albums.
const XmlStandardIssue g_xmlStandard[XmlStandard::Count] = {
    {u"平成14年7月デジタル写真管理情報基準(案)", u"電子納品対象工事 (工事情報を含まない)", false, 2, 263, 0},
    {u"平成14年7月デジタル写真管理情報基準(案)", u"デジタル写真のみ納品 (工事情報を含む)", true, 2, 263, 0},
    {u"平成16年6月デジタル写真管理情報基準(案)", u"", false, 3, 281, 1102},
    {u"平成18年1月デジタル写真管理情報基準(案)", u"", false, 4, 286, 1104},
    {u"平成17年4月電子化写真データの作成要領(案)", u"", false, 3, 288, 1103},
    {u"平成20年5月デジタル写真管理情報基準(案)", u"", false, 5, 292, 1105},
    {u"平成22年9月デジタル写真管理情報基準", u"", false, 5, 292, 1106},
};

namespace XmlStandard {

const XmlStandardIssue& issue(int index) {
    // Both bounds are tested, so -1 and 7 alike give row 6.
    return g_xmlStandard[index >= 0 && index < Count ? index : Default];
}

int dtdVersion(int index) { return issue(index).dtdVersion; }

QString dtdFileName(int dtdVersion) {
    return QStringLiteral("PHOTO%1.DTD").arg(dtdVersion, 2, 10, QLatin1Char('0'));
}

QString applicableStandardElement(int index) {
    return issue(index).applicableStandardString == 0 ? QStringLiteral("適用基準") : QStringLiteral("適用要領基準");
}

QString applicableStandardValue(int index) {
    const int id = issue(index).applicableStandardString;
    return id == 0 ? QString::fromUtf16(ApplicableStandard2002) : Strings::get(id);
}

} // namespace XmlStandard
