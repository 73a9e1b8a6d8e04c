#pragma once
// CSlideShowSetDlg (dialog 155 "ｽﾗｲﾄﾞｼｮｰの設定"): the seven settings of the slide show. The caller
// fills the public members, runs it and on IDOK reads them back; the dialog stores nothing itself.
// The display time is a whole number of seconds from 0 to 65535: a larger number is refused on OK
// with a message, not wrapped.
#include <QDialog>
#include <QString>
#include <functional>

class CFilterEdit;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CSlideShowSetDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 155, IDOK = 1, IDCANCEL = 2,
        IDC_INTERVAL = 1023, IDC_REPEAT = 1024, IDC_SUBFOLDER = 1025, IDC_USE_BGM = 1026, IDC_BROWSE = 1028,
        IDC_BGM_PATH = 1032, IDC_FULLSCREEN = 1079, IDC_WINDOW = 1080, IDC_AUTOPAGE = 1081,
    };
    static constexpr int kMaxDisplayTime = 65535;

    explicit CSlideShowSetDlg(QWidget* parent = nullptr);

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    // The members into the controls; the path edit and 参照 are enabled only with the music on.
    bool OnInitDialog();
    // Check box 1026: the path edit and 参照 follow it.
    void OnUseBGM();
    // 参照: an open-file dialog over wave files, starting from m_strBGMPath; the choice goes into 1032.
    void OnBrowseBGM();
    // OK: a display time above 65535 is refused (the field keeps the focus); else the controls go
    // into the members.
    void accept() override;

    QWidget* GetDlgItem(int id) const;
    CFilterEdit* m_editInterval;
    CFilterEdit* m_editBGMPath;

    bool m_bAutoPage = false;
    QString m_strInterval;
    bool m_bRepeat = false;
    bool m_bSubFolder = false;
    int m_nScreenStyle = -1;   // 0 full screen, 1 a window
    bool m_bUseBGM = false;
    QString m_strBGMPath;

    // Test seam: the open-file dialog of 参照 (the start name in, the chosen path or empty out).
    std::function<QString(const QString& fileName)> m_chooseFile;

    // The album's command 32846: the settings of AppShell() into the dialog, and back (saved) on OK.
    static void OnSlideShowSetting(QWidget* parent);

private:
    QCheckBox* m_autoPage;
    QCheckBox* m_repeat;
    QCheckBox* m_subFolder;
    QCheckBox* m_useBGM;
    QRadioButton* m_fullScreen;
    QRadioButton* m_window;
    QPushButton* m_browse;
};
