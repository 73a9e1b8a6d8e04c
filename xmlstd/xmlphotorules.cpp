/*
 * Judges a whole photo record and gathers a message for each broken rule, where the editors'
 * checks stop at the first. XmlPhotoInfoViolations walks the fields in a fixed order and adds to
 * the list in Rules, so the order of the checks is the order of the messages. Two settings steer
 * it independently: DTD version 2 shortens character limits and brings in the MIME and most
 * reserve checks, while standards 5 and 6 change when a field is required. The date has its own
 * function, which XmlPhotoDateMissing also uses.
 */
#include "xmlphotorules.h"

#include "xmlcharrules.h"
#include "xmldate.h"

#include "framework/cp932.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"

namespace {

enum { IDS_REPRESENTATIVE_NEEDS_SUBMISSION = 2153 };

const QString kDateMessage = QStringLiteral("撮影年月日の入力が不適切です。YYYY-MM-DDの形式で、正しい日付を入力してください。");
// XmlPhotoDateMissing recognises this message by its text, so it must stay different from
// kDateMessage.
const QString kDateMissing = QStringLiteral("撮影年月日が入力されていません。");

// Compares whole strings exactly, so an empty value matches none of the names listed in this file.
bool oneOf(const QString& value, std::initializer_list<const char16_t*> list) {
    for (const char16_t* v : list)
        if (value == QStringView(v)) return true;
    return false;
}

// Issues 5 and 6 (H20.5, H22.9) judge presence by 提出頻度写真.
bool isLatest(int standard) { return standard == 5 || standard == 6; }

// Collects the messages of one record. The helpers add to out and go on, so one text can give a
// length message and character messages together.
struct Rules {
    bool v2;
    QStringList out;

    void add(const QString& message) { out << message; }
    // A limit of limitChars characters (2 bytes each) with the message given its "%d".
    void limitChars(const QString& text, int limitChars, const char16_t* message) {
        // The limit in the message is in characters but the test is in bytes: with a limit of 20,
        // up to 40 bytes pass, which is 20 full-width or 40 half-width characters.
        if (Cp932::byteLength(text) > 2 * limitChars) add(FormatText(QString::fromUtf16(message), {limitChars}));
    }
    void limitBytes(const QString& text, int limitBytes, const char16_t* message) {
        if (Cp932::byteLength(text) > limitBytes) add(QString::fromUtf16(message));
    }
    void chars(const QString& text, const char16_t* name, unsigned rules = XmlTextRule) {
        out << XmlCharRuleMessages(text, QString::fromUtf16(name), rules);
    }
    // A free-text field of a byte limit: its length when set, then rules A, B, C.
    void text(const QString& value, int bytes, const char16_t* message, const char16_t* name) {
        if (value.isEmpty()) return;
        limitBytes(value, bytes, message);
        chars(value, name);
    }
    // A free-text field whose character limit depends on the DTD version.
    void textChars(const QString& value, int v2Chars, const char16_t* message, const char16_t* name) {
        if (value.isEmpty()) return;
        // Any version other than 2 allows 127 characters, that is 254 bytes.
        limitChars(value, v2 ? v2Chars : 127, message);
        chars(value, name);
    }
};

} // namespace

// The numbers decide in three steps: a part that is set but gives 0 is wrong, three numbers must
// form a calendar date, and a part left empty makes the date missing. For example "2010", "2",
// "30" gives kDateMessage and "2010", "", "" gives kDateMissing.
QStringList XmlPhotoDateViolations(const QString& year, const QString& month, const QString& day) {
    QStringList out;
    const QString parts[3] = {year, month, day};
    int n[3];
    bool refused = false;
    for (int i = 0; i < 3; ++i) {
        n[i] = XmlLeadingNumber(parts[i]);
        // The message is added for each bad part, so two unreadable parts give it twice.
        if (!parts[i].isEmpty() && n[i] == 0) {
            out << kDateMessage;
            refused = true;
        }
    }
    const bool complete = n[0] && n[1] && n[2];
    if (complete && !IsXmlCalendarDate(n[0], n[1], n[2])) out << kDateMessage;
    // The published DTD of every issue requires 撮影年月日.
    if (!complete && !refused) out << kDateMissing;
    return out;
}

