#include "folderdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {
CFolderDialog::Hook& hook()
{
    static CFolderDialog::Hook h;
    return h;
}
} // namespace

CFolderDialog::CFolderDialog(QWidget* owner, int mode)
    : m_hOwner(owner), m_nMode(mode), m_szCaption(QStringLiteral("フォルダの選択"))
{
}

void CFolderDialog::setHook(Hook h)
{
    hook() = std::move(h);
}

int CFolderDialog::DoModal()
{
    if (m_szInitialFolder.isEmpty())
        m_szInitialFolder = QDir::currentPath();

    QString chosen;
    if (hook()) {
        chosen = hook()(*this);
    } else {
        QFileDialog dlg(m_hOwner, m_szCaption, m_szInitialFolder);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // The instruction goes below the folder view: the dialog has no place of its own for it.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()); grid && !m_szPrompt.isEmpty())
            grid->addWidget(new QLabel(m_szPrompt, &dlg), grid->rowCount(), 0, 1, grid->columnCount());
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    // Only a folder of the file system counts as a choice.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return 2;
    chosen = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    m_szPath = chosen;
    return 1;
}
