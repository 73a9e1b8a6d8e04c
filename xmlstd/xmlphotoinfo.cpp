/*
 * Holds the table of photo fields and the functions that carry their texts between a CDpdFile and
 * the editors. XmlPhotoTexts or XmlAddedTexts fills a hash keyed by control id, a Check function
 * judges that hash, and the matching Assign function writes it back. The Assign functions test
 * nothing themselves, so the check has to pass first. A null checkedBoxes means the dialog of one
 * record, a set means the bulk setting, and this changes both which rows are visited and how dates
 * are stored. Checker carries the texts and the refusal through one check.
 */
#include "xmlphotoinfo.h"

#include "xmlcharrules.h"
#include "xmldate.h"

#include "framework/cp932.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "model/text/textutil.h"

// Row order is also the order of checking, so it decides which of several bad fields is refused
// first. Ids left out of a row are zero, and the loops over ids skip them. A new text id also
// needs a case in XmlPhotoMember. The number of rows must equal XmlPhotoFieldCount, since missing
// rows would be zero-filled.
const XmlPhotoField g_xmlPhotoFields[XmlPhotoFieldCount] = {
    {1264, u"△ 写真ファイル日本語名：", u"写真ファイル日本語名", XmlPhotoField::Text, {1208}, 0, 250},
    {1265, u"× 写真ファイル情報予備：", u"写真ファイル情報予備", XmlPhotoField::Text, {1187}, 0, 254},
    {1266, u"◎ 写真-大分類：", u"写真-大分類", XmlPhotoField::Combo, {1183}, 0, 16},
    {1267, u"○ 写真区分：", u"写真区分", XmlPhotoField::Combo, {1184}, 0, 254},
    {1268, u"○ 工種：", u"工種", XmlPhotoField::Text, {1119}, 0, 254},
    {1269, u"○ 種別：", u"種別", XmlPhotoField::Text, {1032}, 0, 254},
    {1270, u"○ 細別：", u"細別", XmlPhotoField::Text, {1188}, 0, 254},
    {1271, u"◎ 写真タイトル：", u"写真タイトル", XmlPhotoField::Text, {1189}, 0, 254},
    {1272, u"△ 工種区分予備：", u"工種区分予備", XmlPhotoField::Trio, {1190, 1193, 1200}, 1185, 254},
    {1273, u"○ 撮影箇所：", u"撮影箇所", XmlPhotoField::Text, {1191}, 0, 254},
    {1274, u"◎ 撮影年月日：", u"撮影年月日", XmlPhotoField::Date, {1029, 1027, 1028}, 0, 4},
    {1275, u"× 撮影情報予備：", u"撮影情報予備", XmlPhotoField::Trio, {1195, 1204, 1205}, 1206, 254},
    {1276, u"○ 施工管理値：", u"施工管理値", XmlPhotoField::Text, {1196}, 0, 254},
    {1277, u"× 施工管理値予備：", u"施工管理値予備", XmlPhotoField::Trio, {1197, 1201, 1202}, 1203, 254},
    {1278, u"× 状況説明予備：", u"状況説明予備", XmlPhotoField::Text, {1198}, 0, 254},
    {1279, u"△ 請負者説明文：", u"請負者説明文", XmlPhotoField::Text, {1199}, 0, 254},
    {1280, u"× 写真情報予備：", u"写真情報予備", XmlPhotoField::Trio, {1046, 1047, 1048}, 1186, 254},
    {1281, u"◎ 代表写真：", u"代表写真", XmlPhotoField::Flag, {1261}, 0, 0},
    {1282, u"◎ 提出頻度写真：", u"提出頻度写真", XmlPhotoField::Flag, {1262}, 0, 0},
};

