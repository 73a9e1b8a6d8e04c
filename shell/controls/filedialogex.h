#pragma once
// CFileDialogEx: the open (or save) file dialog of the program, with many files at once. It takes
// the arguments the program's callers give (open/save, default extension, file name, OFN_* flags,
// a filter "Text (*.a)|*.a;*.b|...||") and returns every chosen path, however many there are.
// It opens at the folder of the caller's path or its nearest existing parent; without one where the
// last choice of its purpose was made, else at the base folder (DialogStartFolder); a choice keeps
// its folder for the purpose. Saving, a name the file system cannot keep is refused with
// "ファイル名が長すぎるため、処理できません。" and the dialog stays open with the text.
//
// Tests and scripted runs set a hook that answers in place of the window: it returns the chosen
// paths, or an empty list for Cancel. A refused name brings the hook back, m_strFileName holding it.
#include "shell/controls/dialogstart.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Flags of the program's file dialogs.
enum : quint32 {
    OFN_READONLY = 0x00000001,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_ENABLETEMPLATE = 0x00000040,
    OFN_ALLOWMULTISELECT = 0x00000200,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
    OFN_EXPLORER = 0x00080000,
};

class CFileDialogEx {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    CFileDialogEx(bool bOpenFileDialog, const QString& defExt = QString(), const QString& fileName = QString(),
                  quint32 flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = QString(),
                  QWidget* parent = nullptr);
    virtual ~CFileDialogEx() = default;

    // IDOK when at least one file was chosen, else IDCANCEL.
    int DoModal();

    // The chosen paths in order ('/' separators), and the classic way of walking them:
    // pos = GetStartPosition(); while (pos) path = GetNextPathName(pos);
    QStringList GetPathNames() const { return m_paths; }
    int GetStartPosition() const { return m_paths.isEmpty() ? 0 : 1; }
    QString GetNextPathName(int& pos) const;
    QString GetPathName() const { return m_paths.value(0); }
    int GetFileCount() const { return int(m_paths.size()); }

    // The Qt name filters for a filter string "Text (*.a,*.b)|*.a;*.b|...||": each text keeps its
    // words, its pattern list in parentheses becomes the patterns separated by blanks, and "*.*"
    // becomes "*" (every name, as on the Windows file system).
    static QStringList ToNameFilters(const QString& filter);

    using Hook = std::function<QStringList(const CFileDialogEx&)>;
    static void setHook(Hook hook);

    bool m_bOpenFileDialog;
    QString m_strDefExt;
    QString m_strFileName;      // initial file name; may carry a folder and a pattern
    QString m_strInitialFolder; // where the window opens; after DoModal, the folder it opened at
    QString m_strTitle;
    quint32 m_dwFlags;
    QString m_strFilter;
    QWidget* m_pParent;
    DialogPurpose m_purpose = DialogPurpose::None;  // whose last folder it opens at and keeps

private:
    QStringList m_paths;
};
