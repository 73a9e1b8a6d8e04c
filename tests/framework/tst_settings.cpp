// Settings: the registry store keeps each value's kind and raw bytes across a reload, names compare
// case-insensitively, the flag rule reads the first byte; the profile file keeps sections (one named
// "General" too), values and the lines around them.
#include "support/testfiles.h"
#include "framework/cp932.h"
#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/registrystore.h"
#include "testenv.h"

#include <QFile>
#include <QtTest>

// Tests the two settings stores, RegistryStore and Profile, against real files in the folders of a
// TestEnv. A typical test writes through the store, makes it forget what it holds by setting the
// file name again, and reads back, so the compared value has passed through the file. Others write
// the file by hand or look at its raw text, which fixes the format itself. Both stores are reached
// through static or shared access, so the tests are kept apart only by the environment that init
// builds and cleanup drops. The macro here lets a registry kind be a column of test data.
Q_DECLARE_METATYPE(RegistryStore::Kind)

namespace {



// Drops the store's open settings so that the next read comes from the file.
void reload() { RegistryStore::setFileName(RegistryStore::fileName()); }

} // namespace

// The registry tests come first, the profile tests after the divider. Qt Test pairs a test with
// its rows by the _data suffix alone, so the two functions must be renamed together.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Every data row gets a new environment as well, so a row cannot pass on a value left by the
    // row before. Tests such as profileMissing need to start without a profile file.
    void init() { env = std::make_unique<TestEnv>(); }
    // Dropped here so that the old environment is gone before the next init builds another.
    void cleanup() { env.reset(); }

    void registryFileIsInTheTestFolder() {
        QCOMPARE(RegistryStore::fileName(), env->root() + QStringLiteral("/config/registry.ini"));
        // An empty name does not leave the store without a file: it returns to the configured
        // path, here the same one as before.
        RegistryStore::setFileName(QString());
        QCOMPARE(RegistryStore::fileName(), env->root() + QStringLiteral("/config/registry.ini"));  // RUVO11_CONFIG
    }

    void registryRoundTrip_data() {
        QTest::addColumn<QString>("subKey");
        QTest::addColumn<RegistryStore::Kind>("kind");
        QTest::addColumn<QByteArray>("data");
        // The length is given because the bytes hold zeros; without it QByteArray would stop at
        // the first zero and keep one byte instead of four.
        QTest::newRow("dword 10") << "SLIDESHOW" << RegistryStore::Dword << QByteArray("\x0a\0\0\0", 4);
        QTest::newRow("dword max") << "" << RegistryStore::Dword << QByteArray("\xff\xff\xff\xff", 4);
        // A Dword of two bytes, or of five in the next row, must come back as it was given,
        // neither padded nor cut to four.
        QTest::newRow("dword short") << "" << RegistryStore::Dword << QByteArray("\x34\x12", 2);
        QTest::newRow("dword long") << "" << RegistryStore::Dword << QByteArray("\1\2\3\4\5", 5);
        QTest::newRow("flag 1") << "PhotoItem" << RegistryStore::Binary << QByteArray("\x01", 1);
        // The store keeps the raw byte: 2 is not turned into 1 or 0, although flag() would read it
        // as false.
        QTest::newRow("flag 2") << "PhotoItem" << RegistryStore::Binary << QByteArray("\x02", 1);
        // An empty value still exists: after the reload it must be found with its kind and no
        // data, not reported as missing.
        QTest::newRow("binary empty") << "Title" << RegistryStore::Binary << QByteArray();
        QTest::newRow("binary with zeros") << "Title" << RegistryStore::Binary << QByteArray("\0\x80\xff\0", 4);
        QTest::newRow("sz ascii") << "" << RegistryStore::Sz << QByteArray("C:/Photo");
        QTest::newRow("sz empty") << "" << RegistryStore::Sz << QByteArray();
        // The data of a string is its CP932 bytes, so the text is converted before it is stored
        // and compared.
        QTest::newRow("sz japanese") << "Title" << RegistryStore::Sz << Cp932::fromUnicode(QStringLiteral("工程1～①ｱﾙﾊﾞﾑ"));
        // Blanks at both ends, commas, semicolons, quotes, backslashes, brackets and percent signs
        // can all mean something in an ini file; here each is plain text.
        QTest::newRow("sz ini specials") << "Title" << RegistryStore::Sz
                                         << QByteArray("  a,b;c=d \"q\" \\x [s] #h @at %25 \t tab  ");
        QTest::newRow("sz line ends") << "Title" << RegistryStore::Sz << QByteArray("line1\r\nline2\n");
        // 0x81 begins a two-byte character but 0x20 cannot end one, and the final 0x82 has nothing
        // after it. Such bytes have no clean way through Unicode and back, yet must return
        // unchanged.
        QTest::newRow("sz invalid cp932") << "Title" << RegistryStore::Sz << QByteArray("a\x81\x20z\x82", 5);
        // All five bytes are kept, including those after the zero, though string() gives only the
        // part before it.
        QTest::newRow("sz with terminator") << "Title" << RegistryStore::Sz << QByteArray("ab\0cd", 5);
        QTest::newRow("nested sub-key") << "Title\\Sub" << RegistryStore::Binary << QByteArray("\x05", 1);
        // Qt's own ini files use [General] for keys without a group; here the name has to work
        // like that of any other sub-key.
        QTest::newRow("sub-key named General") << "General" << RegistryStore::Dword << QByteArray("\x07\0\0\0", 4);
    }
    void registryRoundTrip() {
        QFETCH(QString, subKey);
        QFETCH(RegistryStore::Kind, kind);
        QFETCH(QByteArray, data);
        RegistryStore& store = RegistryStore::instance();
        store.setValue(subKey, QStringLiteral("Value"), {kind, data});
        // A second value beside the first shows that odd bytes in one entry do not spoil its
        // neighbour. Its bytes 1 0 0 0 read as the number 1, lowest byte first.
        store.setValue(subKey, QStringLiteral("Other"), {RegistryStore::Dword, QByteArray("\1\0\0\0", 4)});
        reload();
        const auto v = store.value(subKey, QStringLiteral("Value"));
        // A failed QVERIFY leaves the test function, so the optional is dereferenced below only
        // when it holds a value.
        QVERIFY(v.has_value());
        QCOMPARE(int(v->kind), int(kind));
        QCOMPARE(v->data, data);
        QCOMPARE(store.dword(subKey, QStringLiteral("Other")), std::optional<quint32>(1));
    }

    void registryFileIsReadable() {
        RegistryStore& store = RegistryStore::instance();
        store.setDword(QStringLiteral("SLIDESHOW"), QStringLiteral("Interval"), 10);
        store.setFlag(QStringLiteral("PhotoItem"), QStringLiteral("Show"), true);
        store.setString(QString(), QStringLiteral("BrowseDefaultPath"), QStringLiteral("/home/写真"));
        // The file is read without a reload, so the setters must have written it by now. 10
        // appears as eight hex digits, 0000000a, a flag as the one byte 01, and a string as
        // readable UTF-8 rather than as CP932 bytes.
        const QString text = QString::fromUtf8(readAll(RegistryStore::fileName()));
        QVERIFY2(text.contains(QStringLiteral("dword:0000000a")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("binary:01")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("sz:/home/写真")), qPrintable(text));
    }

    void registryNamesIgnoreCase() {
        RegistryStore& store = RegistryStore::instance();
        store.setDword(QStringLiteral("SLIDESHOW"), QStringLiteral("Interval"), 5);
        QCOMPARE(store.dword(QStringLiteral("slideshow"), QStringLiteral("INTERVAL")), std::optional<quint32>(5));
        // Another spelling of the same names must overwrite the 5 stored above, not add a second
        // entry beside it.
        store.setDword(QStringLiteral("SlideShow"), QStringLiteral("interval"), 6);
        reload();
        QCOMPARE(store.dword(QStringLiteral("SLIDESHOW"), QStringLiteral("Interval")), std::optional<quint32>(6));
        // One entry, under the first spelling.
        const QString text = QString::fromUtf8(readAll(RegistryStore::fileName()));
        // The count ignores case, so a separate entry written as interval would raise it to 2.
        QCOMPARE(text.count(QStringLiteral("Interval"), Qt::CaseInsensitive), 1);
        QVERIFY(text.contains(QStringLiteral("[SLIDESHOW]")));
        QVERIFY(text.contains(QStringLiteral("Interval=")));
    }

    void registrySubKeysAreSeparate() {
        RegistryStore& store = RegistryStore::instance();
        // The same value name at three levels, the root, Title and Title\Sub, with a different
        // number in each, so that a mix-up of levels shows.
        store.setDword(QString(), QStringLiteral("Margin"), 1);
        store.setDword(QStringLiteral("Title"), QStringLiteral("Margin"), 2);
        store.setDword(QStringLiteral("Title\\Sub"), QStringLiteral("Margin"), 3);
        store.setDword(QStringLiteral("Title"), QStringLiteral("a/b\\c%d"), 4);  // slashes in a value name
        reload();
        QCOMPARE(store.dword(QString(), QStringLiteral("Margin")), std::optional<quint32>(1));
        QCOMPARE(store.dword(QStringLiteral("Title"), QStringLiteral("Margin")), std::optional<quint32>(2));
        // A forward slash separates sub-keys just as the backslash does when the value is set.
        QCOMPARE(store.dword(QStringLiteral("title/SUB"), QStringLiteral("margin")), std::optional<quint32>(3));
        QCOMPARE(store.dword(QStringLiteral("Title"), QStringLiteral("A/B\\C%D")), std::optional<quint32>(4));
        // In a value name the slashes are ordinary characters, so no value called a may come out
        // of the name a/b\c%d.
        QVERIFY(!store.value(QStringLiteral("Title"), QStringLiteral("a")).has_value());
    }

    void registryTypedGetters() {
        RegistryStore& store = RegistryStore::instance();
        store.setDword(QString(), QStringLiteral("D"), 0x12345678);
        store.setString(QString(), QStringLiteral("S"), QStringLiteral("工程"));
        store.setBinary(QString(), QStringLiteral("B"), QByteArray("\1\2", 2));
        store.setValue(QString(), QStringLiteral("T"), {RegistryStore::Sz, QByteArray("ab\0cd", 5)});
        store.setValue(QString(), QStringLiteral("Short"), {RegistryStore::Dword, QByteArray("\x34\x12", 2)});
        reload();
        QCOMPARE(store.dword(QString(), QStringLiteral("D")), std::optional<quint32>(0x12345678));
        QCOMPARE(*store.dword(QString(), QStringLiteral("D")) & 0xFFFF, 0x5678u);  // "the low 16 bits"
        QCOMPARE(store.string(QString(), QStringLiteral("S")), std::optional<QString>(QStringLiteral("工程")));
        // setString converts to CP932: the two characters become the four bytes 8D 48 92 F6, and
        // string() above converts them back.
        QCOMPARE(store.value(QString(), QStringLiteral("S"))->data, QByteArray("\x8D\x48\x92\xF6", 4));
        QCOMPARE(store.binary(QString(), QStringLiteral("B")), std::optional<QByteArray>(QByteArray("\1\2", 2)));
        // string() ends at the first zero byte, so the five stored bytes give ab.
        QCOMPARE(store.string(QString(), QStringLiteral("T")), std::optional<QString>(QStringLiteral("ab")));
        // The bytes 34 12 are taken lowest first and the absent high bytes count as zero, which
        // gives 0x1234.
        QCOMPARE(store.dword(QString(), QStringLiteral("Short")), std::optional<quint32>(0x1234));
        // Each getter answers for its own kind only.
        QVERIFY(!store.dword(QString(), QStringLiteral("S")));
        // B holds two bytes, as Short does, but its kind is Binary: the kind decides, not whether
        // the bytes could be read as a number.
        QVERIFY(!store.dword(QString(), QStringLiteral("B")));
        QVERIFY(!store.string(QString(), QStringLiteral("D")));
        QVERIFY(!store.binary(QString(), QStringLiteral("D")));
        QVERIFY(!store.dword(QString(), QStringLiteral("Missing")));
        // Removal ignores case too, so d takes away D; the reload shows that it has left the file
        // and not just the memory.
        store.remove(QString(), QStringLiteral("d"));
        reload();
        QVERIFY(!store.value(QString(), QStringLiteral("D")));
    }

    // A flag is true only when the first byte is exactly 1, whether the value is Binary or Dword;
    // what follows that byte does not count.
    void flagRule_data() {
        QTest::addColumn<RegistryStore::Kind>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("expected");
        QTest::newRow("byte 1") << RegistryStore::Binary << QByteArray("\x01", 1) << true;
        QTest::newRow("byte 0") << RegistryStore::Binary << QByteArray("\x00", 1) << false;
        QTest::newRow("byte 2") << RegistryStore::Binary << QByteArray("\x02", 1) << false;
        QTest::newRow("byte 0xFF") << RegistryStore::Binary << QByteArray("\xff", 1) << false;
        QTest::newRow("1 then more") << RegistryStore::Binary << QByteArray("\x01\x05", 2) << true;
        QTest::newRow("empty binary") << RegistryStore::Binary << QByteArray() << false;
        QTest::newRow("dword 1") << RegistryStore::Dword << QByteArray("\x01\0\0\0", 4) << true;
        // With the lowest byte first, 0x101 begins with 1 and is true, while 0x100 in the next row
        // begins with 0 and is false although the number is not zero.
        QTest::newRow("dword 0x101") << RegistryStore::Dword << QByteArray("\x01\x01\0\0", 4) << true;
        QTest::newRow("dword 0x100") << RegistryStore::Dword << QByteArray("\0\x01\0\0", 4) << false;
        // The text 1 is stored as the byte 0x31, so it is not a true flag.
        QTest::newRow("string \"1\"") << RegistryStore::Sz << QByteArray("1") << false;
    }
    void flagRule() {
        QFETCH(RegistryStore::Kind, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, expected);
        RegistryStore& store = RegistryStore::instance();
        store.setValue(QStringLiteral("PhotoItem"), QStringLiteral("Flag"), {kind, data});
        reload();
        // The default passed is the opposite of the expected result, so a flag() that fell back to
        // its default would fail in every row. The empty binary is thus shown to be false, not
        // missing.
        QCOMPARE(store.flag(QStringLiteral("PhotoItem"), QStringLiteral("Flag"), !expected), expected);
    }

    void flagDefaultAndSet() {
        RegistryStore& store = RegistryStore::instance();
        // With nothing stored the answer is the default itself, so both defaults are tried.
        QVERIFY(store.flag(QStringLiteral("PhotoItem"), QStringLiteral("Missing"), true));
        QVERIFY(!store.flag(QStringLiteral("PhotoItem"), QStringLiteral("Missing"), false));
        store.setFlag(QStringLiteral("PhotoItem"), QStringLiteral("F"), true);
        // setFlag stores one byte of kind Binary, 1 for true and 0 for false.
        QCOMPARE(store.value(QStringLiteral("PhotoItem"), QStringLiteral("F"))->data, QByteArray("\x01", 1));
        QCOMPARE(int(store.value(QStringLiteral("PhotoItem"), QStringLiteral("F"))->kind), int(RegistryStore::Binary));
        store.setFlag(QStringLiteral("PhotoItem"), QStringLiteral("F"), false);
        QCOMPARE(store.value(QStringLiteral("PhotoItem"), QStringLiteral("F"))->data, QByteArray("\x00", 1));
        // A stored false wins over a default of true.
        QVERIFY(!store.flag(QStringLiteral("PhotoItem"), QStringLiteral("F"), true));
    }

    void unreadableEntryIsMissing() {
        // Three ways to be unreadable: xyz is not hex, 12 has no kind in front, and 123 is an odd
        // number of digits that does not fill whole bytes. The sound entry in the same section
        // must still be read.
        QVERIFY(writeAll(RegistryStore::fileName(),
                          "[Title]\nGood=dword:00000001\nBad=dword:xyz\nNoKind=12\nOddHex=binary:123\n"));
        reload();
        RegistryStore& store = RegistryStore::instance();
        QCOMPARE(store.dword(QStringLiteral("Title"), QStringLiteral("Good")), std::optional<quint32>(1));
        QVERIFY(!store.value(QStringLiteral("Title"), QStringLiteral("Bad")));
        QVERIFY(!store.value(QStringLiteral("Title"), QStringLiteral("NoKind")));
        QVERIFY(!store.value(QStringLiteral("Title"), QStringLiteral("OddHex")));
        QVERIFY(store.flag(QStringLiteral("Title"), QStringLiteral("Bad"), true));  // missing: the default
    }

    // ---- profile ----

    void profileFileIsInProgramFolder() {
        QCOMPARE(Profile::fileName(), ProgramFolder::filePath(QStringLiteral("Ruvo11.ini")));
        // The line before ties the path to ProgramFolder; this one makes sure that folder lies in
        // the test's own home.
        QCOMPARE(Profile::fileName(), env->home() + QStringLiteral("/Ruvo11.ini"));
    }

    void profileRoundTrip_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("General") << "General" << "Bars" << "5";
        QTest::newRow("General-Summary") << "General-Summary" << "Bars" << "6";
        QTest::newRow("recent files") << "Recent File List" << "File1" << "/home/u/アルバム/工事.dpa";
        QTest::newRow("backup date") << "BackupInfo" << "LastDate1" << "2012/12/07 10:30:20";
        // Reading takes enclosing quotes off, as profileKeepsHandWrittenLines shows, so outer
        // blanks here and real quotes in the next row must be written in a form that brings them
        // back whole.
        QTest::newRow("spaces kept") << "BackupInfo" << "Album1" << "  padded  ";
        QTest::newRow("quotes kept") << "BackupInfo" << "Album2" << "\"quoted\"";
        // Only the first equals sign of a line parts key from value, and a semicolon inside a
        // value starts no comment.
        QTest::newRow("equals and semicolon") << "windows" << "K" << "a=b;c";
        QTest::newRow("empty") << "windows" << "Empty" << "";
        QTest::newRow("backslashes") << "PRINT" << "Path" << "C:\\Photo\\";
    }
    void profileRoundTrip() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(Profile::writeString(section, key, value));
        // No row stores the text <def>, so getting it back would mean that the key was not found.
        QCOMPARE(Profile::getString(section, key, QStringLiteral("<def>")), value);
        // Another reader of the same file (no cache) sees the same.
        Profile::setFileName(Profile::fileName());
        QCOMPARE(Profile::getString(section, key, QStringLiteral("<def>")), value);
        QCOMPARE(Profile::getString(section.toUpper(), key.toLower(), QStringLiteral("<def>")), value);
    }

    void profileSectionNamedGeneral() {
        QVERIFY(Profile::writeInt(QStringLiteral("General"), QStringLiteral("Bars"), 3));
        QVERIFY(Profile::writeInt(QStringLiteral("General-Bar0"), QStringLiteral("BarID"), 59392));
        const QString text = QString::fromUtf8(readAll(Profile::fileName()));
        // The section must stand under its plain name with its key directly below. QSettings would
        // write it as [%General], hence the check below that the text holds no percent sign.
        QVERIFY2(text.contains(QStringLiteral("[General]\nBars=3\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("[General-Bar0]\nBarID=59392\n")), qPrintable(text));
        QVERIFY(!text.contains(u'%'));
        QCOMPARE(Profile::getInt(QStringLiteral("general"), QStringLiteral("bars"), -1), 3);
        // Sections are listed in the order they stand in the file, with the spelling they were
        // written in.
        QCOMPARE(Profile::sections(), (QStringList{QStringLiteral("General"), QStringLiteral("General-Bar0")}));
    }

    void profileIntegers_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "10240" << 10240;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus") << "+7" << 7;
        // Digits are read up to the first other character, so 12abc gives 12; with no digits at
        // the start the result is the default, 99.
        QTest::newRow("leading digits") << "12abc" << 12;
        QTest::newRow("spaces") << "  42  " << 42;
        QTest::newRow("not a number") << "abc" << 99;
        QTest::newRow("empty") << "" << 99;
        // A number beyond the int range is held at INT_MAX and does not wrap round.
        QTest::newRow("huge") << "99999999999" << INT_MAX;
    }
    void profileIntegers() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // Stored as text so that getInt has to do the parsing; writeInt could not produce most of
        // these forms.
        QVERIFY(Profile::writeString(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), stored));
        QCOMPARE(Profile::getInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 99), expected);
    }

    void profileMissing() {
        QCOMPARE(Profile::getString(QStringLiteral("none"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(Profile::getInt(QStringLiteral("windows"), QStringLiteral("DragScrollInset"), 11), 11);
        QVERIFY(Profile::keys(QStringLiteral("none")).isEmpty());
        QVERIFY(Profile::sections().isEmpty());
        QVERIFY(!QFile::exists(Profile::fileName()));  // reading never creates the file
    }

    void profileKeepsHandWrittenLines() {
        // A file as an editor might leave it: a UTF-8 byte order mark, CR LF line ends, comments,
        // blanks around the equals sign and a quoted value.
        QVERIFY(writeAll(Profile::fileName(),
                          "\xEF\xBB\xBF; comment\r\n[windows]\r\nDragScrollInset = 20 \r\n\r\n"
                          "[BackupInfo]\r\nAlbum1=\"/a b/x.dpa\"\r\n; tail comment\r\n"));
        QCOMPARE(Profile::getInt(QStringLiteral("WINDOWS"), QStringLiteral("dragscrollinset"), 11), 20);
        QCOMPARE(Profile::getString(QStringLiteral("BackupInfo"), QStringLiteral("Album1")), QStringLiteral("/a b/x.dpa"));
        // A new key goes below the last entry of its section, before the blank line that parts it
        // from the next section.
        QVERIFY(Profile::writeInt(QStringLiteral("windows"), QStringLiteral("DragScrollDelay"), 50));
        // The line is replaced where it stands and keeps its first spelling, Album1; the new value
        // needs no quotes and gets none.
        QVERIFY(Profile::writeString(QStringLiteral("backupinfo"), QStringLiteral("album1"), QStringLiteral("/c.dpa")));
        // An unknown section is added at the end of the file, after a blank line.
        QVERIFY(Profile::writeString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v")));
        // The whole text is compared: untouched lines keep even their blanks, as after the 20,
        // while the line ends have all become a single LF.
        QCOMPARE(QString::fromUtf8(readAll(Profile::fileName())),
                 QStringLiteral("; comment\n[windows]\nDragScrollInset = 20 \nDragScrollDelay=50\n\n"
                                "[BackupInfo]\nAlbum1=/c.dpa\n; tail comment\n\n[New]\nK=v\n"));
        QCOMPARE(Profile::keys(QStringLiteral("Windows")),
                 (QStringList{QStringLiteral("DragScrollInset"), QStringLiteral("DragScrollDelay")}));
    }

    void profileRemove() {
        QVERIFY(Profile::writeString(QStringLiteral("BackupInfo"), QStringLiteral("Album1"), QStringLiteral("a")));
        QVERIFY(Profile::writeString(QStringLiteral("BackupInfo"), QStringLiteral("Album2"), QStringLiteral("b")));
        QVERIFY(Profile::writeString(QStringLiteral("Other"), QStringLiteral("X"), QStringLiteral("c")));
        QVERIFY(Profile::removeKey(QStringLiteral("backupinfo"), QStringLiteral("ALBUM1")));
        QCOMPARE(Profile::keys(QStringLiteral("BackupInfo")), QStringList{QStringLiteral("Album2")});
        QVERIFY(Profile::removeSection(QStringLiteral("BACKUPINFO")));
        QCOMPARE(Profile::sections(), QStringList{QStringLiteral("Other")});
        // Taking out a whole section must stop at the next header and leave the entries below it
        // alone.
        QCOMPARE(Profile::getString(QStringLiteral("Other"), QStringLiteral("X")), QStringLiteral("c"));
        // Removing what is not there counts as success, so the result does not tell whether the
        // key existed.
        QVERIFY(Profile::removeKey(QStringLiteral("none"), QStringLiteral("none")));
    }

    void profileRefusesWhatItCannotStore() {
        // Each of these would be read back as something else: a line break would split the value,
        // a=b would end the key at a, and a bracket would close the section header early. Names of
        // sections and keys must not be empty either.
        QVERIFY(!Profile::writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("two\nlines")));
        QVERIFY(!Profile::writeString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
        QVERIFY(!Profile::writeString(QStringLiteral("a]b"), QStringLiteral("K"), QStringLiteral("v")));
        QVERIFY(!Profile::writeString(QString(), QStringLiteral("K"), QStringLiteral("v")));
        QVERIFY(!Profile::writeString(QStringLiteral("S"), QString(), QStringLiteral("v")));
        // A refusal comes before anything is written, so not even an empty file is left behind.
        QVERIFY(!QFile::exists(Profile::fileName()));
    }

    void profileSeesChangesOfTheFile() {
        QVERIFY(Profile::writeInt(QStringLiteral("S"), QStringLiteral("K"), 1));
        // This read comes before the file is changed from outside, so the next one shows whether
        // Profile looks at the file again; setFileName is not called in between.
        QCOMPARE(Profile::getInt(QStringLiteral("S"), QStringLiteral("K"), 0), 1);
        QVERIFY(writeAll(Profile::fileName(), "[S]\nK=22\n"));  // another size: seen at once
        QCOMPARE(Profile::getInt(QStringLiteral("S"), QStringLiteral("K"), 0), 22);
    }

private:
    std::unique_ptr<TestEnv> env;
};

// A QCoreApplication is enough, since the tests work on files and strings and open no window.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