// XmlPhotoInfoViolations compares against its own literals of these names, so a changed or added
// entry has to be changed there too.
const char16_t* const g_xmlMajorClasses[7] = {u"工事", u"測量", u"調査", u"地質", u"広報", u"設計", u"その他"};
const char16_t* const g_xmlPhotoClasses[10] = {u"着手前及び完成写真", u"施工状況写真", u"安全管理写真", u"使用材料写真",
                                               u"品質管理写真", u"出来形管理写真", u"災害写真", u"事故写真",
                                               u"その他", u"その他（公害、環境、補償等）"};

namespace {

enum { IDS_REPRESENTATIVE_NEEDS_SUBMISSION = 2153 };

const QString kDateMessage =
    QStringLiteral("撮影年月日の入力が不適切です。\nYYYY.MM.DDの形式で、正しい日付を入力し直してください。");

// Keeps only a reference to the caller's texts and a pointer to its refusal, so it must not
// outlive the check call that builds it.
struct Checker {
    const QHash<int, QString>& texts;
    XmlInputRefusal* refusal;

    QString text(int id) const { return texts.value(id); }
    // Answers false so that a check can refuse and leave in one return statement. With a null
    // refusal the caller gets just the yes or no.
    bool refuse(const QString& message, int id, bool selectAll = true, int selector = 0, int index = 0) {
        if (refusal) *refusal = {message, id, selectAll, selector, index};
        return false;
    }
    // A set field: its byte limit, then the character rules A, B, C under its name.
    bool field(int id, const QString& name, int limit, const QString& limitMessage, int selector = 0, int index = 0) {
        // An id absent from the hash reads as empty and so passes as an unset field. Fields that
        // must be set are tested by the callers.
        const QString t = text(id);
        if (t.isEmpty()) return true;
        // Length is counted in CP932 bytes: 254 allows 127 full-width characters or 254 half-width
        // ones. It is tested before the character rules, so a text that breaks both gets the
        // length message.
        if (Cp932::byteLength(t) > limit) return refuse(limitMessage, id, true, selector, index);
        const QString broken = XmlCharRuleRefusal(t, name, XmlTextRule);
        return broken.isEmpty() || refuse(broken, id, true, selector, index);
    }
};

// The two combo boxes speak of full-width characters only: 16 bytes are the 8 characters named for
// 写真-大分類, 254 bytes the 127 named for 写真区分.
QString limitMessage(const XmlPhotoField& f) {
    const QString name = QString::fromUtf16(f.name);
    if (f.ids[0] == XmlPhotoIds::MajorClass) return name + QStringLiteral("は、全角文字で、8文字までしか入力できません。");
    if (f.ids[0] == XmlPhotoIds::PhotoClass) return name + QStringLiteral("は、全角文字で、127文字までしか入力できません。");
    return name + QStringLiteral("は、全角／半角英数文字で、127文字までしか入力できません。");
}

// True means that the caller may go on to the next row; false means that the refusal is already
// filled in.
bool checkField(Checker& c, const XmlPhotoField& f) {
    const QString name = QString::fromUtf16(f.name);
    switch (f.kind) {
    case XmlPhotoField::Text:
    case XmlPhotoField::Combo:
        if (c.text(f.ids[0]).isEmpty()) {
            // 写真-大分類 and 写真タイトル (1189) are the two texts that may not be empty. In the bulk
            // setting this holds only while their box is checked, because unchecked rows do not
            // get here.
            if (f.ids[0] == XmlPhotoIds::MajorClass || f.ids[0] == 1189)
                return c.refuse(name + QStringLiteral("が設定されていません。"), f.ids[0]);
            return true;
        }
        return c.field(f.ids[0], name, f.limit, limitMessage(f));
    case XmlPhotoField::Trio:
        // The index goes into the refusal with the selector, so the editor can bring up the right
        // entry: a bad third reserve reports index 2, which is entry "3" of the list.
        for (int i = 0; i < 3; ++i)
            if (!c.field(f.ids[i], name, f.limit, limitMessage(f), f.selector, i)) return false;
        return true;
    case XmlPhotoField::Date: {
        int n[3];
        for (int i = 0; i < 3; ++i) {
            n[i] = XmlLeadingNumber(c.text(f.ids[i]));
            // An empty part and an unreadable one both give the number 0, so the text has to be
            // looked at as well: "00" is refused here, while an empty part is left to the test of
            // the whole date.
            if (!c.text(f.ids[i]).isEmpty() && n[i] == 0) return c.refuse(kDateMessage, f.ids[i], false);
        }
        // Three empty parts pass, as the editors do not demand a date. Once one part is set, all
        // three numbers must form a calendar date: 2010, 2, 30 is refused, with the year's edit
        // selected.
        if ((n[0] || n[1] || n[2]) && !IsXmlCalendarDate(n[0], n[1], n[2])) return c.refuse(kDateMessage, f.ids[0]);
        return true;
    }
    // A flag has no text to judge. The one rule about flags concerns both together and stands at
    // the end of CheckXmlPhotoInput.
    case XmlPhotoField::Flag:
        return true;
    }
    return true;
}

// Answers a reference, so an unknown box has to give some row; it gives the first one.
const XmlPhotoField& fieldOfBox(int box) {
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        if (f.box == box) return f;
    return g_xmlPhotoFields[0];
}

} // namespace

