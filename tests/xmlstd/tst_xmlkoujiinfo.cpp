// The character rules of the standard's fields, the check of the XML construction information that
// both of its editors run, and the seeding of that information from the album's.
#include "testenv.h"

#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlcharrules.h"
#include "xmlstd/xmlkoujiinfo.h"

#include <QtTest>

namespace {

// A complete, valid set of edits.
QHash<int, QString> validEdits() {
    // The keys are the control ids of the edits. Those left empty here are optional, since this
    // set is accepted as it stands. It has 18 entries for 19 stored strings, because the string
    // with index 17 has no edit.
    return {{1169, "2010"}, {1170, "A-123"}, {1031, "一級河川"}, {1032, "道路改良工事"}, {1171, "東京都千代田区"},
            {1172, "2010"}, {1173, "04"}, {1174, "01"}, {1175, "2011"}, {1176, "03"}, {1177, "31"},
            {1178, "国土交通省"}, {1179, ""}, {1180, ""}, {1181, "12345678"}, {1045, "請負株式会社"},
            {1046, ""}, {1048, ""}};
}

using Edits = QList<QPair<int, QString>>;

} // namespace

// The data rows cover the character rules and the editors' check; the other two tests cover the
// way back, from stored strings to edits and from the album's information to the XML one.
class TstXmlKoujiInfo : public QObject {
    Q_OBJECT
private slots:
    void charRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("rules");
        QTest::addColumn<bool>("firstOnly");
        QTest::addColumn<QStringList>("messages");
        // The expected messages, one per rule. 欄 is the caption handed in by charRules(), which
        // each message quotes at its start.
        const QString A = QStringLiteral("'欄' に、全角文字の英数字を入力することはできません。");
        const QString B = QStringLiteral("'欄' に、外字など、機種に依存する全角文字を入力することはできません。");
        const QString C = QStringLiteral("'欄' に、半角カナ文字など、機種に依存する半角文字を入力することはできません。");
        const QString D = QStringLiteral("'欄' に、半角文字を入力することはできません。");
        const QString Dbcs = QStringLiteral("'欄' に、全角文字を入力することはできません。");
        QTest::newRow("clean text") << "工事 abc-1" << uint(XmlTextRule) << true << QStringList();
        QTest::newRow("full-width digit") << "第１工区" << uint(XmlTextRule) << true << QStringList{A};
        QTest::newRow("full-width letter") << "Ａ工区" << uint(XmlTextRule) << true << QStringList{A};
        // A circled digit counts as a machine-dependent character, not as a full-width digit, so
        // it gets message B and not A.
        QTest::newRow("NEC circled digit") << "①" << uint(XmlTextRule) << true << QStringList{B};
        // One refused character is enough: the first is an IBM extension, while the second is an
        // ordinary character.
        QTest::newRow("IBM extension") << "髙橋" << uint(XmlTextRule) << true << QStringList{B};
        QTest::newRow("half-width kana") << "ｱ" << uint(XmlTextRule) << true << QStringList{C};
        // Control characters have no message of their own and share the one for half-width kana.
        QTest::newRow("control character") << "a\tb" << uint(XmlTextRule) << true << QStringList{C};
        // With firstOnly off, every broken rule gives one message, in the fixed order A, B, C. The
        // next row has the same text and stops after A.
        QTest::newRow("each rule its line") << "１①ｱ" << uint(XmlTextRule) << false << QStringList{A, B, C};
        QTest::newRow("first only") << "１①ｱ" << uint(XmlTextRule) << true << QStringList{A};
        QTest::newRow("code: double-byte") << "工事1" << uint(XmlHalfWidthRule) << true << QStringList{Dbcs};
        // Half-width kana is a single byte in CP932, so it passes the double-byte test and is
        // refused by the kana rule instead.
        QTest::newRow("code: kana") << "ｱ1" << uint(XmlHalfWidthRule) << true << QStringList{C};
        QTest::newRow("code: clean") << "AB-12" << uint(XmlHalfWidthRule) << true << QStringList();
        // One half-width letter among full-width characters is enough to refuse the text.
        QTest::newRow("any single byte") << "施工a" << uint(XmlCharNoSbcs) << true << QStringList{D};
        QTest::newRow("full-width only") << "施工" << uint(XmlCharNoSbcs) << true << QStringList();
    }
    void charRules() {
        QFETCH(QString, text);
        QFETCH(uint, rules);
        QFETCH(bool, firstOnly);
        QFETCH(QStringList, messages);
        QCOMPARE(XmlCharRuleMessages(text, QStringLiteral("欄"), rules, firstOnly), messages);
        // The refusal is the first of the messages, or an empty string when there are none, since
        // value(0) on an empty list gives an empty QString. This holds whatever firstOnly is.
        QCOMPARE(XmlCharRuleRefusal(text, QStringLiteral("欄"), rules), messages.value(0));
    }

    // The editors' check: the first refused field (its message, the edit focused, whether its
    // text is selected), or the strings to store. page: the wizard page's length checks.
    void check_data() {
        QTest::addColumn<Edits>("changes");
        QTest::addColumn<bool>("page");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("control");
        QTest::addColumn<bool>("selectAll");
        const QString start = QStringLiteral("工期開始日の入力が不適切です。\nYYYY-MM-DDの形式で、正しい日付を入力し直してください。");
        const QString end = QStringLiteral("工期終了日の入力が不適切です。\nYYYY-MM-DDの形式で、正しい日付を入力し直してください。");
        // Rows with an empty message expect success. Their control and selectAll are only fillers,
        // because check() compares them for refusals alone.
        QTest::newRow("valid") << Edits{} << true << QString() << 0 << true;
        // An empty part of a date is focused itself, and nothing is selected as it holds no text.
        QTest::newRow("empty start year") << Edits{{1172, ""}} << false << start << 1172 << false;
        QTest::newRow("empty end day") << Edits{{1177, ""}} << false << end << 1177 << false;
        // With all three parts filled in but no such date, the day is focused and selected,
        // whichever part is wrong. 2010 is no leap year.
        QTest::newRow("2010-02-29") << Edits{{1172, "2010"}, {1173, "02"}, {1174, "29"}} << false << start << 1174 << true;
        // 2012 is a leap year, so the 29th exists. The end year moves to 2013 because the usual
        // end, 2011-03-31, would lie before this start.
        QTest::newRow("2012-02-29") << Edits{{1172, "2012"}, {1173, "02"}, {1174, "29"}, {1175, "2013"}} << false << QString() << 0 << true;
        QTest::newRow("year 0") << Edits{{1172, "0"}} << false << start << 1174 << true;
        QTest::newRow("month 13") << Edits{{1176, "13"}} << false << end << 1177 << true;
        // The start is 2010-04-01, so both dates are equal and a period of one day is accepted.
        // "4" and "04" count as the same month.
        QTest::newRow("same day") << Edits{{1175, "2010"}, {1176, "4"}, {1177, "1"}} << true << QString() << 0 << true;
        // The end, 2010-03-31, is one day before the start, 2010-04-01. Both dates are valid, so
        // the relation is what is refused, and the focus goes to the start year.
        QTest::newRow("start after end") << Edits{{1175, "2010"}, {1176, "3"}, {1177, "31"}} << false
                                         << QStringLiteral("工期開始日と終了日の関係が不適切です。") << 1172 << true;
        QTest::newRow("no order year") << Edits{{1169, ""}} << false << QStringLiteral("発注年度が入力されていません。") << 1169 << true;
        QTest::newRow("three-digit year") << Edits{{1169, "201"}} << false
                                          << QStringLiteral("発注年度の入力が不適切です。\n発注年度は、西暦4桁の数字で入力してください。") << 1169 << true;
        QTest::newRow("pasted letters as year") << Edits{{1169, "abcd"}} << true << QString() << 0 << true;
        QTest::newRow("double-byte number") << Edits{{1170, "工事"}} << false
                                            << QStringLiteral("'工事番号' に、全角文字を入力することはできません。") << 1170 << true;
        QTest::newRow("river with full-width digit") << Edits{{1031, "第１河川"}} << false
                                                     << QStringLiteral("'河川-路線名等' に、全角文字の英数字を入力することはできません。") << 1031 << true;
        QTest::newRow("no name") << Edits{{1032, ""}} << false << QStringLiteral("工事名称が入力されていません。") << 1032 << true;
        // 65 characters are one over the limit of 64. The length is judged only for the wizard
        // page, so the dialog accepts the same text that the next row refuses.
        QTest::newRow("long place: dialog") << Edits{{1171, QString(65, u'地')}} << false << QString() << 0 << true;
        QTest::newRow("long place: page") << Edits{{1171, QString(65, u'地')}} << true
                                          << QStringLiteral("工事箇所は、全角／半角英数字で、64文字以内で設定してください。") << 1171 << true;
        // The eight-character rule for the client code is also one of the page's length checks and
        // doesn't apply in the dialog.
        QTest::newRow("short client code: dialog") << Edits{{1181, "12345"}} << false << QString() << 0 << true;
        QTest::newRow("short client code: page") << Edits{{1181, "12345"}} << true
                                                 << QStringLiteral("発注者コードは、半角英数字で、8文字で設定してください。") << 1181 << true;
        QTest::newRow("kana in remark") << Edits{{1048, "ｱ"}} << true
                                        << QStringLiteral("'請負者備考' に、半角カナ文字など、機種に依存する半角文字を入力することはできません。") << 1048 << true;
    }
    void check() {
        QFETCH(Edits, changes);
        QFETCH(bool, page);
        QFETCH(QString, message);
        QFETCH(int, control);
        QFETCH(bool, selectAll);
        QHash<int, QString> edits = validEdits();
        // Each change overwrites one edit of the valid set, so a refusal can be traced to the
        // fields its row names.
        for (const auto& c : changes) edits[c.first] = c.second;
        QString current[19];
        // Index 17 is the string without an edit. The check can get it only from the current
        // strings, so it must be copied over when the rest is stored.
        current[17] = QStringLiteral("施工内容１");
        QString strings[19];
        XmlKoujiRefusal refusal;
        const bool ok = CheckXmlKoujiInfo(edits, page, current, strings, &refusal);
        QCOMPARE(ok, message.isEmpty());
        if (!ok) {
            QCOMPARE(refusal.message, message);
            QCOMPARE(refusal.controlId, control);
            QCOMPARE(refusal.selectAll, selectAll);
            // The results are all or nothing: a field refused late must not leave the earlier ones
            // already filled in.
            for (const QString& s : strings) QVERIFY(s.isEmpty());  // nothing given to store
            return;
        }
        QCOMPARE(strings[0], edits[1169]);
        QCOMPARE(strings[14], edits[1181]);
        QCOMPARE(strings[17], QStringLiteral("施工内容１"));  // never shown, never changed
        QCOMPARE(strings[18], edits[1048]);
        // The month goes through a number on its way to storage. XmlKoujiEditTexts() puts the
        // second digit back when it is shown again.
        QCOMPARE(strings[6], QString::number(edits[1173].toInt()));  // "04" is stored as "4"
    }

    // What the edits show: stored strings unchanged, months and days with two digits.
    void editTexts() {
        QString stored[19];
        // With nothing stored, the year stays empty while months and days read as zero and show
        // "00".
        QHash<int, QString> texts = XmlKoujiEditTexts(stored);
        QCOMPARE(texts.value(1172), QString());
        QCOMPARE(texts.value(1173), QStringLiteral("00"));
        QCOMPARE(texts.value(1177), QStringLiteral("00"));
        QCOMPARE(texts.size(), 18);
        stored[0] = QStringLiteral("2010");
        stored[6] = QStringLiteral("4");
        // Only the leading digits count, so "31x" shows as "31". QString::toInt() would refuse the
        // whole string and give 0.
        stored[10] = QStringLiteral("31x");
        texts = XmlKoujiEditTexts(stored);
        QCOMPARE(texts.value(1169), QStringLiteral("2010"));
        QCOMPARE(texts.value(1173), QStringLiteral("04"));
        QCOMPARE(texts.value(1177), QStringLiteral("31"));
    }

    // Adding the XML folder seeds 0-13 and 15 one to one, 18 -> 17 and 19 -> 18; 14 and 16 keep theirs.
    void initFromAlbum() {
        // Declared before the document, so it is also destroyed after it.
        TestEnv env;
        CRuvo11Doc doc;
        // The document is a local variable here, so it must not be left to delete itself.
        doc.m_bAutoDelete = false;
        // Every entry gets a text naming its array and index, so the result shows where each
        // string came from.
        for (int i = 0; i < 20; ++i) doc.m_strKoujiInfo[i] = QStringLiteral("album%1").arg(i);
        for (int i = 0; i < 19; ++i) doc.m_strXmlKoujiInfo[i] = QStringLiteral("xml%1").arg(i);
        doc.InitXmlKoujiInfo();
        QStringList got;
        for (const QString& s : doc.m_strXmlKoujiInfo) got << s;
        // The album has 20 strings and the XML information 19. Album entries 14, 16 and 17 appear
        // nowhere in the result, and from index 17 on each entry comes from one place further in
        // the album.
        QCOMPARE(got, QStringList({"album0", "album1", "album2", "album3", "album4", "album5", "album6", "album7",
                                   "album8", "album9", "album10", "album11", "album12", "album13", "xml14",
                                   "album15", "xml16", "album18", "album19"}));
    }
};

QTEST_MAIN(TstXmlKoujiInfo)
#include "tst_xmlkoujiinfo.moc"
