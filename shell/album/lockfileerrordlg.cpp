#include "shell/album/lockfileerrordlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CLockFileErrorDlg::CLockFileErrorDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ロックファイルエラー"));
    setModal(true);

    // About thirty full-width characters a line.
    const int textWidth = fontMetrics().horizontalAdvance(QString(30, QChar(0x3042)));
    const int paragraphSpacing = fontMetrics().height() / 2;
    auto* texts = new QVBoxLayout;
    for (const QString& t : {QStringLiteral("　このアルバムは、他コンピュータで現在使用されています。"),
                             QStringLiteral("　複数のコンピュータから同時に同じアルバムに対して作業を行うと、"
                                            "アルバムファイルが壊れる可能性があります。"),
                             QStringLiteral("　現在、同じアルバムを編集している他のコンピュータがないか"
                                            "確認してください。")}) {
        auto* label = new QLabel(t, this);
        label->setWordWrap(true);
        // A fixed text width gives every paragraph the height its lines need: a dialog sized by a
        // word-wrapped label's hint lays the paragraphs over each other.
        label->setFixedWidth(textWidth);
        label->setMinimumHeight(label->heightForWidth(textWidth));
        texts->addWidget(label);
    }
    texts->setSpacing(paragraphSpacing);

    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* top = new QHBoxLayout;
    top->addWidget(m_icon);
    top->addLayout(texts, 1);

    m_keepClosed = new QPushButton(QStringLiteral("他のコンピュータで作業中なので開かない"), this);
    m_open = new QPushButton(QStringLiteral("同じアルバムを編集している他のコンピュータがないので開く"), this);
    // Staying closed is the safe answer, so it is the default; Escape also cancels (QDialog's reject).
    m_keepClosed->setDefault(true);
    m_keepClosed->setAutoDefault(true);
    m_open->setAutoDefault(false);
    connect(m_keepClosed, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);

    // The texts keep a margin of two characters to the buttons' edges.
    for (QPushButton* b : {m_keepClosed, m_open}) {
        const int em = b->fontMetrics().horizontalAdvance(QChar(0x3042));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 4 * em);
        b->setMinimumHeight(b->sizeHint().height() + em / 2);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_keepClosed);
    buttons->addWidget(m_open);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addSpacing(fontMetrics().height());
    all->addLayout(buttons);
    // The dialog is as large as its contents need, never smaller.
    all->setSizeConstraint(QLayout::SetFixedSize);
}

void CLockFileErrorDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    // As the dialog opens: the exclamation sound and the stock warning icon.
    Prompt::Beep();
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    m_keepClosed->setFocus();
}

Prompt::Answer CLockFileErrorDlg::DoModal() {
    return exec() == QDialog::Accepted ? Prompt::IdOk : Prompt::IdCancel;
}

Prompt::Answer CLockFileErrorDlg::Ask() {
    CLockFileErrorDlg dlg;
    return dlg.DoModal();
}
