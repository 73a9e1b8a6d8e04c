/*
 * Runs a modal editor for the construction information held in an album document. DoModal fills
 * the form from m_pDoc and enters exec(); OnOK has the form check the texts and then store them,
 * and the run ends as accepted only after that. m_pDoc must therefore be set before DoModal.
 */
#include "xmlkoujiinfodlg.h"

#include "xmlkoujiinfoform.h"

#include "shell/album/childframe.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CXmlKoujiInfoDlg::CXmlKoujiInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("XML工事情報編集"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    m_form = new CXmlKoujiInfoForm(fields);
    layout->addWidget(fields);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CXmlKoujiInfoDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The form is not a QObject, so no parent deletes it; its edits belong to the dialog's widget
// tree.
CXmlKoujiInfoDlg::~CXmlKoujiInfoDlg() { delete m_form; }

CFilterEdit* CXmlKoujiInfoDlg::GetEdit(int id) const { return m_form->Edit(id); }

bool CXmlKoujiInfoDlg::OnInitDialog() {
    if (m_pDoc) m_form->Init(m_pDoc);
    return true;
}

int CXmlKoujiInfoDlg::DoModal() {
    OnInitDialog();
    // exec() gives 0 on a reject while IDCANCEL is 2, so the result is mapped, not passed on.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CXmlKoujiInfoDlg::OnOK() {
    if (!m_pDoc) return QDialog::reject();
    QString strings[19];
    if (!m_form->Check(m_pDoc, false, strings)) return;
    CXmlKoujiInfoForm::Store(m_pDoc, strings);
    // done(), because accept() is overridden to call OnOK and would come back here without end.
    done(QDialog::Accepted);
}

void CXmlKoujiInfoDlg::Install() {
    CChildFrame::s_editXmlKoujiInfo = [](QWidget* parent, CRuvo11Doc* album) {
        CXmlKoujiInfoDlg dlg(parent);
        dlg.m_pDoc = album;
        dlg.DoModal();
    };
}
