#pragma once
// CXmlImpSelectFile (page 276 "読み出しファイルの指定"): the PHOTO.XML of the medium to read. Next
// reads the whole file (refusing one it cannot read or another encoding than Shift_JIS), checks the
// first medium's structure (which fills the album page from its construction information), keeps
// the path in the setting "XmlImportFile" and goes on to the album page, or, once the album
// exists, straight to the progress page. While the file is read the page's controls, Next, Cancel
// and the window's close are off.
#include "framework/wizardsheet.h"

#include <QFont>

class CXmlImpSheet;
class QLabel;
class QLineEdit;
class QPushButton;

class CXmlImpSelectFile : public WizardPage {
    Q_OBJECT
public:
    enum { IDD = 276, IDC_EXPLANATION = 1253, IDC_PATH = 1254, IDC_BROWSE = 1255 };

    CXmlImpSelectFile();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    // Button 1255 "選択": an open-file dialog over PHOTO.XML files (any letter case).
    void OnBrowse();
    // Next is offered exactly while the path is not empty.
    void OnChangePath();
    void EnableControls(bool enable);
    // The structure check of the first medium; false after its message was shown.
    bool CheckXmlStructure();
    // The explanation for the medium asked for.
    QString Explanation() const;

    QWidget* GetDlgItem(int id) const;

private:
    CXmlImpSheet* sheet() const;

    QFont m_font;  // "ＭＳ Ｐゴシック" of the explanation, in the size of the page's other texts
    QLabel* m_explanation;
    QLineEdit* m_path;
    QPushButton* m_browse;
};
