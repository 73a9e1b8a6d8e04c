#pragma once
// CSearchDlg: dialog 154 "検索", the photo search of an album (command 32839). It lists the
// ordinary records of the folder selected in the tree and of every folder below it that pass all
// the given criteria (shooting date, 工程, the seven classification items, the description);
// "開く" selects the hits' folder in the tree and opens every selected hit in its photo window.
// The eight history combos offer what the photo-information dialogs stored; this dialog never
// writes them. Records are only read.
#include <QDialog>
#include <QHash>

class CFilterEdit;
class CHistoryComboBox;
class CRuvo11Doc;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class CSearchDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 154,
        IDC_YEAR = 1029, IDC_MONTH = 1027, IDC_DAY = 1028, IDC_COMPARE = 1125,
        IDC_KOTEI = 1133, IDC_SEIRI = 1118, IDC_KOUSYU = 1119, IDC_SYUBETU = 1120, IDC_SAIBETU = 1121,
        IDC_KOUMOKU = 1122, IDC_SOKUTEN = 1123, IDC_TUIKA = 1124, IDC_DESCRIPTION = 1030,
        IDC_COUNT = 1033, IDC_SEARCH = 1020, IDC_RESULT = 1022,
    };
    enum { IDS_BAD_DATE = 2109 };

    explicit CSearchDlg(QWidget* parent = nullptr);

    // OnInitDialog, then the modal run; 1 for OK, 2 for Cancel.
    int DoModal();
    void OnInitDialog();
    // Button 1020: checks the date, then lists the hits with their count and a beep.
    void OnSearch();
    // "開く" (and a double click on a hit).
    void OnOK();
    // Activates the photo window of path, else opens one; false when none could be made.
    bool OpenRecord(const QString& path);

    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }
    QTreeWidget* resultList() const { return m_list; }

    CRuvo11Doc* m_pDoc = nullptr;
    qint16 m_nHitCount = 0;
    quint32 m_nSelCategory = 0xFFFFFFFFu;
    int m_nDateCompare = -1;
    // The criteria as typed (read from the controls by OnSearch).
    QString m_strKoumoku, m_strKousyu, m_strDay, m_strMonth, m_strYear, m_strSaibetu, m_strSeiriKubun,
        m_strSokuten, m_strSyubetu, m_strTuikaKyori, m_strKotei, m_strDescription;

private:
    void buildControls();
    void updateData(bool fromControls);
    CFilterEdit* edit(int id) const;
    CHistoryComboBox* history(int id) const;

    QHash<int, QWidget*> m_controls;
    QTreeWidget* m_list = nullptr;
};
