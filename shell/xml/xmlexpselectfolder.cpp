/*
 * Collects the output folder, the medium remark and the DTD choice, and lets the wizard go on only
 * when a delivery can be written there. Each edit or click is copied at once into m_strFolder,
 * m_strRemark or m_bDtd, and the checks work on these members, not on the controls. OnSetActive
 * refreshes what depends on other pages or on the disk: the sizes, the DTD's name and whether the
 * remark is shown. OnWizardNext then runs its checks in order and stops at the first that fails.
 */
#include "xmlexpselectfolder.h"

#include "xmlexpapplystandard.h"
#include "xmlexpsheet.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/folderdialog.h"

#include "framework/cp932.h"
#include "framework/prompt.h"
#include "framework/resourcefile.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlcharrules.h"
#include "xmlstd/xmlexporter.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
enum {
    IDS_NO_FOLDER_PATH = 2129,   // "選択されているXMLフォルダの取得に失敗しました。"
    IDS_PATH_TOO_LONG = 9705,
    IDS_DISK1_EXISTS = 9706,
};
constexpr quint32 kTextImeMode = IMEMODE_ON | 0x0008;

// A megabyte is 1048576 bytes here, with one decimal: 1572864 bytes show as 1.5.
QString megabytes(quint64 bytes) { return FormatText(QStringLiteral("%.1f"), {double(bytes) / 1048576.0}); }
} // namespace

CXmlExpSelectFolder::CXmlExpSelectFolder() : WizardPage(IDD, QStringLiteral("出力先の設定")) {
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("XML情報を保存するフォルダ："), this), row++, 0, 1, 3);
    m_folder = new CFilterEdit(this);
    m_browse = new QPushButton(QStringLiteral("選択"), this);
    grid->addWidget(m_folder, row, 0, 1, 2);
    grid->addWidget(m_browse, row++, 2);
    m_dtd = new QCheckBox(this);
    grid->addWidget(m_dtd, row++, 0, 1, 3);
    m_remarkLabel = new QLabel(QStringLiteral("媒体情報予備："), this);
    m_remark = new CFilterEdit(this);
    grid->addWidget(m_remarkLabel, row, 0);
    grid->addWidget(m_remark, row++, 1, 1, 2);
    m_required = new QLineEdit(this);
    m_free = new QLineEdit(this);
    for (QLineEdit* e : {m_required, m_free}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    grid->addWidget(new QLabel(QStringLiteral("必要なディスク容量 (MB)："), this), row, 0);
    grid->addWidget(m_required, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("空きディスク容量 (MB)："), this), row, 0);
    grid->addWidget(m_free, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    connect(m_browse, &QPushButton::clicked, this, &CXmlExpSelectFolder::OnBrowse);
    connect(m_dtd, &QCheckBox::clicked, this, &CXmlExpSelectFolder::OnClickDtd);
    connect(m_remark, &QLineEdit::textChanged, this, &CXmlExpSelectFolder::OnChangeRemark);
    // textChanged also fires for setText, so a folder set by OnBrowse updates m_strFolder and the
    // free size without further code.
    connect(m_folder, &QLineEdit::textChanged, this, &CXmlExpSelectFolder::OnChangeFolder);
}

// Names are compared one by one because a lookup by path would follow the letter case rules of the
// file system at hand. Hidden and system entries count too. A folder that does not exist yet lists
// nothing and gives false, so a new output folder passes.
bool CXmlExpSelectFolder::FolderHolds(const QString& folder, const QString& name) {
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

CXmlExpSheet* CXmlExpSelectFolder::sheet() const { return static_cast<CXmlExpSheet*>(GetSheet()); }

QWidget* CXmlExpSelectFolder::GetDlgItem(int id) const {
    switch (id) {
    case IDC_REMARK: return m_remark;
    case IDC_FOLDER: return m_folder;
    case IDC_FREE: return m_free;
    case IDC_REQUIRED: return m_required;
    case IDC_DTD: return m_dtd;
    case IDC_BROWSE: return m_browse;
    case IDC_REMARK_LABEL: return m_remarkLabel;
    default: return nullptr;
    }
}

bool CXmlExpSelectFolder::OnInitDialog() {
    // Typing stops at 128 characters; a folder from the folder window or the setting is taken whole.
    m_folder->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON, true);
    m_folder->LimitText(128);
    m_remark->SetInputMode(FILTER_ANY, QString(), kTextImeMode, true);
    m_remark->LimitText(128);
    m_remark->setText(m_strRemark);
    m_folder->setText(m_strFolder);
    m_dtd->setChecked(m_bDtd);
    return true;
}

// Reads the disk at each call and keeps no result. A missing document gives -1 just like a
// category without a folder, so callers must test for a negative value before using the size.
qint64 CXmlExpSelectFolder::RequiredBytes() const {
    const CRuvo11Doc* doc = sheet()->m_pDoc;
    const QString path = doc ? doc->GetCategoryPath(doc->m_nCurCategory) : QString();
    if (path.isEmpty()) return -1;
    // Whatever the version, the largest DTD (PHOTO02.DTD) is reserved.
    const qint64 dtd = m_bDtd ? qMax<qint64>(0, Resources::size(QStringLiteral("DTD"), 263)) : 0;
    return qint64(GetFolderSize(path)) + dtd;
}

