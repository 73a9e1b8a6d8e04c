/*
 * Runs the modal dialog that collects an album's title and construction data. Tables tie control
 * identifiers to string members, and the loops that set up, fill and read the fields walk these
 * tables and find the widgets in m_controls. The caller sets m_nMode, the captions and the strings
 * before DoModal, which puts them into the controls and then runs the dialog. OK copies the fields
 * back into the members, has the construction name checked, saves the histories and closes. The
 * strings are the result only after IDOK.
 */
#include "createalbumdlg.h"

#include "albumname.h"
#include "filteredit.h"
#include "filtertextedit.h"
#include "historycombobox.h"
#include "mainframe.h"
#include "ruvo11app.h"

#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/drawhelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Ties a control to the member that holds its text. The limit counts CP932 bytes, not characters:
// 256 leaves room for 128 full-width characters.
struct EditField {
    int id;
    QString CCreateAlbumDlg::*member;
    quint32 filter;
    int limit;
};

// The one-line fields; 表紙タイトル takes any character, the others digits (工事番号 letters too).
const EditField kEdits[] = {
    {1000, &CCreateAlbumDlg::m_strTitle, FILTER_ANY, 256},
    {1029, &CCreateAlbumDlg::m_strSekouNendo, FILTER_DIGIT, 4},
    {1027, &CCreateAlbumDlg::m_strKoujiNo, FILTER_DIGIT | FILTER_ALPHA, 127},
    {1006, &CCreateAlbumDlg::m_strStartYear, FILTER_DIGIT, 4},
    {1007, &CCreateAlbumDlg::m_strStartMonth, FILTER_DIGIT, 2},
    {1008, &CCreateAlbumDlg::m_strStartDay, FILTER_DIGIT, 2},
    {1009, &CCreateAlbumDlg::m_strEndYear, FILTER_DIGIT, 4},
    {1010, &CCreateAlbumDlg::m_strEndMonth, FILTER_DIGIT, 2},
    {1011, &CCreateAlbumDlg::m_strEndDay, FILTER_DIGIT, 2},
};

// Kept apart from kEdits because the loops cast by table: a row in the wrong table would be cast
// to the wrong widget class. A line end uses two bytes of the limit.
const EditField kTexts[] = {
    {1012, &CCreateAlbumDlg::m_strSekouNaiyou1, FILTER_ANY, 256},
    {1015, &CCreateAlbumDlg::m_strSekouNaiyou2, FILTER_ANY, 256},
};

// The file is a bare name that OnInitDialog places in the program folder. The limit is the length
// of one entry's text; the number of entries is left unlimited.
struct HistoryField {
    int id;
    QString CCreateAlbumDlg::*member;
    const char* file;
    int limit;
};

// In the order the histories are saved on OK.
const HistoryField kHistories[] = {
    {1105, &CCreateAlbumDlg::m_strRosenMei, "RosenMei.LST", 128},
    {1004, &CCreateAlbumDlg::m_strKoujiMei, "KoujiMei.LST", 64},
    {1005, &CCreateAlbumDlg::m_strKoujiKasyo, "KoujiKasyo.LST", 128},
    {1108, &CCreateAlbumDlg::m_strSyouMei, "SyouMei.LST", 32},
    {1109, &CCreateAlbumDlg::m_strKyokuMei, "KyokuMei.LST", 32},
    {1110, &CCreateAlbumDlg::m_strJimusyoMei, "JimusyoMei.LST", 32},
    {1111, &CCreateAlbumDlg::m_strTantoukaMei, "TantoukaMei.LST", 256},
    {1112, &CCreateAlbumDlg::m_strSekouGyousya, "SekouGyousya.LST", 256},
    {1113, &CCreateAlbumDlg::m_strSekougawaTantousya, "SekougawaTantousya.LST", 256},
};

// The label of each cover caption, in caption order (1157 is the group box of the period).
const int kLabels[16] = {1151, 1152, 1153, 1155, 1156, 1157, 1158, 1159,
                         1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167};