bool XmlPhotoDateMissing(const QString& year, const QString& month, const QString& day) {
    return XmlPhotoDateViolations(year, month, day).contains(kDateMissing);
}

QStringList XmlPhotoInfoViolations(const CDpdFile& rec, int dtdVersion, int standard) {
    Rules r{dtdVersion == 2, {}};
    const bool v2 = r.v2;
    const bool latest = isLatest(standard);
    // The indices are those that XmlPhotoMember assigns to the controls, for instance a[7] for the
    // title edit 1189.
    const QString* a = rec.m_strAttr;
    const QString& major = a[2];
    const QString& photoClass = a[3];
    const bool kouji = major == QStringView(u"工事");
    const bool submission = rec.m_bSubmission == 1;

    // 1-3: the photo file.
    r.text(rec.m_strJapaneseName, 250, u"写真ファイル日本語名は、全角／半角英数文字で、127文字までしか入力できません。",
           u"写真ファイル日本語名");
    // An exact comparison, so an empty MIME or other letter case is reported too.
    if (v2 && rec.m_szMime != QStringView(u"image/jpeg")) r.add(QStringLiteral("写真MIMEが、'image/jpeg' になっていません。"));
    if (v2) r.text(a[1], 254, u"写真ファイル情報予備は、全角／半角英数文字で、127文字までです。", u"写真ファイル情報予備");

    // 4: 写真-大分類.
    if (major.isEmpty())
        r.add(QStringLiteral("写真-大分類が入力されていません。"));
    else if (!oneOf(major, {u"工事", u"測量", u"調査", u"地質", u"広報", u"設計", u"その他"}))
        r.add(QStringLiteral("写真-大分類は、「工事」、「測量」、「調査」、「地質」、「広報」、「設計」、「その他」 のいずれかを設定してください。"));

    // 5-7: 写真区分.
    if (!photoClass.isEmpty()) {
        // Version 2 allows 32 bytes. The longest fixed name, その他（公害、環境、補償等）, has 14 full-width
        // characters and takes 28.
        r.limitChars(photoClass, v2 ? 16 : 127, u"写真区分は、全角文字で、%d文字までしか入力できません。");
        // 写真区分 has its own character rules instead of XmlTextRule, and version 2 adds
        // XmlCharNoSbcs to them.
        r.chars(photoClass, u"写真区分", XmlCharNoFullWidthAlnum | XmlCharNoPlatformDbcs | (v2 ? XmlCharNoSbcs : 0u));
    } else if (latest && kouji && submission) {
        r.add(QStringLiteral("写真-大分類が「工事」で、提出頻度写真である場合には、写真区分を設定する必要があります。"));
    }
    if (kouji) {
        // The fixed names bind only 工事; other major classes may carry any 写真区分 that passed the
        // tests above. 事故写真 counts as known only for standards 5 and 6. An empty value is not on
        // the list and gets this message as well.
        const bool known = oneOf(photoClass, {u"着手前及び完成写真", u"施工状況写真", u"安全管理写真", u"使用材料写真",
                                              u"品質管理写真", u"出来形管理写真", u"災害写真", u"その他（公害、環境、補償等）",
                                              u"その他"}) ||
                           (latest && photoClass == QStringView(u"事故写真"));
        if (!known)
            r.add(latest ? QStringLiteral("写真-大分類が、「工事」のとき、写真区分は、「着手前及び完成写真」、「施工状況写真」、「安全管理写真」、「使用材料写真」、「品質管理写真」、「出来形管理写真」、「災害写真」、「事故写真」、「その他」 のいずれかを入力してください。")
                         : QStringLiteral("写真-大分類が、「工事」のとき、写真区分は、「着手前及び完成写真」、「施工状況写真」、「安全管理写真」、「使用材料写真」、「品質管理写真」、「出来形管理写真」、「災害写真」、「その他」 のいずれかを入力してください。"));
    }

    // 8-16: 工種, 種別, 細別.
    const bool qualityOrShape = oneOf(photoClass, {u"品質管理写真", u"出来形管理写真"});
    const bool shape = photoClass == QStringView(u"出来形管理写真");
    // For standards 5 and 6, 工種, 種別 and 細別 are demanded only when both conditions hold, and they
    // are never reported as unneeded.
    const bool requiredByLatest = latest && kouji && submission;
    r.textChars(a[4], 20, u"工種は、全角／半角英数文字で、%d文字までです。", u"工種");
    // The earlier standards go by 写真区分 alone, whatever the major class or flags. 工種 must be empty
    // for some classes and set for two; for 施工状況写真, 安全管理写真 and 使用材料写真 it may be either.
    if (!latest) {
        if (oneOf(photoClass, {u"着手前及び完成写真", u"災害写真", u"その他（公害、環境、補償等）", u"その他"}) && !a[4].isEmpty())
            r.add(QStringLiteral("写真区分が、「着手前及び完成写真」 または 「災害写真」 または 「その他」 のとき、工種の入力は、不要です。"));
        if (qualityOrShape && a[4].isEmpty())
            r.add(QStringLiteral("写真区分が 「品質管理写真」 または 「出来形管理写真」 のとき、工種の入力は必須です。"));
    } else if (requiredByLatest && qualityOrShape && a[4].isEmpty()) {
        r.add(QStringLiteral("写真区分が 「品質管理写真」 または 「出来形管理写真」 のとき、工種を入力する必要があります。（写真-大分類が'工事'で、提出頻度写真である場合）"));
    }
    // 種別 and 細別 follow the same rules and differ only in index and wording, so one loop serves
    // both.
    const struct {
        int index;
        const char16_t* name;
        const char16_t* limit;
    } kindRows[2] = {{5, u"種別", u"種別は、全角／半角英数文字で、%d文字までです。"},
                     {6, u"細別", u"細別は、全角／半角英数文字で、%d文字までです。"}};
    for (const auto& k : kindRows) {
        const QString& value = a[k.index];
        const QString name = QString::fromUtf16(k.name);
        r.textChars(value, 20, k.limit, k.name);
        // Unlike 工種, these two must also be empty for 安全管理写真 and 品質管理写真, and only 出来形管理写真 requires
        // them.
        if (!latest) {
            if (oneOf(photoClass, {u"着手前及び完成写真", u"安全管理写真", u"品質管理写真", u"災害写真",
                                   u"その他（公害、環境、補償等）", u"その他"}) &&
                !value.isEmpty())
                r.add(QStringLiteral("写真区分が、「着手前及び完成写真」、「安全管理写真」、「品質管理写真」、「災害写真」、「その他」 のいずれかのとき、") +
                      name + QStringLiteral("の入力は、不要です。"));
            if (shape && value.isEmpty())
                r.add(QStringLiteral("写真区分が 「出来形管理写真」 のとき、") + name + QStringLiteral("の入力は必須です。"));
        } else if (requiredByLatest && shape && value.isEmpty()) {
            r.add(QStringLiteral("写真区分が 「出来形管理写真」 のとき、") + name +
                  QStringLiteral("を入力する必要があります。（写真-大分類が'工事'で、提出頻度写真である場合）"));
        }
    }

    // 17, 18: 写真タイトル, 工種区分予備.
    if (a[7].isEmpty())
        r.add(QStringLiteral("写真タイトルが入力されていません。"));
    else
        r.textChars(a[7], 40, u"写真タイトルは、全角／半角英数文字で、%d文字までです。", u"写真タイトル");
    for (int i = 8; i <= 10; ++i) r.textChars(a[i], 20, u"工種区分予備は、全角／半角英数文字で、%d文字までです。", u"工種区分予備");

    // 19: each reference figure that has a picture.
    for (int f = 0; f < CDpdFile::kFigures; ++f) {
        // Picture sizes are numbered one higher than the entries: figure 0 has its size in
        // m_dwImageSize[1]. Texts left in an entry without a picture are not judged.
        if (rec.m_dwImageSize[f + 1] == 0) continue;
        const CAddedInfo& added = rec.m_addedInfo[f];
        r.text(added.m_strJapaneseName, 250, u"参考図ファイル日本語名は、全角／半角英数文字で、127文字までしか入力できません。",
               u"参考図ファイル日本語名");
        if (added.m_strTitle.isEmpty())
            r.add(QStringLiteral("参考図タイトルが、入力されていません。"));
        else
            r.textChars(added.m_strTitle, 40, u"参考図タイトルは、全角／半角英数文字で、%d文字までしか入力できません。", u"参考図タイトル");
        // An empty MIME is accepted for a figure, unlike that of the photo itself.
        if (v2 && !added.m_strMime.isEmpty() && added.m_strMime != QStringView(u"image/jpeg"))
            r.add(QStringLiteral("参考図MIMEが、'image/jpeg' になっていません。"));
        const char16_t* reserveLimit = u"付加情報予備は、全角／半角英数文字で、127文字までしか入力できません。";
        r.text(added.m_strReserve1, 254, reserveLimit, u"付加情報予備");
        // Version 2 takes only the first reserve. A second or third one gives a single message and
        // is not checked for length or characters; other versions check all three.
        if (v2) {
            if (!added.m_strReserve2.isEmpty() || !added.m_strReserve3.isEmpty())
                r.add(QStringLiteral("指定された要領基準では、付加情報予備を複数入力できません。"));
        } else {
            r.text(added.m_strReserve2, 254, reserveLimit, u"付加情報予備");
            r.text(added.m_strReserve3, 254, reserveLimit, u"付加情報予備");
        }
    }

    // 20-22: 撮影情報.
    r.textChars(a[11], 64, u"撮影箇所は、全角／半角英数文字で、%d文字までしか入力できません。", u"撮影箇所");
    // A missing date is reported here, although the editors accept an empty one.
    r.out << XmlPhotoDateViolations(a[13], a[14], a[15]);
    if (v2)
        for (const QString& s : {a[18], rec.m_strAttrEx[0], rec.m_strAttrEx[1]})
            r.text(s, 254, u"撮影情報予備は、全角／半角英数文字で、127文字までしか入力できません。", u"撮影情報予備");

    // 23: 代表写真.
    if (latest && rec.m_bRepresentative == 1 && rec.m_bSubmission == 0) r.add(Strings::get(IDS_REPRESENTATIVE_NEEDS_SUBMISSION));

    // 24-28: 施工管理値 and the rest.
    r.text(a[19], 254, u"施工管理値は、全角／半角英数文字で、127文字までしか入力できません。", u"施工管理値");
    // Under other versions a filled reserve of this field is passed over without a message.
    if (v2)
        for (const QString& s : {a[20], rec.m_strAttrEx[2], rec.m_strAttrEx[3]})
            r.text(s, 254, u"施工管理値予備は、全角／半角英数文字で、127文字までしか入力できません。", u"施工管理値予備");
    if (v2) r.text(a[21], 254, u"状況説明予備は、全角／半角英数文字で、127文字までしか入力できません。", u"状況説明予備");
    r.text(a[22], 254, u"請負者説明文は、全角／半角英数文字で、127文字までしか入力できません。", u"請負者説明文");
    if (v2)
        for (int i = 24; i <= 26; ++i)
            r.text(a[i], 254, u"写真情報予備は、全角／半角英数文字で、127文字までしか入力できません。", u"写真情報予備");
    return r.out;
}
