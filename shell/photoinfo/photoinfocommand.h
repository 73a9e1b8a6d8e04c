#pragma once
// The photo-information command 32847 as the album panes and the photo windows run it, and what
// every writer of photo information does around its write.
//
// A record shown in an album-page or card window is also held by that window as a copy of its
// album-page list (the information items among the shapes). Before anyone else writes the record's
// items, the window saves what it has changed; after the write it reads its lists again. Otherwise
// the window's next save would put the old items back over the new ones.
#include <QString>
#include <QStringList>
#include <functional>

class CPhotoInfoDlg;
class QWidget;

class CPhotoInfoCommand {
public:
    // A window that keeps a copy of a record's lists.
    class RecordCopy {
    public:
        virtual ~RecordCopy() = default;
        // Writes what the window changed into the record now; false when that failed (the window
        // has said why and keeps its changes).
        virtual bool SaveRecordCopy() = 0;
        // Reads the record's lists again (after someone else wrote it).
        virtual void ReloadRecordCopy() = 0;
    };

    // Before writing path: every window of an open album that shows it (and self, when given) saves.
    // False when one of them could not.
    static bool SaveWindowsOf(const QString& path, RecordCopy* self = nullptr);
    // After writing path: those windows read the record again.
    static void ReloadWindowsOf(const QString& path, RecordCopy* self = nullptr);

    // The caption of 32847 in the menus of an album's panes: "XML写真情報を付ける" on the XML folder.
    static QString Caption(bool xmlFolder);
    // Whether 32847 can run on these records (the first decides): a ".dpx" record always, a ".DPD"
    // record of the XML folder once its dialog is installed; never on no record.
    static bool CanRun(const QStringList& paths);
    // Command 32847 on records, the first one deciding: a ".DPD" record goes to the XML folder's
    // dialog; otherwise the photo-information dialog is filled from the first record and, on OK,
    // its values are written into every record in turn. A record that cannot be read or written is
    // reported. True when records were written. self: the window that runs the command on its own
    // record.
    static bool Run(QWidget* parent, const QStringList& paths, RecordCopy* self = nullptr);

    // The XML folder's photo-information dialog on one .dpd record, installed by its window; until
    // then 32847 stays disabled on .dpd records.
    static std::function<void(QWidget* parent, const QString& path)> s_xmlPhotoInfo;
    // The modal run of the dialog (a test seam): IDOK or IDCANCEL.
    static std::function<int(CPhotoInfoDlg& dlg)> s_runDialog;
};
