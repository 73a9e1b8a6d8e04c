#pragma once
// The version box (dialog 100): the program's pictures on grey and the text "build: 181029".
// A left click anywhere in it closes it as OK.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