// Construction-string index of each field (index 16 has none).
struct KoujiSlot {
    // Position in the caller's array of 20 strings, which is not the caption index: 省名等 is caption
    // 8 but string 11, because each date takes three strings here.
    int index;
    QString CCreateAlbumDlg::*member;
};
// The cover title has no row, so it travels separately through m_strTitle.
const KoujiSlot kKouji[] = {
    {0, &CCreateAlbumDlg::m_strSekouNendo},   {1, &CCreateAlbumDlg::m_strKoujiNo},
    {2, &CCreateAlbumDlg::m_strRosenMei},     {3, &CCreateAlbumDlg::m_strKoujiMei},
    {4, &CCreateAlbumDlg::m_strKoujiKasyo},   {5, &CCreateAlbumDlg::m_strStartYear},
    {6, &CCreateAlbumDlg::m_strStartMonth},   {7, &CCreateAlbumDlg::m_strStartDay},
    {8, &CCreateAlbumDlg::m_strEndYear},      {9, &CCreateAlbumDlg::m_strEndMonth},
    {10, &CCreateAlbumDlg::m_strEndDay},      {11, &CCreateAlbumDlg::m_strSyouMei},
    {12, &CCreateAlbumDlg::m_strKyokuMei},    {13, &CCreateAlbumDlg::m_strJimusyoMei},
    {14, &CCreateAlbumDlg::m_strTantoukaMei}, {15, &CCreateAlbumDlg::m_strSekouGyousya},
    {17, &CCreateAlbumDlg::m_strSekougawaTantousya}, {18, &CCreateAlbumDlg::m_strSekouNaiyou1},
    {19, &CCreateAlbumDlg::m_strSekouNaiyou2},
};

// A control of the dialog, known by its identifier.
template <class W>
W* addControl(QHash<int, QWidget*>& controls, QWidget* dialog, int id)
{
    // The dialog owns the widget as its parent; the hash only finds it again. A second insert
    // under the same identifier would hide the first widget from every lookup.
    auto* w = new W(dialog);
    controls.insert(id, w);
    return w;
}

} // namespace

// Points to the first of 16 strings that are built on the first call and live until the program
// ends, so the caller neither frees them nor reads past index 15.
const QString* CCreateAlbumDlg::DefaultTitleItems()
{
    static const QString items[16] = {
        QStringLiteral("施工年度"), QStringLiteral("工事番号"), QStringLiteral("河川路線名"),
        QStringLiteral("工事名称"), QStringLiteral("工事箇所"), QStringLiteral("工期"),
        QStringLiteral("着工"), QStringLiteral("竣工"), QStringLiteral("省名等"),
        QStringLiteral("局名等"), QStringLiteral("事務所名等"), QStringLiteral("担当課担当係"),
        QStringLiteral("施工業者名"), QStringLiteral("施工側担当者"), QStringLiteral("施工内容１"),
        QStringLiteral("施工内容２")};
    return items;
}

CCreateAlbumDlg::CCreateAlbumDlg(QWidget* parent) : QDialog(parent)
{
    // Modes 0 to 2 replace this title in OnInitDialog; any other mode keeps it.
    setWindowTitle(QStringLiteral("新規アルバム作成"));
    buildControls();
}

CCreateAlbumDlg::~CCreateAlbumDlg() = default;

