/*
 * Three tab pages of the options sheet: general settings, print items and layout, and print
 * margins. Values travel from the page's public members into the controls in OnInitDialog, and
 * back through OnApply, which checks them and writes them to AppShell() and, for the print page,
 * to the open album. Edits made in sub-dialogs wait in page members until apply, so closing the
 * sheet without applying drops them. A false result from OnApply means the user has been told, or
 * has declined, and the sheet must stay open.
 */
#include "shell/options/optionpages.h"

#include "shell/album/albumcommands.h"
#include "shell/album/createalbumdlg.h"
#include "shell/controls/dirfiledialog.h"
#include "shell/controls/filteredit.h"
#include "shell/options/photoitemdlg.h"
#include "shell/options/coveritemdlg.h"
#include "shell/common/appshell.h"

#include "framework/doctemplate.h"
#include "framework/fontfaces.h"
#include "framework/prompt.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "framework/view.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "output/layouttables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// String ids handed to Strings::get. The text of IDS_INTEGER_RANGE is formatted with two
// arguments, the low and the high bound in that order.
enum {
    IDS_MARGIN_RANGE = 2122,
    IDS_HEADER_MARGIN = 2127,
    IDS_INTEGER_RANGE = 11940,
    IDS_INTEGER = 11941,
};

// Counted in kilobytes: 4194303 * 1024 = 4294966272, which still fits an unsigned 32-bit byte
// count, while one more would make exactly 2^32.
constexpr int kMaxSpoolLimit = 4194303;
// The album holds its start number as a quint16, so a larger number would wrap in the cast made by
// CPrintSet::OnApply.
constexpr int kMaxStartNo = 65535;

// The framework's integer exchange: digits (a sign allowed) within [low, high]. A refused value
// shows its message and gives false.
bool takeInteger(QWidget* page, const QString& text, int low, int high, int* out) {
    // Parsing in 64 bits lets a number too big for int reach the range check and get the range
    // message. Empty text, stray characters or a number beyond 64 bits leave ok false and get the
    // integer message.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        Prompt::instance().message(page, Strings::get(IDS_INTEGER), AppCaption(), Prompt::Warning, Prompt::Ok);
        return false;
    }
    // Both bounds are allowed values. On refusal *out is left as it was, so callers must look at
    // the result before using it.
    if (value < low || value > high) {
        Prompt::instance().message(page, FormatText(Strings::get(IDS_INTEGER_RANGE), {QString::number(low), QString::number(high)}),
                                   AppCaption(), Prompt::Warning, Prompt::Ok);
        return false;
    }
    *out = int(value);
    return true;
}

