/*
 * Builds, sets up, fills and reads one set of album fields, driven by three tables that tie a
 * control id to a slot of the construction strings. Build creates the widgets and enters them in
 * the Controls hash; the other functions find them there by id, so Build has to run first with the
 * same hash. Initialize then sets filters, limits and history files. Put and Take walk the same
 * tables in opposite directions, which keeps a field's slot the same both ways. The hash only
 * holds pointers: the widgets belong to their Qt parents.
 */
#include "shell/album/albuminfofields.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/filtertextedit.h"
#include "shell/controls/historycombobox.h"
#include "shell/controls/selectcombostring.h"

#include "framework/programfolder.h"
#include "framework/strings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace AlbumInfoFields {

namespace {

constexpr int kTitle = -1;  // the cover title, not a construction string
constexpr int kName = 1004;

// kouji is an index into the construction strings, or kTitle, which must be tested before indexing
// because it is -1.
struct EditField {
    int id;
    int kouji;
    quint32 filter;
    int limit;
};
// The one-line fields; 表紙タイトル takes any character, the others digits (工事番号 letters too).
const EditField kEdits[] = {
    {1000, kTitle, FILTER_ANY, 256}, {1029, 0, FILTER_DIGIT, 4}, {1027, 1, FILTER_DIGIT | FILTER_ALPHA, 127},
    {1006, 5, FILTER_DIGIT, 4},      {1007, 6, FILTER_DIGIT, 2}, {1008, 7, FILTER_DIGIT, 2},
    {1009, 8, FILTER_DIGIT, 4},      {1010, 9, FILTER_DIGIT, 2}, {1011, 10, FILTER_DIGIT, 2},
};
// The multi-line fields stand in a table of their own because they are CFilterTextEdit controls
// and exchange their text through the CRLF calls.
const EditField kTexts[] = {
    {1012, 18, FILTER_ANY, 256},
    {1015, 19, FILTER_ANY, 256},
};

struct HistoryField {
    int id;
    int kouji;
    const char* file;
    int limit;  // 工事名称's is the caller's
};
// In the order the histories are saved.
const HistoryField kHistories[] = {
    {1105, 2, "RosenMei.LST", 128},     {kName, 3, "KoujiMei.LST", 0},     {1005, 4, "KoujiKasyo.LST", 128},
    {1108, 11, "SyouMei.LST", 32},      {1109, 12, "KyokuMei.LST", 32},    {1110, 13, "JimusyoMei.LST", 32},
    {1111, 14, "TantoukaMei.LST", 256}, {1112, 15, "SekouGyousya.LST", 256}, {1113, 17, "SekougawaTantousya.LST", 256},
};

// The label of each cover caption, in caption order.
const int kLabels[16] = {1151, 1152, 1153, 1155, 1156, 1157, 1158, 1159,
                         1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167};

// The cast is unchecked: W must be the class Build made for that id. An id not in the hash gives
// null, which the callers here dereference without a test.
template <class W>
W* control(const Controls& controls, int id) {
    return static_cast<W*>(controls.value(id));
}

} // namespace

