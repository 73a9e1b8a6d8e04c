#pragma once
// The construction information of PHOTO.XML (工事情報), as its two editors (the dialog of the album
// window and the page of the export wizard) show and check it: fourteen rows of edits, each with
// its label, edit ids, input mode, byte limits and character rule, and the one check both editors
// run. The check looks at every field before anything is stored: it either refuses one field
// (message, the edit to focus) or gives all nineteen strings to store at once.
#include <QHash>
#include <QString>

// One row of the form.
struct XmlKoujiField {
    const char16_t* label;   // "◎発注年度：" …
    const char16_t* name;    // the field's name in messages ("発注年度")
    int ids[3];              // edit ids; a date row has three (year, month, day), others one
    int limits[3];           // edit limits in CP932 bytes
    int stringIndex;         // index into m_strXmlKoujiInfo of the first edit
    bool digits;             // digits typed with the input method closed; else any text, input method on
};

inline constexpr int XmlKoujiFieldCount = 14;
extern const XmlKoujiField g_xmlKoujiFields[XmlKoujiFieldCount];

// A refused field: the message (a warning captioned with string 128), the edit to focus, and
// whether its whole text is selected first (an empty date part only gets the focus).
struct XmlKoujiRefusal {
    QString message;
    int controlId = 0;
    bool selectAll = true;
};

// The texts each edit shows for the stored strings: the strings unchanged, except months and days,
// which show the stored value read as a decimal number with two digits ("%02d"; empty gives 00).
QHash<int, QString> XmlKoujiEditTexts(const QString (&stored)[19]);

// Checks the edits' texts (by edit id) in the editors' order. pageChecks adds the wizard page's
// byte-length checks and its eight-byte 発注者コード. On success *strings receives the nineteen
// strings to store (the current ones with every edited field replaced; dates as "%d"; index 17
// kept) and the answer is true; otherwise *refusal says what was refused.
bool CheckXmlKoujiInfo(const QHash<int, QString>& edits, bool pageChecks, const QString (&current)[19],
                       QString (&strings)[19], XmlKoujiRefusal* refusal);
