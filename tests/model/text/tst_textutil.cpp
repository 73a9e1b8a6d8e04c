// Japanese text classes, trimming, tokens, dates, types and the XML-text scanner.
#include "model/text/textutil.h"

#include "framework/cp932.h"

#include <QtTest>

namespace {
// Checks the text helpers on both QString and CP932 bytes; sj() turns a literal into those bytes,
// where a kanji takes two and its second byte can look like an ASCII sign. Most tests are tables:
// a _data slot fills rows, and the slot of the same name runs once per row. Out-parameters are
// often preset with a marker such as "old" or "stale", so that a value left untouched is noticed.
// TokenizeString and ParseXmlTag are called repeatedly, because each call goes on where the one
// before stopped.
QByteArray sj(const QString& s) { return Cp932::fromUnicode(s); }
}

class TestTextUtil : public QObject {
    Q_OBJECT
private slots:
    void characterClasses_data();
    void characterClasses();
    void platformDependentBytes();
    void trimSpaces_data();
    void trimSpaces();
    void trimSpacesBytesKeepsTrailByte();
    void copyFirstLine_data();
    void copyFirstLine();
    void tokenize();
    void tokenizeKeepsOwnState();
    void splitDotted_data();
    void splitDotted();
    void isValidDate_data();
    void isValidDate();
    void isValidDateYMD_data();
    void isValidDateYMD();
    void types_data();
    void types();
    void parseXmlTagElementThenClosing();
    void parseXmlTag_data();
    void parseXmlTag();
    void parseXmlTagOutsideText();
    void parseXmlTagAttributes();
    void parseXmlTagMarkup_data();
    void parseXmlTagMarkup();
    void decodeXmlEntities_data();
    void decodeXmlEntities();
    void getKeyValue_data();
    void getKeyValue();
};

void TestTextUtil::characterClasses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("letter");
    QTest::addColumn<bool>("digit");
    QTest::addColumn<bool>("symbol");
    QTest::addColumn<bool>("invalidSingle");
    QTest::addColumn<bool>("dbcs");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("platform");
    QTest::newRow("ascii") << "abc 1" << false << false << false << false << false << true << false;
    QTest::newRow("full-width digit") << "１" << false << true << false << false << true << false << false;
    QTest::newRow("full-width letter") << "Ａｚ" << true << false << false << false << true << false << false;
    QTest::newRow("symbol") << "、" << false << false << true << false << true << false << false;
    QTest::newRow("kanji") << "工事" << false << false << false << false << true << false << false;
    // Half-width katakana is one byte in CP932, so it counts as single-byte and at the same time
    // as invalid, as the tab in the next row does.
    QTest::newRow("half-width katakana") << "ｱ" << false << false << false << true << false << true << false;
    QTest::newRow("control") << "a\tb" << false << false << false << true << false << true << false;
    // The platform-dependent characters lie in separate areas of CP932: this one has lead byte
    // 0x87, the 髙 below has 0xFB, so testing one range would miss some.
    QTest::newRow("circled one") << "①" << false << false << false << false << true << false << true;
    QTest::newRow("roman numeral NEC") << "Ⅰ" << false << false << false << false << true << false << true;
    QTest::newRow("IBM extension") << "髙" << false << false << false << false << true << false << true;
    // A character without a CP932 code is classed as an invalid single byte, not as a two-byte
    // one, so the validity check still catches it.
    QTest::newRow("no cp932 code") << QString::fromUcs4(U"\U0001F600") << false << false << false << true << false << true << false;
    QTest::newRow("mixed") << "写真A" << false << false << false << false << true << true << false;
    // The tests ask whether such a character occurs, so an empty text fails them all.
    QTest::newRow("empty") << "" << false << false << false << false << false << false << false;
}