// The reserves of 工種区分予備 (1190, 1193, 1200) are not among the ids of 2600 and get no tooltip.
int XmlPhotoToolTip(int controlId) {
    switch (controlId) {
    case 1187: case 1195: case 1204: case 1205: case 1197: case 1201: case 1202: case 1198: case 1046: case 1047:
    case 1048:
        return 2600;
    case XmlPhotoIds::Representative:
        return 2602;
    case XmlPhotoIds::Submission:
        return 2603;
    default:
        return 0;
    }
}

// The one place that ties a control to its member, used for reading, storing and comparing alike.
// The pointer leads into rec and is valid only as long as rec is. Two trios are split: their first
// entry lies in m_strAttr and the other two in m_strAttrEx, as with 1195, 1204 and 1205. The value
// boxes 1261 and 1262 have no text and give nullptr.
QString* XmlPhotoMember(CDpdFile& rec, int id) {
    switch (id) {
    case XmlPhotoIds::JapaneseName: return &rec.m_strJapaneseName;
    case XmlPhotoIds::Extension: return &rec.m_szExt;
    case XmlPhotoIds::Mime: return &rec.m_szMime;
    case 1187: return &rec.m_strAttr[1];
    case 1183: return &rec.m_strAttr[2];
    case 1184: return &rec.m_strAttr[3];
    case 1119: return &rec.m_strAttr[4];
    case 1032: return &rec.m_strAttr[5];
    case 1188: return &rec.m_strAttr[6];
    case 1189: return &rec.m_strAttr[7];
    case 1190: return &rec.m_strAttr[8];
    case 1193: return &rec.m_strAttr[9];
    case 1200: return &rec.m_strAttr[10];
    case 1191: return &rec.m_strAttr[11];
    case 1029: return &rec.m_strAttr[13];
    case 1027: return &rec.m_strAttr[14];
    case 1028: return &rec.m_strAttr[15];
    case 1195: return &rec.m_strAttr[18];
    case 1204: return &rec.m_strAttrEx[0];
    case 1205: return &rec.m_strAttrEx[1];
    case 1196: return &rec.m_strAttr[19];
    case 1197: return &rec.m_strAttr[20];
    case 1201: return &rec.m_strAttrEx[2];
    case 1202: return &rec.m_strAttrEx[3];
    case 1198: return &rec.m_strAttr[21];
    case 1199: return &rec.m_strAttr[22];
    case 1046: return &rec.m_strAttr[24];
    case 1047: return &rec.m_strAttr[25];
    case 1048: return &rec.m_strAttr[26];
    default: return nullptr;
    }
}

