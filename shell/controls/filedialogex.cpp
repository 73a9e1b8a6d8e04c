#include "shell/controls/filedialogex.h"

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
    if (hook()) {
        chosen = hook()(*this);
    } else {
        // A file name may carry a folder and a pattern ("<folder>/*.dpa"): start there.
        QString folder = m_strInitialFolder;
        QString name = m_strFileName;
        if (name.contains(u'/')) {
            const QFileInfo fi(name);
            if (folder.isEmpty())
                folder = fi.path();
            name = fi.fileName();
        }
        if (name.contains(u'*') || name.contains(u'?'))
            name.clear();
        QFileDialog dlg(m_pParent, m_strTitle, folder);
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
    }
    for (const QString& p : chosen) {
        if (!p.isEmpty())
            m_paths << QDir::fromNativeSeparators(p);
    }
    return m_paths.isEmpty() ? IDCANCEL : IDOK;
}