void TestTextUtil::characterClasses()
{
    QFETCH(QString, text);
    QFETCH(bool, letter);
    QFETCH(bool, digit);
    QFETCH(bool, symbol);
    QFETCH(bool, invalidSingle);
    QFETCH(bool, dbcs);
    QFETCH(bool, single);
    QFETCH(bool, platform);
    QCOMPARE(HasFullWidthChars(text, FullWidthLetter), letter);
    QCOMPARE(HasFullWidthChars(text, FullWidthDigit), digit);
    QCOMPARE(HasFullWidthChars(text, FullWidthSymbol), symbol);
    QCOMPARE(HasInvalidSingleByteChars(text), invalidSingle);
    QCOMPARE(ContainsDbcs(text), dbcs);
    QCOMPARE(HasSingleByteChars(text), single);
    QCOMPARE(HasPlatformDependentChars(text), platform);
}

void TestTextUtil::platformDependentBytes()
{
    // These calls use the byte overload, which has to walk pairs from the start of the text
    // instead of looking at bytes on their own.
    QVERIFY(HasPlatformDependentChars(sj("写真①")));
    QVERIFY(!HasPlatformDependentChars(sj("写真1")));
    // 0x87 as the second byte of a pair is not the start of a character.
    QVERIFY(!HasPlatformDependentChars(QByteArray("\x88\x87\x40", 3)));
}

void TestTextUtil::trimSpaces_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("blanks") << " \t abc \t" << "abc";
    // The full-width space is the pair 0x81 0x40 in CP932; the byte overload must remove both
    // bytes together.
    QTest::newRow("full-width spaces") << "　工事　" << "工事";
    QTest::newRow("inner kept") << " a b " << "a b";
    QTest::newRow("only blanks") << " 　\t" << "";
}

void TestTextUtil::trimSpaces()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TrimSpaces(in), out);
    // Each row also runs through the byte overload, so the two must agree on what a blank is.
    QCOMPARE(TrimSpaces(sj(in)), sj(out));
}

void TestTextUtil::trimSpacesBytesKeepsTrailByte()
{
    // A pair whose second byte is 0x40 after a lead byte other than 0x81 is no full-width space.
    const QByteArray text("\x88\x40 ", 3);
    QCOMPARE(TrimSpaces(text), QByteArray("\x88\x40", 2));
}

void TestTextUtil::copyFirstLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cbBuf");
    QTest::addColumn<int>("cbMax");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("consumed");
    // The consumed count includes the line end: 3 characters + CR + LF = 5, where the next line
    // starts.
    QTest::newRow("crlf") << QByteArray("abc\r\ndef") << 100 << 100 << QByteArray("abc") << 5;
    QTest::newRow("lf") << QByteArray("abc\ndef") << 100 << 100 << QByteArray("abc") << 4;
    QTest::newRow("no end") << QByteArray("abc") << 100 << 100 << QByteArray("abc") << 3;
    // A CR that is not followed by LF does not end the line and is left out of the copy, but it
    // still counts as consumed: 2 + 1 + 2 + 2 = 7.
    QTest::newRow("lone cr inside") << QByteArray("ab\rcd\r\nx") << 100 << 100 << QByteArray("abcd") << 7;
    // cbMax limits the bytes read from the text, here all 4.
    QTest::newRow("cbMax") << QByteArray("abcdef\n") << 100 << 4 << QByteArray("abcd") << 4;
    // cbBuf is the size of a buffer with room for the terminator, so 4 yields 3 characters. The
    // rest of the line stays for the next call.
    QTest::newRow("cbBuf") << QByteArray("abcdef\n") << 4 << 100 << QByteArray("abc") << 3;
    // The text is 1 + 2 + 2 bytes. A limit of 4 would split the second pair, so copying stops
    // after 3.
    QTest::newRow("pair kept whole") << sj("a写真") << 100 << 4 << sj("a写") << 3;
    QTest::newRow("empty line") << QByteArray("\r\nabc") << 100 << 100 << QByteArray() << 2;
    // A lead byte without a trail byte after it is one byte: the LF behind it still ends the line.
    QTest::newRow("broken pair before lf") << QByteArray("a\x88\nb") << 100 << 100 << QByteArray("a\x88") << 3;
}

