#include "shell/controls/filewindow.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {
enum { IDS_FOLDER_NOT_FOUND = 2310 };

// The folder of the first of paths whose folder is not there (absolute); empty when every one is.
QString firstMissingFolder(const QStringList& paths)
{
    for (const QString& p : paths) {
        const QString folder = QFileInfo(QDir::fromNativeSeparators(p)).absolutePath();
        if (!QFileInfo(folder).isDir()) return folder;
    }
    return QString();
}
} // namespace

QString FirstNameTooLong(const QStringList& paths)
{
    for (const QString& p : paths)
        if (!FileUtil::pathNamesFit(QDir::fromNativeSeparators(p))) return p;
    return QString();
}

FileWindow::FileWindow(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder)
{
    // Our own widgets, whatever the desktop offers: the field and the lists are watched below.
    setOption(QFileDialog::DontUseNativeDialog);
    if (QLineEdit* field = nameField()) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this] { m_bTyped = true; });
    }
    // A click or a key in the lists chooses there: the field then shows what the list selected.
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = findChild<QAbstractItemView*>(QLatin1String(name))) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }
}

bool FileWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    QLineEdit* field = nameField();
    if (watched == field) {
        if (type == QEvent::KeyPress || type == QEvent::InputMethod) takeKeyboard(field);
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress) {
        m_bTyped = false;
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileWindow::takeKeyboard(QLineEdit* field)
{
    if (field->hasFocus() || !field->isVisible()) return;
    // The keys come from the keyboard this window has; Qt hears of the activation later.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (QApplication::activeWindow() != window()) QApplication::setActiveWindow(window());
    QT_WARNING_POP
    field->setFocus(Qt::OtherFocusReason);
}

QLineEdit* FileWindow::nameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString FileWindow::typedFolder(const QString& text) const
{
    // Several names in quotes are files.
    if (text.contains(u'"')) return QString();
    QString path = QDir::fromNativeSeparators(text);
    if (path == u"~" || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (QDir::isRelativePath(path))
        path = directory().absoluteFilePath(path);
    return QFileInfo(path).isDir() ? QDir::cleanPath(path) : QString();
}

void FileWindow::clearSelection() const
{
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->selectionModel()->clearSelection();
}

void FileWindow::closeCompletion() const
{
    if (QLineEdit* field = nameField())
        if (QCompleter* completion = field->completer(); completion && completion->popup())
            completion->popup()->hide();
}

void FileWindow::accept()
{
    QLineEdit* field = nameField();
    if (m_bTyped && field && !field->text().isEmpty()) {
        // No row Qt selected on the way stands for the typed names.
        clearSelection();
        if (fileMode() != QFileDialog::Directory) {
            if (const QString folder = typedFolder(field->text()); !folder.isEmpty()) {
                setDirectory(folder);
                // Emptied, the field reads as the folder shown, which Qt then selects.
                field->clear();
                clearSelection();
                closeCompletion();
                return;
            }
        }
    }
    if (acceptMode() == QFileDialog::AcceptSave) {
        const QStringList files = selectedFiles();
        if (const QString folder = firstMissingFolder(files); !folder.isEmpty()) {
            Prompt::warn(FormatText(Strings::get(IDS_FOLDER_NOT_FOUND), {folder}), this);
            return;
        }
        if (!FirstNameTooLong(files).isEmpty()) {
            Prompt::warn(FileUtil::longNameMessage(), this);
            return;
        }
    }
    QFileDialog::accept();
    // A folder Qt opened itself: what the old text selected and completed goes.
    if (isVisible()) {
        clearSelection();
        closeCompletion();
    }
}
