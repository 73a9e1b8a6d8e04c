#pragma once
// The album's picture import (command 32858 "画像を取り込む"): the user chooses picture and record
// files, and each becomes a record of the folder selected in the album's tree (records of the
// folder's kind are copied, others converted). The album's windows other than the tree are then
// updated, so the list shows the new records.
#include <QStringList>

class CRuvo11Doc;
class QWidget;

// The filter of the import's file dialog.
QString ImportPicturesFilter();
// Runs the whole command over mainWindow: the file dialog, then ImportPicturesIntoAlbum.
void OnFileImportImages(CRuvo11Doc* album, QWidget* mainWindow);
// Imports files into the album's current folder list (when there is one) and updates the album's
// views with its first tree pane as the sender.
void ImportPicturesIntoAlbum(CRuvo11Doc* album, const QStringList& files, QWidget* mainWindow);