void TestTextUtil::copyFirstLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cbBuf);
    QFETCH(int, cbMax);
    QByteArray line;
    int consumed = -1;
    QVERIFY(CopyFirstLine(text, cbBuf, cbMax, &line, &consumed));
    QTEST(line, "line");
    QTEST(consumed, "consumed");
    // A missing target for the line is reported as failure, whatever the text.
    QVERIFY(!CopyFirstLine(text, cbBuf, cbMax, nullptr, &consumed));
}

void TestTextUtil::tokenize()
{
    const QString text = QStringLiteral("a,,b\r\n");
    // Passing a text starts it; passing null goes on with the same one.
    QCOMPARE(TokenizeString(&text, QStringLiteral(",")), std::optional<QString>(QStringLiteral("a")));
    // Two delimiters in a row give an empty token instead of being merged, so fields keep their
    // position.
    QCOMPARE(TokenizeString(nullptr, QStringLiteral(",")), std::optional<QString>(QString()));
    // The last token loses its CR LF. Only the call after it reports the end, with nullopt, which
    // differs from an empty token.
    QCOMPARE(TokenizeString(nullptr, QStringLiteral(",")), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(TokenizeString(nullptr, QStringLiteral(",")), std::nullopt);
    // A token is cut at its first tab; empty delimiters give nothing.
    const QString tabbed = QStringLiteral("x\ty,z");
    QCOMPARE(TokenizeString(&tabbed, QStringLiteral(",")), std::optional<QString>(QStringLiteral("x")));
    // The text is given again here, so the nullopt comes from the empty delimiters and not from a
    // text used up.
    QCOMPARE(TokenizeString(&tabbed, QString()), std::nullopt);
}

void TestTextUtil::tokenizeKeepsOwnState()
{
    TokenizeState one, two;
    QCOMPARE(TokenizeString(nullptr, QStringLiteral(","), &one), std::nullopt);   // nothing started
    const QString a = QStringLiteral("1,2"), b = QStringLiteral("x;y");
    // The two runs are interleaved on purpose: each must go on in its own text with its own
    // delimiter, which works only while the position lives in the state passed in.
    QCOMPARE(*TokenizeString(&a, QStringLiteral(","), &one), QStringLiteral("1"));
    QCOMPARE(*TokenizeString(&b, QStringLiteral(";"), &two), QStringLiteral("x"));
    QCOMPARE(*TokenizeString(nullptr, QStringLiteral(","), &one), QStringLiteral("2"));
    QCOMPARE(*TokenizeString(nullptr, QStringLiteral(";"), &two), QStringLiteral("y"));
}

void TestTextUtil::splitDotted_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("full") << "2012.12.7" << QStringList{"2012", "12", "7"};
    // A missing part repeats the last one found, so "2012" fills all three places and "2012.12"
    // gives 12 for the third as well.
    QTest::newRow("no dot") << "2012" << QStringList{"2012", "2012", "2012"};
    QTest::newRow("one dot") << "2012.12" << QStringList{"2012", "12", "12"};
    // Whatever follows the third part is dropped.
    QTest::newRow("four parts") << "1.2.3.4" << QStringList{"1", "2", "3"};
    QTest::newRow("empty") << "" << QStringList{"", "", ""};
}

void TestTextUtil::splitDotted()
{
    QFETCH(QString, in);
    QFETCH(QStringList, parts);
    const auto got = SplitDottedString(in);
    // The inner parentheses keep the commas of the braces from being taken as separate macro
    // arguments.
    QCOMPARE((QStringList{got[0], got[1], got[2]}), parts);
}

