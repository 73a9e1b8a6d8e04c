/*
 * Edits the added-information texts of one reference figure in a modal form and writes them back
 * to its record. DoModal fills the form through OnInitDialog, which reads the record and closes it
 * again; OnOK loads the record afresh, checks the texts, puts them into the chosen entry and
 * saves. The edits are kept in m_edits by control id, and texts() gives their contents in that
 * form to the check and to the assignment. m_strPath and m_nIndex must be set before DoModal, as
 * EditFigure does, because both the filling and the saving rely on them.
 */
#include "xmladdedinfodlg.h"

#include "shell/controls/filtercombobox.h"
#include "shell/controls/filteredit.h"

#include "framework/archive.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "xmlstd/xmlphotoinfo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum { IDS_APP_CAPTION = 2000, IDS_TIP_ADDED_RESERVE = 2601 };
constexpr quint32 kTextImeMode = IMEMODE_ON | 0x0008;  // full-width native input
using namespace XmlAddedIds;
} // namespace

CXmlAddedInfoDlg::CXmlAddedInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("XML付加情報編集"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The id serves as object name and as key in m_edits, so the rest of the dialog reaches a
    // field by its id alone.
    auto edit = [this](int id) {
        auto* e = new CFilterEdit(this);
        e->setObjectName(QString::number(id));
        m_edits.insert(id, e);
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("○ 参考図ファイル日本語名："), this), 0, 0);
    grid->addWidget(edit(JapaneseName), 0, 1);
    CFilterEdit* ext = edit(Extension);
    ext->setReadOnly(true);
    ext->setMaximumWidth(ext->fontMetrics().horizontalAdvance(QStringLiteral(".JPEG")) + 16);
    grid->addWidget(ext, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("◎ 参考図タイトル："), this), 1, 0);
    grid->addWidget(edit(Title), 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("× 参考図MIME："), this), 2, 0);
    // This call has to come first: it creates the field and enters it in m_edits, where the next
    // line looks it up.
    edit(Mime)->setReadOnly(true);
    grid->addWidget(m_edits.value(Mime), 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("△ 付加情報予備："), this), 3, 0);
    for (int id : {Reserve1, Reserve2, Reserve3}) {
        // The three reserves in one place; the list shows one of them.
        grid->addWidget(edit(id), 3, 1);
        m_edits.value(id)->setToolTip(Strings::get(IDS_TIP_ADDED_RESERVE));
    }
    m_selector = new CFilterComboBox(this);
    m_selector->setObjectName(QString::number(XmlAddedIds::Selector));
    grid->addWidget(m_selector, 3, 2);
    // Qt emits activated for the user's own choice only, not for setCurrentIndex. Code that
    // changes the index therefore calls OnSelChangeReserve itself, as OnInitDialog and CheckInput
    // do.
    connect(m_selector, &QComboBox::activated, this, [this] { OnSelChangeReserve(); });
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CXmlAddedInfoDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());
}

CXmlAddedInfoDlg::~CXmlAddedInfoDlg() = default;

void CXmlAddedInfoDlg::warn(const QString& message) {
    Prompt::instance().message(this, message, Strings::get(IDS_APP_CAPTION), Prompt::Warning, Prompt::Ok);
}

QHash<int, QString> CXmlAddedInfoDlg::texts() const {
    QHash<int, QString> t;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) t.insert(it.key(), it.value()->text());
    return t;
}

