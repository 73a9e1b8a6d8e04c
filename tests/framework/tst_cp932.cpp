// The one CP932 codec, the printf-style FormatText and the string table.
#include "framework/cp932.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QtTest>

// Checks the CP932 codec in both directions, the printf-style formatter and the string lookup
// against fixed expected values. Qt Test pairs a slot with the _data slot of the same name and
// runs it once per row, QFETCH reading the columns by name. init and cleanup build and drop a
// TestEnv around every run, so nothing carries over from one row to the next.
class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Three characters give five bytes: 8D 48, 92 F6 and 31. The digit is written as \x31
        // because a plain 1 after \xF6 would be read as part of that hex escape.
        QTest::newRow("kanji and digit") << QStringLiteral("工程1") << QByteArray("\x8D\x48\x92\xF6\x31", 5);
        // Other Shift_JIS tables map 81 60 to U+301C; this row pins U+FF5E in both directions.
        QTest::newRow("wave dash is U+FF5E") << QStringLiteral("～") << QByteArray("\x81\x60", 2);
        QTest::newRow("circled one (NEC row 13)") << QStringLiteral("①") << QByteArray("\x87\x40", 2);
        // The voiced mark is a character of its own here, so ﾊﾞ takes the two single bytes CA DE.
        QTest::newRow("half-width katakana") << QStringLiteral("ｱﾙﾊﾞﾑ") << QByteArray("\xB1\xD9\xCA\xDE\xD1", 5);
        QTest::newRow("ascii") << QStringLiteral("A-z 09") << QByteArray("A-z 09");
        // Empty input counts as success: ok must still become true, with a length of 0.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("full-width space") << QStringLiteral("\u3000") << QByteArray("\x81\x40", 2);
        QTest::newRow("photo") << QStringLiteral("写真") << QByteArray("\x8E\xCA\x90\x5E", 4);
    }
    void encode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The flag starts as the opposite of what is expected, so a codec that leaves it unwritten
        // fails the check.
        bool ok = false;
        QCOMPARE(Cp932::fromUnicode(text, &ok), bytes);
        QVERIFY(ok);
        QVERIFY(Cp932::canEncode(text));
        QCOMPARE(Cp932::byteLength(text), int(bytes.size()));
        // and back
        ok = false;
        QCOMPARE(Cp932::toUnicode(bytes, &ok), text);
        QVERIFY(ok);
    }

    void codeOfCharacters_data() {
        QTest::addColumn<uint>("ch");
        QTest::addColumn<int>("code");
        QTest::newRow("A") << uint('A') << 0x41;
        QTest::newRow("half-width a") << uint(0xFF71) << 0xB1;
        QTest::newRow("wave dash") << uint(0xFF5E) << 0x8160;
        QTest::newRow("circled one") << uint(0x2460) << 0x8740;
        // A character outside the code page has the code -1, which also makes the expected
        // canEncodeChar result false.
        QTest::newRow("emoji") << uint(0x1F600) << -1;
        QTest::newRow("hangul") << uint(0xAC00) << -1;
    }
    void codeOfCharacters() {
        QFETCH(uint, ch);
        QFETCH(int, code);
        QCOMPARE(Cp932::codeOf(char32_t(ch)), code);
        QCOMPARE(Cp932::canEncodeChar(char32_t(ch)), code >= 0);
    }

    void emojiIsNotEncodable() {
        const QString text = QStringLiteral("写真") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("1");
        QVERIFY(!Cp932::canEncode(text));
        bool ok = true;
        const QByteArray bytes = Cp932::fromUnicode(text, &ok);
        QVERIFY(!ok);
        // The surrogate pair is one character: one '?' in its place.
        QCOMPARE(bytes, QByteArray("\x8E\xCA\x90\x5E?1", 6));
        // byteLength has to agree with what fromUnicode really writes, replacement included: 2 + 2
        // + 1 + 1 = 6.
        QCOMPARE(Cp932::byteLength(text), 6);
    }

    void roundTrip() {
        const QString text = QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」～①㈱ abc\r\n");
        QVERIFY(Cp932::canEncode(text));
        bool ok = false;
        QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(text), &ok), text);
        QVERIFY(ok);
    }

    void invalidBytesDecodeAsReplacement() {
        bool ok = true;
        // 0x81 followed by a byte that is no trail byte, and a lone lead byte at the end.
        const QString s = Cp932::toUnicode(QByteArray("a\x81\x20z\x82", 5), &ok);
        QVERIFY(!ok);
        // Only the outline is fixed: the good characters survive and a replacement appears. How
        // many replacements there are, and what becomes of the 0x20, is left open.
        QVERIFY(s.startsWith(u'a'));
        QVERIFY(s.contains(QChar(0xFFFD)));
        QVERIFY(s.contains(u'z'));
    }

    void leadBytes_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("lead");
        // The rows sit on both sides of the edges of the two lead ranges, 0x81 to 0x9F and 0xE0 to
        // 0xFC. The gap between them holds the single-byte half-width katakana, so 0xB1 must not
        // swallow the byte after it.
        QTest::newRow("0x80") << 0x80 << false;
        QTest::newRow("0x81") << 0x81 << true;
        QTest::newRow("0x9F") << 0x9F << true;
        QTest::newRow("0xA0") << 0xA0 << false;
        QTest::newRow("0xB1 half-width") << 0xB1 << false;
        QTest::newRow("0xE0") << 0xE0 << true;
        QTest::newRow("0xFC") << 0xFC << true;
        QTest::newRow("0xFD") << 0xFD << false;
    }
    void leadBytes() {
        QFETCH(int, byte);
        QFETCH(bool, lead);
        QCOMPARE(Cp932::isLeadByte(uchar(byte)), lead);
    }

    void formatText_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("%s") << QStringLiteral("ファイル %s を開けません。") << QVariantList{QStringLiteral("a.dpa")}
                            << QStringLiteral("ファイル a.dpa を開けません。");
        QTest::newRow("%d") << QStringLiteral("%d件") << QVariantList{42} << QStringLiteral("42件");
        QTest::newRow("%d negative") << QStringLiteral("%d") << QVariantList{-7} << QStringLiteral("-7");
        QTest::newRow("%ld") << QStringLiteral("%ld.fid") << QVariantList{qlonglong(1234567890)}
                             << QStringLiteral("1234567890.fid");
        QTest::newRow("%02d") << QStringLiteral("%04d/%02d/%02d") << QVariantList{2012, 7, 3}
                              << QStringLiteral("2012/07/03");
        // The width is a minimum: 123 keeps its three digits under %02d.
        QTest::newRow("%02d wide enough") << QStringLiteral("%02d") << QVariantList{123} << QStringLiteral("123");
        QTest::newRow("%%") << QStringLiteral("100%% %d%%") << QVariantList{5} << QStringLiteral("100% 5%");
        // 3.14159 rounds to 3.1, three characters, and two spaces fill it up to the width of 5. In
        // the next row -12.3 already has five, as the sign counts.
        QTest::newRow("%5.1f") << QStringLiteral("[%5.1f]") << QVariantList{3.14159} << QStringLiteral("[  3.1]");
        QTest::newRow("%5.1f negative") << QStringLiteral("[%5.1f]") << QVariantList{-12.34} << QStringLiteral("[-12.3]");
        QTest::newRow("%u") << QStringLiteral("%u") << QVariantList{4000000000u} << QStringLiteral("4000000000");
        QTest::newRow("%x") << QStringLiteral("%x") << QVariantList{255} << QStringLiteral("ff");
        QTest::newRow("%-4d") << QStringLiteral("%-4d|") << QVariantList{5} << QStringLiteral("5   |");
        QTest::newRow("mixed") << QStringLiteral("%s: %d/%d") << QVariantList{QStringLiteral("頁"), 1, 2}
                               << QStringLiteral("頁: 1/2");
        QTest::newRow("no args") << QStringLiteral("plain") << QVariantList{} << QStringLiteral("plain");
        // A negative int is taken as its 32-bit pattern: -1 gives eight f digits, and -2 under %u
        // gives 4294967296 - 2.
        QTest::newRow("%x of a negative int") << QStringLiteral("%x") << QVariantList{-1} << QStringLiteral("ffffffff");
        QTest::newRow("%u of a negative int") << QStringLiteral("%u") << QVariantList{-2} << QStringLiteral("4294967294");
        QTest::newRow("%08X") << QStringLiteral("%08X") << QVariantList{0xBEEF} << QStringLiteral("0000BEEF");
        QTest::newRow("%lu") << QStringLiteral("%lu") << QVariantList{qulonglong(4294967295u)} << QStringLiteral("4294967295");
        QTest::newRow("%5s and %-5s") << QStringLiteral("[%5s][%-5s]") << QVariantList{QStringLiteral("ab"), QStringLiteral("cd")}
                                      << QStringLiteral("[   ab][cd   ]");
        // The sign uses up one place of the width, so a width of 4 leaves three digits: +007.
        QTest::newRow("%+03d") << QStringLiteral("%+04d") << QVariantList{7} << QStringLiteral("+007");
        // Precision counts digits only, unlike width, so -5 becomes -005 with four characters.
        QTest::newRow("%.3d") << QStringLiteral("%.3d") << QVariantList{-5} << QStringLiteral("-005");
    }
    void formatText() {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QString got;
        // The arguments are passed as a braced list, whose length is fixed when compiling, while a
        // row's list is only known at run time. So each size has its own call, and a row with four
        // or more arguments needs a new case.
        switch (args.size()) {
        case 0: got = FormatText(format, {}); break;
        case 1: got = FormatText(format, {args[0]}); break;
        case 2: got = FormatText(format, {args[0], args[1]}); break;
        case 3: got = FormatText(format, {args[0], args[1], args[2]}); break;
        default: QFAIL("too many arguments in the table");
        }
        QCOMPARE(got, expected);
    }

    // Callers pass their own integer types without casts.
    void formatTextIntegerTypes() {
        enum Small { Three = 3 };
        const long l = -12;
        // This value is above 2147483647, so it prints correctly only if it stays unsigned on the
        // way through.
        const unsigned long ul = 4000000000ul;
        const qint64 big = 10000000000ll;
        const quint32 dw = 0xFFFFFFFFu;
        const quint16 w = 65535;
        const char c = 'A';
        QCOMPARE(FormatText(QStringLiteral("%ld %lu %I64d %u %d %c %d"), {l, ul, big, dw, w, c, Three}),
                 QStringLiteral("-12 4000000000 10000000000 4294967295 65535 A 3"));
        QCOMPARE(FormatText(QStringLiteral("%s/%s %d"), {"a.dpx", QStringLiteral("b"), true}), QStringLiteral("a.dpx/b 1"));
        // %lx works on 32 bits even where long has 64: -1 gives eight f digits, not sixteen.
        QCOMPARE(FormatText(QStringLiteral("%lx"), {long(-1)}), QStringLiteral("ffffffff"));
        QCOMPARE(FormatText(QStringLiteral("%.2f"), {0.5f}), QStringLiteral("0.50"));
    }

    void stringTable() {
        QCOMPARE(Strings::get(2000), QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"));
        QVERIFY(Strings::has(2000));
        QCOMPARE(AppCaption(), Strings::get(2000));
        QVERIFY(!Strings::has(1999999));
        // An unknown id yields an empty string rather than an error, so has() is the way to tell a
        // missing entry.
        QVERIFY(Strings::get(1999999).isEmpty());
        // The document framework's messages.
        QCOMPARE(Strings::get(100), QStringLiteral("ファイル %s を開けません。"));
        QCOMPARE(Strings::get(101), QStringLiteral("ファイル %s に保存できません。"));
    }

private:
    std::unique_ptr<TestEnv> env;
};

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
