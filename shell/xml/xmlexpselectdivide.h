#pragma once
// CXmlExpSelectDivide (page 271 "XMLの分割保存の設定"): one medium (1242) or a split by size
// (1243) in megabytes, typed (digits, at most four) or taken from a preset (1240). Next refuses an
// empty size, one of 0 or less and one above 2048, and a split into a folder that already holds
// DISK1.
#include "framework/wizardsheet.h"

class CFilterEdit;
class CXmlExpSheet;
class QComboBox;
class QRadioButton;

class CXmlExpSelectDivide : public WizardPage {
    Q_OBJECT
public:
    enum { IDD = 271, IDC_PRESET = 1240, IDC_NO_DIVIDE = 1242, IDC_DIVIDE = 1243, IDC_SIZE = 1244 };

    CXmlExpSelectDivide();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    void OnSelChangePreset();
    void OnNoDivide();
    void OnDivide();

    QWidget* GetDlgItem(int id) const;
    // The preset entries and the megabytes each writes (0: none).
    static const QStringList& PresetNames();
    static int PresetMegabytes(int index);

    bool m_bDivide = false;
    QString m_strSize;     // megabytes as typed
    int m_nPreset = -1;

private:
    CXmlExpSheet* sheet() const;
    void enableSize(bool on);

    QRadioButton* m_noDivide;
    QRadioButton* m_divide;
    QComboBox* m_preset;
    CFilterEdit* m_size;
};
