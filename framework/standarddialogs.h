#pragma once
// Qt's file dialogs as this program shows them, its own and those Qt opens itself (the print
// dialog's output file): sizes and dates in Japanese, as the rest of the dialog is, whatever the
// system locale; columns wide enough for name, size, type and date to show whole; and the size the
// user gave the last one kept for the rest of the run.
#include <QStyledItemDelegate>
#include <QString>

class QFileDialog;

namespace StandardDialogs {

// Installs, once, an application-wide filter that prepares every file dialog when it is shown
// (Qt's own dialogs only: the desktop's are not used).
void install();

// Prepares one file dialog that is about to show (the filter does this; tests call it directly).
void prepareFileDialog(QFileDialog* dialog);

// Forgets the size and column widths the user gave (tests).
void forgetUserSize();

// The texts of the size and date columns: Japanese whatever the system locale. A size is shown as
// Japanese desktops show it, in whole kilobytes rounded up ("1 KB", "1,024 KB").
QString sizeText(qint64 bytes);

} // namespace StandardDialogs

// The detail view of a file dialog shown through the default (Japanese) locale: Qt formats the size
// and date columns with the system locale, which is English under LANG=C. A delegate rather than a
// proxy model, so that what the dialog selects and types (several quoted names) works as Qt's own.
class JapaneseFileColumns : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text the view shows in the cell of index.
    QString text(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
