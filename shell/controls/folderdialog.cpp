#include "shell/controls/folderdialog.h"

#include "shell/controls/dialogstart.h"
#include "shell/controls/filewindow.h"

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

QString ShowFolderWindow(QWidget* parent, const QString& caption, const QString& start, const QString& prompt)
{
    FileWindow dlg(parent, caption, start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    // The instruction goes below the folder view: the dialog has no place of its own for it.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()); grid && !prompt.isEmpty())
        grid->addWidget(new QLabel(prompt, &dlg), grid->rowCount(), 0, 1, grid->columnCount());
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        return dlg.selectedFiles().constFirst();
    return QString();
}

QString ChosenFolder(const QString& answer)
{
    // Only a folder of the file system counts as a choice.
    if (answer.isEmpty() || !QFileInfo(answer).isDir())
        return QString();
    // cleanPath leaves the root its '/' and every other folder without one.
    return QDir::cleanPath(QDir::fromNativeSeparators(answer));
}

int CFolderDialog::DoModal()
{
    m_szInitialFolder = DialogStartFolder(m_szInitialFolder, m_purpose);
    const QString chosen = ChosenFolder(hook() ? hook()(*this)
                                               : ShowFolderWindow(m_hOwner, m_szCaption, m_szInitialFolder, m_szPrompt));
    if (chosen.isEmpty())
        return 2;
    m_szPath = chosen;
    SetLastDialogFolder(m_purpose, chosen);
    return 1;
}
