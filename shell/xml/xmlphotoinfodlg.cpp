/*
 * Edits the photo information stored in one record file, named by m_strDpdPath. OnInitDialog reads
 * the record, fills the form and closes the record again, so no record object lives on while the
 * user types. OnOK loads the record afresh, checks the form, assigns the texts and flags, and
 * saves; only a successful save ends the dialog as accepted.
 */
#include "xmlphotoinfodlg.h"

#include "xmlphotoinfoform.h"

#include "shell/controls/okcancelbuttons.h"

#include "framework/archive.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "xmlstd/xmlphotoinfo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {
enum { IDS_APP_CAPTION = 2000 };
}

CXmlPhotoInfoDlg::CXmlPhotoInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("XML写真情報編集"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    // The form is a QObject child of fields and goes with the widget tree, so the destructor has
    // nothing to delete.
    m_form = new CXmlPhotoInfoForm(fields, false);
    layout->addWidget(fields);
    // Wide enough for the long texts of the standard's fields.
    fields->setMinimumWidth(600);
    layout->addWidget(OkCancelButtons(this));
}

CXmlPhotoInfoDlg::~CXmlPhotoInfoDlg() = default;

void CXmlPhotoInfoDlg::warn(const QString& message) {
    Prompt::instance().message(this, message, Strings::get(IDS_APP_CAPTION), Prompt::Warning, Prompt::Ok);
}

bool CXmlPhotoInfoDlg::OnInitDialog() {
    CDpdFile rec;
    const bool read = rec.ReadInfo(m_strDpdPath);
    // Closed before the result is looked at, so the failure path leaves it closed too.
    rec.Close();
    if (!read) {
        warn(QStringLiteral("XML写真情報を開けませんでした。"));
        m_bInitFailed = true;
        return false;
    }
    m_form->Init(XmlPhotoTexts(rec), rec.m_bRepresentative != 0, rec.m_bSubmission != 0);
    return true;
}

int CXmlPhotoInfoDlg::DoModal() {
    m_bInitFailed = false;
    // After a failed read the message has already been shown, and exec() is never entered.
    if (!OnInitDialog()) return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CXmlPhotoInfoDlg::CheckInput() {
    XmlInputRefusal refusal;
    if (CheckXmlPhotoInput(m_form->Texts(), nullptr, false, false, &refusal)) return true;
    m_form->ShowRefusal(refusal);
    return false;
}

void CXmlPhotoInfoDlg::OnOK() {
    CDpdFile rec;
    bool loaded = false;
    try {
        loaded = rec.LoadWithOriginal(m_strDpdPath);
    } catch (const ArchiveException&) {
        loaded = false;  // a damaged record: as a record that cannot be opened
    }
    if (!loaded) {
        rec.Close();
        return warn(QStringLiteral("XML写真情報を開けませんでした。"));
    }
    // Checked only once the record has loaded, so an unreadable record is reported before any
    // refused field. The early returns close rec themselves.
    if (!CheckInput()) return rec.Close();
    // Texts() carries edits and combo boxes only, so the two check boxes are passed separately.
    AssignXmlPhotoInput(rec, m_form->Texts(), nullptr, m_form->Check(XmlPhotoIds::Representative)->isChecked(),
                        m_form->Check(XmlPhotoIds::Submission)->isChecked());
    if (!rec.SaveWithOriginal()) {
        rec.Close();
        return warn(QStringLiteral("XML写真情報を保存できませんでした。"));
    }
    rec.Close();
    done(QDialog::Accepted);
}

int CXmlPhotoInfoDlg::EditRecord(QWidget* parent, const QString& dpdPath) {
    CXmlPhotoInfoDlg dlg(parent);
    // The path must be in place before DoModal, which reads the record at once.
    dlg.m_strDpdPath = dpdPath;
    return dlg.DoModal();
}
