#pragma once
// The pages of the options sheet (COptionPropertySheet):
//   CIppan    "一般"     base folder, auto-open, sub-folders in the bulk setting, spool limit
//   CPrintSet "印刷"     page layout, cover page, printed photo items and their captions, the
//                        album's start photo number and (on apply) its cover strings
//   CMergine  "余白設定" print margins (0-100 mm) and the page header, with a preview picture
// Each page's members are seeded by the sheet's caller; OnApply takes them from the controls,
// checks them and stores them.
#include "shell/options/optionpropertysheet.h"

#include <QString>

class CFilterEdit;
class CRuvo11Doc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CIppan : public COptionPage {
    Q_OBJECT
public:
    enum { IDD = 200, IDC_COPY = 1006, IDC_MOVE = 1037, IDC_BASE = 1038, IDC_SPOOL = 1039, IDC_BROWSE = 1078,
           IDC_AUTOOPEN = 1148, IDC_SUBFOLDER = 1149 };
    explicit CIppan(QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    // 参照: the base folder chosen in the folder window.
    void OnBrowse();
    QWidget* GetDlgItem(int id) const;

    int m_nCopyMove = -1;
    QString m_strBaseFolder;
    bool m_bAutoOpen = false;
    int m_nSpoolLimit = 0;
    bool m_bSelectSubFolder = false;

    CFilterEdit* m_editSpoolLimit;
    CFilterEdit* m_editBaseFolder;

private:
    void putData();
    bool takeData();
    QCheckBox* m_checkAutoOpen;
    QCheckBox* m_checkSubFolder;
    QRadioButton* m_radioCopy;
    QRadioButton* m_radioMove;
};

class CPrintSet : public COptionPage {
    Q_OBJECT
public:
    enum { IDD = 201, IDC_START_NO = 1035, IDC_COVER = 1068, IDC_COVER_EDIT = 1069, IDC_COVER_ITEMS = 1070,
           IDC_PHOTO_ITEMS = 1071, IDC_LAYOUT = 1073 };
    static const int kCheckIds[11];  // the print items in AppShell().m_bPrintItem order
    explicit CPrintSet(QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    // 1069 表紙の編集: the album dialog in mode 1; its strings reach the album on apply.
    void OnEditCover();
    // 1070 表紙項目変更 and 1071 写真項目変更: the working captions (and print flags).
    void OnCoverItems();
    void OnPhotoItems();
    QWidget* GetDlgItem(int id) const;

    CRuvo11Doc* m_pDoc = nullptr;
    QString m_szPhotoItem[9];
    QString m_szTitleItem[16];
    int m_bTitleItemPrint[16] = {};
    QString m_strStartNo;
    bool m_bCoverPage = false;
    int m_nLayout = -1;
    bool m_bPrintItem[11] = {};
    // The cover strings edited by 表紙の編集, waiting for apply.
    bool m_bCoverEdited = false;
    QString m_strCoverTitle;
    QString m_strCoverKouji[20];

    CFilterEdit* m_editStartNo;

private:
    void putData();
    void takeData();
    void relabel();
    void updateEnables();
    QCheckBox* m_checks[11];
    QCheckBox* m_checkCover;
    QComboBox* m_comboLayout;
    QPushButton* m_buttonCoverEdit;
};

class CMergine : public COptionPage {
    Q_OBJECT
public:
    enum { IDD = 217, IDC_RIGHT = 1030, IDC_LEFT = 1028, IDC_BOTTOM = 1027, IDC_TOP = 1029, IDC_PREVIEW_LIST = 1104,
           IDC_PREVIEW = 1147, IDC_HEADER = 1238 };
    explicit CMergine(QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    // 1104: shows preview 0-4 (album, card, snap, index, completion drawing); the header box
    // only for the album and the index print.
    void OnSelectPreview(int index);
    QWidget* GetDlgItem(int id) const;
    // Our preview picture of a print kind with the margins drawn in.
    static QImage PreviewPicture(int index);

    int m_nBottom = 0, m_nLeft = 0, m_nRight = 0, m_nTop = 0;
    bool m_bPrintHeader = false;

private:
    void putData();
    QCheckBox* m_checkHeader;
    QLabel* m_preview;
    QComboBox* m_comboPreview;
    QSpinBox* m_spins[4];  // left, right, top, bottom
};
