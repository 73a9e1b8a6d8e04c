// The rules of the XML photo information per issue of the standard: one table of records, each
// judged under every standard index (0 to 6) with its DTD version, against the exact lines.
#include "model/record/dpdfile.h"
#include "xmlstd/xmlphotorules.h"
#include "xmlstd/xmlstandard.h"

#include <QtTest>
#include <functional>

namespace {

using Change = std::function<void(CDpdFile&)>;
using Expect = std::function<QStringList(int index)>;

// Each case starts from the record of makeClean() and changes only what it is about. The expected
// lines are compared as a whole list, so their number and order count as much as their text: an
// extra line fails a case just as a missing one does.
struct Case {
    const char* name;
    Change change;
    Expect expect;
};

// Gives n full-width characters, for going just past a length limit: full(21) breaks a limit of 20
// and full(41) one of 40.
QString full(int n) { return QString(n, QChar(u'施')); }

// Lines that only the given indexes give.
Expect at(std::initializer_list<int> indexes, QStringList lines) {
    // The array behind an initializer_list ends with the calling expression, while the lambda
    // lives on in the static table of cases. The indexes are therefore copied into a QList that
    // the lambda holds by value.
    const QList<int> list(indexes);
    return [list, lines](int index) { return list.contains(index) ? lines : QStringList(); };
}
// Indexes 0 and 1 are the two issues with DTD version 2, so this is for rules that later issues
// dropped or loosened.
Expect v2(QStringList lines) { return at({0, 1}, lines); }
Expect none() { return [](int) { return QStringList(); }; }

const QString kDate = QStringLiteral("撮影年月日の入力が不適切です。YYYY-MM-DDの形式で、正しい日付を入力してください。");
// The old list of classes holds for indexes 0 to 4. The new one differs by 「事故写真」, so an accident
// photo gives this line up to index 4 and nothing at 5 and 6.
const QString kClassOld = QStringLiteral("写真-大分類が、「工事」のとき、写真区分は、「着手前及び完成写真」、「施工状況写真」、「安全管理写真」、「使用材料写真」、「品質管理写真」、「出来形管理写真」、「災害写真」、「その他」 のいずれかを入力してください。");
const QString kClassNew = QStringLiteral("写真-大分類が、「工事」のとき、写真区分は、「着手前及び完成写真」、「施工状況写真」、「安全管理写真」、「使用材料写真」、「品質管理写真」、「出来形管理写真」、「災害写真」、「事故写真」、「その他」 のいずれかを入力してください。");

// The table is built on the first call and then stays unchanged. rules_data() hands out positions
// in it and rules() looks the case up again by position, so both must see the same list.
const QList<Case>& cases() {
    static const QList<Case> list = {
        {"clean", [](CDpdFile&) {}, none()},
        {"class of 17 full-width under survey",
         [](CDpdFile& r) { r.m_strAttr[2] = "測量"; r.m_strAttr[3] = full(17); },
         v2({"写真区分は、全角文字で、16文字までしか入力できません。"})},
        {"class of 20 full-width under survey", [](CDpdFile& r) { r.m_strAttr[2] = "測量"; r.m_strAttr[3] = full(20); },
         v2({"写真区分は、全角文字で、16文字までしか入力できません。"})},
        {"class 'A' under survey", [](CDpdFile& r) { r.m_strAttr[2] = "測量"; r.m_strAttr[3] = "A"; },
         v2({"'写真区分' に、半角文字を入力することはできません。"})},
        {"class half-width kana under survey", [](CDpdFile& r) { r.m_strAttr[2] = "測量"; r.m_strAttr[3] = "ｱ"; },
         v2({"'写真区分' に、半角文字を入力することはできません。"})},
        {"class with a full-width digit", [](CDpdFile& r) { r.m_strAttr[2] = "測量"; r.m_strAttr[3] = "第１"; },
         [](int) { return QStringList{"'写真区分' に、全角文字の英数字を入力することはできません。"}; }},
        {"work kind of 21", [](CDpdFile& r) { r.m_strAttr[4] = full(21); },
         v2({"工種は、全角／半角英数文字で、20文字までです。"})},
        {"work kind of 128",
         [](CDpdFile& r) { r.m_strAttr[4] = full(128); },
         [](int i) {
             // 128 characters are over both limits, so each index reports its own: 20 for version
             // 2 and 127 from index 2 on. The case of 21 above breaks only the older limit.
             return QStringList{i <= 1 ? "工種は、全角／半角英数文字で、20文字までです。" : "工種は、全角／半角英数文字で、127文字までです。"};
         }},
        {"title of 41", [](CDpdFile& r) { r.m_strAttr[7] = full(41); },
         v2({"写真タイトルは、全角／半角英数文字で、40文字までです。"})},
        {"place of 65", [](CDpdFile& r) { r.m_strAttr[11] = full(65); },
         v2({"撮影箇所は、全角／半角英数文字で、64文字までしか入力できません。"})},
        {"BMP photo", [](CDpdFile& r) { r.m_szMime = "image/bmp"; }, v2({"写真MIMEが、'image/jpeg' になっていません。"})},
        {"accident photo", [](CDpdFile& r) { r.m_strAttr[3] = "事故写真"; }, at({0, 1, 2, 3, 4}, {kClassOld})},
        {"disaster photo with work kind",
         [](CDpdFile& r) { r.m_strAttr[3] = "災害写真"; r.m_strAttr[4] = "道路"; },
         at({0, 1, 2, 3, 4}, {"写真区分が、「着手前及び完成写真」 または 「災害写真」 または 「その他」 のとき、工種の入力は、不要です。"})},
        {"safety photo with kind and detail",
         [](CDpdFile& r) { r.m_strAttr[3] = "安全管理写真"; r.m_strAttr[5] = "a"; r.m_strAttr[6] = "b"; },
         at({0, 1, 2, 3, 4},
            {"写真区分が、「着手前及び完成写真」、「安全管理写真」、「品質管理写真」、「災害写真」、「その他」 のいずれかのとき、種別の入力は、不要です。",
             "写真区分が、「着手前及び完成写真」、「安全管理写真」、「品質管理写真」、「災害写真」、「その他」 のいずれかのとき、細別の入力は、不要です。"})},
        {"shape photo, nothing set, not submitted",
         [](CDpdFile& r) { r.m_strAttr[3] = "出来形管理写真"; r.m_bSubmission = 0; },
         at({0, 1, 2, 3, 4},
            {"写真区分が 「品質管理写真」 または 「出来形管理写真」 のとき、工種の入力は必須です。",
             "写真区分が 「出来形管理写真」 のとき、種別の入力は必須です。", "写真区分が 「出来形管理写真」 のとき、細別の入力は必須です。"})},
        {"shape photo, nothing set, submitted",
         [](CDpdFile& r) { r.m_strAttr[3] = "出来形管理写真"; },
         [](int i) {
             // Up to index 4 the three fields are compulsory for this class whether or not the
             // photo is submitted, which is why the case before this one expects the same lines
             // with m_bSubmission at 0.
             if (i <= 4)
                 return QStringList{"写真区分が 「品質管理写真」 または 「出来形管理写真」 のとき、工種の入力は必須です。",
                                    "写真区分が 「出来形管理写真」 のとき、種別の入力は必須です。",
                                    "写真区分が 「出来形管理写真」 のとき、細別の入力は必須です。"};
             // From index 5 the duty depends on m_bSubmission and the wording names that
             // condition. With the flag at 0 the same record gives no line at 5 and 6.
             return QStringList{
                 "写真区分が 「品質管理写真」 または 「出来形管理写真」 のとき、工種を入力する必要があります。（写真-大分類が'工事'で、提出頻度写真である場合）",
                 "写真区分が 「出来形管理写真」 のとき、種別を入力する必要があります。（写真-大分類が'工事'で、提出頻度写真である場合）",
                 "写真区分が 「出来形管理写真」 のとき、細別を入力する必要があります。（写真-大分類が'工事'で、提出頻度写真である場合）"};
         }},
        {"empty class, submitted",
         [](CDpdFile& r) { r.m_strAttr[3].clear(); },
         [](int i) {
             // An empty class is simply not in the old list and gives one line. From index 5 a
             // submitted photo gives two, the missing class first and then the list of allowed
             // values, in that order.
             if (i <= 4) return QStringList{kClassOld};
             return QStringList{"写真-大分類が「工事」で、提出頻度写真である場合には、写真区分を設定する必要があります。", kClassNew};
         }},
        {"empty major class", [](CDpdFile& r) { r.m_strAttr[2].clear(); },
         [](int) { return QStringList{"写真-大分類が入力されていません。"}; }},
        {"unknown major class", [](CDpdFile& r) { r.m_strAttr[2] = "土木"; },
         [](int) {
             // The list of major classes is the same for each issue, so the answer does not depend
             // on the index.
             return QStringList{"写真-大分類は、「工事」、「測量」、「調査」、「地質」、「広報」、「設計」、「その他」 のいずれかを設定してください。"};
         }},
        {"2009/2/29", [](CDpdFile& r) { r.m_strAttr[13] = "2009"; r.m_strAttr[14] = "2"; r.m_strAttr[15] = "29"; },
         [](int) { return QStringList{kDate}; }},
        {"2008/2/29", [](CDpdFile& r) { r.m_strAttr[13] = "2008"; r.m_strAttr[14] = "02"; r.m_strAttr[15] = "29"; }, none()},
        // The published DTD of every issue requires the date.
        {"no month", [](CDpdFile& r) { r.m_strAttr[14].clear(); }, [](int) { return QStringList{"撮影年月日が入力されていません。"}; }},
        {"no date", [](CDpdFile& r) { for (int i = 13; i <= 15; ++i) r.m_strAttr[i].clear(); },
         [](int) { return QStringList{"撮影年月日が入力されていません。"}; }},
        {"year of letters", [](CDpdFile& r) { r.m_strAttr[13] = "abc"; }, [](int) { return QStringList{kDate}; }},
        {"all date parts zero", [](CDpdFile& r) { r.m_strAttr[13] = "0"; r.m_strAttr[14] = "0"; r.m_strAttr[15] = "x"; },
         [](int) { return QStringList{kDate, kDate, kDate}; }},
        {"year 10000", [](CDpdFile& r) { r.m_strAttr[13] = "10000"; }, [](int) { return QStringList{kDate}; }},
        {"representative, not submitted",
         [](CDpdFile& r) { r.m_bRepresentative = 1; r.m_bSubmission = 0; },
         at({5, 6}, {"提出頻度写真でないものを、代表写真に設定することはできません。"})},
        {"figure with reserves 2 and 3",
         [](CDpdFile& r) {
             // A size other than 0 is what makes a figure count as present. Size 0 belongs to the
             // photo, so size n goes with m_addedInfo[n - 1]. The case "absent figure" leaves the
             // size alone, and its missing title is not reported.
             r.m_dwImageSize[2] = 100;
             // The title is set so that the line about a missing title does not join the expected
             // one.
             r.m_addedInfo[1].m_strTitle = "図";
             r.m_addedInfo[1].m_strReserve2 = "a";
             r.m_addedInfo[1].m_strReserve3 = "ｱ";
         },
         [](int i) {
             // Version 2 takes a single reserve, so having two is the one thing reported and the
             // half-width kana in reserve 3 gets no line of its own. From index 2 several are
             // allowed and the kana is what fails.
             if (i <= 1) return QStringList{"指定された要領基準では、付加情報予備を複数入力できません。"};
             return QStringList{"'付加情報予備' に、半角カナ文字など、機種に依存する半角文字を入力することはできません。"};
         }},
        {"figure without title, BMP", [](CDpdFile& r) { r.m_dwImageSize[3] = 10; r.m_addedInfo[2].m_strMime = "image/bmp"; },
         [](int i) {
             // A missing title is reported for each issue. The MIME type is judged under version 2
             // alone, and its line follows the one for the title.
             QStringList l{"参考図タイトルが、入力されていません。"};
             if (i <= 1) l << "参考図MIMEが、'image/jpeg' になっていません。";
             return l;
         }},
        {"absent figure, empty title", [](CDpdFile& r) { r.m_addedInfo[0].m_strReserve2 = "x"; }, none()},
        {"reserves of version 2",
         [](CDpdFile& r) {
             // Three fields break three different rules: a machine-dependent full-width character,
             // 255 characters against a limit of 127, and half-width kana. The fourth, "ok", is
             // acceptable text and adds no line. From index 2 none of these fields is judged.
             r.m_strAttr[1] = "①";
             r.m_strAttrEx[1] = QString(255, u'a');
             r.m_strAttr[21] = "ｶ";
             r.m_strAttr[26] = "ok";
         },
         v2({"'写真ファイル情報予備' に、外字など、機種に依存する全角文字を入力することはできません。",
             "撮影情報予備は、全角／半角英数文字で、127文字までしか入力できません。",
             "'状況説明予備' に、半角カナ文字など、機種に依存する半角文字を入力することはできません。"})},
        {"management value and contractor text",
         [](CDpdFile& r) {
             r.m_strAttr[19] = QString(255, u'1');
             r.m_strAttr[22] = "Ａ";
             r.m_strJapaneseName = "写真１";
         },
         [](int) {
             // The line for the Japanese file name comes first although the case sets that field
             // last. The order follows the checks, not the assignments.
             return QStringList{"'写真ファイル日本語名' に、全角文字の英数字を入力することはできません。",
                                "施工管理値は、全角／半角英数文字で、127文字までしか入力できません。",
                                "'請負者説明文' に、全角文字の英数字を入力することはできません。"};
         }},
    };
    return list;
}

// The starting record has to pass under each index, which the case "clean" proves. Any field added
// here must keep that so, or its message would turn up in all the other cases.
void makeClean(CDpdFile& r) {
    r.m_szMime = "image/jpeg";
    r.m_szExt = ".JPG";
    r.m_strAttr[2] = "工事";
    // This class neither demands nor forbids work kind, kind and detail. A case can thus set an
    // overlong work kind, or leave it empty, without a second message about the class.
    r.m_strAttr[3] = "施工状況写真";
    r.m_strAttr[7] = "床掘り";
    r.m_strAttr[13] = "2010";
    r.m_strAttr[14] = "4";
    r.m_strAttr[15] = "1";
    // The photo counts as submitted unless a case clears the flag, so the stricter rules of
    // indexes 5 and 6 are in force by default.
    r.m_bSubmission = 1;
    r.m_dwImageSize[0] = 1000;
}

} // namespace

