/*
 * Lets the user pick the standard of the export and steers the wizard by it. Button ids follow the
 * standard index from IDC_FIRST on, so OnSetActive and OnWizardNext convert between them by a
 * plain offset.
 */
#include "xmlexpapplystandard.h"

#include "xmlexpselectfolder.h"
#include "xmlexpsheet.h"

#include "framework/prompt.h"
#include "framework/resourcefile.h"
#include "xmlstd/xmlstandard.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Must stay in index order, because entry i becomes the button IDC_FIRST + i. Index 4, for
// example, is button 1221.
const char16_t* const kCaptions[XmlStandard::Count] = {
    u"「平成14年7月デジタル写真管理情報基準(案)」 - 電子納品対象工事 (工事情報を含まない)",
    u"「平成14年7月デジタル写真管理情報基準(案)」 - デジタル写真のみ納品 (工事情報を含む)",
    u"「平成16年6月デジタル写真管理情報基準(案)」",
    u"「平成18年1月デジタル写真管理情報基準(案)」",
    u"「平成17年4月電子化写真データの作成要領(案)」",
    u"「平成20年5月デジタル写真管理情報基準(案)」",
    u"「平成22年9月デジタル写真管理情報基準」",
};
} // namespace

CXmlExpApplyStandard::CXmlExpApplyStandard() : WizardPage(IDD, QStringLiteral("適用基準の指定")) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < XmlStandard::Count; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf16(kCaptions[i]), this);
        m_radios.addButton(radio, IDC_FIRST + i);
        layout->addWidget(radio);
    }
    layout->addStretch(1);
}

CXmlExpSheet* CXmlExpApplyStandard::sheet() const { return static_cast<CXmlExpSheet*>(GetSheet()); }

bool CXmlExpApplyStandard::OnSetActive() {
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_NEXT);
    GetSheet()->GetButton(WizardSheet::IDHELP)->hide();
    // An index out of range falls back to 1, which checks button 1218, so the lookup below cannot
    // return null.
    const int index = (m_nStandard >= 0 && m_nStandard < XmlStandard::Count) ? m_nStandard : 1;
    m_radios.button(IDC_FIRST + index)->setChecked(true);
    return true;
}

int CXmlExpApplyStandard::OnWizardNext() {
    const int id = m_radios.checkedId();
    if (id < IDC_FIRST || id > IDC_LAST) {
        Prompt::warn(QStringLiteral("適用基準が選択されていません。"), GetSheet());
        return -1;
    }
    // The choice stays with the wizard until Finish starts the export.
    m_nStandard = id - IDC_FIRST;
    const qint64 size = Resources::size(QStringLiteral("DTD"), unsigned(XmlStandard::issue(m_nStandard).dtdResource));
    // A size of zero or less counts as 0. Cast directly, -1 would become 18446744073709551615
    // bytes.
    sheet()->m_dwDtdSize = size > 0 ? quint64(size) : 0;
    return m_nStandard == 1 ? 0 : int(CXmlExpSelectFolder::IDD);
}
