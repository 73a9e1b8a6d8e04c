#pragma once
// CDirFileDialog: picks a folder (the album base folder of the options, the photo browser's
// folder). GetFolderPath() gives the chosen folder without a trailing '/'; GetPathName() gives, as
// callers of the old file-dialog form expect, a file "Junk" in that folder, which they cut before
// its file-name part (GetFileOffset()). It opens at the initial folder, or its nearest existing
// parent, else at the last folder chosen for the same purpose, else at the base folder
// (DialogStartFolder); the chosen folder becomes the purpose's last folder.
//
// Tests and scripted runs set a hook that answers in place of the window: it returns the chosen
// folder, or an empty string for Cancel.
#include "shell/controls/filedialogex.h"

#include <QString>
#include <functional>

class QWidget;

class CDirFileDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    CDirFileDialog(bool bOpenFileDialog = false, const QString& defExt = QString(),
                   const QString& fileName = QString(),
                   quint32 flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE,
                   const QString& filter = QString(), QWidget* parent = nullptr);
    virtual ~CDirFileDialog() = default;

    void SetInitialFolder(const QString& folder) { m_strInitialFolder = folder; }
    // IDOK with a folder chosen; Cancel leaves everything as it was.
    int DoModal();

    QString GetFolderPath() const { return m_strFolder; }
    QString GetPathName() const;
    int GetFileOffset() const { return int(GetPathName().size()) - 4; }

    using Hook = std::function<QString(const CDirFileDialog&)>;
    static void setHook(Hook hook);

    QString m_strInitialFolder;
    QString m_strTitle = QStringLiteral("ﾌｫﾙﾀﾞの選択");
    quint32 m_dwFlags;
    QWidget* m_pParent;
    DialogPurpose m_purpose = DialogPurpose::None;  // whose last folder it opens at and keeps

private:
    QString m_strFolder;
};
