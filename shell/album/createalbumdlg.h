#pragma once
// CCreateAlbumDlg (dialog 150 "新規アルバム作成"): edits an album's cover title and construction
// information. The 工事名称 field is also the album's name (its folder under "Photo" and its album
// file). One dialog serves three callers, told apart by m_nMode:
//   0 "新規作成"          File > New; the name must not name an existing album
//   1 "表紙編集"          cover edit of the open album; the name cannot be changed
//   2 "名前を付けて保存"  Save As; the name must not name an existing album
// The caller fills the twenty strings and the sixteen captions before DoModal and reads the strings
// after IDOK. Only the OK button confirms (Enter does not); the nine history fields save their
// lists only then.
#include <QDialog>
#include <QHash>
#include <QString>

class CFilterEdit;
class CFilterTextEdit;
class CHistoryComboBox;
class QLabel;
class QPushButton;

class CCreateAlbumDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 150, IDOK = 1, IDCANCEL = 2, IDC_OK_BUTTON = 3 };

    explicit CCreateAlbumDlg(QWidget* parent = nullptr);
    ~CCreateAlbumDlg() override;

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    // Sets the fields up, transfers the strings into them and labels them from the captions.
    void OnInitDialog();
    // The OK button: takes the strings, checks the name, saves the histories and closes with IDOK;
    // a refused value shows its message and leaves the dialog open.
    void OnOkButton();
    // The control of an identifier of dialog 150 (fields 1000-1113, labels 1151-1167, buttons 2, 3).
    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }

    // The construction strings in the album's order (index 16 is left alone) and back.
    void SetKoujiInfo(const QString (&kouji)[20]);
    void GetKoujiInfo(QString (&kouji)[20]) const;

    // File > New's dialog over parent: mode 0, the given cover captions, the title "工事用ｱﾙﾊﾞﾑ".
    // Fills the title and the twenty construction values; false on Cancel.
    static bool RunNewAlbumDialog(QWidget* parent, const QString (&titleItems)[16], QString* title,
                                  QString (&kouji)[20]);

    // The sixteen default cover captions.
    static const QString* DefaultTitleItems();

    QString m_strTitle;
    QString m_strSekouNendo;
    QString m_strKoujiNo;
    QString m_strRosenMei;
    QString m_strKoujiMei;
    QString m_strKoujiKasyo;
    QString m_strStartYear, m_strStartMonth, m_strStartDay;
    QString m_strEndYear, m_strEndMonth, m_strEndDay;
    QString m_strSyouMei;
    QString m_strKyokuMei;
    QString m_strJimusyoMei;
    QString m_strTantoukaMei;
    QString m_strSekouGyousya;
    QString m_strSekougawaTantousya;
    QString m_strSekouNaiyou1;  // CR LF line ends
    QString m_strSekouNaiyou2;  // CR LF line ends
    qint16 m_nMode = 0;
    QString m_szTitleItem[16];  // cover-item captions, the field labels

protected:
    // The dialog's own OK handling does nothing: only the OK button confirms.
    void accept() override {}
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void takeStrings();
    void putStrings();
    QString nameCaption() const;

    QHash<int, QWidget*> m_controls;
};
