#pragma once
// CXmlExpSelectFolder (page 270 "出力先の設定"): the output folder (typed, at most 128 characters,
// or chosen with 選択), the medium remark of the 2002 standard (媒体情報予備) and the DTD copy, with
// the size the delivery needs and the free size of the folder's volume. Next refuses a folder that
// is empty, not a full path, too long for the delivery's paths, already holding PHOTO (or DISK1
// when the split is on), on no usable volume or without room, and a remark that breaks its rules.
#include "framework/wizardsheet.h"

class CFilterEdit;
class CXmlExpSheet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CXmlExpSelectFolder : public WizardPage {
    Q_OBJECT
public:
    enum {
        IDD = 270,
        IDC_REMARK = 1047,
        IDC_FOLDER = 1048,
        IDC_FREE = 1050,
        IDC_REQUIRED = 1051,
        IDC_DTD = 1219,
        IDC_BROWSE = 1239,
        IDC_REMARK_LABEL = 1263,
    };

    CXmlExpSelectFolder();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    void OnBrowse();
    void OnClickDtd();
    void OnChangeRemark();
    void OnChangeFolder();

    QWidget* GetDlgItem(int id) const;
    // Bytes the delivery needs: the files below the selected category's folder, and the DTD when
    // it is copied; -1 when the category has no folder.
    qint64 RequiredBytes() const;

    // An entry of folder named name in any letter case (a delivery goes onto media of any file
    // system, where "photo" and "PHOTO" are one name).
    static bool FolderHolds(const QString& folder, const QString& name);

    QString m_strFolder;  // the output folder
    QString m_strRemark;  // 媒体情報予備
    bool m_bDtd = false;  // copy the DTD

private:
    CXmlExpSheet* sheet() const;
    bool refuse(const QString& message, QWidget* focus = nullptr);

    QLabel* m_remarkLabel;
    CFilterEdit* m_remark;
    CFilterEdit* m_folder;
    QPushButton* m_browse;
    QCheckBox* m_dtd;
    QLineEdit* m_required;
    QLineEdit* m_free;
};
