#pragma once
// The XML photo information as its editors show and check it: the photo-information dialog of one
// record, the bulk setting of many and the reference-figure dialog. One table of the fields (their
// control ids, the bulk setting's field boxes, byte limits, messages), the mapping of controls to
// the record's members, and the input checks, which stop at the first refused field and say which
// control to select and focus (and which reserve to show first).
//
// The standard's per-issue rules are the checker's (xmlphotorules.h); these are the editors' own.
#include <QHash>
#include <QSet>
#include <QString>

class CAddedInfo;
class CDpdFile;

struct XmlPhotoField {
    enum Kind { Text, Combo, Trio, Date, Flag };
    int box;                 // the bulk setting's field box
    const char16_t* label;   // the dialog's label, with the mark of the issues that use it
    const char16_t* name;    // the element's name, in messages and the bulk setting's box caption
    Kind kind;
    int ids[3];              // the edits (a trio's three, the date's year, month, day), combo or value box
    int selector;            // a trio's drop-down list "1", "2", "3"
    int limit;               // edit limit in CP932 bytes (each edit of a trio; the date's are 4, 2, 2)
};

inline constexpr int XmlPhotoFieldCount = 19;
extern const XmlPhotoField g_xmlPhotoFields[XmlPhotoFieldCount];

namespace XmlPhotoIds {
enum : int {
    JapaneseName = 1208, Extension = 1216, Mime = 1210, MajorClass = 1183, PhotoClass = 1184,
    Management = 1196, Representative = 1261, Submission = 1262,
    BoxRepresentative = 1281, BoxSubmission = 1282,
};
}

// The fixed lists of 写真-大分類 (7) and 写真区分 (10), in their order.
extern const char16_t* const g_xmlMajorClasses[7];
extern const char16_t* const g_xmlPhotoClasses[10];

// Tooltip string id of a control (2600, 2602, 2603), 0 for none.
int XmlPhotoToolTip(int controlId);

// The record's text member shown by an edit or combo box (1216 and 1210 included); nullptr for
// any other id.
QString* XmlPhotoMember(CDpdFile& rec, int controlId);
// Every text control's text from rec, by control id.
QHash<int, QString> XmlPhotoTexts(const CDpdFile& rec);

// A refused field: the message (a warning captioned with string 2000), the control to focus and
// whether its whole text is selected; for a trio, the selector and the entry (0-2) to show first.
// For the bulk setting's 2153 the control is the value box 1261.
struct XmlInputRefusal {
    QString message;
    int controlId = 0;
    bool selectAll = true;
    int selectorId = 0;
    int selectorIndex = 0;
};

// The checks of the photo-information dialog (checkedBoxes null: every field, with the rule that
// 施工管理値予備 needs a 施工管理値) or of the bulk setting (only the fields whose box is in
// checkedBoxes; 施工管理値予備 on its own; last, with 1281 and 1282 both checked, 代表写真 without
// 提出頻度写真 is refused with 2153). texts by control id; the flags are the value boxes' states.
bool CheckXmlPhotoInput(const QHash<int, QString>& texts, const QSet<int>* checkedBoxes, bool representative,
                        bool submission, XmlInputRefusal* refusal);

// Stores the fields into rec: every field (the dialog; date parts as "%d" of their number, 0 as
// empty) or only those whose box is checked (the bulk setting; texts exactly as typed).
void AssignXmlPhotoInput(CDpdFile& rec, const QHash<int, QString>& texts, const QSet<int>* checkedBoxes,
                         bool representative, bool submission);

// The bulk setting's pre-check: the field boxes whose values every record shares. Start with
// every box and the first record as reference; each further record removes the boxes it differs
// in (a trio and the date as one field, the flags as 0 or 1) and empties *extension when its
// extension differs in more than letter case.
void NarrowEqualXmlFields(QSet<int>& equal, const CDpdFile& reference, const CDpdFile& rec, QString* extension);

// The reference-figure dialog's controls (1210 name, 1217 extension, 1211 title, 1209 MIME,
// 1213-1215 reserves, 1262 their selector), their texts from an entry, its check and its storing.
namespace XmlAddedIds {
enum : int { JapaneseName = 1210, Extension = 1217, Title = 1211, Mime = 1209, Reserve1 = 1213, Reserve2 = 1214,
             Reserve3 = 1215, Selector = 1262 };
}
QHash<int, QString> XmlAddedTexts(const CAddedInfo& info);
bool CheckXmlAddedInput(const QHash<int, QString>& texts, XmlInputRefusal* refusal);
// Takes the name, title, MIME and reserves; the extension and the delivered file name stay.
void AssignXmlAddedInput(CAddedInfo& info, const QHash<int, QString>& texts);
