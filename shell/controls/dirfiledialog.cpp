/*
 * Runs the folder window, or the hook in its place, from the start folder worked out for the
 * purpose, and keeps the choice only when one was made.
 */
#include "shell/controls/dirfiledialog.h"

#include "shell/controls/dialogstart.h"
#include "shell/controls/folderdialog.h"

#include "model/fileops/filehelpers.h"

namespace {
CDirFileDialog::Hook& hook()
{
    static CDirFileDialog::Hook h;
    return h;
}
} // namespace

// Only flags and parent are kept; the other arguments are accepted and ignored.
CDirFileDialog::CDirFileDialog(bool, const QString&, const QString&, quint32 flags, const QString&, QWidget* parent)
    : m_dwFlags(flags), m_pParent(parent)
{
}

void CDirFileDialog::setHook(Hook h)
{
    hook() = std::move(h);
}

int CDirFileDialog::DoModal()
{
    m_strInitialFolder = DialogStartFolder(m_strInitialFolder, m_purpose);
    const QString chosen =
        ChosenFolder(hook() ? hook()(*this) : ShowFolderWindow(m_pParent, m_strTitle, m_strInitialFolder, QString()));
    if (chosen.isEmpty())
        return IDCANCEL;
    m_strFolder = chosen;
    SetLastDialogFolder(m_purpose, chosen);
    return IDOK;
}

QString CDirFileDialog::GetPathName() const
{
    if (m_strFolder.isEmpty())
        return QString();
    // The name must stay four characters long, because GetFileOffset subtracts 4 from the length.
    return withSlash(m_strFolder) + QStringLiteral("Junk");
}
