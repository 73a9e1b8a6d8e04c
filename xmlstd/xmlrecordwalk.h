#pragma once
// The walk of the XML tools over an album's folders: a category and every category below it, depth
// first (a category, then each of its sub-categories in the album's category order, each followed
// by its own), and the records of a folder in the order of its folder list. Each category is
// visited once, also when a damaged album repeats ids or its parents loop. Nothing is written.
#include <QList>
#include <QStringList>

class CRuvo11Doc;

// The ids of start and of every category below it, depth first; empty for an unknown start.
QList<quint32> XmlSubtreeCategories(const CRuvo11Doc& doc, quint32 start);

// The paths of the ".dpd" records (the extension in any letter case) of the category's folder, in
// the order of its folder list (the first "*.fid" file in the folder); empty without a list. A list
// that cannot be read has been reported by the folder list and gives no paths.
QStringList XmlFolderRecordPaths(const CRuvo11Doc& doc, quint32 category);

// The record paths of start's folder and of every folder below it, in walk order: what the bulk
// setting of the XML folder changes.
QStringList XmlSubtreeRecordPaths(const CRuvo11Doc& doc, quint32 start);
