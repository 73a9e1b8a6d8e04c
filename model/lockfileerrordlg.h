#pragma once
// The warning shown when an album's lock file exists: another computer may be working on the album.
// Its default button keeps the album closed (Cancel); the other opens it anyway (OK).
//
// The album document asks through Ask(), which tests replace with s_askHook so that the lock logic
// runs without a window.
#include "framework/prompt.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class CLockFileErrorDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 279 };

    explicit CLockFileErrorDlg(QWidget* parent = nullptr);

    // Shows the dialog modally (no parent window): IdOk opens the album, anything else keeps it closed.
    Prompt::Answer DoModal();

    // What the album document calls: the hook when set, else a real dialog's DoModal().
    static Prompt::Answer Ask();
    static std::function<Prompt::Answer()> s_askHook;

    QPushButton* openButton() const { return m_open; }
    QPushButton* keepClosedButton() const { return m_keepClosed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_icon = nullptr;
    QPushButton* m_keepClosed = nullptr;
    QPushButton* m_open = nullptr;
    bool m_initialised = false;
};
