#pragma once
// The rules by which the checker judges the XML photo information of one .dpd record against one
// issue of the digital-photo management standard: per field the length limit of the DTD version,
// when the field is required, unwanted or must take one of a list of values, the character rules
// (xmlcharrules.h), the date rule and the reserve fields of the reference figures.
//
// Every rule is evaluated, in the order of the fields; each broken rule gives one message. The
// photo-information dialogs check their own input with messages of their own.
#include <QStringList>

class CDpdFile;

// The messages of the rules rec breaks under DTD version dtdVersion (2 to 5) and the issue of
// standard index standard (0 to 6), in order; empty for a record that keeps every rule. rec holds
// what CDpdFile::ReadInfo read (a reference figure is judged when its stored picture is not empty).
QStringList XmlPhotoInfoViolations(const CDpdFile& rec, int dtdVersion, int standard);

// The date rule alone (year, month and day as stored). A date that is missing or incomplete
// without a part that is set but no number gives "撮影年月日が入力されていません。" in every issue:
// the published DTD of each requires 撮影年月日.
QStringList XmlPhotoDateViolations(const QString& year, const QString& month, const QString& day);
// True when the date rule reports the date as missing.
bool XmlPhotoDateMissing(const QString& year, const QString& month, const QString& day);
