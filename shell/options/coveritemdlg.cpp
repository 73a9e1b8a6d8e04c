/*
 * Shows one row per cover caption, with the default name, an edit field for the replacement and a
 * print check box. DoModal copies the members into the rows before the dialog runs, and accept()
 * copies them back before it closes. Row k uses index k in all the arrays.
 */
#include "coveritemdlg.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/okcancelbuttons.h"

#include <QDialogButtonBox>

#include "output/printsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// These numbers serve only as object names, such as edit1029, by which a row's widgets can be
// found.
const int CCoverItemDlg::kEditIds[kItems] = {1029, 1027, 1028, 1030, 1033, 1034, 1035, 1036,
                                             1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044};
const int CCoverItemDlg::kCheckIds[kItems] = {1168, 1169, 1170, 1171, 1172, 1173, 1174, 1184,
                                              1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192};

CCoverItemDlg::CCoverItemDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("表紙項目変更"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    auto* heading = new QLabel(QStringLiteral("印刷"), this);
    grid->addWidget(heading, 0, 3, Qt::AlignHCenter);
    for (int k = 0; k < kItems; ++k) {
        // Shifted by one because grid row 0 holds the heading of the check boxes.
        grid->addWidget(new QLabel(PrintSettings::TitleItemDefault(k), this), k + 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("→"), this), k + 1, 1);
        m_edits[k] = new CFilterEdit(this);
        m_edits[k]->setObjectName(QStringLiteral("edit%1").arg(kEditIds[k]));
        // The sample has six full-width characters, which are 12 bytes in CP932, so a caption of
        // full length is visible.
        m_edits[k]->setMinimumWidth(m_edits[k]->fontMetrics().horizontalAdvance(QStringLiteral("担当課担当係")) + 16);
        grid->addWidget(m_edits[k], k + 1, 2);
        m_checks[k] = new QCheckBox(this);
        m_checks[k]->setObjectName(QStringLiteral("check%1").arg(kCheckIds[k]));
        grid->addWidget(m_checks[k], k + 1, 3, Qt::AlignHCenter);
    }
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
    // Holds the window at the size its layout asks for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CCoverItemDlg::OnInitDialog()
{
    for (int k = 0; k < kItems; ++k) {
        // Captions are Japanese free text: the input method opens on every row.
        m_edits[k]->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | 0x0008);
        m_edits[k]->LimitText(kCaptionBytes);
        // A longer caption from the caller is cut here, and the shortened text is what OK returns.
        m_edits[k]->setText(FitToBytes(m_szItem[k], kCaptionBytes));
        m_checks[k]->setChecked(m_bPrint[k] != 0);
    }
    if (m_edits[0]) m_edits[0]->setFocus();
    return true;
}

int CCoverItemDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Reached from the OK button through the connection made in OkCancelButtons.
void CCoverItemDlg::accept()
{
    for (int k = 0; k < kItems; ++k) {
        m_szItem[k] = FitToBytes(m_edits[k]->text(), kCaptionBytes);
        m_bPrint[k] = m_checks[k]->isChecked() ? 1 : 0;
    }
    // Comes last, so the members are complete when exec() returns to DoModal.
    QDialog::accept();
}