bool CXmlExpSelectFolder::OnSetActive() {
    GetSheet()->SetWizardButtons(WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_NEXT);
    const qint64 required = RequiredBytes();
    m_required->setText(required < 0 ? QString() : megabytes(quint64(required)));
    // Called directly because the text has not changed and no signal would come, while the free
    // space may have changed since the page was last shown.
    OnChangeFolder();
    const int version = sheet()->DtdVersion();
    // Hiding the edit does not clear m_strRemark; it keeps its text and is still checked on Next.
    m_remarkLabel->setVisible(version == 2);
    m_remark->setVisible(version == 2);
    // The number is padded to two digits: version 2 reads PHOTO02.DTD.
    m_dtd->setText(FormatText(QStringLiteral("保存先に、写真属性情報ファイル(PHOTO%02d.DTD)を含める"), {version}));
    return true;
}

void CXmlExpSelectFolder::OnChangeFolder() {
    m_strFolder = m_folder->text();
    unsigned type = DRIVE_UNKNOWN;
    int rootLength = 0;
    // The free space is asked of the leading rootLength characters, the volume's root, so the
    // folder itself need not exist yet. A path without a usable volume shows an empty field, not
    // 0.
    if (!m_strFolder.isEmpty() && GetPathDriveType(m_strFolder, &type, &rootLength))
        m_free->setText(megabytes(GetDiskFreeSpace64(m_strFolder.left(rootLength))));
    else
        m_free->clear();
}

void CXmlExpSelectFolder::OnChangeRemark() { m_strRemark = m_remark->text(); }

void CXmlExpSelectFolder::OnClickDtd() { m_bDtd = m_dtd->isChecked(); }

void CXmlExpSelectFolder::OnBrowse() {
    CFolderDialog dlg(GetSheet(), 0);
    dlg.SetCaption(QStringLiteral("XML情報のエクスポート"));
    dlg.SetPrompt(QStringLiteral("XML情報をエクスポートするフォルダを選択してください。"));
    dlg.SetInitialFolder(m_folder->text());  // or its nearest existing parent
    dlg.m_purpose = DialogPurpose::Deliveries;
    // Any other result leaves the edit, and with it m_strFolder, unchanged.
    if (dlg.DoModal() == 1) m_folder->setText(dlg.GetPathName());
}

// Shows the message and returns false. The int handlers use it with the comma operator, so that
// "return refuse(...), -1" warns first and then returns -1. Only the remark edit is selected and
// focused; other messages leave the focus where it was.
bool CXmlExpSelectFolder::refuse(const QString& message, QWidget* focus) {
    Prompt::warn(message, GetSheet());
    if (focus == m_remark) {
        m_remark->selectAll();
        m_remark->setFocus();
    }
    return false;
}

// 0 goes to the page before, the construction information, which belongs to standard index 1 only.
// For the other standards the page is skipped by naming the standard page's IDD.
int CXmlExpSelectFolder::OnWizardBack() {
    return sheet()->StandardIndex() == 1 ? 0 : int(CXmlExpApplyStandard::IDD);
}

int CXmlExpSelectFolder::OnWizardNext() {
    QString folder = m_strFolder;
    if (folder.isEmpty()) return refuse(QStringLiteral("XML情報を保存するフォルダが指定されていません。")), -1;
    // The length test also refuses the bare root "/", which is an absolute path of one character.
    if (folder.size() < 2 || !QDir::isAbsolutePath(folder))
        return refuse(QStringLiteral("XML情報を保存するフォルダは、フルパスで指定してください。")), -1;
    if (!CXmlExporter::FitsPathLimit(folder)) return refuse(Strings::get(IDS_PATH_TOO_LONG)), -1;
    if (!PathNamesFit(folder)) return refuse(LongFileNameMessage()), -1;
    if (FolderHolds(folder, QStringLiteral("PHOTO")))
        return refuse(FormatText(QStringLiteral("フォルダ %s 内には、すでに Photo フォルダが存在します。\n別のフォルダを指定してください。"),
                                 {folder})), -1;
    if (sheet()->m_dividePage.m_bDivide && FolderHolds(folder, QStringLiteral("DISK1")))
        return refuse(FormatText(Strings::get(IDS_DISK1_EXISTS), {folder})), -1;
    // Computed again, since the DTD box may have been clicked after the page showed its figure.
    const qint64 required = RequiredBytes();
    // Must come before the cast to quint64 below: -1 would turn into a huge size and be reported
    // as a full disk.
    if (required < 0) return refuse(Strings::get(IDS_NO_FOLDER_PATH)), -1;
    unsigned type = DRIVE_UNKNOWN;
    int rootLength = 0;
    if (!GetPathDriveType(folder, &type, &rootLength))
        return refuse(QStringLiteral("指定されたパスは、CD-ROMドライブか、または、ディスクが入っていません。")), -1;
    // A delivery that needs exactly the free space is still accepted.
    if (quint64(required) > GetDiskFreeSpace64(folder.left(rootLength)))
        return refuse(QStringLiteral("ディスクの空きスペースが不足しています。他のディスクのフォルダを選択してください。")), -1;
    // The remark is checked also when its edit is hidden: the album's remark goes into no file
    // unchecked.
    if (Cp932::byteLength(m_strRemark) > 128)
        return refuse(QStringLiteral("媒体情報予備は、全角または半角英数字で、64文字までで指定してください。"), m_remark), -1;
    // An empty answer means that the remark keeps the rules; otherwise the answer is the message
    // to show.
    if (const QString broken = XmlCharRuleRefusal(m_strRemark, QStringLiteral("媒体情報予備"), XmlTextRule); !broken.isEmpty())
        return refuse(broken, m_remark), -1;
    return 0;
}
