#pragma once
// The warning shown when an album's lock file exists: another computer may be working on the album.
// Its default button keeps the album closed (Cancel); the other opens it anyway (OK).
//
// The album document asks its question through CRuvo11Doc::LockedAlbumQuestion(), which the
// application fills with Ask().
#include "framework/prompt.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CLockFileErrorDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 279 };

    explicit CLockFileErrorDlg(QWidget* parent = nullptr);

    // Shows the dialog modally (no parent window): IdOk opens the album, anything else keeps it closed.
    Prompt::Answer DoModal();

    // A dialog of its own, shown modally: its DoModal().
    static Prompt::Answer Ask();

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