void TestTextUtil::isValidDate_data()
{
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("d");
    QTest::addColumn<bool>("valid");
    // Three empty fields together count as a valid, unset date; a single empty one, as in "only
    // year empty", does not.
    QTest::newRow("all empty") << "" << "" << "" << true;
    QTest::newRow("ordinary") << "2012" << "12" << "7" << true;
    QTest::newRow("2000-02-29") << "2000" << "2" << "29" << true;
    QTest::newRow("1996-02-29") << "1996" << "2" << "29" << true;
    // This row fails because accepted years run from 1970 to 9999. The 2100 row is the one that
    // tests the century rule: divisible by 100 but not by 400, so no leap year.
    QTest::newRow("1900-02-29 out of range") << "1900" << "2" << "29" << false;
    QTest::newRow("2100-02-29 no leap") << "2100" << "2" << "29" << false;
    QTest::newRow("2100-02-28") << "2100" << "2" << "28" << true;
    // The date lies beyond what a signed 32-bit count of seconds since 1970 can hold, so the check
    // must not depend on one.
    QTest::newRow("after 2038") << "2040" << "1" << "19" << true;
    QTest::newRow("month 13") << "2012" << "13" << "1" << false;
    QTest::newRow("month 0") << "2012" << "0" << "1" << false;
    QTest::newRow("day 31 of April") << "2012" << "4" << "31" << false;
    QTest::newRow("day 0") << "2012" << "4" << "0" << false;
    QTest::newRow("1969") << "1969" << "12" << "31" << false;
    QTest::newRow("1970") << "1970" << "1" << "1" << true;
    QTest::newRow("9999") << "9999" << "12" << "31" << true;
    QTest::newRow("10000") << "10000" << "1" << "1" << false;
    // Blanks and tabs around a number are accepted, and so is the full-width blank, but a line end
    // is not.
    QTest::newRow("blanks") << " 2012 " << "\t3" << "4 " << true;
    QTest::newRow("full-width blank") << "　2012" << "3" << "4" << true;
    QTest::newRow("line end is no blank") << "2012\n" << "3" << "4" << false;
    QTest::newRow("only blanks") << " " << "3" << "4" << false;
    QTest::newRow("trailing letters") << "2012x" << "3" << "4" << false;
    QTest::newRow("sign") << "+2012" << "3" << "4" << false;
    // Only ASCII digits count, even though a full-width blank in front of them is allowed.
    QTest::newRow("full-width digits") << "２０１２" << "3" << "4" << false;
    QTest::newRow("only year empty") << "" << "3" << "4" << false;
    // The number does not fit in 32 bits; it must be rejected and not wrap round to a day that
    // exists.
    QTest::newRow("huge") << "2012" << "3" << "99999999999" << false;
}

void TestTextUtil::isValidDate()
{
    QFETCH(QString, y);
    QFETCH(QString, m);
    QFETCH(QString, d);
    QTEST(IsValidDate(y, m, d), "valid");
}

void TestTextUtil::isValidDateYMD_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("year");
    QTest::newRow("2000-02-29") << "2000-02-29" << true << "2000";
    // Unlike IsValidDate, this check accepts years before 1970, so the row fails on the leap-year
    // rule alone.
    QTest::newRow("1900-02-29") << "1900-02-29" << false << "1900";
    QTest::newRow("2012-12-07") << "2012-12-07" << true << "2012";
    // Years from 1 on: a delivery of the year 0001-0099 written by this program comes back.
    QTest::newRow("year 0000") << "0000-01-01" << false << "0000";
    QTest::newRow("year 0001") << "0001-01-01" << true << "0001";
    QTest::newRow("year 0099") << "0099-01-01" << true << "0099";
    QTest::newRow("year 0100") << "0100-01-01" << true << "0100";
    // When length or separators are wrong, the year comes back empty.
    QTest::newRow("wrong separator") << "2012/12/07" << false << "";
    QTest::newRow("short") << "2012-1-07" << false << "";
    // Here the shape is right and only the month is bad: the result is false, but the year is
    // handed out all the same.
    QTest::newRow("letters") << "2012-1a-07" << false << "2012";
    QTest::newRow("month 13") << "2012-13-07" << false << "2012";
    QTest::newRow("day 00") << "2012-12-00" << false << "2012";
}

void TestTextUtil::isValidDateYMD()
{
    QFETCH(QString, text);
    // The preset shows that the year is overwritten even when the text is refused. Month and day
    // are passed but not compared.
    QString y = QStringLiteral("old"), m, d;
    QTEST(IsValidDateYMD(text, u'-', &y, &m, &d), "valid");
    QTEST(y, "year");
}

