/*
 * Describes the photo-information fields in one table, kFields, and uses it to read, write, build
 * and fill them. Values travel from a record through Read into the strings and through Put into
 * the controls, and back through Take and Write. A dialog first calls Build, which registers the
 * controls by id, then Setup, then Put; the id map links these steps, and a control missing from
 * it is passed over. The date is the exception throughout: one record item, but three strings and
 * three edits.
 */
#include "shell/photoinfo/photoinfofields.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/filtertextedit.h"
#include "shell/controls/historycombobox.h"
#include "shell/controls/selectcombostring.h"
#include "shell/common/appshell.h"

#include "framework/programfolder.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/text/textutil.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

using Field = PhotoInfoTexts::Field;

// The kind selects the branch in Build, Setup, Put and Take; a new kind needs a case in all four.
enum Kind { Edit, Text, History, DateEdits };

// Input method of the digit and code fields (off) and of the free-text fields (Japanese on).
constexpr quint32 kImeOff = 0;
constexpr quint32 kImeJapanese = IMEMODE_ON | 0x0008;

struct FieldRule {
    Field field;
    quint16 item;
    int id;              // the control (the date: the year edit)
    Kind kind;
    quint32 imeMode;
    int limit;           // CP932 bytes
    const char* history; // history file of a combo
    int caption;         // photo-item caption of the label (0: the fixed name)
    const char16_t* name;
};

// The rows have to stand in the order of the Field enum, because fieldRule uses the field as
// index: Setsumei is 11 and finds the twelfth row, item 63. Build also lays the fields out in this
// order, so a row moved without its enum entry would give two fields each other's item and
// control.
const FieldRule kFields[PhotoInfoTexts::FieldCount] = {
    {PhotoInfoTexts::Film, 53, 1090, Edit, kImeOff, 256, nullptr, 0, u"フィルム番号："},
    {PhotoInfoTexts::Negative, 54, 1091, Edit, kImeOff, 256, nullptr, 0, u"ネガ番号："},
    {PhotoInfoTexts::Date, 55, 1029, DateEdits, kImeOff, 4, nullptr, 1, u"撮影日"},
    {PhotoInfoTexts::SeiriKubun, 56, 1118, History, 0, 256, "SeiriKubun.LST", 2, u"写真整理区分："},
    {PhotoInfoTexts::Kousyu, 57, 1119, History, 0, 256, "KOUSYU.LST", 3, u"工種："},
    {PhotoInfoTexts::Syubetu, 58, 1120, History, 0, 256, "SYUBETU.LST", 4, u"種別："},
    {PhotoInfoTexts::Saibetu, 59, 1121, History, 0, 256, "SAIBETU.LST", 5, u"細別："},
    {PhotoInfoTexts::Koumoku, 60, 1122, History, 0, 256, "KOUMOKU.LST", 6, u"項目："},
    {PhotoInfoTexts::Sokuten, 61, 1123, History, 0, 256, "SOKUTEN.LST", 7, u"測点："},
    {PhotoInfoTexts::TuikaKyori, 62, 1124, History, 0, 256, "TUIKAKYORI.LST", 8, u"追加距離："},
    {PhotoInfoTexts::SetsumeiNo, 64, 1098, Edit, kImeOff, 256, nullptr, 0, u"説明数字："},
    {PhotoInfoTexts::Setsumei, 63, 1031, Text, kImeJapanese, 256, nullptr, 0, u"説明文："},
    {PhotoInfoTexts::Title, 69, 1099, Edit, kImeJapanese, 256, nullptr, 0, u"タイトル："},
    {PhotoInfoTexts::Comment, 70, 1032, Text, kImeJapanese, 416, nullptr, 0, u"コメント："},
};

// The month and day edits of the date, after the year edit.
constexpr int kMonthControl = 1027;
constexpr int kDayControl = 1028;

const FieldRule& fieldRule(Field f) { return kFields[f]; }

// Gives null for an unknown id and for a control of another class, so callers test the result and
// skip such a field.
template <class W>
W* control(const QHash<int, QWidget*>& controls, int id) { return qobject_cast<W*>(controls.value(id)); }

} // namespace

// ---------------------------------------------------------------------------------------------
// PhotoInfoTexts

quint16 PhotoInfoTexts::ItemType(Field f) { return fieldRule(f).item; }

void PhotoInfoTexts::Read(const CDpxFile& record)
{
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = Field(i);
        QString value;
        // The old value stays when the item is missing, so reading a second record into the same
        // object can leave values of the first.
        if (!record.GetTextItem(ItemType(f), &value)) continue;
        if (f == Date) {
            const std::array<QString, 3> parts = SplitDottedString(value);
            year = parts[0];
            month = parts[1];
            day = parts[2];
        } else {
            text[f] = value;
        }
    }
}

