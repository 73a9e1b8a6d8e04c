#pragma once
// FileWindow: Qt's own file dialog as every file and folder choice of the program shows it.
//
// What the user types in the file-name field is what the window takes. Qt reads typing as typing
// only while the field has the focus in its sense, which comes when the window manager's
// activation has been processed; keys that arrive before (the window already has the keyboard)
// were taken for choices in the list: every folder a typed path passed through ("/", "/home",
// ".../A" on the way to ".../A2") stayed selected, selected names were written into the field over
// the typing, and the Enter opened the first selected folder. Here a key in the field gives it the
// focus first, and when the user's last input was typing, the typed text decides at Enter. A typed
// folder opens that folder (a folder window takes it), also a name beside the folder shown, which
// Qt would extend with the default suffix; the completion list is closed, so that the file types
// stay in sight.
//
// Saving, a file in a folder that is not there, and a name the file system cannot keep, are refused
// with the program's message before anything is written; the window stays open with the text.
#include <QFileDialog>

class QLineEdit;

// The first of paths whose names the file system cannot keep; empty when every one fits.
QString FirstNameTooLong(const QStringList& paths);

class FileWindow : public QFileDialog {
public:
    FileWindow(QWidget* parent, const QString& caption, const QString& folder);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* nameField() const;
    // The existing folder the field's text names (absolute, "~", or relative to the folder shown),
    // or an empty string.
    QString typedFolder(const QString& text) const;
    void takeKeyboard(QLineEdit* field);
    void clearSelection() const;
    void closeCompletion() const;

    bool m_bTyped = false;   // the user's last input was typing in the file-name field
};