void TestTextUtil::types_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("ext");
    QTest::newRow("jpg") << "jpg" << "image/jpeg" << ".JPG";
    // A leading dot and the case of the letters make no difference; known types come back as one
    // fixed upper-case extension.
    QTest::newRow(".JPEG") << ".JPEG" << "image/jpeg" << ".JPG";
    QTest::newRow("jfif") << "Jfif" << "image/jpeg" << ".JPG";
    QTest::newRow("tiff") << "tiff" << "image/tiff" << ".TIF";
    QTest::newRow("dib") << "dib" << "image/bmp" << ".BMP";
    QTest::newRow("gif") << "GIF" << "image/gif" << ".GIF";
    // An unknown type has no MIME type, but it still gets an extension: its own letters in their
    // own case, cut to three, as ".webpx" giving ".web" shows.
    QTest::newRow("png") << "png" << "" << ".png";
    QTest::newRow("long unknown") << ".webpx" << "" << ".web";
}

void TestTextUtil::types()
{
    QFETCH(QString, type);
    QTEST(GetMimeType(type), "mime");
    QTEST(GetTypeExtension(type), "ext");
}

void TestTextUtil::parseXmlTagElementThenClosing()
{
    const QByteArray text = sj("<工事名>橋梁 補修</工事名>\r\n<next>");
    int pos = 0;
    QByteArray tag, content;
    QString err;
    // The result tells what was read: 2 is a start tag with its text up to the matching end tag, 1
    // a start tag followed by another tag, 3 a tag with neither, 4 an empty element, 0 nothing
    // left and -1 an error.
    QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err), 2);
    QCOMPARE(tag, sj("工事名"));
    QCOMPARE(content, sj("橋梁 補修"));
    // The position stops in front of the end tag, so the next call reports that tag by itself,
    // with its slash.
    QCOMPARE(pos, text.indexOf("</"));
    content.clear();
    QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err), 3);
    QCOMPARE(tag, sj("/工事名"));
    // The line end after the tag is not consumed; the next call passes over it on its way to the
    // next tag.
    QCOMPARE(pos, text.indexOf("\r\n"));
    QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err), 3);
    QCOMPARE(tag, QByteArray("next"));
    QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err), 0);
}

void TestTextUtil::parseXmlTag_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("err");
    // Blanks and line ends between two tags are passed over: 3 + 2 + 1 = 6 is where the inner tag
    // starts.
    QTest::newRow("nested element") << QByteArray("<a>\r\n <b>x</b></a>") << 1 << QByteArray("a") << 6 << "";
    // On a mismatch the position stays at the offending end tag, and the message names both tags.
    QTest::newRow("nesting mismatch") << QByteArray("<a>x</b>") << -1 << QByteArray("a") << 4
                                      << "ネストしているタグ名が、一致しません。[a]と[b]";
    QTest::newRow("lone slash") << QByteArray("<a>x</>") << -1 << QByteArray("a") << 4 << "タグ名を取得できません。";
    // The faulty second tag does not spoil the first: it is left at position 3 for the next call
    // to deal with.
    QTest::newRow("empty second tag") << QByteArray("<a><>") << 1 << QByteArray("a") << 3 << "";
    QTest::newRow("unterminated") << QByteArray("<a") << -1 << QByteArray("a") << 2 << "タグ名の区切り文字が、不完全です。";
    QTest::newRow("unterminated second") << QByteArray("<a>x</a") << -1 << QByteArray("a") << 4
                                         << "タグ名の区切り文字が、不完全です。";
    QTest::newRow("stray >") << QByteArray("x>") << -1 << QByteArray() << 1 << "タグ名の区切り文字に誤りがあります。";
    QTest::newRow("< inside tag") << QByteArray("<a<b>") << -1 << QByteArray("a") << 2 << "タグ名の区切り文字に誤りがあります。";
    // With no tag left, the position ends in front of the line end, at 2 of 4 bytes.
    QTest::newRow("no tag") << QByteArray("  \r\n") << 0 << QByteArray() << 2 << "";
    // Text that runs to the end without another tag gives 3 and not 2, because no end tag confirms
    // it.
    QTest::newRow("text to the end") << QByteArray("<a>xyz") << 3 << QByteArray("a") << 6 << "";
    // 79 bytes is the longest name accepted; at 80 the name is still handed out, along with the
    // error.
    QTest::newRow("name of 79 bytes") << "<" + QByteArray(79, 'n') + ">" << 3 << QByteArray(79, 'n') << 81 << "";
    QTest::newRow("name of 80 bytes") << "<" + QByteArray(80, 'n') + ">" << -1 << QByteArray(80, 'n') << 81
                                      << "タグ名の文字長が長すぎます。";
    // The slash counts towards the limit: 1 + 79 = 80 bytes is too long.
    QTest::newRow("closing name of 80 bytes") << "<a></" + QByteArray(79, 'n') + ">" << -1 << QByteArray("a") << 3
                                              << "タグ名の文字長が長すぎます。";
    // "表" is 0x95 0x5C: its second byte is stepped over with it.
    QTest::newRow("dbcs name and text") << sj("<表>表</表>") << 2 << sj("表") << 6 << "";
    // 0x88 followed by "<" is no pair: the "<" still opens the closing tag.
    QTest::newRow("broken pair before <") << QByteArray("<a>\x88</a>") << 2 << QByteArray("a") << 4 << "";
}

