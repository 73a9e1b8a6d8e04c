#pragma once
// CFolderDialog: asks the user for a folder, with a window title (caption) and an instruction
// (prompt), starting in an initial folder: the folder the caller's field holds or its nearest
// existing parent; when none is set, the last folder chosen for the same purpose, else the base
// folder (DialogStartFolder). The chosen folder comes back without a trailing '/' and becomes the
// purpose's last folder.
//
// Tests and scripted runs set a hook that answers in place of the window: it returns the chosen
// folder, or an empty string for Cancel.
#include "shell/controls/dialogstart.h"

#include <QString>
#include <functional>

class QWidget;

// The folder window every folder choice of the program shows: caption as its title, start as the
// folder shown first, prompt (when not empty) as the instruction. The chosen path, or an empty
// string for Cancel.
QString ShowFolderWindow(QWidget* parent, const QString& caption, const QString& start, const QString& prompt);
// A folder window's answer as callers take it: the folder without a trailing '/' (the root keeps
// its '/'), or an empty string when the answer is no folder of the file system (Cancel included).
QString ChosenFolder(const QString& answer);

class CFolderDialog {
public:
    // mode: 0 folders. (1 printers and 2 computers have no meaning here and choose folders too.)
    CFolderDialog(QWidget* owner, int mode = 0);
    virtual ~CFolderDialog() = default;

    void SetCaption(const QString& caption) { m_szCaption = caption; }
    void SetPrompt(const QString& prompt) { m_szPrompt = prompt; }
    void SetInitialFolder(const QString& folder) { m_szInitialFolder = folder; }

    // 1 when a folder was chosen, else 2 (m_szPath then stays as it was). m_szInitialFolder holds
    // the folder the window opened at afterwards.
    int DoModal();
    QString GetPathName() const { return m_szPath; }

    using Hook = std::function<QString(const CFolderDialog&)>;
    // Answers every DoModal in place of the window while set; an empty function removes it.
    static void setHook(Hook hook);

    QString m_szPath;
    QString m_szPrompt;
    QWidget* m_hOwner;
    int m_nMode;
    QString m_szInitialFolder;
    QString m_szCaption;
    DialogPurpose m_purpose = DialogPurpose::None;  // whose last folder it opens at and keeps
};
