#pragma once
// The notice shown at start-up when the display has 256 colours or fewer (dialog 153): a picture
// carrying the notice and an OK button. The program ends after it whatever the answer.
#include <QDialog>

class CColorDepthDlg : public QDialog {
    Q_OBJECT
public:
    explicit CColorDepthDlg(QWidget* parent = nullptr);
};
