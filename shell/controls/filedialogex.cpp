#include "shell/controls/filedialogex.h"

#include "shell/controls/dialogstart.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
CFileDialogEx::Hook& hook()
{
    static CFileDialogEx::Hook h;
    return h;
}

// The folder of the last choice of the run: a dialog without a path of its own opens there.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// The first of paths whose names the file system cannot keep; empty when every one fits.
QString firstTooLong(const QStringList& paths)
{
    for (const QString& p : paths)
        if (!FileUtil::pathNamesFit(QDir::fromNativeSeparators(p))) return p;
    return QString();
}

// Qt's file dialog that, saving, refuses a name the file system cannot keep with the program's own
// message before anything is written; the dialog stays open with the text.
class FileWindow : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        if (acceptMode() == QFileDialog::AcceptSave && !firstTooLong(selectedFiles()).isEmpty()) {
            Prompt::warn(FileUtil::longNameMessage(), this);
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

CFileDialogEx::CFileDialogEx(bool bOpenFileDialog, const QString& defExt, const QString& fileName, quint32 flags,
                             const QString& filter, QWidget* parent)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(defExt), m_strFileName(fileName), m_dwFlags(flags),
      m_strFilter(filter), m_pParent(parent)
{
}

void CFileDialogEx::setHook(Hook h)
{
    hook() = std::move(h);
}

QString CFileDialogEx::GetNextPathName(int& pos) const
{
    if (pos <= 0 || pos > m_paths.size()) {
        pos = 0;
        return QString();
    }
    const QString path = m_paths.at(pos - 1);
    pos = pos < m_paths.size() ? pos + 1 : 0;
    return path;
}

QStringList CFileDialogEx::ToNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts.at(i);
        if (text.isEmpty())
            break;  // the "||" that ends the filter
        QStringList patterns;
        for (QString p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            patterns << (p == u"*.*" ? QStringLiteral("*") : p);
        }
        QString shown = text;
        static const QRegularExpression tail(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        shown.remove(tail);
        out << QStringLiteral("%1 (%2)").arg(shown, patterns.join(u' '));
    }
    return out;
}

int CFileDialogEx::DoModal()
{
    m_paths.clear();
    QStringList chosen;
    // Where the window opens: the folder of the caller's path (the initial folder, or a file name
    // that carries one) or its nearest existing parent; without one, where the last choice was made.
    QString name = m_strFileName;
    QString field = m_strInitialFolder;
    if (name.contains(u'/')) {
        const QFileInfo fi(name);
        if (field.isEmpty())
            field = fi.path();
        name = fi.fileName();
    }
    if (name.contains(u'*') || name.contains(u'?'))
        name.clear();
    if (field.isEmpty())
        field = lastFolder();
    m_strInitialFolder = DialogStartFolder(field);
    if (hook()) {
        chosen = hook()(*this);
        // A name the file system cannot keep is refused and asked for again with the text kept, as
        // the window does.
        for (QString tooLong; !m_bOpenFileDialog && !(tooLong = firstTooLong(chosen)).isEmpty();) {
            Prompt::warn(FileUtil::longNameMessage(), m_pParent);
            m_strFileName = tooLong;
            chosen = hook()(*this);
        }
    } else {
        FileWindow dlg(m_pParent, m_strTitle, m_strInitialFolder);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (m_bOpenFileDialog)
            dlg.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
        else
            dlg.setFileMode(QFileDialog::AnyFile);
        if (!(m_dwFlags & OFN_OVERWRITEPROMPT) || m_bOpenFileDialog)
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = ToNameFilters(m_strFilter);
        if (!filters.isEmpty())
            dlg.setNameFilters(filters);
        QString ext = m_strDefExt;
        if (ext.startsWith(u'.'))
            ext.remove(0, 1);
        if (!ext.isEmpty())
            dlg.setDefaultSuffix(ext);
        if (!name.isEmpty())
            dlg.selectFile(name);
        if (dlg.exec() == QDialog::Accepted)
            chosen = dlg.selectedFiles();
        if (!chosen.isEmpty())
            lastFolder() = QFileInfo(QDir::fromNativeSeparators(chosen.constFirst())).path();
    }
    for (const QString& p : chosen) {
        if (!p.isEmpty())
            m_paths << QDir::fromNativeSeparators(p);
    }
    return m_paths.isEmpty() ? IDCANCEL : IDOK;
}