bool CXmlAddedInfoDlg::OnInitDialog() {
    if (m_nIndex < 0 || m_nIndex > 2) {
        m_ok->setEnabled(false);
        for (int id : {JapaneseName, Extension, Title, Mime, Reserve1}) m_edits.value(id)->setEnabled(false);
        warn(QStringLiteral("参考図ファイルが、選択されていません。"));
        return true;  // open, for ｷｬﾝｾﾙ only
    }
    CDpdFile rec;
    const bool read = rec.ReadInfo(m_strPath);
    // Closed before the result is looked at, so that neither way out leaves the record open while
    // the dialog is up. The values used below come from what rec has already read.
    rec.Close();
    if (!read) {
        warn(QStringLiteral("XML写真情報を開けませんでした。"));
        return false;
    }
    m_selector->clear();
    m_selector->LimitText(1);
    m_selector->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_selector->setCurrentIndex(0);
    const QHash<int, QString> values = XmlAddedTexts(rec.m_addedInfo[m_nIndex]);
    const struct {
        int id;
        int limit;
    } fields[] = {{JapaneseName, 250}, {Extension, 0}, {Title, 254}, {Mime, 127}, {Reserve1, 254}, {Reserve2, 254}, {Reserve3, 254}};
    for (const auto& f : fields) {
        CFilterEdit* e = m_edits.value(f.id);
        if (f.id != Mime && f.id != Extension) e->SetInputMode(FILTER_ANY, QString(), kTextImeMode, true);
        e->LimitText(f.limit);
        e->setText(values.value(f.id));
    }
    OnSelChangeReserve();
    return true;
}

int CXmlAddedInfoDlg::DoModal() {
    if (!OnInitDialog()) return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CXmlAddedInfoDlg::OnSelChangeReserve() {
    // With nothing selected the index is -1 and is raised to 0, so exactly one of the three
    // stacked reserves is visible at a time.
    const int shown = qBound(0, m_selector->currentIndex(), 2);
    const int ids[3] = {Reserve1, Reserve2, Reserve3};
    for (int i = 0; i < 3; ++i) m_edits.value(ids[i])->setVisible(i == shown);
}

// Passes all the texts to the shared check. On a refusal it tells the reason, brings the field at
// fault into view and selects its text, so that typing replaces it.
bool CXmlAddedInfoDlg::CheckInput() {
    XmlInputRefusal refusal;
    if (CheckXmlAddedInput(texts(), &refusal)) return true;
    // A hidden edit cannot take the focus, so the reserve at fault is shown first. A selectorIndex
    // of 2, for example, makes Reserve3 visible.
    if (refusal.selectorId) {
        m_selector->setCurrentIndex(refusal.selectorIndex);
        OnSelChangeReserve();
    }
    warn(refusal.message);
    // An id without an edit gives null here, and then the message alone is shown.
    if (CFilterEdit* e = m_edits.value(refusal.controlId)) {
        e->selectAll();
        e->setFocus();
    }
    return false;
}

void CXmlAddedInfoDlg::OnOK() {
    // accept() leads here too, so the range is tested again before m_nIndex is used on
    // m_addedInfo.
    if (m_nIndex < 0 || m_nIndex > 2)
        return warn(QStringLiteral("参考図ファイルが、選択されていないため、XML付加情報の保存を行うことはできません。"));
    CDpdFile rec;
    bool loaded = false;
    // The exception is caught here so that a damaged record ends in the same message as an
    // unreadable one and the dialog stays open.
    try {
        loaded = rec.LoadWithOriginal(m_strPath);
    } catch (const ArchiveException&) {
        loaded = false;  // a damaged record: as a record that cannot be opened
    }
    if (!loaded) {
        rec.Close();
        return warn(QStringLiteral("XML付加情報を開けませんでした。"));
    }
    // A refused input leaves the dialog open with the user's texts, and the record is closed
    // without having been changed.
    if (!CheckInput()) return rec.Close();
    AssignXmlAddedInput(rec.m_addedInfo[m_nIndex], texts());
    if (!rec.SaveWithOriginal()) {
        rec.Close();
        return warn(QStringLiteral("XML付加情報を保存できませんでした。"));
    }
    rec.Close();
    // done() is called directly because accept() is overridden to run OnOK and would start the
    // saving over again.
    done(QDialog::Accepted);
}

int CXmlAddedInfoDlg::EditFigure(QWidget* parent, const QString& dpdPath, int index) {
    CXmlAddedInfoDlg dlg(parent);
    dlg.m_strPath = dpdPath;
    dlg.m_nIndex = index;
    return dlg.DoModal();
}
