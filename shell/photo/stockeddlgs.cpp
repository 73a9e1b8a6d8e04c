/*
 * Lets the user name a part to be stored, and choose, preview, delete or import stored parts. The
 * parts live in one list kept by AppShell; the selection dialog shows it row for row, so a row
 * number is also an index into that list. The preview holds a bare pointer into the same list, so
 * it is emptied before a part is deleted or an import runs. Both paths then refill the list, which
 * selects the first row and gives the preview a valid part again.
 */
#include "stockeddlgs.h"

#include "shell/controls/filedialogex.h"
#include "shell/controls/filteredit.h"
#include "shell/common/appshell.h"

#include "drawing/stockedstroke.h"
#include "framework/paintmap.h"
#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

enum { IDS_ASK_DELETE = 17102, IDS_IMPORT_FAILED = 17103, IDS_READ_ERROR = 17104, IDS_FORMAT_ERROR = 17105 };

constexpr double kPixelsPerInch = 96.0;

} // namespace

// While this is set, OnImport calls it instead of opening the file dialog. It is static, so one
// setting serves every instance of the dialog; an empty path returned from it counts as a cancel.
std::function<QString(QWidget*)> CStockedObjectSelectDlg::s_chooseImportFile;

// ---------------------------------------------------------------------------------------------

CStockedObjectEntryDlg::CStockedObjectEntryDlg(QWidget* parent) : QDialog(parent), m_edit(new CFilterEdit(this))
{
    setWindowTitle(QStringLiteral("部品登録"));
    m_edit->setObjectName(QStringLiteral("edit%1").arg(IDC_NAME));
    // A free-text name: every character, the input method on, pasting allowed.
    m_edit->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | IMEMODE_FULL, true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("登録"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // accept is virtual, so this reaches the override below and an empty name is stopped there.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("部品名を入力してください"), this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

// An empty name leaves the dialog open without a message. m_strName is written only on success, so
// after a cancel it still has its earlier value. The text is not trimmed: a name of blanks passes.
void CStockedObjectEntryDlg::accept()
{
    const QString name = m_edit->text();
    if (name.isEmpty()) return;
    m_strName = name;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

CStockedObjectPreviewView::CStockedObjectPreviewView(QWidget* parent)
    : QWidget(parent), m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("CStockedObjectPreviewView"));
    setMinimumSize(120, 90);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setRange(0, 0);
        // The picture follows the thumb; a line is a fifth of the page, a page four fifths.
        connect(bar, &QScrollBar::valueChanged, this, [this] { repaint(); });
    }
}

// Does not take ownership: the part must stay alive until the next call, and null empties the
// pane. The pointer is replaced before the bars are touched, because a changed bar value repaints
// at once and would otherwise draw the previous part.
void CStockedObjectPreviewView::SetObject(const CStockedStroke* part)
{
    m_pObject = part;
    setRanges();
    m_hBar->setValue(0);
    m_vBar->setValue(0);
    update();
}

// The bars are placed by hand, both as thick as the vertical one, leaving a free square in the
// bottom right corner. With a bar of 17, a pane of 240 x 180 gets the vertical bar at x = 223 with
// a height of 163.
void CStockedObjectPreviewView::resizeEvent(QResizeEvent*)
{
    const int bar = m_vBar->sizeHint().width();
    m_vBar->setGeometry(width() - bar, 0, bar, height() - bar);
    m_hBar->setGeometry(0, height() - bar, width() - bar, bar);
    setRanges();
}

// Works in drawing units, not pixels, so that a bar's value can be used directly as an offset in
// paintEvent. A part 3000 wide on a page of 2000 gives a range of 0 to 1000, a line of 400 and a
// page step of 1600.
void CStockedObjectPreviewView::setRanges()
{
    const int bar = m_vBar->sizeHint().width();
    // A pane narrower than its bar would give a negative width; at least one pixel is converted.
    const int pageW = ScreenPixelsToThousandths(qMax(1, width() - bar));
    const int pageH = ScreenPixelsToThousandths(qMax(1, height() - bar));
    int w = 0, h = 0;
    if (m_pObject) {
        const StrokeRect& r = m_pObject->m_stroke.m_rect;
        // The edges may come in either order, and only the extent matters here.
        w = qAbs(r.right - r.left);
        h = qAbs(r.top - r.bottom);
    }
    // A part smaller than the pane cannot be scrolled.
    m_hBar->setRange(0, qMax(0, w - pageW));
    m_vBar->setRange(0, qMax(0, h - pageH));
    m_hBar->setPageStep(pageW);
    m_vBar->setPageStep(pageH);
    m_hBar->setSingleStep(qMax(1, pageW / 5));
    m_vBar->setSingleStep(qMax(1, pageH / 5));
    m_hBar->setPageStep(qMax(1, pageW * 4 / 5));
    m_vBar->setPageStep(qMax(1, pageH * 4 / 5));
}

void CStockedObjectPreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_pObject) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    PaintMap(kPixelsPerInch, kPixelsPerInch).apply(&p);
    DRAWTRANSFORM tr;
    tr.nZoom = 1;
    // At rest the part is shifted 100 units right and down. Scrolling right to 400 gives 100 - 400
    // = -300, moving it left; the vertical sign is reversed because y grows upward, so 400 gives
    // +300 and the part moves up.
    tr.xOffset = 100 - m_hBar->value();
    tr.yOffset = m_vBar->value() - 100;
    m_pObject->m_stroke.Draw(&p, &tr, false, nullptr, false, true);
}

// ---------------------------------------------------------------------------------------------

CStockedObjectSelectDlg::CStockedObjectSelectDlg(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_preview(nullptr)
{
    setWindowTitle(QStringLiteral("登録図形の選択"));
    m_list->setObjectName(QStringLiteral("list%1").arg(IDC_LIST));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* frame = new QGroupBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), this);
    frame->setObjectName(QStringLiteral("frame%1").arg(IDC_FRAME));
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(2, 2, 2, 2);
    m_preview = new CStockedObjectPreviewView(frame);
    m_preview->setMinimumSize(240, 180);
    fl->addWidget(m_preview);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    auto* remove = new QPushButton(QStringLiteral("削除"), this);
    remove->setObjectName(QStringLiteral("button%1").arg(IDC_DELETE));
    auto* import = new QPushButton(QStringLiteral("インポート"), this);
    import->setObjectName(QStringLiteral("button%1").arg(IDC_IMPORT));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &CStockedObjectSelectDlg::OnDelete);
    connect(import, &QPushButton::clicked, this, &CStockedObjectSelectDlg::OnImport);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("ｵﾌﾞｼﾞｪｸﾄﾘｽﾄ"), this));
    left->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, remove, import}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(frame, 2);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    // Comes last because it ends in showSelected, which needs the preview to exist.
    fillList();
}

void CStockedObjectSelectDlg::fillList()
{
    {
        // Clearing and filling would report row changes midway; with signals blocked, the preview
        // is set just once, by the call after this block.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const CStockedStroke* p : std::as_const(AppShell().m_stockedObjects)) m_list->addItem(p->m_strName);
        if (m_list->count() > 0) m_list->setCurrentRow(0);
    }
    showSelected();
}

void CStockedObjectSelectDlg::showSelected()
{
    const int row = m_list->currentRow();
    // An empty list has current row -1, which clears the preview.
    m_preview->SetObject(row >= 0 && row < AppShell().m_stockedObjects.size() ? AppShell().m_stockedObjects[row] : nullptr);
}

// m_nSelected becomes -1 when no row is current, and the dialog still closes as accepted, so the
// caller has to check the index.
void CStockedObjectSelectDlg::accept()
{
    m_nSelected = m_list->currentRow();
    QDialog::accept();
}

void CStockedObjectSelectDlg::OnDelete()
{
    if (!Prompt::askOkCancel(Strings::get(IDS_ASK_DELETE), this)) return;
    const int row = m_list->currentRow();
    if (row >= 0 && row < AppShell().m_stockedObjects.size()) {
        // The preview must let go of the part before it is freed, since any repaint would read it.
        m_preview->SetObject(nullptr);
        // takeAt removes the pointer from the shared list first, so the list that is saved next no
        // longer holds the deleted part.
        delete AppShell().m_stockedObjects.takeAt(row);
        AppShell().SaveStockedObjects(this);
    }
    fillList();
}

void CStockedObjectSelectDlg::OnImport()
{
    QString path;
    if (s_chooseImportFile) {
        path = s_chooseImportFile(this);
    } else {
        CFileDialogEx dlg(true, QString(), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                          QStringLiteral("登録済みオブジェクトリスト ファイル (*.obl)|*.obl|すべてのファイル (*.*)|*.*||"),
                          this);
        dlg.m_strTitle = QStringLiteral("登録図形のインポート");
        if (dlg.DoModal() == CFileDialogEx::IDOK) path = dlg.GetPathName();
    }
    if (path.isEmpty()) return;
    ImportFrom(path);
}

// Hands the chosen file to the drawing state together with the paths of the program's own parts
// file and its backup, then reports by result. A read or format error is inserted as the reason
// into the common import message.
void CStockedObjectSelectDlg::ImportFrom(const QString& path)
{
    m_preview->SetObject(nullptr);
    QString error;
    int added = 0;
    const auto result = AppShell().m_drawing.ImportStockedObjects(
        path, ProgramFolder::filePath(CDrawingState::PartsFileName()),
        ProgramFolder::filePath(CDrawingState::PartsBackupName()), &added, &error);
    switch (result) {
    case CDrawingState::PartsImport::ReadError:
        Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {Strings::get(IDS_READ_ERROR)}), this);
        break;
    case CDrawingState::PartsImport::FormatError:
        Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {Strings::get(IDS_FORMAT_ERROR)}), this);
        break;
    case CDrawingState::PartsImport::SaveFailed:
        // The parts are in the list; the failed save is reported as every failed save is.
        AppShell().SaveStockedObjects(this);
        break;
    case CDrawingState::PartsImport::Imported:
        break;
    }
    // Runs after a failure too, because the preview was emptied at the start and has to be filled
    // again.
    fillList();
}
