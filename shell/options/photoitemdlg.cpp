/*
 * Pairs nine labels, control ids and edits with the caller's m_szItem strings by index, copying
 * the strings into the edits before the modal run and back only on OK, so Cancel leaves the
 * caller's strings as they were.
 */
#include "shell/options/photoitemdlg.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

const int CPhotoItemDlg::kEditIds[9] = {1029, 1027, 1028, 1030, 1033, 1034, 1035, 1036, 1037};

CPhotoItemDlg::CPhotoItemDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("写真項目変更"));
    static const char16_t* const labels[9] = {u"写真番号", u"撮影日", u"整理区分", u"工種", u"種別",
                                              u"細分", u"項目", u"測点", u"追加距離"};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 9; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf16(labels[i]), this), i, 0);
        m_edits[i] = new CFilterEdit(this);
        m_edits[i]->setObjectName(QString::number(kEditIds[i]));
        m_edits[i]->setMinimumWidth(m_edits[i]->fontMetrics().horizontalAdvance(QStringLiteral("あ")) * 8);
        grid->addWidget(m_edits[i], i, 1);
    }
    grid->addWidget(OkCancelButtons(this), 9, 0, 1, 2);
}

void CPhotoItemDlg::OnInitDialog() {
    for (int i = 0; i < 9; ++i) {
        m_edits[i]->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | 0x0008);
        m_edits[i]->LimitText(12);
        m_edits[i]->setText(m_szItem[i]);
    }
    m_edits[0]->setFocus();
}

int CPhotoItemDlg::DoModal() {
    // The edits are filled again at each run, so text typed in a cancelled run does not come back.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPhotoItemDlg::accept() {
    // Read before the base accept ends the modal run, so the strings are ready when DoModal
    // returns IDOK.
    for (int i = 0; i < 9; ++i) m_szItem[i] = m_edits[i]->text();
    QDialog::accept();
}