// Creates empty, unlabelled fields; their texts and captions come later, in OnInitDialog, once the
// caller has set the members. Tab order follows creation order, so moving a row here also moves it
// in the Tab sequence.
void CCreateAlbumDlg::buildControls()
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto label = [&](int id) { return addControl<QLabel>(m_controls, this, id); };
    auto edit = [&](int id) { return addControl<CFilterEdit>(m_controls, this, id); };
    auto history = [&](int id) { return addControl<CHistoryComboBox>(m_controls, this, id); };
    auto text = [&](int id) {
        auto* t = addControl<CFilterTextEdit>(m_controls, this, id);
        // Shows about three lines: with a line spacing of 16 pixels the height is 3 * 16 + 12 =
        // 60.
        t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
        return t;
    };
    // The field spans columns 1 and 2, so these rows end level with the period box, which takes
    // all three columns. The row counter is shared by reference with the code below.
    auto addRow = [&](QWidget* l, QWidget* field) {
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };

    addRow(new QLabel(QStringLiteral("表紙タイトル"), this), edit(1000));
    addRow(label(1151), edit(1029));
    addRow(label(1152), edit(1027));
    addRow(label(1153), history(1105));
    addRow(label(1155), history(1004));
    addRow(label(1156), history(1005));

    auto* period = new QGroupBox(this);
    // Registered by hand, since OnInitDialog looks the box up by this identifier to set its
    // caption as the title.
    m_controls.insert(1157, period);
    auto* periodGrid = new QGridLayout(period);
    const int dates[2][3] = {{1006, 1007, 1008}, {1009, 1010, 1011}};
    for (int r = 0; r < 2; ++r) {
        // The label and fields are created as children of the dialog; adding them to this layout
        // moves them into the group box. They remain in m_controls under their own identifiers.
        periodGrid->addWidget(label(r == 0 ? 1158 : 1159), r, 0);
        const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
        for (int c = 0; c < 3; ++c) {
            // Fields take the odd columns and their units the even ones: the day (c = 2) goes to
            // column 5 and 日 to column 6.
            periodGrid->addWidget(edit(dates[r][c]), r, 1 + 2 * c);
            periodGrid->addWidget(new QLabel(units[c], period), r, 2 + 2 * c);
        }
    }
    grid->addWidget(period, row++, 0, 1, 3);

    addRow(label(1160), history(1108));
    addRow(label(1161), history(1109));
    addRow(label(1162), history(1110));
    addRow(label(1163), history(1111));
    addRow(label(1164), history(1112));
    addRow(label(1165), history(1113));
    addRow(label(1166), text(1012));
    addRow(label(1167), text(1015));

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // No button is pressed by Enter: the dialog closes only by a click on OK or Cancel.
    for (QPushButton* b : {ok, cancel}) {
        // A push button in a dialog is auto-default unless told otherwise, so having the focus
        // would be enough to make it answer Enter.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_controls.insert(IDC_OK_BUTTON, ok);
    m_controls.insert(IDCANCEL, cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &CCreateAlbumDlg::OnOkButton);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The cast is unchecked, so the identifier must be one from kHistories. One that was never
// registered gives a null pointer.
CHistoryComboBox* CCreateAlbumDlg::historyCombo(int id) const
{
    return static_cast<CHistoryComboBox*>(m_controls.value(id));
}

// Fills the controls on every run, so the histories are read afresh and changes made to the
// members since construction are shown.
int CCreateAlbumDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCreateAlbumDlg::OnInitDialog()
{
    // Digits and codes keep the input method off. The free-text fields take Japanese, so there it
    // stays available (mode 9): a field with the input method switched off could not take it at all.
    for (const EditField& f : kEdits) {
        auto* e = static_cast<CFilterEdit*>(m_controls.value(f.id));
        e->SetInputMode(f.filter, QString(), f.filter == FILTER_ANY ? (IMEMODE_ON | 0x0008) : 0);
        e->LimitText(f.limit);
    }
    for (const EditField& f : kTexts) {
        auto* t = static_cast<CFilterTextEdit*>(m_controls.value(f.id));
        t->SetInputMode(f.filter, QString(), IMEMODE_ON | 0x0008);
        t->LimitText(f.limit);
    }
    for (const HistoryField& h : kHistories) {
        CHistoryComboBox* c = historyCombo(h.id);
        c->Initialize(FILTER_ANY, QString(), nullptr, false);
        c->LimitText(h.limit);
        c->SetHistoryFile(ProgramFolder::filePath(QString::fromLatin1(h.file)), -1);
        c->LoadHistory();
    }
    // The default starting field; mode 1 moves the focus to the title further down.
    GetDlgItem(1029)->setFocus();

    switch (m_nMode) {
    case 0:
        setWindowTitle(QStringLiteral("新規作成"));
        break;
    case 1: {
        // In mode 1 the construction name cannot be edited. The disabled field still shows it, and
        // takeStrings still reads it back.
        GetDlgItem(1004)->setEnabled(false);
        setWindowTitle(QStringLiteral("表紙編集"));
        GetDlgItem(1000)->setFocus();
        break;
    }
    case 2:
        setWindowTitle(QStringLiteral("名前を付けて保存"));
        break;
    default:
        break;
    }

    // Must follow LoadHistory, because SelectComboString can select only entries that are already
    // in the list.
    putStrings();
    if (m_nMode == 1)
        static_cast<CFilterEdit*>(GetDlgItem(1000))->selectAll();  // after its text is in
    // Each caption gets a full-width colon, so 施工年度 is shown as 施工年度：. Index 5 names the group
    // box, not a label, which is why both casts are tried.
    for (int i = 0; i < 16; ++i) {
        const QString text = FormatText(QStringLiteral("%s："), {m_szTitleItem[i]});
        if (auto* l = qobject_cast<QLabel*>(GetDlgItem(kLabels[i])))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(GetDlgItem(kLabels[i])))
            g->setTitle(text);
    }
}

