/*
 * Runs a dialog that copies chosen photo-information fields into many records. Run fills
 * m_pathList before DoModal, because OnInitDialog reads those records to find the values they
 * share and ticks those fields. OnCheck keeps the controls in step with the boxes while the dialog
 * is open. On OK the controls are taken into m_texts and m_bCheck, and ApplyToFiles works from
 * these two alone, saving and reloading open windows around each write.
 */
#include "shell/photoinfo/bulksetphotoinfodlg.h"

#include "shell/common/bulksettinghook.h"
#include "shell/photoinfo/photoinfocommand.h"
#include "shell/common/appshell.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/textutil.h"

#include <QCheckBox>
#include <algorithm>
#include <iterator>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

namespace {

// The two IDS_BULK texts go through FormatText with the path of the record that stopped the run;
// the others are shown as they are.
enum {
    IDS_INVALID_DATE = 2109,
    IDS_NO_RECORDS = 16000,
    IDS_RECORD_UNREADABLE = 16001,
    IDS_BULK_OPEN_FAILED = 16002,
    IDS_BULK_WRITE_FAILED = 16003,
};

using Field = PhotoInfoTexts::Field;

// Parent for the messages of ApplyToFiles, which appear after the dialog has ended and so cannot
// use it.
QWidget* mainWindow()
{
    return AppShell().MainWindow();
}

} // namespace

CBulkSetPhotoInfoDlg::CBulkSetPhotoInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("一括設定 - [写真情報編集]"));
    auto* grid = new QGridLayout(this);
    // Build calls back for a field's check box, which goes into the same table as the edit
    // controls so that checkBox can find it. OnCheck uses m_okButton, which is still null here, so
    // no box may be toggled until the buttons below exist.
    const int row = PhotoInfoFields::Build(this, grid, 0, m_controls, [this](Field f) {
        auto* box = new QCheckBox(PhotoInfoFields::LabelText(f));
        m_controls.insert(kFirstCheck + f, box);
        connect(box, &QCheckBox::toggled, this, [this, f] { OnCheck(f); });
        return box;
    });
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QStringLiteral("一括設定"), QDialogButtonBox::AcceptRole);
    m_okButton->setDefault(true);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 2);
}

CBulkSetPhotoInfoDlg::~CBulkSetPhotoInfoDlg() = default;

void CBulkSetPhotoInfoDlg::Run(QWidget* parent, const QStringList& paths)
{
    CBulkSetPhotoInfoDlg dlg(parent);
    dlg.m_pathList = paths;
    dlg.DoModal();
}

void CBulkSetPhotoInfoDlg::Install()
{
    BulkSettingHook::photoInfo() = &CBulkSetPhotoInfoDlg::Run;
}

// Null if no box is registered under the id. The callers here don't test for that, so the
// constructor must have made a box for every field.
QCheckBox* CBulkSetPhotoInfoDlg::checkBox(Field f) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(kFirstCheck + f));
}

int CBulkSetPhotoInfoDlg::DoModal()
{
    // exec would show the dialog even after an earlier done, so a failed initialisation has to
    // return before it.
    if (!OnInitDialog()) return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CBulkSetPhotoInfoDlg::OnInitDialog()
{
    PhotoInfoFields::Setup(m_controls);
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) {
        PhotoInfoFields::Put(m_controls, Field(f), m_texts);
        checkBox(Field(f))->setText(PhotoInfoFields::LabelText(Field(f)));
    }
    if (QWidget* first = GetDlgItem(PhotoInfoFields::kFirstControl)) first->setFocus();
    // Every box clear: every field and 一括設定 disabled.
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) {
        // toggled fires only when the state changes, so OnCheck is called directly; the blocker
        // keeps it from running twice for a box that was ticked.
        const QSignalBlocker quiet(checkBox(Field(f)));
        checkBox(Field(f))->setChecked(false);
        OnCheck(Field(f));
    }
    if (m_pathList.isEmpty()) {
        Prompt::warn(Strings::get(IDS_NO_RECORDS), this);
        done(QDialog::Rejected);
        return false;
    }

    // The values all records share: the first record's, while no later record differs.
    bool same[PhotoInfoTexts::FieldCount];
    std::fill(std::begin(same), std::end(same), true);
    // Counts the fields still shared. At 0 the loop ends and later records are not read, so an
    // unreadable one among them goes unnoticed here.
    int remaining = PhotoInfoTexts::FieldCount;
    for (int i = 0; i < m_pathList.size() && remaining > 0; ++i) {
        CDpxFile record;
        if (!record.ReadRecordOnly(m_pathList[i])) {
            Prompt::warn(Strings::get(IDS_RECORD_UNREADABLE), this);
            done(QDialog::Rejected);
            return false;
        }
        PhotoInfoTexts values;  // a missing item reads as the empty text
        values.Read(record);
        // The first record is the reference for the others. With film numbers 5, 5, 7 the field
        // stays shared after the second record and drops out at the third, leaving its box clear.
        // A list of one record ticks every field.
        if (i == 0) {
            m_texts = values;
            continue;
        }
        for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f)
            if (same[f] && !m_texts.Same(values, Field(f))) {
                same[f] = false;
                --remaining;
            }
    }
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) {
        if (!same[f]) continue;
        PhotoInfoFields::Put(m_controls, Field(f), m_texts);
        checkBox(Field(f))->setChecked(true);
        OnCheck(Field(f));
    }
    // A disabled control cannot take the focus, so it is asked for again once the shared fields
    // are enabled.
    if (QWidget* first = GetDlgItem(PhotoInfoFields::kFirstControl)) first->setFocus();
    return true;
}

