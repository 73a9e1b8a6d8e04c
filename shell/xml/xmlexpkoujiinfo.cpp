/*
 * Places the shared construction-information form in the export wizard. OnInitDialog fills it from
 * the sheet's document, and Next checks it into m_strings, taking the document as const and so
 * leaving it unchanged.
 */
#include "xmlexpkoujiinfo.h"

#include "xmlexpsheet.h"
#include "xmlkoujiinfoform.h"

CXmlExpKoujiInfo::CXmlExpKoujiInfo() : WizardPage(IDD, QStringLiteral("XML工事情報編集")) {
    m_form = new CXmlKoujiInfoForm(this);
}

CXmlExpKoujiInfo::~CXmlExpKoujiInfo() { delete m_form; }

CFilterEdit* CXmlExpKoujiInfo::GetEdit(int id) const { return m_form->Edit(id); }

bool CXmlExpKoujiInfo::OnInitDialog() {
    if (const CRuvo11Doc* doc = static_cast<CXmlExpSheet*>(GetSheet())->m_pDoc) m_form->Init(doc);
    return true;
}

bool CXmlExpKoujiInfo::OnSetActive() {
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_NEXT);
    return true;
}

int CXmlExpKoujiInfo::OnWizardNext() {
    const CRuvo11Doc* doc = static_cast<CXmlExpSheet*>(GetSheet())->m_pDoc;
    // Without a document, or with a refused input, -1 keeps the wizard on this page.
    if (!doc || !m_form->Check(doc, true, m_strings)) return -1;
    m_bChecked = true;
    return 0;
}
