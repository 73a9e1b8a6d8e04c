/*
 * Asks which issue of the standard to check against, with radio buttons built from one table. The
 * constructor keeps the buttons by id in m_radios, DoModal checks the preset one and runs the
 * dialog, and OnOK turns the checked id back into a standard index through the same table.
 */
#include "xmlcheckstandarddlg.h"

#include "shell/controls/okcancelbuttons.h"

#include "framework/prompt.h"
#include "framework/strings.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum { IDS_APP_CAPTION = 2000 };

// Ties a button to its standard index. The index is not the row on the form: 1221 stands last but
// means 4, while 1222 two rows above it means 5.
struct Choice {
    int id;
    const char16_t* caption;
    int standard;
};

// In the order they stand on the form.
constexpr Choice kChoices[] = {
    {1265, u"平成14年7月デジタル写真管理情報基準(案)", 0}, {1219, u"平成16年6月デジタル写真管理情報基準(案)", 2},
    {1220, u"平成18年1月デジタル写真管理情報基準(案)", 3}, {1222, u"平成20年5月デジタル写真管理情報基準(案)", 5},
    {1223, u"平成22年9月デジタル写真管理情報基準", 6},     {1221, u"平成17年4月電子化写真データの作成要領(案)", 4},
};

} // namespace

CXmlCheckStandardDlg::CXmlCheckStandardDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("要領基準の選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("どの要領基準でのXMLの検査を行うか選択してください"), this));
    auto* group = new QGroupBox(this);
    auto* radios = new QVBoxLayout(group);
    for (const Choice& c : kChoices) {
        auto* radio = new QRadioButton(QString::fromUtf16(c.caption), group);
        radio->setObjectName(QString::number(c.id));
        radios->addWidget(radio);
        m_radios.insert(c.id, radio);
    }
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(this));
}

bool CXmlCheckStandardDlg::OnInitDialog() {
    QRadioButton* latest = m_radios.value(1223);
    latest->setChecked(true);
    latest->setFocus();
    // DoModal ignores this result, so false does not keep the dialog from opening.
    return false;
}

int CXmlCheckStandardDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CXmlCheckStandardDlg::OnOK() {
    // Reset first, so that a choice from an earlier OK cannot pass for a new one. With 1222
    // checked the loops below set 5; with none checked -1 remains and the dialog stays open.
    m_nStandard = -1;
    // The last checked one in this order wins.
    for (int id : {1265, 1219, 1220, 1221, 1222, 1223})
        if (m_radios.value(id)->isChecked())
            for (const Choice& c : kChoices)
                if (c.id == id) m_nStandard = c.standard;
    if (m_nStandard < 0 || m_nStandard > 6) {
        Prompt::instance().message(this, QStringLiteral("要領基準が選択されていません。"), Strings::get(IDS_APP_CAPTION),
                                   Prompt::Warning, Prompt::Ok);
        return;
    }
    done(QDialog::Accepted);
}
