#pragma once
// The photo windows of the albums open in this process, found by the record they show: each
// publishes its record's path as the property "m_strItemPath". A window shows a record when the
// paths are the same in any letter case, as the panes find their entries; it lies inside a folder
// when isSameOrInside says so (on the real paths). Before a record is deleted, moved or renamed,
// the windows that show it save (as they do when they close) and close, so that nothing writes the
// old file afterwards and nothing the user drew is lost.
#include <QList>
#include <QString>

class CRuvo11Doc;
class QWidget;
class View;

// The tree panes of the album windows in this process, each under the number it is given for its
// life (a folder drag names its source pane by it), in the order they were made.
int RegisterAlbumPane(View* pane);
void UnregisterAlbumPane(int number);
View* AlbumPane(int number);
QList<View*> AlbumPanes();

// The albums that have an album window in this process: those the tree panes show.
QList<CRuvo11Doc*> OpenAlbums();
// Their photo roots (each ending in '/'), but those of albums that cannot be written, whose records
// a move leaves where they are.
QStringList OpenAlbumPhotoRoots();

// The views of the open albums that show path (inside folder, for the second).
QList<View*> RecordViewsShowing(const QString& path);
QList<View*> RecordViewsInside(const QString& folder);
// Closes the windows of those views; each saves as it closes. False when one stayed open (its
// save failed and it said so): the record must then be left as it is.
bool CloseRecordWindows(const QString& path);
bool CloseRecordWindowsInside(const QString& folder);

// The folder lists the open albums show in folder (or below it) are written when changed, and with
// close also closed (CRuvo11Doc::SaveShownListInside): before a command copies, renames, deletes or
// renames the lists of that folder. An album whose list was closed shows none until its tree makes
// a new right-hand pane. False when a changed list could not be written (reported).
bool SaveShownListsInside(const QString& folder, bool close);

// Whether the record at path can be read (the record part of a .dpx, the attributes of a .dpd):
// when not (gone, or damaged), "DPXファイルのオープンに失敗しました。" (or DPD) owned by owner, and false.
// No window is ever opened on a record that cannot be read: it would show an empty page whose
// drawing could never be saved.
bool CheckRecordOpens(const QString& path, QWidget* owner = nullptr);

// Activates the window of album that shows path, else, when the record can be read
// (CheckRecordOpens), opens one from the album-page template (the
// XML record template in the XML folder) for the path in the album's m_szItemPath. False when no
// window could be made.
bool OpenRecordWindow(CRuvo11Doc* album, const QString& path);
