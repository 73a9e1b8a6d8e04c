/*
 * Resolves the start folder, asks the hook or a FileWindow for paths, and stores the answer for
 * the path getters. Both routes meet again after the choice, so separators, empty entries and the
 * purpose's last folder are treated alike. The caller's OFN flags, filter and extension are
 * translated to Qt settings only for the real window; a hook reads them from the object itself.
 */
#include "shell/controls/filedialogex.h"

#include "shell/controls/dialogstart.h"
#include "shell/controls/filewindow.h"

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

// pos counts from 1, and 0 means the end. With two paths, 1 returns the first and sets pos to 2,
// then 2 returns the second and sets pos to 0. A pos out of range returns an empty string and also
// ends the walk.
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

// "Pictures (*.jpg)|*.jpg;*.png||" splits into text, patterns and two empty parts, and gives the
// single filter "Pictures (*.jpg *.png)". A last text without a pattern part is dropped.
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
        // Matches only a parenthesised group at the very end, so parentheses earlier in the text
        // stay.
        static const QRegularExpression tail(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        shown.remove(tail);
        out << QStringLiteral("%1 (%2)").arg(shown, patterns.join(u' '));
    }
    return out;
}

int CFileDialogEx::DoModal()
{
    // Cleared first, so that a cancelled second run does not leave the paths of the first.
    m_paths.clear();
    QStringList chosen;
    // Where the window opens: the folder of the caller's path (the initial folder, or a file name
    // that carries one) or its nearest existing parent; without one, where the last choice of the
    // same purpose was made.
    QString name = m_strFileName;
    QString field = m_strInitialFolder;
    if (name.contains(u'/')) {
        const QFileInfo fi(name);
        // An initial folder set by the caller wins over the folder in the file name.
        if (field.isEmpty())
            field = fi.path();
        name = fi.fileName();
    }
    // A pattern such as *.jpg is not a file to preselect.
    if (name.contains(u'*') || name.contains(u'?'))
        name.clear();
    // Written back before the hook runs, so the hook sees the resolved folder.
    m_strInitialFolder = DialogStartFolder(field, m_purpose);
    if (hook()) {
        chosen = hook()(*this);
        // A name the file system cannot keep is refused and asked for again with the text kept, as
        // the window does.
        for (QString tooLong; !m_bOpenFileDialog && !(tooLong = FirstNameTooLong(chosen)).isEmpty();) {
            Prompt::warn(FileUtil::longNameMessage(), m_pParent);
            // The hook finds the refused name here. The loop ends once it returns names that fit,
            // or an empty list for Cancel, in which no name is too long.
            m_strFileName = tooLong;
            chosen = hook()(*this);
        }
    } else {
        FileWindow dlg(m_pParent, m_strTitle, m_strInitialFolder);
        dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (m_bOpenFileDialog)
            dlg.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
        else
            dlg.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the question is switched off unless this is a
        // save with OFN_OVERWRITEPROMPT.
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
    // Empty entries are dropped, so an answer holding nothing else counts as Cancel below.
    for (const QString& p : chosen) {
        if (!p.isEmpty())
            m_paths << QDir::fromNativeSeparators(p);
    }
    if (m_paths.isEmpty())
        return IDCANCEL;
    // With several files the folder of the first one is kept.
    SetLastDialogFolder(m_purpose, QFileInfo(m_paths.constFirst()).path());
    return IDOK;
}
