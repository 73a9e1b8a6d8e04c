#pragma once
// Export of original pictures (command 32901 "ｵﾘｼﾞﾅﾙ画像ﾌｧｲﾙのｴｸｽﾎﾟｰﾄ..."): the picture stored in
// a .dpx record is written, byte for byte, into a folder the user chooses, under the picture's own
// name ("～(N)" added when that name is taken). The tree pane exports its folder's records, the
// list pane its selected rows, the thumbnail pane its focus entry.
//
// The stored picture name is data: only its last component is used, so a record can never write
// outside the chosen folder. Records that could not be exported are named in one message at the end.
#include <QList>
#include <QString>

class CRuvoFileInfoDoc;
class QWidget;

struct OriginalExportEntry {
    QString recordPath;
    QString fallbackName;  // the name used when the record cannot be read
};

// The folder window of the export, owned by the main window; the chosen folder, empty on Cancel.
QString ChooseOriginalExportFolder();
// The file name of a stored picture name: its last component ('/' or '\' separated); empty when
// that names no file.
QString OriginalFileName(const QString& storedName);
// The export entries of a folder list: every record entry (flag 0), or those whose ids are given,
// in list order. The fallback name is the entry's name without its extension, a dot and its type
// in lower case.
QList<OriginalExportEntry> OriginalExportEntries(const CRuvoFileInfoDoc& list, const QList<quint32>* ids = nullptr);
// Exports entries into folder with a progress bar over progressParent. A name the file system
// cannot keep (FileNameFits), or a fallback name longer than 260 bytes, is refused with
// "ファイル名が長すぎるため、処理できません。" (caption longNameCaption, no owner) and the entry
// skipped. Returns the number of pictures written.
int ExportOriginals(QWidget* progressParent, const QString& folder, const QList<OriginalExportEntry>& entries,
                    const QString& longNameCaption);
// The thumbnail pane's export of one record: the folder window, then a three-step progress over
// pane; a record that cannot be read gives "DPXファイルのオープンに失敗しました。" and nothing, a
// name the file system cannot keep "ファイル名が長すぎるため、処理できません。" and nothing.
bool ExportOriginalOfRecord(QWidget* pane, const QString& recordPath);
