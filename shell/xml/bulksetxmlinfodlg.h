#pragma once
// CBulkSetXmlInfoDlg (dialog 282 "一括設定 - [XML写真情報編集]"): writes chosen fields of the XML
// photo information into every .dpd record of m_pathList. Each field has a box; the dialog opens
// with the boxes of the fields all records share checked and filled (the others empty and off).
// "一括設定" checks the checked fields, closes the dialog and writes the records one after the
// other; the first record that cannot be opened or written stops the run with a message naming it
// (the records before it keep their new values, those after it are untouched).
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

class CXmlPhotoInfoForm;
class QPushButton;

class CBulkSetXmlInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 282, IDOK = 1, IDCANCEL = 2 };

    explicit CBulkSetXmlInfoDlg(QWidget* parent = nullptr);
    ~CBulkSetXmlInfoDlg() override;

    // OnInitDialog; the modal run; after "一括設定" the writing. IDOK once records were written
    // (also when writing stopped at a failure), IDCANCEL on ｷｬﾝｾﾙ or when the dialog could not start.
    int DoModal();
    bool OnInitDialog();
    void OnOK();
    // The field box handler: enables the box's controls with it, and "一括設定" with any box.
    void OnFieldBox(int box);
    int CountCheckedFields() const;
    bool ValidateFields();
    // Writes the taken values into every record; false when it stopped at a record.
    bool ApplyToFiles();

    CXmlPhotoInfoForm* Form() const { return m_form; }
    QPushButton* OkButton() const { return m_ok; }

    // The bulk setting of the XML folder: the records of the selected folder and below.
    static int BulkSet(QWidget* parent, const QStringList& paths);
    // Hands the album tree's 32920 in the XML folder to BulkSet.
    static void Install();

    QStringList m_pathList;

    // The values taken on "一括設定": texts by control id, the checked field boxes, the value boxes.
    QHash<int, QString> m_strTexts;
    QSet<int> m_checkedBoxes;
    bool m_bRepresentative = false;
    bool m_bSubmission = false;

protected:
    void accept() override { OnOK(); }

private:
    CXmlPhotoInfoForm* m_form;
    QPushButton* m_ok;
};