QString PhotoInfoTexts::DateText() const
{
    if (year.isEmpty()) return QString();
    // Decimal numbers as the C library reads them: "02" is 2.
    auto number = [](const QString& s) { return s.trimmed().toInt(); };
    // Year 2024, month 02 and day 05 give 2024.2.5. toInt yields 0 for an empty or non-numeric
    // part, so an empty day gives 2024.2.0.
    return QStringLiteral("%1.%2.%3").arg(number(year)).arg(number(month)).arg(number(day));
}

void PhotoInfoTexts::Write(CDpxFile& record, quint32 mask) const
{
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = Field(i);
        // Bit i stands for Field i: mask 5 has bits 0 and 2 set, so only Film and Date are
        // written.
        if (!(mask & (1u << i))) continue;
        record.SetTextItem(ItemType(f), f == Date ? DateText() : text[f]);
    }
}

bool PhotoInfoTexts::Same(const PhotoInfoTexts& other, Field f) const
{
    // The strings are compared, not the numbers: month 02 and month 2 count as different, although
    // DateText gives the same text for both.
    if (f == Date) return year == other.year && month == other.month && day == other.day;
    return text[f] == other.text[f];
}

// ---------------------------------------------------------------------------------------------
// PhotoInfoFields

QString PhotoInfoFields::LabelText(Field f)
{
    const FieldRule& s = fieldRule(f);
    // 0 marks a field with a fixed name. The others read the caption at each call, so
    // CPhotoInfoDlg can ask again in OnInitDialog and show the current one.
    if (s.caption == 0) return QString::fromUtf16(s.name);
    const QString& caption = AppShell().m_szPhotoItem[s.caption];
    // The date group shows its caption as it stands; the classification fields as "%s：".
    return f == PhotoInfoTexts::Date ? caption : FormatText(QStringLiteral("%s："), {caption});
}

QList<int> PhotoInfoFields::ControlIds(Field f)
{
    // Setup, Put and Take pair these ids by position with their limits and strings, so the order
    // year, month, day has to stay.
    if (f == PhotoInfoTexts::Date) return {kYearControl, kMonthControl, kDayControl};
    return {fieldRule(f).id};
}

int PhotoInfoFields::Build(QDialog* dialog, QGridLayout* grid, int row, QHash<int, QWidget*>& controls,
                           const LabelMaker& makeLabel)
{
    // The group is made first, since title and comment need it as parent, but it goes into the
    // grid after the loop, below the other fields.
    auto* completion = new QGroupBox(QStringLiteral("工事完成図印刷情報"), dialog);
    auto* completionGrid = new QGridLayout(completion);
    int completionRow = 0;
    for (const FieldRule& s : kFields) {
        const bool inGroup = s.field == PhotoInfoTexts::Title || s.field == PhotoInfoTexts::Comment;
        QWidget* parent = inGroup ? static_cast<QWidget*>(completion) : dialog;
        QWidget* field = nullptr;
        switch (s.kind) {
        case Edit:
            field = new CFilterEdit(parent);
            break;
        case Text: {
            auto* t = new CFilterTextEdit(parent);
            // Tab moves on to the next field instead of entering a tab character into the text.
            t->setTabChangesFocus(true);
            t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
            field = t;
            break;
        }
        case History:
            field = new CHistoryComboBox(parent);
            break;
        case DateEdits: {
            field = new QWidget(parent);
            auto* line = new QHBoxLayout(field);
            line->setContentsMargins(0, 0, 0, 0);
            const int ids[3] = {kYearControl, kMonthControl, kDayControl};
            const char16_t* units[3] = {u"年", u"月", u"日"};
            for (int k = 0; k < 3; ++k) {
                auto* e = new CFilterEdit(field);
                e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
                // The three edits are registered, not the widget around them, because the later
                // steps look up each edit by its own id.
                controls.insert(ids[k], e);
                line->addWidget(e);
                line->addWidget(new QLabel(QString::fromUtf16(units[k]), field));
            }
            line->addStretch();
            break;
        }
        }
        if (s.kind != DateEdits) controls.insert(s.id, field);
        QWidget* label = makeLabel(s.field);
        if (label) label->setParent(parent);
        QGridLayout* target = inGroup ? completionGrid : grid;
        // Fields in the group count from 0 in their own grid and leave row alone. Starting at row
        // 0, the twelve other fields take rows 0 to 11, the group takes row 12, and 13 is
        // returned.
        const int r = inGroup ? completionRow++ : row++;
        if (label) target->addWidget(label, r, 0, s.kind == Text ? Qt::AlignTop : Qt::Alignment());
        target->addWidget(field, r, 1);
    }
    grid->addWidget(completion, row++, 0, 1, 2);
    return row;
}

