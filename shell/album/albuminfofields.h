#pragma once
// The fields of a new album shared by the new-album dialog (150) and the import wizard's album page
// (275): the cover title and the album's construction information (m_strKoujiInfo order), made,
// set up, filled and read the same way by both. Controls are known by their dialog ids: fields
// 1000-1113, labels 1151-1167 (1157 the period's frame).
#include <QHash>
#include <QString>

class QGridLayout;
class QWidget;

namespace AlbumInfoFields {

using Controls = QHash<int, QWidget*>;

// Makes the fields and their labels into grid (three columns) from row on; the next free row.
int Build(QWidget* owner, QGridLayout* grid, int row, Controls& controls);
// Input filters, input-method modes and limits (工事名称 at nameLimit characters), the nine
// histories from the program folder; the focus on 施工年度.
void Initialize(const Controls& controls, int nameLimit);
// Labels "%s：" from the sixteen cover captions.
void SetLabels(const Controls& controls, const QString* captions);
// The title and the construction strings into the fields (each history field shows its entry
// equal to the string, else the string) and back; index 16 has no field.
void Put(const Controls& controls, const QString& title, const QString (&kouji)[20]);
void Take(const Controls& controls, QString* title, QString (&kouji)[20]);
// The nine histories, in the order 河川路線名, 工事名称, 工事箇所, 省名等, 局名等, 事務所名等,
// 担当課担当係, 施工業者名, 施工側担当者.
void SaveHistories(const Controls& controls);

} // namespace AlbumInfoFields
