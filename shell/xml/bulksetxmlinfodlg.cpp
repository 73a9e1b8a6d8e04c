/*
 * Runs a bulk edit of XML photo information in two passes over one path list: a read pass that
 * compares records with the first to prefill the form, and, once the dialog has closed, a write
 * pass that loads and saves the records one at a time. BulkSet fills m_pathList, then DoModal
 * drives OnInitDialog, the modal loop and ApplyToFiles in that order. OnOK is the handover: it
 * copies the form's state into members, and the write pass works from those alone. The table
 * g_xmlPhotoFields ties a field's check box to its control ids.
 */
#include "bulksetxmlinfodlg.h"

#include "xmlphotoinfoform.h"

#include "shell/common/bulksettinghook.h"
#include "shell/common/appshell.h"

#include "framework/archive.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "xmlstd/xmlphotoinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum { IDS_APP_CAPTION = 2000 };

void warn(QWidget* owner, const QString& message) {
    Prompt::instance().message(owner, message, Strings::get(IDS_APP_CAPTION), Prompt::Warning, Prompt::Ok);
}

const XmlPhotoField* fieldOfBox(int box) {
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        if (f.box == box) return &f;
    return nullptr;
}

} // namespace

CBulkSetXmlInfoDlg::CBulkSetXmlInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("一括設定 - [XML写真情報編集]"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    m_form = new CXmlPhotoInfoForm(fields, true);
    // OnFieldBox uses m_ok, which is assigned further down, so the form must not report a box
    // before the constructor has got there.
    m_form->onFieldBox = [this](int box) { OnFieldBox(box); };
    layout->addWidget(fields);
    // Wide enough for the long texts of the standard's fields.
    fields->setMinimumWidth(600);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("一括設定"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBulkSetXmlInfoDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CBulkSetXmlInfoDlg::~CBulkSetXmlInfoDlg() = default;

int CBulkSetXmlInfoDlg::CountCheckedFields() const {
    int n = 0;
    for (const XmlPhotoField& f : g_xmlPhotoFields) n += m_form->Check(f.box)->isChecked() ? 1 : 0;
    return n;
}

// A box number that is not in the table changes no controls, but the button state is still
// recounted. An id of 0 in a field's list is an empty place and is skipped.
void CBulkSetXmlInfoDlg::OnFieldBox(int box) {
    if (const XmlPhotoField* f = fieldOfBox(box)) {
        const bool on = m_form->Check(box)->isChecked();
        for (int id : f->ids)
            if (QWidget* c = id ? m_form->Control(id) : nullptr) c->setEnabled(on);
        if (f->selector) m_form->Control(f->selector)->setEnabled(on);
    }
    m_ok->setEnabled(CountCheckedFields() > 0);
}

// Runs before the dialog is shown: on false, DoModal returns IDCANCEL without calling exec.
bool CBulkSetXmlInfoDlg::OnInitDialog() {
    m_form->Init({}, false, false);
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        m_form->Check(f.box)->setChecked(false);
        OnFieldBox(f.box);
    }
    if (m_pathList.isEmpty()) {
        warn(this, QStringLiteral("XML写真情報が選択されていません。"));
        return false;
    }

    // The fields every record shares; the scan stops once none is shared.
    QSet<int> equal;
    for (const XmlPhotoField& f : g_xmlPhotoFields) equal.insert(f.box);
    CDpdFile reference;
    QString extension;
    // The first record is read into reference, which stays in use after Close for the comparisons
    // and the initial texts. With one record nothing is narrowed, so every field box opens
    // checked. With three, if the first two share no field, the third is not opened in this pass.
    for (int i = 0; i < m_pathList.size() && !equal.isEmpty(); ++i) {
        CDpdFile rec;
        const bool read = (i == 0 ? reference : rec).ReadInfo(m_pathList[i]);
        (i == 0 ? reference : rec).Close();
        if (!read) {
            warn(this, QStringLiteral("XML写真情報を開けませんでした。"));
            return false;
        }
        if (i == 0)
            extension = reference.m_szExt;
        else
            NarrowEqualXmlFields(equal, reference, rec, &extension);
    }

    QHash<int, QString> texts;
    const QHash<int, QString> values = XmlPhotoTexts(reference);
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        if (equal.contains(f.box))
            for (int id : f.ids)
                if (id) texts.insert(id, values.value(id));
    texts.insert(XmlPhotoIds::Extension, extension);
    // A value box opens ticked only when its field is still shared and the first record has it
    // set; records that differ give false.
    const bool representative = equal.contains(XmlPhotoIds::BoxRepresentative) && reference.m_bRepresentative != 0;
    const bool submission = equal.contains(XmlPhotoIds::BoxSubmission) && reference.m_bSubmission != 0;
    m_form->Init(texts, representative, submission);
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        m_form->Check(f.box)->setChecked(equal.contains(f.box));
        // setChecked sends no toggle when the state stays the same, so the handler is called
        // directly to bring controls and button in line.
        OnFieldBox(f.box);
    }
    return true;
}