// The class is declared in a .cpp file, so the moc output has to be included at the end of that
// same file, or its meta-object code would be missing at link time.
class TstXmlPhotoRules : public QObject {
    Q_OBJECT
private slots:
    // Crosses each case with each standard index. The row name carries both, such as "BMP photo
    // @2", so a failure shows at once which issue it concerns.
    void rules_data() {
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<int>("standard");
        for (int c = 0; c < cases().size(); ++c)
            for (int index = 0; index < XmlStandard::Count; ++index)
                QTest::addRow("%s @%d", cases()[c].name, index) << c << index;
    }
    void rules() {
        QFETCH(int, caseIndex);
        QFETCH(int, standard);
        const Case& c = cases()[caseIndex];
        CDpdFile rec;
        // The clean values must go in before the change. The other way round they would overwrite
        // what the case has set.
        makeClean(rec);
        c.change(rec);
        // The version is derived from the index, and both are passed because the version alone
        // does not identify an issue: indexes 2 and 4 share version 3, and 5 and 6 share version
        // 5.
        QCOMPARE(XmlPhotoInfoViolations(rec, XmlStandard::dtdVersion(standard), standard), c.expect(standard));
    }
};

QTEST_MAIN(TstXmlPhotoRules)
#include "tst_xmlphotorules.moc"