QHash<int, QString> XmlPhotoTexts(const CDpdFile& rec) {
    auto& r = const_cast<CDpdFile&>(rec);  // only read
    QHash<int, QString> texts;
    // The extension and MIME have no row in the table, so the loop below would not reach them. For
    // the same reason AssignXmlPhotoInput does not store them.
    texts.insert(XmlPhotoIds::Extension, *XmlPhotoMember(r, XmlPhotoIds::Extension));
    texts.insert(XmlPhotoIds::Mime, *XmlPhotoMember(r, XmlPhotoIds::Mime));
    for (const XmlPhotoField& f : g_xmlPhotoFields)
        for (int id : f.ids)
            if (QString* m = id ? XmlPhotoMember(r, id) : nullptr) texts.insert(id, *m);
    return texts;
}

bool CheckXmlPhotoInput(const QHash<int, QString>& texts, const QSet<int>* checkedBoxes, bool representative,
                        bool submission, XmlInputRefusal* refusal) {
    Checker c{texts, refusal};
    const bool bulk = checkedBoxes != nullptr;
    // Without a set of boxes every row is wanted.
    auto wanted = [&](int box) { return !bulk || checkedBoxes->contains(box); };
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        if (!wanted(f.box)) continue;
        // The dialog has both fields at hand and can judge them together. In the bulk setting the
        // 施工管理値 of the records may differ or be left alone, so there the row gets the plain check.
        if (!bulk && f.box == 1277) {
            // Reserves of 施工管理値 only beside a 施工管理値.
            if (!c.text(XmlPhotoIds::Management).isEmpty()) {
                if (!checkField(c, f)) return false;
                continue;
            }
            // The first reserve that is set is refused, whatever its length or characters.
            for (int i = 0; i < 3; ++i)
                if (!c.text(f.ids[i]).isEmpty())
                    return c.refuse(QStringLiteral("施工管理値に、値が設定されていないときには、施工管理値予備に値を設定する必要はありません。"),
                                    f.ids[i], true, f.selector, i);
            continue;
        }
        if (!checkField(c, f)) return false;
    }
    // Both boxes must be checked, because with only one of them the other flag keeps the value of
    // each record, which is not known here.
    if (bulk && checkedBoxes->contains(XmlPhotoIds::BoxRepresentative) &&
        checkedBoxes->contains(XmlPhotoIds::BoxSubmission) && representative && !submission)
        return c.refuse(Strings::get(IDS_REPRESENTATIVE_NEEDS_SUBMISSION), XmlPhotoIds::Representative, false);
    return true;
}

void AssignXmlPhotoInput(CDpdFile& rec, const QHash<int, QString>& texts, const QSet<int>* checkedBoxes,
                         bool representative, bool submission) {
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        // Unchecked rows leave the record's members as they are. A row that is stored takes an
        // empty string for an id absent from texts, so the hash must hold every edit of the row.
        if (checkedBoxes && !checkedBoxes->contains(f.box)) continue;
        if (f.kind == XmlPhotoField::Flag) {
            (f.ids[0] == XmlPhotoIds::Representative ? rec.m_bRepresentative : rec.m_bSubmission) =
                (f.ids[0] == XmlPhotoIds::Representative ? representative : submission) ? 1 : 0;
            continue;
        }
        for (int id : f.ids) {
            QString* member = id ? XmlPhotoMember(rec, id) : nullptr;
            if (!member) continue;
            QString value = texts.value(id);
            // The dialog stores a date part as its number ("04" -> "4", none -> empty); the bulk
            // setting stores what was typed.
            if (f.kind == XmlPhotoField::Date && !checkedBoxes) {
                const int n = XmlLeadingNumber(value);
                value = n > 0 ? QString::number(n) : QString();
            }
            *member = value;
        }
    }
}

