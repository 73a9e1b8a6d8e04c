/*
 * Asks for one of six print forms with radio buttons. The index of a form, 0 to 5, is at once its
 * place in kFormats, the button's id in m_group and the value of m_nFormat. DoModal calls
 * OnInitDialog, which disables what cannot be chosen and checks the button of m_nFormat; accept
 * writes the checked index back. The caller therefore sets m_nFormat before DoModal and reads it
 * after IDOK.
 */
#include "printformatdlg.h"

#include "shell/controls/okcancelbuttons.h"

#include <QDialogButtonBox>

#include "framework/prompt.h"
#include "output/albumprintengine.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char16_t* const kFormats[6] = {
    u"アルバム形式（選択されているフォルダのみ）",
    u"アルバム形式（選択されているフォルダ以下全て）",
    u"カード形式（選択されているフォルダのみ）",
    u"スナップ形式（選択されているフォルダのみ）",
    u"インデックスプリント（選択されているフォルダ以下全て）",
    u"工事完成図形式（選択されているフォルダのみ）",
};

// Place of the index print in kFormats; it has to change when that row moves.
constexpr int kIndexFormat = 4;

} // namespace

CPrintFormatDlg::CPrintFormatDlg(QWidget* parent) : QDialog(parent), m_group(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("印刷形式の選択"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("印刷形式"), this);
    auto* radios = new QVBoxLayout(box);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromUtf16(kFormats[i]), box);
        r->setObjectName(QStringLiteral("format%1").arg(IDC_FORMAT_FIRST + i));
        m_group->addButton(r, i);
        radios->addWidget(r);
    }
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("（選択されているフォルダのみの指定にした場合は、\n"
                                                "一覧表でファイルを選択すれば、選択ファイルのみの\n"
                                                "印刷を行うことができます）"),
                                 this));
    layout->addWidget(OkCancelButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* CPrintFormatDlg::GetDlgItem(int id) const
{
    // Id 1119 gives group index 4; an id outside 1115 to 1120 finds no button and gives null.
    return qobject_cast<QRadioButton*>(m_group->button(id - IDC_FORMAT_FIRST));
}

bool CPrintFormatDlg::OnInitDialog()
{
    // Forms whose pages cannot be printed yet are not offered.
    for (int i = 0; i < 6; ++i)
        if (!CAlbumPrintEngine::HasPagePrinter(KindFromFormat(i))) m_group->button(i)->setEnabled(false);
    if (m_nMode == 1) {
        for (int i = 0; i < 6; ++i)
            if (i != kIndexFormat) m_group->button(i)->setEnabled(false);
        m_nFormat = kIndexFormat;
    }
    // An m_nFormat of -1 matches no button, so nothing is checked and accept beeps until a choice
    // is made.
    if (QAbstractButton* b = m_group->button(m_nFormat)) b->setChecked(true);
    return true;
}

int CPrintFormatDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPrintFormatDlg::accept()
{
    if (m_group->checkedId() < 0) {
        Prompt::Beep();
        return;
    }
    m_nFormat = m_group->checkedId();
    QDialog::accept();
}
