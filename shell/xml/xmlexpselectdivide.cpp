/*
 * Lets the user choose between one undivided delivery and a split by size in megabytes. The choice
 * lives in m_bDivide, m_strSize and m_nPreset, while the controls are only a view of it:
 * OnSetActive fills them from the members, and OnWizardNext reads them back and checks them. The
 * radio buttons and the preset list also write their members at once, but a typed size reaches
 * m_strSize only on Next. A split also depends on the folder page, whose output folder must not
 * hold DISK1 yet.
 */
#include "xmlexpselectdivide.h"

#include "xmlexpsheet.h"

#include "shell/controls/filteredit.h"

#include "framework/fieldsplit.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace {
enum { IDS_DISK1_EXISTS = 9706 };
constexpr int kMaxMegabytes = 2048;
} // namespace

CXmlExpSelectDivide::CXmlExpSelectDivide() : WizardPage(IDD, QStringLiteral("XMLの分割保存の設定")) {
    auto* grid = new QGridLayout(this);
    m_noDivide = new QRadioButton(QStringLiteral("データを分割しない"), this);
    m_divide = new QRadioButton(QStringLiteral("サイズを指定して分割"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_noDivide);
    group->addButton(m_divide);
    m_preset = new QComboBox(this);
    m_size = new CFilterEdit(this);
    m_size->setAlignment(Qt::AlignRight);
    grid->addWidget(m_noDivide, 0, 0, 1, 4);
    grid->addWidget(m_divide, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("分割サイズ："), this), 2, 1);
    grid->addWidget(m_preset, 2, 2, 1, 2);
    grid->addWidget(m_size, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("M バイト"), this), 3, 3);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    connect(m_noDivide, &QRadioButton::clicked, this, &CXmlExpSelectDivide::OnNoDivide);
    connect(m_divide, &QRadioButton::clicked, this, &CXmlExpSelectDivide::OnDivide);
    // activated comes only from a choice by the user, so the setCurrentIndex in OnSetActive does
    // not replace a restored size with the preset's.
    connect(m_preset, &QComboBox::activated, this, &CXmlExpSelectDivide::OnSelChangePreset);
}

CXmlExpSheet* CXmlExpSelectDivide::sheet() const { return static_cast<CXmlExpSheet*>(GetSheet()); }

QWidget* CXmlExpSelectDivide::GetDlgItem(int id) const {
    switch (id) {
    case IDC_PRESET: return m_preset;
    case IDC_NO_DIVIDE: return m_noDivide;
    case IDC_DIVIDE: return m_divide;
    case IDC_SIZE: return m_size;
    default: return nullptr;
    }
}

const QStringList& CXmlExpSelectDivide::PresetNames() {
    static const QStringList names = {
        QStringLiteral("ユーザー指定"),     QStringLiteral("CD-R(650MB)推奨値"), QStringLiteral("MO(128MB)推奨値"),
        QStringLiteral("MO(230MB)推奨値"), QStringLiteral("MO(540MB)推奨値"),   QStringLiteral("MO(640MB)推奨値"),
        QStringLiteral("MO(1.3GB)推奨値")};
    return names;
}

// Runs parallel to PresetNames, so both lists must keep the same order and length. Index 1 gives
// 630 for the 650 MB disc. Index 0 (typed by the user) and an index out of range, such as -1 for
// no selection, give 0.
int CXmlExpSelectDivide::PresetMegabytes(int index) {
    static const int sizes[] = {0, 630, 120, 220, 520, 620, 1280};
    return index >= 0 && index < int(std::size(sizes)) ? sizes[index] : 0;
}

bool CXmlExpSelectDivide::OnInitDialog() {
    m_preset->addItems(PresetNames());
    m_size->SetInputMode(FILTER_DIGIT, QString(), 0, true);
    // Four digits still allow 9999, so OnWizardNext has to check the upper limit itself.
    m_size->LimitText(4);
    return true;
}

void CXmlExpSelectDivide::enableSize(bool on) {
    m_preset->setEnabled(on);
    m_size->setEnabled(on);
}

bool CXmlExpSelectDivide::OnSetActive() {
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_NEXT);
    (m_bDivide ? m_divide : m_noDivide)->setChecked(true);
    enableSize(m_bDivide);
    m_preset->setCurrentIndex(m_nPreset);
    m_size->setText(m_strSize);
    return true;
}

// Stored at the click, not first on Next: after Back, the folder page reads m_bDivide to decide
// whether DISK1 matters.
void CXmlExpSelectDivide::OnNoDivide() {
    m_bDivide = false;
    enableSize(false);
}

void CXmlExpSelectDivide::OnDivide() {
    m_bDivide = true;
    enableSize(true);
}

void CXmlExpSelectDivide::OnSelChangePreset() {
    m_nPreset = m_preset->currentIndex();
    // The entry for a typed size has 0 megabytes and leaves the edit as it is, so the last
    // preset's size can serve as a starting point.
    if (const int mb = PresetMegabytes(m_nPreset); mb > 0) m_size->setText(QString::number(mb));
}

int CXmlExpSelectDivide::OnWizardNext() {
    m_strSize = m_size->text();
    m_nPreset = m_preset->currentIndex();
    m_bDivide = m_divide->isChecked();
    // Without a split the size is not checked, so an empty or wrong one left in the disabled edit
    // does not block Next.
    if (!m_bDivide) return 0;
    auto refuse = [this](const QString& message) {
        Prompt::warn(message, GetSheet());
        return -1;
    };
    if (m_strSize.isEmpty()) return refuse(QStringLiteral("分割するサイズを指定してください。"));
    const int mb = FieldSplit::toInt(m_strSize.toLatin1());  // leading digits, as typed or pasted
    if (mb <= 0) return refuse(QStringLiteral("0 M バイト以下のサイズを指定することはできません。"));
    // The limit itself is allowed: 2048 passes, 2049 is refused.
    if (mb > kMaxMegabytes) return refuse(QStringLiteral("2048 M バイトを超えるサイズを指定することはできません。"));
    // A split writes DISK1, DISK2, …: an earlier split in the folder would be mixed into this one.
    const QString folder = sheet()->m_folderPage.m_strFolder;
    // The folder page comes earlier and tests for DISK1 only if a split was already chosen then,
    // so the test is repeated here.
    if (CXmlExpSelectFolder::FolderHolds(folder, QStringLiteral("DISK1")))
        return refuse(FormatText(Strings::get(IDS_DISK1_EXISTS), {folder}));
    return 0;
}