// Uses the fixed caption "Warning" where takeInteger shows AppCaption(). The answer matters to
// callers that pass YesNo; with the default Ok button it can be ignored.
Prompt::Answer warning(QWidget* owner, const QString& text, Prompt::Buttons buttons = Prompt::Ok) {
    return Prompt::instance().message(owner, text, QStringLiteral("Warning"), Prompt::Warning, buttons);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CIppan

CIppan::CIppan(QWidget* parent) : COptionPage(QStringLiteral("一般"), parent) {
    auto* layout = new QVBoxLayout(this);

    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ："), this));
    m_editBaseFolder = new CFilterEdit(this);
    m_editBaseFolder->setMinimumWidth(280);
    base->addWidget(m_editBaseFolder, 1);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    // The control id doubles as the object name, which is how the default branch of GetDlgItem
    // finds controls that have no case of their own.
    browse->setObjectName(QString::number(IDC_BROWSE));
    base->addWidget(browse);
    layout->addLayout(base);

    // The copy/move group is part of the page but never shown: the value seeded goes back as it came.
    auto* drag = new QGroupBox(QStringLiteral("ﾄﾞﾗｯｸﾞ&&ﾄﾞﾛｯﾌﾟ"), this);
    auto* dragLayout = new QHBoxLayout(drag);
    m_radioCopy = new QRadioButton(QStringLiteral("ｺﾋﾟｰ"), drag);
    m_radioMove = new QRadioButton(QStringLiteral("移動"), drag);
    dragLayout->addWidget(m_radioCopy);
    dragLayout->addWidget(m_radioMove);
    drag->hide();
    layout->addWidget(drag);

    m_checkAutoOpen = new QCheckBox(QStringLiteral("起動時に前回のｱﾙﾊﾞﾑを開く。"), this);
    m_checkSubFolder = new QCheckBox(QStringLiteral("サブフォルダも一括設定の対象とする"), this);
    layout->addWidget(m_checkAutoOpen);
    layout->addWidget(m_checkSubFolder);

    auto* spool = new QHBoxLayout;
    spool->addWidget(new QLabel(QStringLiteral("印刷待ちﾄﾞｷｭﾒﾝﾄのｻｲｽﾞが、"), this));
    m_editSpoolLimit = new CFilterEdit(this);
    m_editSpoolLimit->setMaximumWidth(m_editSpoolLimit->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    spool->addWidget(m_editSpoolLimit);
    spool->addWidget(new QLabel(QStringLiteral("k ﾊﾞｲﾄ以上のときには、ｽﾌﾟｰﾙしない"), this));
    spool->addStretch();
    layout->addLayout(spool);
    layout->addStretch();

    // The filter applies while typing and does not limit the size of the number; takeData() checks
    // that.
    m_editSpoolLimit->SetInputMode(FILTER_DIGIT, QString(), 0, true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_editBaseFolder, m_editSpoolLimit, m_checkAutoOpen,
                                                      m_checkSubFolder, m_radioCopy, m_radioMove})
        watch(w);
    // The button is not passed to watch(), because opening the folder window changes nothing by
    // itself. OnBrowse marks the page once a folder is chosen.
    connect(browse, &QPushButton::clicked, this, &CIppan::OnBrowse);
}

// Ids without a case are looked up by object name, so IDC_BROWSE gives the browse button and an
// unknown id gives null.
QWidget* CIppan::GetDlgItem(int id) const {
    switch (id) {
    case IDC_BASE: return m_editBaseFolder;
    case IDC_SPOOL: return m_editSpoolLimit;
    case IDC_AUTOOPEN: return m_checkAutoOpen;
    case IDC_SUBFOLDER: return m_checkSubFolder;
    case IDC_COPY: return m_radioCopy;
    case IDC_MOVE: return m_radioMove;
    default: return findChild<QWidget*>(QString::number(id));
    }
}

void CIppan::OnInitDialog() {
    // Seven digits are enough for 4194303, but 9999999 can still be typed and is then refused by
    // takeData().
    m_editSpoolLimit->setMaxLength(7);
    putData();
}

// Filling the controls this way does not mark the page modified: watch() listens for textEdited
// and clicked, which Qt sends for user actions and not for setText or setChecked.
void CIppan::putData() {
    m_editBaseFolder->setText(m_strBaseFolder);
    m_editSpoolLimit->setText(QString::number(m_nSpoolLimit));
    m_checkAutoOpen->setChecked(m_bAutoOpen);
    m_checkSubFolder->setChecked(m_bSelectSubFolder);
    // With the member's default of -1 neither button is checked, and takeData() then leaves
    // m_nCopyMove alone.
    m_radioCopy->setChecked(m_nCopyMove == 0);
    m_radioMove->setChecked(m_nCopyMove == 1);
}

bool CIppan::takeData() {
    int spool = 0;
    // The one field that can be refused is checked before any member is assigned, so a refusal
    // leaves the page's members untouched. Focus and selection go to the field, ready for
    // retyping.
    if (!takeInteger(this, m_editSpoolLimit->text(), 0, kMaxSpoolLimit, &spool)) {
        m_editSpoolLimit->setFocus();
        m_editSpoolLimit->selectAll();
        return false;
    }
    m_nSpoolLimit = spool;
    m_strBaseFolder = m_editBaseFolder->text();
    m_bAutoOpen = m_checkAutoOpen->isChecked();
    m_bSelectSubFolder = m_checkSubFolder->isChecked();
    if (m_radioCopy->isChecked()) m_nCopyMove = 0;
    else if (m_radioMove->isChecked()) m_nCopyMove = 1;
    return true;
}

// Lets the user pick a folder through a file dialog and keeps the folder part of the chosen path.
// The choice reaches AppShell() on apply.
void CIppan::OnBrowse() {
    CDirFileDialog dlg(false, QString(), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE,
                       QString(), this);
    dlg.SetInitialFolder(m_editBaseFolder->text());
    dlg.m_purpose = DialogPurpose::Albums;
    if (dlg.DoModal() != CDirFileDialog::IDOK) return;
    // The offset is where the file name starts, so one less also drops the separator before it:
    // for "C:/album/x.txt" the offset is 9 and left(8) gives "C:/album".
    m_strBaseFolder = dlg.GetPathName().left(dlg.GetFileOffset() - 1);
    m_editBaseFolder->setText(m_strBaseFolder);
    // Needed because setText() does not send textEdited, so the watcher on the edit would miss the
    // new folder and the page would be skipped on apply.
    SetModified();
}

bool CIppan::OnApply() {
    if (!takeData()) return false;
    // The unset value -1 is stored as 0, which is the copy choice.
    AppShell().m_nCopyMove = qint16(m_nCopyMove < 0 ? 0 : m_nCopyMove);
    AppShell().m_bAutoOpen = m_bAutoOpen;
    AppShell().m_bSelectSubFolder = m_bSelectSubFolder;

    const QString typed = m_strBaseFolder;
    // The empty test must come first: QDir takes an empty path as the current directory, which
    // exists, so the text would pass as a valid folder.
    if (typed.isEmpty() || !QDir(typed).exists()) {
        if (warning(this, QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘは存在しません。作成しますか?"), Prompt::YesNo) != Prompt::IdYes)
            return false;
        const CommandWindow commandWindow(this);
        // An empty text cannot be created, so even after Yes it ends at the failure message and
        // the page stays open.
        if (typed.isEmpty() || !CreateFolderPath(typed)) {
            warning(this, QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘを作成出来ません。"));
            return false;
        }
    }
    // The program joins names straight onto the base folder, so AppShell() keeps it with its closing
    // '/'; the registry gets the text as typed (the '/' is added again at the next start).
    AppShell().m_strBaseFolder = withSlash(typed);
    AppShell().m_nLimitSpooledSize = m_nSpoolLimit;
    AppShell().SaveSettings();
    RegistryStore::instance().setString(QString(), QStringLiteral("BaseFolder"), typed);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CPrintSet

const int CPrintSet::kCheckIds[11] = {1074, 1075, 1118, 1119, 1120, 1121, 1122, 1123, 1124, 1031, 1146};

CPrintSet::CPrintSet(QWidget* parent) : COptionPage(QStringLiteral("印刷"), parent) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("用紙の種類"), this), 0, 0);
    m_comboLayout = new QComboBox(this);
    // Items are added in table order, so the combo index is the layout number itself. putData(),
    // takeData() and the g_layout tables rely on this match.
    for (QStringView name : g_layoutName) m_comboLayout->addItem(name.toString());
    layout->addWidget(m_comboLayout, 0, 1, 1, 2);

    m_checkCover = new QCheckBox(QStringLiteral("表紙を印刷する。"), this);
    layout->addWidget(m_checkCover, 1, 0);
    m_buttonCoverEdit = new QPushButton(QStringLiteral("表紙の編集"), this);
    auto* coverItems = new QPushButton(QStringLiteral("表紙項目変更"), this);
    layout->addWidget(m_buttonCoverEdit, 1, 1);
    layout->addWidget(coverItems, 1, 2);

    auto* items = new QGroupBox(QStringLiteral("印刷項目の指定"), this);
    auto* itemGrid = new QGridLayout(items);
    // The first nine texts are replaced by the user's own captions in relabel(), while the last
    // two stay as written here. The order is that of m_bPrintItem and kCheckIds.
    static const char16_t* const labels[11] = {u"写真番号", u"撮影日", u"写真整理区分", u"工種", u"種別", u"細別",
                                               u"項目", u"測点", u"追加距離", u"説明文", u"項目名を付ける"};
    for (int i = 0; i < 11; ++i) {
        m_checks[i] = new QCheckBox(QString::fromUtf16(labels[i]), items);
        // Boxes 0 to 5 fill the left column and 6 to 10 the right one: box 7 goes to row 1, column
        // 1. That leaves row 5 of the right column free for the caption button and row 6 for the
        // start number.
        itemGrid->addWidget(m_checks[i], i < 6 ? i : i - 6, i < 6 ? 0 : 1);
    }
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(QStringLiteral("開始写真番号"), items));
    m_editStartNo = new CFilterEdit(items);
    m_editStartNo->setMaximumWidth(m_editStartNo->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    startRow->addWidget(m_editStartNo);
    startRow->addStretch();
    itemGrid->addLayout(startRow, 6, 0, 1, 2);
    auto* photoItems = new QPushButton(QStringLiteral("写真項目変更"), items);
    itemGrid->addWidget(photoItems, 5, 1);
    layout->addWidget(items, 2, 0, 1, 3);
    layout->setRowStretch(3, 1);

    // These three buttons are reached through the object-name lookup in GetDlgItem.
    m_buttonCoverEdit->setObjectName(QString::number(IDC_COVER_EDIT));
    coverItems->setObjectName(QString::number(IDC_COVER_ITEMS));
    photoItems->setObjectName(QString::number(IDC_PHOTO_ITEMS));
    for (QWidget* w : std::initializer_list<QWidget*>{m_comboLayout, m_checkCover, m_editStartNo}) watch(w);
    for (QCheckBox* c : m_checks) watch(c);
    // These come on top of the watch() connections: one marks the page modified, the other updates
    // what is enabled. Since clicked is not sent for setChecked(), OnInitDialog has to call
    // updateEnables() itself.
    connect(m_checkCover, &QCheckBox::clicked, this, &CPrintSet::updateEnables);
    connect(m_checks[0], &QCheckBox::clicked, this, &CPrintSet::updateEnables);
    connect(m_buttonCoverEdit, &QPushButton::clicked, this, &CPrintSet::OnEditCover);
    connect(coverItems, &QPushButton::clicked, this, &CPrintSet::OnCoverItems);
    connect(photoItems, &QPushButton::clicked, this, &CPrintSet::OnPhotoItems);
}

// Named ids are tried first, then the print item boxes through kCheckIds, then the object names.
// An unknown id gives null.
QWidget* CPrintSet::GetDlgItem(int id) const {
    switch (id) {
    case IDC_START_NO: return m_editStartNo;
    case IDC_COVER: return m_checkCover;
    case IDC_LAYOUT: return m_comboLayout;
    default:
        for (int i = 0; i < 11; ++i)
            if (kCheckIds[i] == id) return m_checks[i];
        return findChild<QWidget*>(QString::number(id));
    }
}

void CPrintSet::OnInitDialog() {
    // Captions and cover print flags are copied from AppShell() here, not by the sheet's
    // SeedFromApp. The sub-dialogs change these copies, and OnApply writes them back.
    for (int i = 0; i < 9; ++i) m_szPhotoItem[i] = AppShell().m_szPhotoItem[i];
    for (int i = 0; i < 16; ++i) {
        m_szTitleItem[i] = AppShell().m_szTitleItem[i];
        m_bTitleItemPrint[i] = AppShell().m_bTitleItemPrint[i] ? 1 : 0;
    }
    m_bCoverEdited = false;
    m_editStartNo->SetInputMode(FILTER_DIGIT, QString(), 0, true);
    // The order matters: updateEnables() reads the check states that putData() sets, and relabel()
    // needs the captions copied above.
    putData();
    updateEnables();
    relabel();
    // The page's own font: 9-point "ＭＳ Ｐゴシック", for the page and every control on it.
    QFont font(FontFaces::resolveFace(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPointSize(9);
    setFont(font);
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    // Without an album (never from the album command) there is no cover or start number to edit.
    m_buttonCoverEdit->setVisible(m_pDoc != nullptr);
}

void CPrintSet::putData() {
    m_editStartNo->setText(m_strStartNo);
    m_checkCover->setChecked(m_bCoverPage);
    // An index outside the list leaves the combo without a selection. takeData() then reads -1,
    // and OnApply keeps the paper size already stored.
    m_comboLayout->setCurrentIndex(m_nLayout);
    for (int i = 0; i < 11; ++i) m_checks[i]->setChecked(m_bPrintItem[i]);
}

void CPrintSet::takeData() {
    m_strStartNo = m_editStartNo->text();
    m_bCoverPage = m_checkCover->isChecked();
    m_nLayout = m_comboLayout->currentIndex();
    for (int i = 0; i < 11; ++i) m_bPrintItem[i] = m_checks[i]->isChecked();
}

// Covers the nine items whose captions can be changed; boxes 9 and 10 keep the texts given in the
// constructor.
void CPrintSet::relabel() {
    for (int i = 0; i < 9; ++i) m_checks[i]->setText(m_szPhotoItem[i]);
}

void CPrintSet::updateEnables() {
    // Cover editing needs both the ticked cover box and an album, since the strings belong to the
    // album.
    m_buttonCoverEdit->setEnabled(m_checkCover->isChecked() && m_pDoc);
    // Box 0 is the photo number item, so the start number can be edited only while that item is
    // printed.
    m_editStartNo->setEnabled(m_checks[0]->isChecked());
}

// Runs the album dialog on copies of the cover strings. On cancel the page keeps what it had;
// otherwise the result waits in m_strCoverTitle and m_strCoverKouji for OnApply.
void CPrintSet::OnEditCover() {
    if (!m_pDoc) return;
    CCreateAlbumDlg dlg(this);
    dlg.m_nMode = 1;
    // The dialog gets the working captions, so changes made in the cover item dialog show here
    // before they are applied.
    for (int i = 0; i < 16; ++i) dlg.m_szTitleItem[i] = m_szTitleItem[i];
    // A second edit before apply starts from the first one's strings.
    if (!m_bCoverEdited) {
        m_strCoverTitle = m_pDoc->m_strAlbumTitle;
        for (int i = 0; i < 20; ++i) m_strCoverKouji[i] = m_pDoc->m_strKoujiInfo[i];
    }
    dlg.m_strTitle = m_strCoverTitle;
    dlg.SetKoujiInfo(m_strCoverKouji);
    if (CAlbumCommands::RunAlbumDialog(dlg) == CCreateAlbumDlg::IDCANCEL) return;
    m_strCoverTitle = dlg.m_strTitle;
    dlg.GetKoujiInfo(m_strCoverKouji);
    // Tells OnApply that there are strings to write, and tells the next call of this method not to
    // reload them from the album.
    m_bCoverEdited = true;
    SetModified();
}

void CPrintSet::OnCoverItems() {
    CCoverItemDlg dlg(this);
    for (int i = 0; i < 16; ++i) {
        dlg.m_szItem[i] = m_szTitleItem[i];
        dlg.m_bPrint[i] = m_bTitleItemPrint[i];
    }
    // The dialog's fields must be filled before this call, and it is made here because
    // RunSubDialog() just executes the dialog or hands it to the test hook.
    dlg.OnInitDialog();
    if (COptionPropertySheet::RunSubDialog(dlg) != CCoverItemDlg::IDOK) return;
    for (int i = 0; i < 16; ++i) {
        m_szTitleItem[i] = dlg.m_szItem[i];
        m_bTitleItemPrint[i] = dlg.m_bPrint[i];
    }
    SetModified();
}

void CPrintSet::OnPhotoItems() {
    CPhotoItemDlg dlg(this);
    for (int i = 0; i < 9; ++i) dlg.m_szItem[i] = m_szPhotoItem[i];
    dlg.OnInitDialog();
    if (COptionPropertySheet::RunSubDialog(dlg) != CPhotoItemDlg::IDOK) return;
    for (int i = 0; i < 9; ++i) m_szPhotoItem[i] = dlg.m_szItem[i];
    SetModified();
    // The boxes take the new captions at once, although AppShell() receives them on apply.
    relabel();
}

// The item count and the start number are checked before anything is stored, so a refusal changes
// neither the album nor the settings. Then the album, the settings, the printer paper and the open
// views are updated in that order.
bool CPrintSet::OnApply() {
    takeData();
    int ticked = 0;
    // Box 10 adds item names and is not an item, so it is left out of the count. On layouts 17 and
    // 18, five items plus box 10 pass, while six items are refused.
    for (int i = 0; i < 10; ++i) ticked += m_bPrintItem[i] ? 1 : 0;
    if ((m_nLayout == 17 || m_nLayout == 18) && ticked > 5) {
        warning(this, QStringLiteral("この印刷レイアウトでは、印刷する項目が多すぎます。\n印刷可能な項目は、５つまでです。"));
        return false;
    }
    int startNo = 0;
    if (m_pDoc) {
        // Only digits can be typed; an empty field is 0, more than 16 bits is refused.
        const QString digits = m_strStartNo.trimmed();
        // For example "0012" gives 12 and "65536" is refused. The default 0 set above serves the
        // empty field, which takeInteger() would turn down.
        if (!digits.isEmpty() && !takeInteger(this, digits, 0, kMaxStartNo, &startNo)) {
            m_editStartNo->setFocus();
            m_editStartNo->selectAll();
            return false;
        }
        // Compared before the assignment, so that applying an unchanged number does not mark the
        // album as modified.
        if (m_pDoc->m_nStartPhotoNo != quint16(startNo)) m_pDoc->SetModifiedFlag();
        m_pDoc->m_nStartPhotoNo = quint16(startNo);
        if (m_bCoverEdited) {
            m_pDoc->m_strAlbumTitle = m_strCoverTitle;
            // Entry 16 is skipped and keeps the album's own value, whatever the dialog returned
            // for it.
            for (int i = 0; i < 20; ++i)
                if (i != 16) m_pDoc->m_strKoujiInfo[i] = m_strCoverKouji[i];
            m_pDoc->SetModifiedFlag();
            // From here the album holds the edited strings, so the next cover edit loads them from
            // there again.
            m_bCoverEdited = false;
        }
    }
    AppShell().m_nCoverPage = m_bCoverPage ? 1 : 0;
    // A missing or out-of-range selection leaves the stored paper size as it is. The new value has
    // to be in place before SetPrinterPaper, which uses it as a table index.
    if (m_nLayout >= 0 && m_nLayout < LAYOUT_COUNT) AppShell().m_nPaperSize = qint16(m_nLayout);
    for (int i = 0; i < 11; ++i) AppShell().m_bPrintItem[i] = m_bPrintItem[i];
    for (int i = 0; i < 9; ++i) AppShell().m_szPhotoItem[i] = m_szPhotoItem[i];
    for (int i = 0; i < 16; ++i) {
        AppShell().m_szTitleItem[i] = m_szTitleItem[i];
        AppShell().m_bTitleItemPrint[i] = m_bTitleItemPrint[i] != 0;
    }
    AppShell().SaveSettings();
    AppShell().SetPrinterPaper(g_layoutPaperSize[AppShell().m_nPaperSize], g_layoutOrientation[AppShell().m_nPaperSize]);
    // The photo windows show the printed items on the chosen layout's page: every page and card of
    // every open album takes the new page (its scroll size too) and is drawn again at once.
    QList<Document*> albums;
    if (AppShell().m_pAlbumTemplate) albums = AppShell().m_pAlbumTemplate->documents();
    // The sheet's own album is added if the template does not list it, and the contains() test
    // keeps it from being refreshed twice.
    if (m_pDoc && !albums.contains(m_pDoc)) albums.append(m_pDoc);
    for (Document* album : albums)
        for (DocView* dv : album->views())
            if (auto* v = dynamic_cast<View*>(dv); v && (v->inherits("CBitmapView") || v->inherits("CCardView"))) {
                // The update comes first so that the view has its new layout before it is drawn.
                // repaint() draws immediately, where update() would wait for the event loop.
                v->OnUpdate(nullptr, 0, nullptr);
                v->repaint();
            }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CMergine

CMergine::CMergine(QWidget* parent) : COptionPage(QStringLiteral("余白設定"), parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* margins = new QGroupBox(QStringLiteral("単位 mm"), this);
    auto* grid = new QGridLayout(margins);
    static const char16_t* const labels[4] = {u"左：", u"右：", u"上：", u"下："};
    // Left, right, top, bottom is the order of m_spins, of the local arrays in putData() and
    // OnApply, and of AppShell().m_nMargin. Changing it in one place would swap margins.
    static const int ids[4] = {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf16(labels[i]), margins), i, 0);
        // The spin box stands for the edit with its buddy spin control; out-of-range values can be
        // typed and are refused on apply.
        m_spins[i] = new QSpinBox(margins);
        m_spins[i]->setObjectName(QString::number(ids[i]));
        m_spins[i]->setRange(-99999, 99999);
        grid->addWidget(m_spins[i], i, 1);
        watch(m_spins[i]);
    }
    left->addWidget(margins);
    m_checkHeader = new QCheckBox(QStringLiteral("ヘッダを印刷する"), this);
    watch(m_checkHeader);
    left->addWidget(m_checkHeader);
    left->addStretch();
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    m_comboPreview = new QComboBox(this);
    m_comboPreview->addItems({QStringLiteral("アルバム形式プレビュー"), QStringLiteral("カード形式プレビュー"),
                              QStringLiteral("スナップ写真形式プレビュー"), QStringLiteral("インデックスプリントプレビュー"),
                              QStringLiteral("工事完成図形式プレビュー")});
    right->addWidget(m_comboPreview);
    m_preview = new QLabel(this);
    // PreviewPicture gives every kind the same 150 by 110 image, so the size of picture 0 fits all
    // five and the layout does not jump when the kind changes.
    m_preview->setFixedSize(PreviewPicture(0).size());
    right->addWidget(m_preview);
    right->addStretch();
    layout->addLayout(right);
    // currentIndexChanged is also sent when code changes the index, so a selection set by a
    // program updates the picture too.
    connect(m_comboPreview, &QComboBox::currentIndexChanged, this, &CMergine::OnSelectPreview);
}

// The four spin boxes have no case here and are found by the object names set in the constructor.
QWidget* CMergine::GetDlgItem(int id) const {
    switch (id) {
    case IDC_HEADER: return m_checkHeader;
    case IDC_PREVIEW: return m_preview;
    case IDC_PREVIEW_LIST: return m_comboPreview;
    default: return findChild<QWidget*>(QString::number(id));
    }
}

void CMergine::OnInitDialog() {
    putData();
    m_comboPreview->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when entry 0 is already current,
    // and the label would then stay empty.
    OnSelectPreview(0);
}

void CMergine::putData() {
    const int values[4] = {m_nLeft, m_nRight, m_nTop, m_nBottom};
    // Unlike the setters for texts and check boxes, setValue() sends valueChanged and so can mark
    // the page modified. The sheet clears the mark after OnInitDialog.
    for (int i = 0; i < 4; ++i) m_spins[i]->setValue(values[i]);
    m_checkHeader->setChecked(m_bPrintHeader);
}

void CMergine::OnSelectPreview(int index) {
    // A combo without a selection reports -1; the last picture then stays.
    if (index < 0 || index > 4) return;
    m_preview->setPixmap(QPixmap::fromImage(PreviewPicture(index)));
    // A hidden box keeps its state, and OnApply still reads and stores it whichever preview is
    // showing.
    m_checkHeader->setVisible(index == 0 || index == 3);
}

// Draws a fixed sketch for one print kind. The margins are a constant 10 pixels and do not follow
// the spin boxes.
QImage CMergine::PreviewPicture(int index) {
    // A sheet with its margins and, by kind, where the photos and texts go.
    QImage image(150, 110, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    const QRect sheet(10, 5, 130, 100);
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    // This gives x 20, y 15, width 110 and height 80, the area that the shapes below are laid out
    // in.
    const QRect inner = sheet.adjusted(10, 10, -10, -10);
    p.drawRect(inner);
    p.setPen(Qt::NoPen);
    const QColor photo(120, 150, 200), text(80, 80, 80);
    switch (index) {
    case 0:  // album: header, then photos with their texts beside them
        p.fillRect(QRect(inner.left(), inner.top(), inner.width(), 6), text);
        for (int r = 0; r < 2; ++r) {
            // The two photo rows start at y 25 and 61. Each is 32 high, so the second ends at 93,
            // inside the area's lower edge at 95.
            const int y = inner.top() + 10 + r * 36;
            p.fillRect(QRect(inner.left(), y, 60, 32), photo);
            for (int l = 0; l < 4; ++l) p.fillRect(QRect(inner.left() + 66, y + 2 + l * 8, 40, 3), text);
        }
        break;
    case 1:  // card: one photo and its drawing
        p.fillRect(QRect(inner.left(), inner.top(), inner.width() / 2 - 3, inner.height()), photo);
        p.fillRect(QRect(inner.center().x() + 3, inner.top(), inner.width() / 2 - 3, inner.height()), QColor(220, 220, 220));
        break;
    case 2:  // snap: one photo filling the page
        p.fillRect(inner, photo);
        break;
    case 3:  // index: header, then a grid of thumbnails
        p.fillRect(QRect(inner.left(), inner.top(), inner.width(), 6), text);
        // The last thumbnail starts at x 20 + 5 * 18 = 110 and y 25 + 3 * 17 = 76. With its size
        // of 15 by 13 it ends at 125 and 89, within the area.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) p.fillRect(QRect(inner.left() + c * 18, inner.top() + 10 + r * 17, 15, 13), photo);
        break;
    default:  // completion drawing: the drawing with its title block
        // The drawing stops 14 pixels above the lower edge, which leaves a small gap over the
        // 11-pixel title block.
        p.fillRect(inner.adjusted(0, 0, 0, -14), QColor(220, 220, 220));
        p.fillRect(QRect(inner.right() - 40, inner.bottom() - 11, 40, 11), text);
        break;
    }
    return image;
}

// Works on local copies and assigns the members and AppShell() after both checks, so a refused
// page leaves the old margins in force.
bool CMergine::OnApply() {
    int values[4];  // left, right, top, bottom
    for (int i = 0; i < 4; ++i) values[i] = m_spins[i]->value();
    const bool header = m_checkHeader->isChecked();
    // 0 and 100 are accepted, -1 and 101 refused. The spin boxes let such values through, so this
    // is where the range is enforced.
    for (int v : values)
        if (v < 0 || v > 100) {
            Prompt::instance().message(this, Strings::get(IDS_MARGIN_RANGE), AppCaption(), Prompt::Warning, Prompt::Ok);
            return false;
        }
    // The paper size indexes the header tables below, so it is clamped to a valid entry: -1 would
    // use layout 0.
    const int layout = qBound(0, int(AppShell().m_nPaperSize), LAYOUT_COUNT - 1);
    // A printed header must fit in the top margin, which has to be at least as high as the taller
    // of its two boxes. With a box height of 12, a top margin of 12 passes and 11 is refused.
    // Without a header the margin is free.
    if (header && (values[2] < g_layoutHeaderFolderBox[layout].height() || values[2] < g_layoutHeaderTitleBox[layout].height())) {
        Prompt::instance().message(this, Strings::get(IDS_HEADER_MARGIN), AppCaption(), Prompt::Warning, Prompt::Ok);
        return false;
    }
    m_nLeft = values[0];
    m_nRight = values[1];
    m_nTop = values[2];
    m_nBottom = values[3];
    m_bPrintHeader = header;
    // Stored in the same left, right, top, bottom order in which SeedFromApp reads them back.
    for (int i = 0; i < 4; ++i) AppShell().m_nMargin[i] = qint16(values[i]);
    AppShell().m_bPrintHeader = header;
    AppShell().SaveSettings();
    return true;
}
