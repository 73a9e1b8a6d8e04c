#pragma once
// The report of the XML information check: a header line naming the issue, then one block per
// .dpd record of a category and of every category below it (depth first, each category once, the
// records in folder-list order): the line naming the record, then one line per broken rule
// (xmlphotorules.h) or "  異常ありません。". Lines end in CR LF. Records are only read for their information; nothing is written.
#include <QStringList>
#include <functional>

class CRuvo11Doc;

namespace XmlCheckReport {

// The DTD version the check applies for a standard index (0 -> 2, 2 -> 3, 3 -> 4, 4 -> 3,
// 5 and 6 -> 5).
int DtdVersion(int standard);

// The header line of the issue of a standard index, with its CR LF.
QString Header(int standard);

// One record's block, read from path: a record that cannot be read gets a line of its own.
QString RecordBlock(const QString& path, int dtdVersion, int standard);

// Walks the records of start and below in report order: reading(path) before each record is read,
// then block(text) with its block.
void CheckFolder(const CRuvo11Doc& doc, quint32 start, int dtdVersion, int standard,
                 const std::function<void(const QString& path)>& reading,
                 const std::function<void(const QString& block)>& block);

// The whole report of the document's current category under its current standard.
QString Build(const CRuvo11Doc& doc);

// What an export is told before it writes anything: the number of records the walk of start and
// below finds, and the paths of those whose 写真情報 would lack an element the published DTD of
// every issue requires (the shooting date, XmlPhotoDateMissing), in report order.
struct RequiredElements {
    int records = 0;
    QStringList lacking;
};
RequiredElements CheckRequiredElements(const CRuvo11Doc& doc, quint32 start);

} // namespace XmlCheckReport
