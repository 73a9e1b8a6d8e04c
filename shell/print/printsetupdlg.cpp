/*
 * Builds the printer setup window from the printer's present settings and writes the choices back
 * when OK is pressed. Each entry of the printer list carries the printer name as its data, and an
 * empty name means PDF; filling the papers, showing the details and accepting all branch on that.
 * A change of printer refills the paper list and the detail labels, while the printer object stays
 * untouched until accept.
 */
#include "printsetupdlg.h"

#include "shell/controls/okcancelbuttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The papers offered for a PDF file (and for a printer that lists none): the papers the program
// prints on first, then the common others.
QList<QPageSize> standardPapers() {
    QList<QPageSize> out;
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::JisB4, QPageSize::JisB5,
                                     QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid})
        out.append(QPageSize(id));
    return out;
}

QString stateText(QPrinter::PrinterState state) {
    switch (state) {
    case QPrinter::Idle: return QStringLiteral("準備完了");
    case QPrinter::Active: return QStringLiteral("印刷中");
    case QPrinter::Aborted: return QStringLiteral("中止");
    case QPrinter::Error: return QStringLiteral("エラー");
    }
    // Reached only for a value outside the four cases; the status label is then empty.
    return QString();
}

} // namespace

QString CPrintSetupDlg::PdfEntryText() { return QStringLiteral("PDF ﾌｧｲﾙ"); }

CPrintSetupDlg::CPrintSetupDlg(QPrinter* printer, QWidget* parent) : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("ﾌﾟﾘﾝﾀの設定"));

    auto* printerBox = new QGroupBox(QStringLiteral("ﾌﾟﾘﾝﾀ"), this);
    auto* printerForm = new QFormLayout(printerBox);
    m_printers = new QComboBox(printerBox);
    for (const QString& name : QPrinterInfo::availablePrinterNames()) m_printers->addItem(name, name);
    // Added last, so its index is count() - 1, and the list has an entry even with no printer
    // installed.
    m_printers->addItem(PdfEntryText(), QString());
    m_status = new QLabel(printerBox);
    m_type = new QLabel(printerBox);
    m_where = new QLabel(printerBox);
    m_comment = new QLabel(printerBox);
    printerForm->addRow(QStringLiteral("ﾌﾟﾘﾝﾀ名(&N):"), m_printers);
    printerForm->addRow(QStringLiteral("状態:"), m_status);
    printerForm->addRow(QStringLiteral("種類:"), m_type);
    printerForm->addRow(QStringLiteral("場所:"), m_where);
    printerForm->addRow(QStringLiteral("ｺﾒﾝﾄ:"), m_comment);

    auto* paperBox = new QGroupBox(QStringLiteral("用紙"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_papers = new QComboBox(paperBox);
    m_papers->setMinimumContentsLength(24);
    paperForm->addRow(QStringLiteral("ｻｲｽﾞ(&Z):"), m_papers);

    auto* orientationBox = new QGroupBox(QStringLiteral("印刷の向き"), this);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    m_portrait = new QRadioButton(QStringLiteral("縦(&O)"), orientationBox);
    m_landscape = new QRadioButton(QStringLiteral("横(&A)"), orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox, 1);
    lower->addWidget(orientationBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addWidget(OkCancelButtons(this));

    // The printer's present settings.
    const bool pdf = printer->outputFormat() == QPrinter::PdfFormat || printer->printerName().isEmpty();
    // With two installed printers the list has three entries and PDF is index 2. findData gives -1
    // for a printer that is not in the list, and the next line then takes the first entry.
    const int current = pdf ? m_printers->count() - 1 : m_printers->findData(printer->printerName());
    m_printers->setCurrentIndex(current >= 0 ? current : 0);
    const QPageLayout page = printer->pageLayout();
    (page.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    // The index was set before the signal is connected below, so nothing has filled the papers
    // yet; this first fill keeps the printer's own paper.
    fillPapers(page.pageSize());
    showPrinterDetails();
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] {
        // The argument is a copy of the old selection, taken before fillPapers clears the list, so
        // the paper survives a change of printer if the new one offers it.
        fillPapers(m_papers->currentData().value<QPageSize>());
        showPrinterDetails();
    });
}

void CPrintSetupDlg::fillPapers(const QPageSize& keep) {
    const QString name = m_printers->currentData().toString();
    QList<QPageSize> papers;
    if (!name.isEmpty()) papers = QPrinterInfo::printerInfo(name).supportedPageSizes();
    if (papers.isEmpty()) papers = standardPapers();
    m_papers->clear();
    int chosen = -1;
    for (const QPageSize& p : papers) {
        // isEquivalentTo compares the size and not the name, so a paper that another printer names
        // differently is still found. The first match wins.
        if (chosen < 0 && keep.isValid() && p.isEquivalentTo(keep)) chosen = m_papers->count();
        m_papers->addItem(p.name(), QVariant::fromValue(p));
    }
    if (chosen < 0) {
        // Not on this printer: its default paper.
        const QPageSize fallback = name.isEmpty() ? QPageSize(QPageSize::A4) : QPrinterInfo::printerInfo(name).defaultPageSize();
        for (int i = 0; i < m_papers->count() && chosen < 0; ++i)
            if (m_papers->itemData(i).value<QPageSize>().isEquivalentTo(fallback)) chosen = i;
    }
    // Neither the kept paper nor the default may have matched; qMax turns that -1 into 0, the
    // first paper, since -1 would leave the box without a selection.
    m_papers->setCurrentIndex(qMax(0, chosen));
}

void CPrintSetupDlg::showPrinterDetails() {
    const QString name = m_printers->currentData().toString();
    if (name.isEmpty()) {
        m_status->setText(QStringLiteral("準備完了"));
        m_type->setText(QStringLiteral("PDF ﾌｧｲﾙに出力 (ﾌｧｲﾙ名は印刷のときに指定します)"));
        m_where->clear();
        m_comment->clear();
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    m_status->setText(stateText(info.state()));
    m_type->setText(info.makeAndModel());
    m_where->setText(info.location());
    m_comment->setText(info.description());
}

void CPrintSetupDlg::accept() {
    const QString name = m_printers->currentData().toString();
    // The output target is set before paper and orientation, so that those two are applied to the
    // output that will use them.
    if (name.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(name);
    }
    const QPageSize paper = m_papers->currentData().value<QPageSize>();
    // Without a valid paper the printer keeps its present page size.
    if (paper.isValid()) m_printer->setPageSize(paper);
    m_printer->setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