void TestTextUtil::parseXmlTag()
{
    QFETCH(QByteArray, text);
    // The position is both input and output, so it is reset for each row.
    int pos = 0;
    QByteArray tag, content;
    QString err;
    QTEST(ParseXmlTag(text, &pos, &tag, &content, &err), "result");
    QTEST(tag, "tag");
    QTEST(pos, "pos");
    QTEST(err, "err");
}

void TestTextUtil::parseXmlTagOutsideText()
{
    const QByteArray text("<a>x</a>");
    QByteArray tag("old"), content;
    QString err;
    // The text has 8 bytes, so both starts lie outside it. The call must not read there: it
    // returns 0, leaves the position alone and clears the tag.
    for (int start : {-5, 9}) {
        int pos = start;
        QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err), 0);
        QCOMPARE(pos, start);
        QVERIFY(tag.isEmpty());
    }
}

void TestTextUtil::parseXmlTagAttributes()
{
    const QByteArray text("<photodata  DTD_version=\"05\" x='1'>\r\n<a>");
    int pos = 0;
    QByteArray tag, content, attrs;
    QString err;
    QCOMPARE(ParseXmlTag(text, &pos, &tag, &content, &err, &attrs), 1);
    QCOMPARE(tag, QByteArray("photodata"));
    // The attributes come back as one raw piece, quotes included and without the blanks that
    // separate them from the name. GetKeyValue is tested on text of this form.
    QCOMPARE(attrs, QByteArray("DTD_version=\"05\" x='1'"));
    QCOMPARE(pos, text.indexOf("<a>"));
}

