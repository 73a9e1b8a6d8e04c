/*
 * Builds a modal search form, runs a photo search over the album document and opens the records
 * picked from the hits. Controls are created once, registered by id in m_controls, and refilled by
 * OnInitDialog on each DoModal. OnSearch copies the fields into members through updateData, turns
 * them into criteria and lists the hits, each row carrying its folder's id. Selecting a row puts
 * that id into m_nSelCategory, which OnOK needs before it selects the folder in the tree and opens
 * the selected rows.
 */
#include "shell/album/searchdlg.h"

#include "shell/album/categorytreeview.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/historycombobox.h"
#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"

#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/photosearch.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Stands for "no row has named a folder yet". OnOK does nothing while m_nSelCategory holds it, so
// the dialog stays open.
constexpr quint32 kNoCategory = 0xFFFFFFFFu;

// One criterion with a remembered input list. Creation, setup and captions all loop over this
// table, but a new entry also needs a line in updateData's table and a place in OnSearch's
// criteria.
struct HistoryField {
    int id;
    int label;  // the caption's static (0: the fixed "工程：")
    int caption;  // index in AppShell().m_szPhotoItem
    const char* file;
};

// In the order the dialog sets them up.
const HistoryField kHistories[] = {
    {CSearchDlg::IDC_KOTEI, 0, 0, "Kotei.LST"},
    {CSearchDlg::IDC_SEIRI, 1152, 2, "SeiriKubun.LST"},
    {CSearchDlg::IDC_KOUSYU, 1153, 3, "KOUSYU.LST"},
    {CSearchDlg::IDC_SYUBETU, 1155, 4, "SYUBETU.LST"},
    {CSearchDlg::IDC_SAIBETU, 1156, 5, "SAIBETU.LST"},
    {CSearchDlg::IDC_KOUMOKU, 1157, 6, "KOUMOKU.LST"},
    {CSearchDlg::IDC_SOKUTEN, 1158, 7, "SOKUTEN.LST"},
    {CSearchDlg::IDC_TUIKA, 1159, 8, "TUIKAKYORI.LST"},
};

} // namespace

CSearchDlg::CSearchDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("検索"));
    buildControls();
}

// Creates the widgets and their connections without contents. Each control used later must be
// entered in m_controls under its id, because the other methods look it up there and cast the
// result without a check.
void CSearchDlg::buildControls() {
    auto* grid = new QGridLayout(this);
    int row = 0;

    // The shooting date: year, month, day and how it compares.
    auto* dateLabel = new QLabel(this);
    m_controls.insert(1151, dateLabel);
    auto* date = new QHBoxLayout;
    const int dateIds[3] = {IDC_YEAR, IDC_MONTH, IDC_DAY};
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    for (int i = 0; i < 3; ++i) {
        auto* e = new CFilterEdit(this);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        m_controls.insert(dateIds[i], e);
        date->addWidget(e);
        date->addWidget(new QLabel(units[i], this));
    }
    auto* compare = new QComboBox(this);
    // The entry's position is the value: updateData stores the index in m_nDateCompare and
    // OnSearch passes it on unchanged, 0 for equal, 1 for newer, 2 for older. Reordering the texts
    // would change what is searched.
    compare->addItems({QStringLiteral("と等しい写真を検索"), QStringLiteral("より新しい写真を検索"),
                       QStringLiteral("より古い写真を検索")});
    m_controls.insert(IDC_COMPARE, compare);
    date->addWidget(compare);
    date->addStretch();
    grid->addWidget(dateLabel, row, 0);
    grid->addLayout(date, row++, 1);

    for (const HistoryField& h : kHistories) {
        QLabel* label = h.label ? new QLabel(this) : new QLabel(QStringLiteral("工程："), this);
        // The fixed caption has no id and is not registered, so OnInitDialog must skip entries
        // whose label is 0.
        if (h.label) m_controls.insert(h.label, label);
        auto* combo = new CHistoryComboBox(this);
        combo->setMinimumWidth(280);
        m_controls.insert(h.id, combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row++, 1);
    }
    auto* description = new QLineEdit(this);
    m_controls.insert(IDC_DESCRIPTION, description);
    grid->addWidget(new QLabel(QStringLiteral("説明文："), this), row, 0);
    grid->addWidget(description, row++, 1);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("見つかった画像の数："), this));
    auto* count = new QLabel(this);
    m_controls.insert(IDC_COUNT, count);
    countRow->addWidget(count);
    countRow->addStretch();
    auto* search = new QPushButton(QStringLiteral("検索開始"), this);
    m_controls.insert(IDC_SEARCH, search);
    countRow->addWidget(search);
    grid->addLayout(countRow, row++, 0, 1, 2);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("ﾌｧｲﾙ名")});
    m_list->setRootIsDecorated(false);
    // Several hits can be selected together; OnOK opens each selected row.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumHeight(160);
    m_controls.insert(IDC_RESULT, m_list);
    grid->addWidget(m_list, row++, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("開く"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_controls.insert(1, open);
    m_controls.insert(2, cancel);
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 2);

    // Enter starts the search, as the dialog's first button would; "開く" needs a click.
    search->setDefault(true);
    open->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &CSearchDlg::OnSearch);
    connect(open, &QPushButton::clicked, this, &CSearchDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The zero timer lets the list finish its double-click handling before OnOK opens windows and
    // closes the dialog.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this] { QTimer::singleShot(0, this, &CSearchDlg::OnOK); });
    // Any change of a row's state (selection or focus) names its folder.
    auto rowChanged = [this](QTreeWidgetItem* item) {
        // A null item, sent when there is no current row, leaves the last folder in place.
        if (item) m_nSelCategory = item->data(0, Qt::UserRole).toUInt();
    };
    connect(m_list, &QTreeWidget::currentItemChanged, this, rowChanged);
    // With several rows selected, the last one in selectedItems names the folder. An emptied
    // selection changes nothing.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this, rowChanged] {
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty()) rowChanged(selected.last());
    });
}