// Copies the members into the controls; takeStrings is its inverse, and a field added to one of
// the tables is covered by both.
void CCreateAlbumDlg::putStrings()
{
    for (const EditField& f : kEdits)
        static_cast<CFilterEdit*>(m_controls.value(f.id))->setText(this->*f.member);
    for (const EditField& f : kTexts)
        static_cast<CFilterTextEdit*>(m_controls.value(f.id))->setCrlfText(this->*f.member);
    // Each history field shows exactly its string: the equal entry, else the text itself.
    for (const HistoryField& h : kHistories)
        SelectComboString(historyCombo(h.id), this->*h.member);
}

// Overwrites the members with what the fields show, with CR LF line ends for the multi-line texts.
void CCreateAlbumDlg::takeStrings()
{
    for (const EditField& f : kEdits)
        this->*f.member = static_cast<CFilterEdit*>(m_controls.value(f.id))->text();
    for (const EditField& f : kTexts)
        this->*f.member = static_cast<CFilterTextEdit*>(m_controls.value(f.id))->crlfText();
    for (const HistoryField& h : kHistories)
        this->*h.member = historyCombo(h.id)->currentText();
}

// Takes the application's caption first, then the dialog's own, then the built-in 工事名称, so the
// refusal message has a name for the field even when both captions are empty.
QString CCreateAlbumDlg::nameCaption() const
{
    if (!theApp.m_szTitleItem[3].isEmpty())
        return theApp.m_szTitleItem[3];
    if (!m_szTitleItem[3].isEmpty())
        return m_szTitleItem[3];
    return DefaultTitleItems()[3];
}

void CCreateAlbumDlg::OnOkButton()
{
    // The check works on the members, so they are read first. They keep the typed values when the
    // name is refused, and a later Cancel does not restore them.
    takeStrings();
    // An empty answer means the name is accepted. The last argument is true in modes 0 and 2 and
    // false when the cover is edited.
    const QString refusal =
        AlbumName::Refusal(m_strKoujiMei, nameCaption(), theApp.m_strBaseFolder, m_nMode == 0 || m_nMode == 2);
    if (!refusal.isEmpty()) {
        Prompt::warn(refusal, this);
        GetDlgItem(1004)->setFocus();
        return;
    }
    // Saved only after the check, so a refused name does not enter the history lists or their
    // files.
    for (const HistoryField& h : kHistories)
        historyCombo(h.id)->SaveHistory();
    // SaveHistory rearranges the lists behind the fields, so the members are read once more to
    // match what is shown at closing.
    takeStrings();
    done(QDialog::Accepted);
}

// QDialog would answer Enter by clicking a default button; accepting the event here ends it. Other
// keys go on to QDialog, where Escape still rejects.
void CCreateAlbumDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Call before DoModal: the members reach the controls only when OnInitDialog runs.
void CCreateAlbumDlg::SetKoujiInfo(const QString (&kouji)[20])
{
    for (const KoujiSlot& s : kKouji)
        this->*s.member = kouji[s.index];
}

// Leaves kouji[16] as the caller had it, since no field maps to that index.
void CCreateAlbumDlg::GetKoujiInfo(QString (&kouji)[20]) const
{
    for (const KoujiSlot& s : kKouji)
        kouji[s.index] = this->*s.member;
}

// Gives the application a callback that runs this dialog in mode 0. It holds the application by
// reference and reads the main window and captions at each call, so later caption changes are
// picked up.
void CCreateAlbumDlg::InstallNewAlbumDialog(CRuvo11App& app)
{
    app.m_runNewAlbumDialog = [&app](QString* title, QString (&kouji)[20]) {
        CCreateAlbumDlg dlg(app.m_pMainWnd);
        dlg.m_nMode = 0;
        for (int i = 0; i < 16; ++i)
            dlg.m_szTitleItem[i] = app.m_szTitleItem[i];
        dlg.m_strTitle = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
        // On Cancel neither the title nor the array is touched. On OK the title pointer is written
        // through, so it must not be null.
        if (dlg.DoModal() != IDOK)
            return false;
        *title = dlg.m_strTitle;
        dlg.GetKoujiInfo(kouji);
        return true;
    };
}