// What XML allows besides tags and text: passed over where it stands, a CDATA section read as text
// (its "&", "<" and ">" as references), an empty element as a token of its own.
void TestTextUtil::parseXmlTagMarkup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("attrs");
    QTest::addColumn<int>("pos");   // -1: the end of the text
    QTest::addColumn<QString>("err");
    // An instruction ends at "?>", so the ">" inside the quoted value must not close it.
    QTest::newRow("declaration and instruction") << QByteArray("<?xml version=\"1.0\"?>\r\n<?xml-stylesheet href=\"a>b\"?><a>")
                                                 << 3 << QByteArray("a") << QByteArray() << QByteArray() << -1 << "";
    // Markup inside a comment is ignored, and the text before it is kept: 4 bytes up to the
    // comment and 14 for the comment itself give position 18.
    QTest::newRow("comment before an end tag") << QByteArray("<a>x<!-- <b> > --></a>") << 2 << QByteArray("a")
                                               << QByteArray("x") << QByteArray() << 18 << "";
    QTest::newRow("comment between tags") << QByteArray("<a>\r\n<!-- c -->\r\n<b>") << 1 << QByteArray("a")
                                          << QByteArray() << QByteArray() << 17 << "";
    // As with blanks alone, the position stops after the comment and ahead of the line end: 2 + 12
    // = 14.
    QTest::newRow("only a comment left") << QByteArray("  <!-- end -->\r\n") << 0 << QByteArray() << QByteArray()
                                         << QByteArray() << 14 << "";
    QTest::newRow("document type") << QByteArray("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\"><a/>") << 4
                                   << QByteArray("a") << QByteArray() << QByteArray() << -1 << "";
    // Inside the brackets, a "]" or ">" within a comment, a quoted value or an instruction does
    // not end the document type. The lone quote in the comment must not open a quoted value
    // either.
    QTest::newRow("internal subset") << QByteArray("<!DOCTYPE p [<!-- ] > ' --><!ENTITY e \"]>\"><?pi ]>?>]><a/>") << 4
                                     << QByteArray("a") << QByteArray() << QByteArray() << -1 << "";
    // The section's text comes back escaped, so a later DecodeXmlEntities yields exactly what
    // stood there. The literal "&amp;" therefore becomes "&amp;amp;", and the text after the
    // section is joined on.
    QTest::newRow("CDATA") << sj("<a><![CDATA[表<b>&amp;]]>x</a>") << 2 << QByteArray("a")
                           << sj("表&lt;b&gt;&amp;amp;x") << QByteArray() << 26 << "";
    // An empty element has no end tag to wait for, so the position stands right behind it and the
    // "x" belongs to the next call.
    QTest::newRow("empty element") << QByteArray("<a/>x") << 4 << QByteArray("a") << QByteArray() << QByteArray() << 4 << "";
    QTest::newRow("empty element, attributes") << QByteArray("<a k='v' />") << 4 << QByteArray("a") << QByteArray()
                                               << QByteArray("k='v'") << -1 << "";
    // The blank before ">" is not part of the name, so the end tag still matches.
    QTest::newRow("end tag with a blank") << QByteArray("<a>x</a >") << 2 << QByteArray("a") << QByteArray("x")
                                          << QByteArray() << 4 << "";
    QTest::newRow("attributes on the next line") << QByteArray("<a\r\nk='v'>") << 3 << QByteArray("a") << QByteArray()
                                                 << QByteArray("k='v'") << -1 << "";
    // The text read before the open comment is handed out although the call fails, and the
    // position marks where the comment began.
    QTest::newRow("comment not closed") << QByteArray("<a>x<!-- y</a>") << -1 << QByteArray("a") << QByteArray("x")
                                        << QByteArray() << 4 << "タグ名の区切り文字が、不完全です。";
    QTest::newRow("CDATA not closed") << QByteArray("<![CDATA[x") << -1 << QByteArray() << QByteArray() << QByteArray() << 0
                                      << "タグ名の区切り文字が、不完全です。";
}

void TestTextUtil::parseXmlTagMarkup()
{
    QFETCH(QByteArray, text);
    QFETCH(int, pos);
    int at = 0;
    QByteArray tag, content, attrs;
    QString err;
    QTEST(ParseXmlTag(text, &at, &tag, &content, &err, &attrs), "result");
    QTEST(tag, "tag");
    QTEST(content, "content");
    QTEST(attrs, "attrs");
    QCOMPARE(at, pos < 0 ? int(text.size()) : pos);
    QTEST(err, "err");
}

