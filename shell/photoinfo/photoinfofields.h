#pragma once
// The photo information of an ordinary photo (.dpx) as its two dialogs edit it: fourteen fields,
// each one text item of the record's album-page list (the date is one item, "year.month.day", shown
// in three edits). PhotoInfoTexts holds the values and moves them between a record and the dialogs;
// PhotoInfoFields builds the controls of the fields (kinds, character filters, byte limits, input
// method, the seven history lists) into a dialog and moves values between them and PhotoInfoTexts.
// The photo-information dialog and the bulk setting both use them, so a field is set up once.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class CDpxFile;
class CHistoryComboBox;
class QDialog;
class QGridLayout;
class QWidget;

struct PhotoInfoTexts {
    // In the order the items are written: 53, 54, 55, 56 to 62, 64, 63, 69, 70.
    enum Field {
        Film,        // 53 フィルム番号
        Negative,    // 54 ネガ番号
        Date,        // 55 撮影日 (year, month, day)
        SeiriKubun,  // 56 写真整理区分
        Kousyu,      // 57 工種
        Syubetu,     // 58 種別
        Saibetu,     // 59 細別
        Koumoku,     // 60 項目
        Sokuten,     // 61 測点
        TuikaKyori,  // 62 追加距離
        SetsumeiNo,  // 64 説明数字
        Setsumei,    // 63 説明文 (CR LF line ends, as stored)
        Title,       // 69 タイトル of the completion-drawing print
        Comment,     // 70 コメント of the completion-drawing print
        FieldCount
    };
    static constexpr quint32 kAllFields = (1u << FieldCount) - 1;

    // The record's text item of a field.
    static quint16 ItemType(Field f);

    // Reads every field whose item the record holds; a missing item leaves the field as it was.
    // The date item is split at its first two dots.
    void Read(const CDpxFile& record);
    // Sets the items of the fields in mask (bit 1 << Field), in item order; an item the record does
    // not hold is appended.
    void Write(CDpxFile& record, quint32 mask = kAllFields) const;
    // The date item's text: "%d.%d.%d" of year, month and day read as decimal numbers, or the empty
    // text when the year is empty.
    QString DateText() const;
    // Whether a field holds the same text in both (the date: year, month and day all equal).
    bool Same(const PhotoInfoTexts& other, Field f) const;

    QString text[FieldCount];  // Date's entry is unused: see year, month, day
    QString year, month, day;
};

class PhotoInfoFields {
public:
    // The label widget a dialog puts before a field (a label or a check box), made by the dialog.
    using LabelMaker = std::function<QWidget*(PhotoInfoTexts::Field)>;

    // Creates the controls of every field as children of dialog, with their identifiers in
    // controls, and lays them out in grid from row on (labels in column 0); returns the next row.
    // The title and comment go into the group "工事完成図印刷情報".
    static int Build(QDialog* dialog, QGridLayout* grid, int row, QHash<int, QWidget*>& controls,
                     const LabelMaker& makeLabel);
    // Sets up the controls as the fields want them (filter, byte limit, input method; the history
    // combos on their files in the program folder, with their lists loaded).
    static void Setup(const QHash<int, QWidget*>& controls);
    // The label text of a field: the photo-item caption (the date's as it stands, the seven
    // classification fields' as "%s："), or the field's fixed name.
    static QString LabelText(PhotoInfoTexts::Field f);
    // Control identifiers of a field (the date has three: year, month, day).
    static QList<int> ControlIds(PhotoInfoTexts::Field f);
    // The focus field's control (フィルム番号, 1090) and the year edit (1029).
    static constexpr int kFirstControl = 1090;
    static constexpr int kYearControl = 1029;

    // Shows a field's value (a combo shows exactly the value: its equal entry, else the text).
    static void Put(const QHash<int, QWidget*>& controls, PhotoInfoTexts::Field f, const PhotoInfoTexts& t);
    static void Take(const QHash<int, QWidget*>& controls, PhotoInfoTexts::Field f, PhotoInfoTexts* t);
    // Saves the seven histories, in the order 写真整理区分, 工種, 種別, 細別, 項目, 測点, 追加距離.
    static void SaveHistories(const QHash<int, QWidget*>& controls);
    // Selects the whole text of the year edit and gives it the focus (after a refused date).
    static void FocusYear(const QHash<int, QWidget*>& controls);
};