// The cast is unchecked, so the id must be one of the three date fields; the description is a
// plain QLineEdit and must not be fetched this way.
CFilterEdit* CSearchDlg::edit(int id) const { return static_cast<CFilterEdit*>(m_controls.value(id)); }

CHistoryComboBox* CSearchDlg::history(int id) const {
    return static_cast<CHistoryComboBox*>(m_controls.value(id));
}

// Refills the form before showing it. Returns 1 when accepted and 2 otherwise, the same numbers as
// the ids of the open and cancel buttons.
int CSearchDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CSearchDlg::OnInitDialog() {
    const int limits[3] = {4, 2, 2};
    const int dateIds[3] = {IDC_YEAR, IDC_MONTH, IDC_DAY};
    for (int i = 0; i < 3; ++i) {
        edit(dateIds[i])->SetInputMode(FILTER_DIGIT, QString(), 0, true);
        edit(dateIds[i])->LimitText(limits[i]);
    }
    for (const HistoryField& h : kHistories) {
        CHistoryComboBox* c = history(h.id);
        c->Initialize(FILTER_ANY, QString(), nullptr, false);
        c->LimitText(256);
        c->SetHistoryFile(ProgramFolder::filePath(QString::fromLatin1(h.file)), -1);
        c->LoadHistory();
        // Must follow LoadHistory, so that the field does not start on a loaded entry.
        // updateData(false) below then writes the member's text into it.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    edit(IDC_YEAR)->setFocus();
    edit(IDC_YEAR)->selectAll();
    // Reset before updateData(false), which copies it to the combo box; the comparison therefore
    // starts at "equal" on every opening, while the text members are not reset here.
    m_nDateCompare = 0;
    updateData(false);
    m_nSelCategory = kNoCategory;
    static_cast<QLabel*>(GetDlgItem(IDC_COUNT))->clear();
    static_cast<QLabel*>(GetDlgItem(1151))->setText(FormatText(QStringLiteral("%s："), {AppShell().m_szPhotoItem[1]}));
    for (const HistoryField& h : kHistories)
        if (h.label)
            static_cast<QLabel*>(GetDlgItem(h.label))
                ->setText(FormatText(QStringLiteral("%s："), {AppShell().m_szPhotoItem[h.caption]}));
}

// Moves the criteria between controls and members: true reads the controls, false fills them. Each
// id in the table must belong to a line edit or a combo box, as whatever is not the first is
// treated as the second. The comparison travels separately, as an index.
void CSearchDlg::updateData(bool fromControls) {
    struct Text {
        int id;
        QString CSearchDlg::*member;
    };
    static const Text texts[] = {
        {IDC_YEAR, &CSearchDlg::m_strYear},       {IDC_MONTH, &CSearchDlg::m_strMonth},
        {IDC_DAY, &CSearchDlg::m_strDay},         {IDC_KOTEI, &CSearchDlg::m_strKotei},
        {IDC_SEIRI, &CSearchDlg::m_strSeiriKubun}, {IDC_KOUSYU, &CSearchDlg::m_strKousyu},
        {IDC_SYUBETU, &CSearchDlg::m_strSyubetu}, {IDC_SAIBETU, &CSearchDlg::m_strSaibetu},
        {IDC_KOUMOKU, &CSearchDlg::m_strKoumoku}, {IDC_SOKUTEN, &CSearchDlg::m_strSokuten},
        {IDC_TUIKA, &CSearchDlg::m_strTuikaKyori}, {IDC_DESCRIPTION, &CSearchDlg::m_strDescription},
    };
    auto* compare = static_cast<QComboBox*>(GetDlgItem(IDC_COMPARE));
    for (const Text& t : texts) {
        QWidget* w = GetDlgItem(t.id);
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* combo = qobject_cast<QComboBox*>(w);
        if (fromControls) this->*t.member = line ? line->text() : combo->currentText();
        else if (line) line->setText(this->*t.member);
        else combo->setEditText(this->*t.member);
    }
    if (fromControls) m_nDateCompare = compare->currentIndex();
    else compare->setCurrentIndex(m_nDateCompare);
}

void CSearchDlg::OnSearch() {
    WaitCursor wait;
    updateData(true);
    // The second test rejects a month or day without a year: year "" with month "5" and day ""
    // joins to "5", which is not empty, so the message appears. Earlier results stay listed, since
    // the return comes before they are cleared.
    if (!IsValidDate(m_strYear, m_strMonth, m_strDay) || (m_strYear.isEmpty() && !(m_strMonth + m_strDay).isEmpty())) {
        Prompt::instance().message(this, Strings::get(IDS_BAD_DATE), AppCaption(), Prompt::Warning, Prompt::Ok);
        edit(IDC_YEAR)->setFocus();
        edit(IDC_YEAR)->selectAll();
        return;
    }
    auto* count = static_cast<QLabel*>(GetDlgItem(IDC_COUNT));
    m_nHitCount = 0;
    count->setText(QStringLiteral("0"));
    m_list->clear();
    m_nSelCategory = kNoCategory;
    if (m_pDoc) {
        PhotoSearchCriteria criteria;
        criteria.year = m_strYear;
        criteria.month = m_strMonth;
        criteria.day = m_strDay;
        criteria.dateCompare = m_nDateCompare;
        criteria.kotei = m_strKotei;
        // The order must match the slots of criteria.items, 0 to 6; the kotei text has its own
        // field.
        const QString items[7] = {m_strSeiriKubun, m_strKousyu, m_strSyubetu, m_strSaibetu,
                                  m_strKoumoku, m_strSokuten, m_strTuikaKyori};
        for (int i = 0; i < 7; ++i) criteria.items[i] = items[i];
        criteria.description = m_strDescription;
        const QList<PhotoSearchHit> hits = PhotoSearch(criteria).Run(*m_pDoc, m_pDoc->m_nCurCategory);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(hits.size());
        // Keeps the filling of the list from reaching rowChanged, which could name a folder before
        // the user has picked a row. It lasts to the end of this block.
        const QSignalBlocker quiet(m_list);
        for (const PhotoSearchHit& hit : hits) {
            auto* row = new QTreeWidgetItem(QStringList{hit.path});
            // rowChanged reads this id back from the same role.
            row->setData(0, Qt::UserRole, hit.category);
            rows.append(row);
        }
        m_list->addTopLevelItems(rows);
        // Capped to fit 16 bits: 40000 hits store 32767 here, while the label shows 40000.
        m_nHitCount = qint16(qMin<qsizetype>(hits.size(), 32767));
        // The row count, not the 16-bit member, is what the user sees.
        count->setText(QString::number(hits.size()));
    }
    m_nSelCategory = kNoCategory;
    Prompt::Beep();
}

void CSearchDlg::OnOK() {
    if (m_nSelCategory == kNoCategory || !m_pDoc) return;
    CCategoryTreeView* tree = nullptr;
    // A failed cast sets tree back to null, so after the loop it is null unless a view matched.
    for (DocView* dv : m_pDoc->views())
        if ((tree = dynamic_cast<CCategoryTreeView*>(dv))) break;
    if (!tree) {
        accept();
        return;
    }
    // A folder that is no longer in the album is not selected, but the chosen records are still
    // opened. Rows may come from different folders; the tree gets the one named last.
    if (m_pDoc->FindCategory(m_nSelCategory)) tree->PostSelectCategory(m_nSelCategory);
    WaitCursor wait;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (!row->isSelected()) continue;
        // Set before each opening, so after the loop it holds the path of the lowest selected row.
        m_pDoc->m_szItemPath = row->text(0);
        OpenRecord(row->text(0));
    }
    accept();
}

bool CSearchDlg::OpenRecord(const QString& path) {
    // Hits are ordinary records: they open in the album-page window whatever folder is selected.
    const bool xml = m_pDoc->m_bXmlFolder;
    // The flag belongs to the shared document, so it is changed just for this call and put back
    // whether or not the window opened.
    m_pDoc->m_bXmlFolder = false;
    const bool opened = OpenRecordWindow(m_pDoc, path);
    m_pDoc->m_bXmlFolder = xml;
    return opened;
}