void CBulkSetPhotoInfoDlg::OnCheck(Field f)
{
    const bool on = checkBox(f)->isChecked();
    for (int id : PhotoInfoFields::ControlIds(f))
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
    // Clearing one box says nothing about the others, so all are looked at again.
    bool any = false;
    for (int k = 0; k < PhotoInfoTexts::FieldCount; ++k) any = any || checkBox(Field(k))->isChecked();
    m_okButton->setEnabled(any);
}

// Takes unticked fields too; the mask built from m_bCheck later keeps them out of the records.
void CBulkSetPhotoInfoDlg::readChecks()
{
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) {
        PhotoInfoFields::Take(m_controls, Field(f), &m_texts);
        m_bCheck[f] = checkBox(Field(f))->isChecked();
    }
}

bool CBulkSetPhotoInfoDlg::OnOK()
{
    readChecks();
    // A date that is not written is not checked: a common invalid date must not block the others.
    if (m_bCheck[PhotoInfoTexts::Date] && !IsValidDate(m_texts.year, m_texts.month, m_texts.day)) {
        Prompt::warn(Strings::get(IDS_INVALID_DATE), this);
        PhotoInfoFields::FocusYear(m_controls);
        return false;
    }
    PhotoInfoFields::SaveHistories(m_controls);
    // Closes the dialog before the writing starts. The object outlives this, since exec returns to
    // DoModal only after this handler has finished. IDOK therefore doesn't tell whether the
    // records were written.
    done(QDialog::Accepted);
    ApplyToFiles();
    return true;
}

bool CBulkSetPhotoInfoDlg::ApplyToFiles()
{
    // Bit f stands for field f: with fields 0 and 3 ticked the mask is 1 + 8 = 9. Field numbers
    // must stay below 32.
    quint32 mask = 0;
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f)
        if (m_bCheck[f]) mask |= 1u << f;
    WaitCursor wait;
    CDpxFile record;
    for (const QString& path : std::as_const(m_pathList)) {
        // A window showing the record saves first (and reads it again afterwards); one that cannot
        // save its own changes keeps the record as it is (it has said why).
        const bool windowsSaved = CPhotoInfoCommand::SaveWindowsOf(path);
        if (windowsSaved && !record.Open(path)) {
            record.Close();
            Prompt::warn(FormatText(Strings::get(IDS_BULK_OPEN_FAILED), {path}), mainWindow());
            return false;
        }
        // Stays false when a window could not save, so that case ends in the same message and stop
        // as a failed write.
        bool written = false;
        if (windowsSaved) {
            m_texts.Write(record, mask);
            written = record.Save();
            record.Close();
        }
        if (!written) {
            Prompt::warn(FormatText(Strings::get(IDS_BULK_WRITE_FAILED), {path}), mainWindow());
            return false;
        }
        // Reached only after a successful write and with the record closed, so the windows read
        // the new contents.
        CPhotoInfoCommand::ReloadWindowsOf(path);
    }
    return true;
}
