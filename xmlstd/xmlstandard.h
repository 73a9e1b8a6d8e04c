#pragma once
// The issues of the digital-photo management standard an album can follow. An album keeps the
// index of its issue (m_nXmlStandard, 0 to 6, default 6); the delivery's DTD version, its DTD text
// and the value of 基礎情報 follow from it. The index order is not the date order: index 4 (2005)
// stands after index 3 (2006).
#include <QString>

struct XmlStandardIssue {
    const char16_t* name;          // the issue as the user interface names it
    const char16_t* deliveryKind;  // indexes 0 and 1 tell two kinds of delivery apart; else empty
    bool writesKoujiInfo;          // 工事情報 is written into PHOTO.XML
    int dtdVersion;                // 2 to 5: "PHOTO%02d.DTD", DTD_version="%02d"
    int dtdResource;               // id of the DTD text (resource type "DTD")
    int applicableStandardString;  // string id of the 適用要領基準 value; 0 for the 2002 issue
};

namespace XmlStandard {

inline constexpr int Count = 7;
inline constexpr int Default = 6;

// The 基礎情報 value of the 2002 issue (indexes 0 and 1), written as 適用基準 and followed by
// 媒体情報予備; every later issue writes 適用要領基準 from the string table instead.
inline constexpr char16_t ApplicableStandard2002[] = u"デジタル写真管理基準(案)平成14 年7 月 国土交通省";

// The row of index; an index outside 0 to 6 gives the row of the default issue.
const XmlStandardIssue& issue(int index);
int dtdVersion(int index);
// "PHOTO02.DTD" … "PHOTO05.DTD".
QString dtdFileName(int dtdVersion);
// The 基礎情報 element that names the issue: "適用基準" for the 2002 issue, else "適用要領基準".
QString applicableStandardElement(int index);
// Its text: ApplicableStandard2002, or the string the row names.
QString applicableStandardValue(int index);

} // namespace XmlStandard

// The seven rows, by index.
extern const XmlStandardIssue g_xmlStandard[XmlStandard::Count];
