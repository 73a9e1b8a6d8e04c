#pragma once
// The version box (dialog 100): the program's pictures on grey, the text "build: 181029" and an
// OK button (the default; Enter and Escape close it too). A left click anywhere in it closes it as OK.
#include <QDialog>

class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_ok; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPushButton* m_ok = nullptr;
};
