/*
 * Lets the user pick an existing folder and keeps it in m_strFolder. A hook, when set, supplies
 * the path in place of the Qt dialog, and both answers go through the same check and clean-up.
 */
#include "dirfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// One hook shared by all instances; setting an empty one brings the dialog back.
CDirFileDialog::Hook& hook()
{
    static CDirFileDialog::Hook h;
    return h;
}
} // namespace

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
    const QString start = m_strInitialFolder.isEmpty() ? QDir::currentPath() : m_strInitialFolder;
    QString chosen;
    if (hook()) {
        chosen = hook()(*this);
    } else {
        QFileDialog dlg(m_pParent, m_strTitle, start);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    // Leaves m_strFolder unchanged, so an earlier choice survives a Cancel.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return IDCANCEL;
    chosen = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    // cleanPath leaves the root its '/' and every other folder without one.
    m_strFolder = chosen;
    return IDOK;
}

QString CDirFileDialog::GetPathName() const
{
    if (m_strFolder.isEmpty())
        return QString();
    // The folder C:/Photos gives C:/Photos/Junk, and C:/ gives C:/Junk without a doubled slash.
    return m_strFolder + (m_strFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral("Junk");
}