void TestTextUtil::decodeXmlEntities_data()
{
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<QByteArray>("dst");
    QTest::addColumn<QByteArray>("undecodable");
    QTest::newRow("all five") << QByteArray("&lt;a&gt; &amp; &quot;x&quot; &apos;") << QByteArray("<a> & \"x\" '") << QByteArray();
    // References are given by code number: 38 is "&" and 60 is "<".
    QTest::newRow("decimal") << QByteArray("A&#38;B&#60;") << QByteArray("A&B<") << QByteArray();
    // Hexadecimal digits may be of either case. The results are converted to CP932, where the
    // first two take two bytes and the half-width katakana one.
    QTest::newRow("hexadecimal, CP932 only") << QByteArray("&#x2460;&#x9AD9;&#xff71;") << sj("①髙ｱ") << QByteArray();
    // Decoding is a single pass: the "&" that comes out of "&#38;" must not combine with the "lt;"
    // behind it, or escaped text would be decoded twice.
    QTest::newRow("decoded & starts nothing") << QByteArray("&#38;lt;") << QByteArray("&lt;") << QByteArray();
    // A reference without a CP932 code stays in the text as written and is reported; the one after
    // it is still decoded.
    QTest::newRow("not in CP932") << sj("表&#x1F600;&#12354;") << sj("表&#x1F600;あ") << QByteArray("&#x1F600;");
    // Only the first reference that cannot be decoded is reported, though both stay in the text.
    // 0xD800 is a surrogate and no character by itself.
    QTest::newRow("no character") << QByteArray("&#0;&#xD800;") << QByteArray("&#0;&#xD800;") << QByteArray("&#0;");
    // A hexadecimal reference needs a small "x", and digits must be present and fit the base.
    QTest::newRow("malformed") << QByteArray("&#X41;&#;&#x;&#1a;") << QByteArray("&#X41;&#;&#x;&#1a;") << QByteArray("&#X41;");
    // Unknown names are left as they are and, unlike bad numeric references, are not reported.
    QTest::newRow("case matters") << QByteArray("&LT;") << QByteArray("&LT;") << QByteArray();
    QTest::newRow("unterminated") << QByteArray("a&lt b &#65") << QByteArray("a&lt b &#65") << QByteArray();
    // The first "&" begins nothing and is kept; the search must start afresh at the second one.
    QTest::newRow("double amp") << QByteArray("&&lt;") << QByteArray("&<") << QByteArray();
    QTest::newRow("semicolon alone") << QByteArray("a;b") << QByteArray("a;b") << QByteArray();
    QTest::newRow("dbcs") << sj("表&amp;予") << sj("表&予") << QByteArray();
}

void TestTextUtil::decodeXmlEntities()
{
    QFETCH(QByteArray, src);
    // The preset must be gone after the call, also in the rows where nothing is undecodable.
    QByteArray undecodable("old");
    QTEST(DecodeXmlEntities(src, &undecodable), "dst");
    QTEST(undecodable, "undecodable");
}

void TestTextUtil::getKeyValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("value");
    // The text is the inside of an XML declaration, with the closing "?" still attached; it must
    // not become part of a value.
    const QByteArray decl("version=\"1.0\" encoding=\"Shift_JIS\"?");
    QTest::newRow("double quoted") << decl << QByteArray("encoding") << true << QByteArray("Shift_JIS");
    QTest::newRow("first key") << decl << QByteArray("version") << true << QByteArray("1.0");
    // Blanks are allowed around "=", and within quotes a blank belongs to the value.
    QTest::newRow("single quoted with blank") << QByteArray("a = 'x y' b") << QByteArray("a") << true << QByteArray("x y");
    // Without quotes, the value starts after the blanks and ends at the next blank.
    QTest::newRow("unquoted") << QByteArray("a= 12 b=3") << QByteArray("a") << true << QByteArray("12");
    QTest::newRow("unbalanced") << QByteArray("encoding=\"Shift_JIS") << QByteArray("encoding") << false << QByteArray();
    // A quote may only open a value, not appear in the middle of an unquoted one.
    QTest::newRow("quote not first") << QByteArray("k=x\"y\"") << QByteArray("k") << false << QByteArray();
    QTest::newRow("missing key") << decl << QByteArray("standalone") << false << QByteArray();
    QTest::newRow("missing =") << QByteArray("key only") << QByteArray("key") << false << QByteArray();
    QTest::newRow("line ends skipped") << QByteArray("k=\r\n\"v\"") << QByteArray("k") << true << QByteArray("v");
    // "Key" does not match "key", so the search must go on to the second entry.
    QTest::newRow("case-sensitive") << QByteArray("Key=1 key=2") << QByteArray("key") << true << QByteArray("2");
}

void TestTextUtil::getKeyValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QByteArray out("stale");
    // In the failing rows the expected value is empty, so the call must clear the old content even
    // when it finds nothing.
    QTEST(GetKeyValue(text, key, &out), "ok");
    QTEST(out, "value");
}

QTEST_MAIN(TestTextUtil)
#include "tst_textutil.moc"
