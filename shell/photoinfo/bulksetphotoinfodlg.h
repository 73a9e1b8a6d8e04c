#pragma once
// CBulkSetPhotoInfoDlg (dialog 284 "一括設定 - [写真情報編集]"): writes the ticked photo-information
// fields into every record of a list (the .dpx records of a folder, from the category tree's 一括設定).
// It opens with the values that all records share shown and ticked; a field is edited only while its
// box is ticked, and 一括設定 (OK) is enabled while at least one box is. The records are written when
// OK has passed its checks, in list order, stopping at the first record that fails.
#include "shell/photoinfo/photoinfofields.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QCheckBox;
class QPushButton;

class CBulkSetPhotoInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 284, IDOK = 1, IDCANCEL = 2 };
    // The check box of field f is kFirstCheck + f (1264 フィルム番号 ... 1277 コメント).
    static constexpr int kFirstCheck = 1264;

    explicit CBulkSetPhotoInfoDlg(QWidget* parent = nullptr);
    ~CBulkSetPhotoInfoDlg() override;

    // OnInitDialog, then (unless it ended the dialog) the modal run: IDOK or IDCANCEL.
    int DoModal();
    // Sets the fields up, clears the boxes, and shows the values common to all records (ticked,
    // also when empty). False when the dialog ended at once with IDCANCEL: no record in the list
    // ("写真情報が選択されていません。") or one that cannot be read ("写真情報を開けませんでした。").
    bool OnInitDialog();
    // A box was ticked or cleared: its fields follow it, 一括設定 follows all boxes.
    void OnCheck(PhotoInfoTexts::Field f);
    // 一括設定: takes the values; while 撮影日 is ticked a date IsValidDate refuses gives string 2109
    // and keeps the dialog open. Otherwise saves the histories, ends the dialog with IDOK and writes
    // the records (ApplyToFiles).
    bool OnOK();
    // Writes the ticked fields into every record of m_pathList, in list order; the first record
    // that cannot be opened or written stops it with a message naming that record. Records written
    // before keep their new values.
    bool ApplyToFiles();

    // The category tree's 一括設定 in an ordinary folder: the dialog without parent on the records.
    static void Run(QWidget* parent, const QStringList& paths);
    // Makes Run the category tree's 一括設定 of ordinary folders.
    static void Install();

    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }
    QCheckBox* checkBox(PhotoInfoTexts::Field f) const;
    QPushButton* okButton() const { return m_okButton; }

    QStringList m_pathList;     // full paths of the records to change
    PhotoInfoTexts m_texts;     // the values to write
    bool m_bCheck[PhotoInfoTexts::FieldCount] = {};

private:
    void readChecks();

    QHash<int, QWidget*> m_controls;
    QPushButton* m_okButton = nullptr;
};
