#include "standarddialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace StandardDialogs {

namespace {

constexpr const char* kPrepared = "ruvoPrepared";

// Columns of Qt's file model.
enum { NameColumn, SizeColumn, TypeColumn, DateColumn };

struct UserSize {
    QSize size;
    QByteArray header;
};
UserSize& userSize() {
    static UserSize s;
    return s;
}

QTreeView* detailView(QFileDialog* dialog) { return dialog->findChild<QTreeView*>(QStringLiteral("treeView")); }

// The width a column needs for the widest of the given texts (and its own title), with the room a
// cell and a header section take around their text.
int columnWidth(const QTreeView* view, int column, const QStringList& samples) {
    const QFontMetrics fm(view->font());
    const QFontMetrics hfm(view->header()->font());
    int w = hfm.horizontalAdvance(view->model()->headerData(column, Qt::Horizontal).toString()) + 24;
    for (const QString& s : samples) w = qMax(w, fm.horizontalAdvance(s) + 16);
    return w;
}

void setColumnWidths(QTreeView* view) {
    QHeaderView* header = view->header();
    const QFontMetrics fm(view->font());
    // A name of twenty full-width characters shows whole; longer ones are elided as usual.
    header->resizeSection(NameColumn, fm.horizontalAdvance(QString(20, QChar(0x3042))) + 40);
    header->resizeSection(SizeColumn, columnWidth(view, SizeColumn, {sizeText(Q_INT64_C(9999999) * 1024)}));
    header->resizeSection(TypeColumn,
                          columnWidth(view, TypeColumn,
                                      {QStringLiteral("ｱﾙﾊﾞﾑ ﾄﾞｷｭﾒﾝﾄ"), QStringLiteral("Windows BMP 画像"),
                                       QStringLiteral("XML ドキュメント")}));
    const QDateTime sample(QDate(2026, 12, 28), QTime(23, 59));
    header->resizeSection(DateColumn, columnWidth(view, DateColumn, {QLocale().toString(sample, QLocale::ShortFormat)}));
}

constexpr const char* kAppliedSize = "ruvoAppliedSize";

// Widens the dialog until its detail view shows every column without scrolling (within the screen).
void fitColumns(QFileDialog* dialog, QTreeView* view) {
    const QHeaderView* header = view->header();
    int needed = 0;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) needed += header->sectionSize(c);
    needed += view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
    const int grow = needed - view->width();
    QSize size = dialog->size();
    if (grow > 0) size.rwidth() += grow;
    // Room for a dozen and more names below one another.
    size.setHeight(qMax(size.height(), QFontMetrics(dialog->font()).height() * 30));
    if (const QScreen* screen = dialog->screen()) size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
    dialog->setProperty(kAppliedSize, dialog->size());
}

// Once a folder is read, a type or a name wider than its column widens it (a name up to forty
// full-width characters), and the dialog with it while the user has not sized it.
constexpr const char* kFitting = "ruvoFitting";
constexpr const char* kUserColumns = "ruvoUserColumns";

void fitContents(QFileDialog* dialog, QTreeView* view) {
    // Columns the user has sized stay as they are.
    if (dialog->property(kUserColumns).toBool()) return;
    QHeaderView* header = view->header();
    dialog->setProperty(kFitting, true);
    const QAbstractItemView* items = view;
    const int longestName = QFontMetrics(view->font()).horizontalAdvance(QString(40, QChar(0x3042))) + 40;
    bool widened = false;
    for (int c = NameColumn; c <= DateColumn; ++c) {
        int wanted = items->sizeHintForColumn(c);
        if (c == NameColumn) wanted = qMin(wanted, longestName);
        if (wanted > header->sectionSize(c)) {
            header->resizeSection(c, wanted);
            widened = true;
        }
    }
    if (widened && dialog->size() == dialog->property(kAppliedSize).toSize()) fitColumns(dialog, view);
    dialog->setProperty(kFitting, false);
}

void rememberUserSize(QFileDialog* dialog) {
    // Only what the user gave: a dialog left as it opened is fitted afresh next time.
    if (dialog->size() == dialog->property(kAppliedSize).toSize() && !dialog->property(kUserColumns).toBool()) return;
    userSize().size = dialog->size();
    if (QTreeView* view = detailView(dialog)) userSize().header = view->header()->saveState();
}

class DialogFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide) return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || event->spontaneous()) return false;
        if (type == QEvent::Show) prepareFileDialog(dialog);
        else if (dialog->property(kPrepared).toBool()) rememberUserSize(dialog);
        return false;
    }
};

} // namespace

QString sizeText(qint64 bytes) {
    const qint64 kb = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return QLocale().toString(kb) + QStringLiteral(" KB");
}

void install() {
    static QPointer<DialogFilter> filter;
    if (filter || !qApp) return;
    // The desktop's own dialogs would speak the desktop's language and escape the filter.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    filter = new DialogFilter(qApp);
    qApp->installEventFilter(filter);
}

void forgetUserSize() { userSize() = UserSize(); }

void prepareFileDialog(QFileDialog* dialog) {
    if (dialog->property(kPrepared).toBool()) return;
    dialog->setProperty(kPrepared, true);
    QTreeView* view = detailView(dialog);
    if (!view) return;
    view->setItemDelegate(new JapaneseFileColumns(view));
    const UserSize& user = userSize();
    if (user.size.isValid()) {
        if (!user.header.isEmpty()) view->header()->restoreState(user.header);
        dialog->resize(user.size);
        return;
    }
    dialog->setProperty(kFitting, true);
    setColumnWidths(view);
    fitColumns(dialog, view);
    dialog->setProperty(kFitting, false);
    // The last column stretches with the dialog: only the others tell of the user's hand.
    QHeaderView* header = view->header();
    QObject::connect(header, &QHeaderView::sectionResized, dialog, [dialog, header](int column) {
        if (!dialog->property(kFitting).toBool() && column != header->count() - 1)
            dialog->setProperty(kUserColumns, true);
    });
    // The rows of a folder, and their types, arrive from the file model's own thread in batches:
    // the columns are fitted once they have settled.
    auto* settle = new QTimer(dialog);
    settle->setSingleShot(true);
    settle->setInterval(60);
    QPointer<QTreeView> shown(view);
    QObject::connect(settle, &QTimer::timeout, dialog, [dialog, shown] {
        if (shown) fitContents(dialog, shown);
    });
    QAbstractItemModel* rows = view->model();
    auto restart = [settle] { settle->start(); };
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, settle, restart);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, settle, restart);
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, settle, restart);
    QObject::connect(rows, &QAbstractItemModel::modelReset, settle, restart);
    settle->start();
}

} // namespace StandardDialogs

QString JapaneseFileColumns::text(const QModelIndex& index) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
    if (files && index.column() == 1) return files->isDir(index) ? QString() : StandardDialogs::sizeText(files->size(index));
    if (files && index.column() == 3) {
        const QDateTime modified = files->lastModified(index);
        return modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat) : QString();
    }
    return index.data().toString();
}

void JapaneseFileColumns::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 1 || index.column() == 3) option->text = text(index);
}