void PhotoInfoFields::Setup(const QHash<int, QWidget*>& controls)
{
    for (const FieldRule& s : kFields) {
        switch (s.kind) {
        case Edit:
            if (auto* e = control<CFilterEdit>(controls, s.id)) {
                e->SetInputMode(FILTER_ANY, QString(), s.imeMode);
                e->LimitText(s.limit);
            }
            break;
        case Text:
            if (auto* t = control<CFilterTextEdit>(controls, s.id)) {
                t->SetInputMode(FILTER_ANY, QString(), s.imeMode);
                t->LimitText(s.limit);
            }
            break;
        case History:
            if (auto* c = control<CHistoryComboBox>(controls, s.id)) {
                c->Initialize(FILTER_ANY, QString(), nullptr, false);
                c->LimitText(s.limit);
                // The file has to be set before LoadHistory, which is given no name, and the list
                // has to be loaded before Put looks for an equal entry.
                c->SetHistoryFile(ProgramFolder::filePath(QString::fromLatin1(s.history)), -1);
                c->LoadHistory();
            }
            break;
        case DateEdits: {
            // Enough for 2024, 12 and 31. Limits and digit filter do not rule out a month 13; the
            // dialog's OnOK checks the date as a whole.
            const int limits[3] = {4, 2, 2};
            const QList<int> ids = ControlIds(s.field);
            for (int k = 0; k < 3; ++k)
                if (auto* e = control<CFilterEdit>(controls, ids[k])) {
                    e->SetInputMode(FILTER_DIGIT, QString(), kImeOff);
                    e->LimitText(limits[k]);
                }
            break;
        }
        }
    }
}

void PhotoInfoFields::Put(const QHash<int, QWidget*>& controls, Field f, const PhotoInfoTexts& t)
{
    const FieldRule& s = fieldRule(f);
    switch (s.kind) {
    case Edit:
        if (auto* e = control<CFilterEdit>(controls, s.id)) e->setText(t.text[f]);
        break;
    case Text:
        // The strings keep the CR LF line ends of the record, so the CR LF calls are used here and
        // in Take instead of the plain text ones.
        if (auto* e = control<CFilterTextEdit>(controls, s.id)) e->setCrlfText(t.text[f]);
        break;
    case History:
        // Exactly the value: an entry that only begins with it must not be taken.
        if (auto* c = control<CHistoryComboBox>(controls, s.id)) SelectComboString(c, t.text[f]);
        break;
    case DateEdits: {
        const QString parts[3] = {t.year, t.month, t.day};
        const QList<int> ids = ControlIds(f);
        for (int k = 0; k < 3; ++k)
            if (auto* e = control<CFilterEdit>(controls, ids[k])) e->setText(parts[k]);
        break;
    }
    }
}

void PhotoInfoFields::Take(const QHash<int, QWidget*>& controls, Field f, PhotoInfoTexts* t)
{
    const FieldRule& s = fieldRule(f);
    switch (s.kind) {
    case Edit:
        if (auto* e = control<CFilterEdit>(controls, s.id)) t->text[f] = e->text();
        break;
    case Text:
        if (auto* e = control<CFilterTextEdit>(controls, s.id)) t->text[f] = e->crlfText();
        break;
    case History:
        if (auto* c = control<CHistoryComboBox>(controls, s.id)) t->text[f] = c->currentText();
        break;
    case DateEdits: {
        // Pointers let the loop write the three strings by position; a missing edit leaves its
        // string unchanged.
        QString* parts[3] = {&t->year, &t->month, &t->day};
        const QList<int> ids = ControlIds(f);
        for (int k = 0; k < 3; ++k)
            if (auto* e = control<CFilterEdit>(controls, ids[k])) *parts[k] = e->text();
        break;
    }
    }
}

void PhotoInfoFields::SaveHistories(const QHash<int, QWidget*>& controls)
{
    // The order of saving is that of the table rows.
    for (const FieldRule& s : kFields)
        if (s.kind == History)
            if (auto* c = control<CHistoryComboBox>(controls, s.id)) c->SaveHistory();
}

void PhotoInfoFields::FocusYear(const QHash<int, QWidget*>& controls)
{
    if (auto* e = control<CFilterEdit>(controls, kYearControl)) {
        e->setFocus();
        e->selectAll();
    }
}