// The lambdas share row by reference, so the order of the calls is the order on screen. Six rows,
// the period box and eight more rows follow each other: starting at row 0, the box lands in row 6
// and the result is 15.
int Build(QWidget* owner, QGridLayout* grid, int row, Controls& controls) {
    auto add = [&](int id, QWidget* w) {
        controls.insert(id, w);
        return w;
    };
    auto addRow = [&](QWidget* label, QWidget* field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    auto label = [&](int id) { return add(id, new QLabel(owner)); };
    auto edit = [&](int id) { return add(id, new CFilterEdit(owner)); };
    auto history = [&](int id) { return add(id, new CHistoryComboBox(owner)); };
    auto text = [&](int id) {
        auto* t = new CFilterTextEdit(owner);
        t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
        return add(id, t);
    };

    addRow(new QLabel(QStringLiteral("表紙タイトル"), owner), edit(1000));
    addRow(label(1151), edit(1029));
    addRow(label(1152), edit(1027));
    addRow(label(1153), history(1105));
    addRow(label(1155), history(kName));
    addRow(label(1156), history(1005));

    auto* period = new QGroupBox(owner);
    controls.insert(1157, period);
    auto* periodGrid = new QGridLayout(period);
    const int dates[2][3] = {{1006, 1007, 1008}, {1009, 1010, 1011}};
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    for (int r = 0; r < 2; ++r) {
        periodGrid->addWidget(add(r == 0 ? 1158 : 1159, new QLabel(period)), r, 0);
        for (int c = 0; c < 3; ++c) {
            // Fields take columns 1, 3 and 5, their units 2, 4 and 6. For r = 1 and c = 2, field
            // 1011 goes to column 5 and 日 to column 6.
            periodGrid->addWidget(add(dates[r][c], new CFilterEdit(period)), r, 1 + 2 * c);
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
    return row;
}

void Initialize(const Controls& controls, int nameLimit) {
    // Digits and codes keep the input method off. The free-text fields take Japanese, so there it
    // stays available (mode 9): a field with the input method switched off could not take it at all.
    for (const EditField& f : kEdits) {
        auto* e = control<CFilterEdit>(controls, f.id);
        e->SetInputMode(f.filter, QString(), f.filter == FILTER_ANY ? (IMEMODE_ON | 0x0008) : 0);
        e->LimitText(f.limit);
    }
    for (const EditField& f : kTexts) {
        auto* t = control<CFilterTextEdit>(controls, f.id);
        t->SetInputMode(f.filter, QString(), IMEMODE_ON | 0x0008);
        t->LimitText(f.limit);
    }
    for (const HistoryField& h : kHistories) {
        auto* c = control<CHistoryComboBox>(controls, h.id);
        c->Initialize(FILTER_ANY, QString(), nullptr, false);
        c->LimitText(h.id == kName ? nameLimit : h.limit);
        c->SetHistoryFile(ProgramFolder::filePath(QString::fromLatin1(h.file)), -1);
        // LoadHistory is given no file name, so SetHistoryFile has to come before it.
        c->LoadHistory();
    }
    controls.value(1029)->setFocus();
}

void SetLabels(const Controls& controls, const QString* captions) {
    for (int i = 0; i < 16; ++i) {
        const QString text = FormatText(QStringLiteral("%s："), {captions[i]});
        // Fifteen of the ids are labels, but captions[5] belongs to 1157, the group box, which
        // shows it as its title.
        if (auto* l = qobject_cast<QLabel*>(controls.value(kLabels[i]))) l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(controls.value(kLabels[i]))) g->setTitle(text);
    }
}

void Put(const Controls& controls, const QString& title, const QString (&kouji)[20]) {
    for (const EditField& f : kEdits) control<CFilterEdit>(controls, f.id)->setText(f.kouji == kTitle ? title : kouji[f.kouji]);
    for (const EditField& f : kTexts) control<CFilterTextEdit>(controls, f.id)->setCrlfText(kouji[f.kouji]);
    for (const HistoryField& h : kHistories) SelectComboString(control<CHistoryComboBox>(controls, h.id), kouji[h.kouji]);
}

// kouji[16] keeps whatever the caller had in it, so passing in the album's current strings
// preserves that slot. title must not be null.
void Take(const Controls& controls, QString* title, QString (&kouji)[20]) {
    for (const EditField& f : kEdits) (f.kouji == kTitle ? *title : kouji[f.kouji]) = control<CFilterEdit>(controls, f.id)->text();
    for (const EditField& f : kTexts) kouji[f.kouji] = control<CFilterTextEdit>(controls, f.id)->crlfText();
    for (const HistoryField& h : kHistories) kouji[h.kouji] = control<CHistoryComboBox>(controls, h.id)->currentText();
}

// Relies on Initialize having given each combo box its history file.
void SaveHistories(const Controls& controls) {
    for (const HistoryField& h : kHistories) control<CHistoryComboBox>(controls, h.id)->SaveHistory();
}

} // namespace AlbumInfoFields
