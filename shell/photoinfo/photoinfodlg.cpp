/*
 * Edits the photo information of a record in a modal dialog whose controls come from
 * PhotoInfoFields. LoadFromFile fills m_texts from a record, OnInitDialog copies m_texts into the
 * controls, OnOK copies them back and SaveToFile writes m_texts to a record. m_texts is thus the
 * one store between file and screen, so loading has to come before DoModal, and saving after it
 * returned IDOK.
 */
#include "shell/photoinfo/photoinfodlg.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/okcancelbuttons.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/textutil.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace {
enum { IDS_INVALID_DATE = 2109 };
constexpr quint16 kRegistrationItem = 51;  // 登録番号
}

CPhotoInfoDlg::CPhotoInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("写真情報を付ける"));
    auto* grid = new QGridLayout(this);
    // The date's label is 1151, the seven classification labels 1152-1159 (without 1154).
    static const QHash<int, int> kLabelIds = {
        {PhotoInfoTexts::Date, 1151},    {PhotoInfoTexts::SeiriKubun, 1152}, {PhotoInfoTexts::Kousyu, 1153},
        {PhotoInfoTexts::Syubetu, 1155}, {PhotoInfoTexts::Saibetu, 1156},    {PhotoInfoTexts::Koumoku, 1157},
        {PhotoInfoTexts::Sokuten, 1158}, {PhotoInfoTexts::TuikaKyori, 1159},
    };
    // The labels are also kept by field in m_labels, since OnInitDialog sets their text again; a
    // field without an entry in kLabelIds gets no id for its label.
    const int row = PhotoInfoFields::Build(this, grid, 0, m_controls, [this](PhotoInfoTexts::Field f) {
        auto* label = new QLabel(PhotoInfoFields::LabelText(f));
        if (kLabelIds.contains(f)) m_controls.insert(kLabelIds.value(f), label);
        m_labels[f] = label;
        return label;
    });
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // Links from the accepted signal to this dialog are removed so that OnOK alone decides; one to
    // accept would close the dialog even when the date is refused.
    disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    grid->addWidget(buttons, row, 0, 1, 2);
}

CPhotoInfoDlg::~CPhotoInfoDlg() = default;

bool CPhotoInfoDlg::LoadFromFile(const QString& path)
{
    // Read for information only: no work copy of the picture, the file is not touched.
    CDpxFile record;
    if (!record.ReadRecordOnly(path)) return false;
    record.GetTextItem(kRegistrationItem, &m_strItem51);
    m_texts.Read(record);
    return true;
}

bool CPhotoInfoDlg::SaveToFile(const QString& path) const
{
    CDpxFile record;
    if (!record.Open(path)) return false;
    m_texts.Write(record);
    // The result is kept so that Close runs after a failed Save too.
    const bool ok = record.Save();
    record.Close();
    return ok;
}

int CPhotoInfoDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPhotoInfoDlg::OnInitDialog()
{
    // Setup loads the history lists that Put then searches for the value, so it has to run first.
    PhotoInfoFields::Setup(m_controls);
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f)
        PhotoInfoFields::Put(m_controls, PhotoInfoTexts::Field(f), m_texts);
    // The date and the classification fields are labelled with the current photo-item captions.
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f)
        if (m_labels[f]) m_labels[f]->setText(PhotoInfoFields::LabelText(PhotoInfoTexts::Field(f)));
    if (auto* first = qobject_cast<CFilterEdit*>(GetDlgItem(PhotoInfoFields::kFirstControl))) {
        first->setFocus();
        first->selectAll();
    }
}

bool CPhotoInfoDlg::OnOK()
{
    // The strings are taken before the check, so m_texts holds the entered date even when it is
    // refused.
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f)
        PhotoInfoFields::Take(m_controls, PhotoInfoTexts::Field(f), &m_texts);
    if (!IsValidDate(m_texts.year, m_texts.month, m_texts.day)) {
        Prompt::warn(Strings::get(IDS_INVALID_DATE), this);
        PhotoInfoFields::FocusYear(m_controls);
        return false;
    }
    // Reached only with an accepted date, so a refused OK adds nothing to the histories.
    PhotoInfoFields::SaveHistories(m_controls);
    done(QDialog::Accepted);
    return true;
}