// A refusal is shown by the form and leaves the dialog open, since OnOK then returns before it
// takes any value.
bool CBulkSetXmlInfoDlg::ValidateFields() {
    QSet<int> checked;
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        if (m_form->Check(f.box)->isChecked()) checked.insert(f.box);
    XmlInputRefusal refusal;
    if (CheckXmlPhotoInput(m_form->Texts(), &checked, m_form->Check(XmlPhotoIds::Representative)->isChecked(),
                           m_form->Check(XmlPhotoIds::Submission)->isChecked(), &refusal))
        return true;
    m_form->ShowRefusal(refusal);
    return false;
}

void CBulkSetXmlInfoDlg::OnOK() {
    if (!ValidateFields()) return;
    m_strTexts = m_form->Texts();
    m_checkedBoxes.clear();
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        if (m_form->Check(f.box)->isChecked()) m_checkedBoxes.insert(f.box);
    m_bRepresentative = m_form->Check(XmlPhotoIds::Representative)->isChecked();
    m_bSubmission = m_form->Check(XmlPhotoIds::Submission)->isChecked();
    // Calls done and not accept, because accept is overridden to call OnOK and would recurse
    // without end.
    done(QDialog::Accepted);
}

int CBulkSetXmlInfoDlg::DoModal() {
    if (!OnInitDialog()) return IDCANCEL;
    if (exec() != QDialog::Accepted) return IDCANCEL;
    ApplyToFiles();
    return IDOK;
}

bool CBulkSetXmlInfoDlg::ApplyToFiles() {
    // The dialog has closed: the messages belong to the main window.
    QWidget* owner = AppShell().MainWindow();
    WaitCursor wait;
    for (const QString& path : std::as_const(m_pathList)) {
        CDpdFile rec;
        bool loaded = false;
        // An archive exception counts as a failed load, so it ends the run with the message below
        // instead of leaving this function.
        try {
            loaded = rec.LoadWithOriginal(path);
        } catch (const ArchiveException&) {
            loaded = false;
        }
        if (!loaded) {
            rec.Close();
            warn(owner, FormatText(QStringLiteral("一括設定処理中にエラーが発生しました(ﾌｧｲﾙ: '%s'のｵｰﾌﾟﾝに失敗)"), {path}));
            return false;
        }
        AssignXmlPhotoInput(rec, m_strTexts, &m_checkedBoxes, m_bRepresentative, m_bSubmission);
        if (!rec.SaveWithOriginal()) {
            rec.Close();
            warn(owner, FormatText(QStringLiteral("一括設定処理中にエラーが発生しました(ﾌｧｲﾙ: '%s'への書き込みに失敗)"), {path}));
            return false;
        }
        rec.Close();
    }
    return true;
}

int CBulkSetXmlInfoDlg::BulkSet(QWidget* parent, const QStringList& paths) {
    CBulkSetXmlInfoDlg dlg(parent);
    // The list must be set before DoModal, whose first step reads it.
    dlg.m_pathList = paths;
    return dlg.DoModal();
}

void CBulkSetXmlInfoDlg::Install() {
    // The result of BulkSet is dropped, so the hook's caller does not learn whether the user
    // cancelled.
    BulkSettingHook::xmlInfo() = [](QWidget* parent, const QStringList& paths) { BulkSet(parent, paths); };
}
