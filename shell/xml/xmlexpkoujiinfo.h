#pragma once
// CXmlExpKoujiInfo (page 274 "XML工事情報編集"): the construction information inside the export
// wizard, shown only for the standard that writes it (index 1). Next runs the editors' check with
// the page's length checks (発注者コード exactly eight bytes); the checked strings wait for Finish.
#include "framework/wizardsheet.h"

class CFilterEdit;
class CXmlKoujiInfoForm;

class CXmlExpKoujiInfo : public WizardPage {
    Q_OBJECT
public:
    enum { IDD = 274 };

    CXmlExpKoujiInfo();
    ~CXmlExpKoujiInfo() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    CFilterEdit* GetEdit(int id) const;

    // The strings the last successful Next checked; valid when m_bChecked.
    QString m_strings[19];
    bool m_bChecked = false;

private:
    CXmlKoujiInfoForm* m_form;
};