// Meant to be called once for each further record with the same set. Boxes are only taken out, so
// the result does not depend on the order of the records.
void NarrowEqualXmlFields(QSet<int>& equal, const CDpdFile& reference, const CDpdFile& rec, QString* extension) {
    auto& a = const_cast<CDpdFile&>(reference);  // only read
    auto& b = const_cast<CDpdFile&>(rec);
    // erase gives the iterator after the removed box; advancing the erased one instead would be
    // invalid.
    for (auto it = equal.begin(); it != equal.end();) {
        const XmlPhotoField& f = fieldOfBox(*it);
        bool same = true;
        if (f.kind == XmlPhotoField::Flag) {
            same = f.ids[0] == XmlPhotoIds::Representative ? (a.m_bRepresentative != 0) == (b.m_bRepresentative != 0)
                                                           : (a.m_bSubmission != 0) == (b.m_bSubmission != 0);
        } else {
            // The pointers are used without a null test, which relies on XmlPhotoMember knowing
            // every id of the rows that are not flags. Trios are compared entry by entry, so equal
            // reserves in another order count as different.
            for (int id : f.ids)
                if (id && *XmlPhotoMember(a, id) != *XmlPhotoMember(b, id)) same = false;
        }
        it = same ? std::next(it) : equal.erase(it);
    }
    // "jpg" and "JPG" count as equal. Once emptied, the extension stays empty for the records that
    // follow.
    if (extension && extension->compare(rec.m_szExt, Qt::CaseInsensitive) != 0) extension->clear();
}

// An entry without a MIME shows the one derived from its extension, and AssignXmlAddedInput stores
// it if the dialog hands that text back.
QHash<int, QString> XmlAddedTexts(const CAddedInfo& info) {
    return {{XmlAddedIds::JapaneseName, info.m_strJapaneseName},
            {XmlAddedIds::Extension, info.m_strExt},
            {XmlAddedIds::Title, info.m_strTitle},
            {XmlAddedIds::Mime, info.m_strMime.isEmpty() ? GetMimeType(info.m_strExt) : info.m_strMime},
            {XmlAddedIds::Reserve1, info.m_strReserve1},
            {XmlAddedIds::Reserve2, info.m_strReserve2},
            {XmlAddedIds::Reserve3, info.m_strReserve3}};
}

// Checks the name, the title and then the reserves, and stops at the first refusal. The extension
// and MIME are not checked.
bool CheckXmlAddedInput(const QHash<int, QString>& texts, XmlInputRefusal* refusal) {
    Checker c{texts, refusal};
    if (!c.field(XmlAddedIds::JapaneseName, QStringLiteral("参考図ファイル日本語名"), 250,
                 QStringLiteral("参考図ファイル日本語名は、全角／半角英数字で127文字以内で設定してください。")))
        return false;
    // Tested apart, since Checker::field lets an empty text pass.
    if (c.text(XmlAddedIds::Title).isEmpty()) return c.refuse(QStringLiteral("参考図タイトルが、入力されていません。"), XmlAddedIds::Title);
    if (!c.field(XmlAddedIds::Title, QStringLiteral("参考図タイトル"), 254,
                 QStringLiteral("参考図タイトルは、全角／半角英数字で127文字以内で設定してください。")))
        return false;
    const int reserves[3] = {XmlAddedIds::Reserve1, XmlAddedIds::Reserve2, XmlAddedIds::Reserve3};
    for (int i = 0; i < 3; ++i)
        if (!c.field(reserves[i], QStringLiteral("付加情報予備"), 254,
                     QStringLiteral("付加情報予備は、全角／半角英数字で127文字以内で設定してください。"), XmlAddedIds::Selector, i))
            return false;
    return true;
}

// Copies the texts without a check, and an id absent from the hash empties its member.
void AssignXmlAddedInput(CAddedInfo& info, const QHash<int, QString>& texts) {
    info.m_strJapaneseName = texts.value(XmlAddedIds::JapaneseName);
    info.m_strTitle = texts.value(XmlAddedIds::Title);
    info.m_strMime = texts.value(XmlAddedIds::Mime);
    info.m_strReserve1 = texts.value(XmlAddedIds::Reserve1);
    info.m_strReserve2 = texts.value(XmlAddedIds::Reserve2);
    info.m_strReserve3 = texts.value(XmlAddedIds::Reserve3);
}
