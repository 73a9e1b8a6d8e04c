#pragma once
// CXmlExpApplyStandard (page 103 "適用基準の指定"): the standard of the delivery, one radio button
// per issue (1217 to 1223). Next goes to the construction information for index 1 only, else
// straight to the output folder.
#include "framework/wizardsheet.h"

#include <QButtonGroup>

class CXmlExpSheet;

class CXmlExpApplyStandard : public WizardPage {
    Q_OBJECT
public:
    enum { IDD = 103, IDC_FIRST = 1217, IDC_LAST = 1223 };

    CXmlExpApplyStandard();

    bool OnSetActive() override;
    int OnWizardNext() override;

    QAbstractButton* Radio(int id) const { return m_radios.button(id); }

    int m_nStandard = 6;  // set by the wizard's starter

private:
    CXmlExpSheet* sheet() const;
    QButtonGroup m_radios;
};
