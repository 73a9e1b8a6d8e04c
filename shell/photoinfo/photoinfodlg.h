#pragma once
// CPhotoInfoDlg (dialog 156 "写真情報を付ける"): edits the photo information of one ordinary photo
// record (.dpx): film and negative number, shooting date, the seven classification fields (history
// lists shared with the bulk setting and the search), the explanation number and text, and the title
// and comment of the completion-drawing print.
//
// Callers construct it on the stack, LoadFromFile, DoModal, and on IDOK SaveToFile (the same path, or
// further records that take the same values). The histories are saved only on a confirmed OK.
#include "shell/photoinfo/photoinfofields.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QLabel;

class CPhotoInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 156, IDOK = 1, IDCANCEL = 2 };

    explicit CPhotoInfoDlg(QWidget* parent = nullptr);
    ~CPhotoInfoDlg() override;

    // Reads the record's items into the strings (items it lacks leave their strings as they were;
    // the date is split at its first two dots). False when the record cannot be read. Reading never
    // changes the file.
    bool LoadFromFile(const QString& path);
    // Writes the strings into the record's items (missing items are appended; the date as
    // "%d.%d.%d", or empty with an empty year). The record's own 登録番号 (item 51) stays as it is,
    // also when the strings came from another record. False when the record cannot be read or
    // written; the file then keeps its old contents.
    bool SaveToFile(const QString& path) const;

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    // Sets the fields up, shows the strings (each combo exactly its value) and the photo-item
    // captions, and puts the focus on フィルム番号 with its text selected.
    void OnInitDialog();
    // OK: takes the strings; a date IsValidDate refuses gives string 2109 and the focus on the year
    // (the dialog stays open); otherwise the histories are saved and the dialog closes with IDOK.
    bool OnOK();

    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }

    PhotoInfoTexts m_texts;     // the fields' strings
    QString m_strItem51;        // 登録番号 as read; no control shows it

private:
    QHash<int, QWidget*> m_controls;
    QLabel* m_labels[PhotoInfoTexts::FieldCount] = {};
};
