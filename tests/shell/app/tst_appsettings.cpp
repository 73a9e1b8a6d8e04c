// The settings: defaults, the loading rules of every value kind, range checks, and saving.
#include "support/testenv.h"

#include "framework/cp932.h"
#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/registrystore.h"
#include "shell/app/ruvo11app.h"

#include <QtTest>

namespace {
using Kind = RegistryStore::Kind;
RegistryStore& store() { return RegistryStore::instance(); }

// Builds a DWORD's stored form, four bytes with the lowest first: dword(101) gives 65 00 00 00 in
// hex on any host.
QByteArray dword(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
} // namespace

// Each slot works through TestEnv, the settings store and a local CRuvo11App, calling LoadSettings
// or SaveSettings itself. The loading rules are table-driven, with one row per stored value.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGivesDefaults();
    void loadingRules_data();
    void loadingRules();
    void oldPaperSizeIsReadOnly();
    void saveWritesEveryValueWithItsKind();
};

void TestAppSettings::emptyStoreGivesDefaults() {
    // Declared before the app, so it is destroyed after it. The other tests keep the same order.
    TestEnv env;
    CRuvo11App app;
    // Set to a non-default value first, so the 0 expected below proves that LoadSettings assigns
    // the member even when nothing is stored.
    app.m_nCopyMove = 1;
    app.LoadSettings();

    QCOMPARE(app.m_strBaseFolder, ProgramFolder::path() + u'/');
    // Loading also writes the base folder it fell back to into the store. A missing value would
    // read as an empty string here and fail the comparison.
    QCOMPARE(store().string(QString(), QStringLiteral("BaseFolder")).value_or(QString()), app.m_strBaseFolder);
    QCOMPARE(app.m_bAutoOpen, true);
    QCOMPARE(app.m_nCopyMove, qint16(0));
    QCOMPARE(app.m_bSelectSubFolder, false);
    QCOMPARE(app.m_bSearchSubFolder, true);
    QCOMPARE(app.m_bUseBGM, false);
    QVERIFY(app.m_strBGMPath.isEmpty());
    QCOMPARE(app.m_nDisplayTime, quint16(2));
    QCOMPARE(app.m_bRepeat, false);
    QCOMPARE(app.m_bAutoPage, true);
    QCOMPARE(app.m_nScreenStyle, qint16(0));
    QCOMPARE(app.m_nCoverPage, qint16(1));
    QCOMPARE(app.m_nPaperSize, qint16(2));
    for (bool b : app.m_bPrintItem) QVERIFY(b);
    // The margin indexes run left, right, top, low, as the LeftMgn, RightMgn, TopMgn and LowMgn
    // rows further down show.
    QCOMPARE(app.m_nMargin[0], qint16(20));
    QCOMPARE(app.m_nMargin[1], qint16(20));
    QCOMPARE(app.m_nMargin[2], qint16(10));
    QCOMPARE(app.m_nMargin[3], qint16(10));
    QCOMPARE(app.m_bPrintHeader, false);
    QCOMPARE(app.m_szTitleItem[0], QStringLiteral("施工年度"));
    QCOMPARE(app.m_szTitleItem[3], QStringLiteral("工事名称"));
    QCOMPARE(app.m_szTitleItem[15], QStringLiteral("施工内容２"));
    for (bool b : app.m_bTitleItemPrint) QVERIFY(b);
    QCOMPARE(app.m_szPhotoItem[0], QStringLiteral("写真番号"));
    QCOMPARE(app.m_szPhotoItem[8], QStringLiteral("追加距離"));
}

// Each row stores one value and reads one member back as a number or text.
void TestAppSettings::loadingRules_data() {
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");

    // The kinds travel through the table as plain ints, matching the "kind" column; loadingRules()
    // casts them back.
    const int bin = Kind::Binary, dw = Kind::Dword, sz = Kind::Sz;
    QTest::newRow("flag 1 is set") << "" << "AutoOpen" << bin << QByteArray("\x01", 1) << "autoOpen" << "1";
    // AutoOpen defaults to true, so the 0 expected here shows that a stored 2 actively clears the
    // flag and is not skipped as invalid.
    QTest::newRow("flag 2 is not set") << "" << "AutoOpen" << bin << QByteArray("\x02", 1) << "autoOpen" << "0";
    // The explicit length of 1 matters: without it QByteArray would stop at the zero byte and the
    // row would store an empty value.
    QTest::newRow("flag 0 clears") << "SLIDESHOW" << "AutoPage" << bin << QByteArray("\x00", 1) << "autoPage" << "0";
    QTest::newRow("flag kind is not looked at") << "" << "SelectSubFolder" << dw << dword(1) << "selectSub" << "1";
    // Unlike AutoOpen, this flag treats any non-zero byte as set: the same stored 2 gives 1 here
    // and 0 there.
    QTest::newRow("PrintHeader 2 is set") << "" << "PrintHeader" << bin << QByteArray("\x02", 1) << "printHeader" << "1";
    QTest::newRow("print item flag") << "" << "Memo" << bin << QByteArray("\x00", 1) << "printItem9" << "0";
    QTest::newRow("layout") << "" << "PaperSizeV30" << bin << QByteArray("\x11", 1) << "paper" << "17";
    // 0x13 is 19 and lies outside the accepted layouts, while 0x11 (17) in the row above is taken.
    // A refused value leaves the default 2 in place and is not clamped.
    QTest::newRow("layout 19 keeps default") << "" << "PaperSizeV30" << bin << QByteArray("\x13", 1) << "paper" << "2";
    QTest::newRow("layout -1 keeps default") << "" << "PaperSizeV30" << bin << QByteArray("\xff", 1) << "paper" << "2";
    // With no PaperSizeV30 stored, the older PaperSize is translated to a new layout number rather
    // than copied: 3 becomes 16 and 1 becomes 8. A 9 has no translation and leaves the default 2.
    QTest::newRow("old PaperSize 3 gives 16") << "" << "PaperSize" << bin << QByteArray("\x03", 1) << "paper" << "16";
    QTest::newRow("old PaperSize 1 gives 8") << "" << "PaperSize" << bin << QByteArray("\x01", 1) << "paper" << "8";
    QTest::newRow("old PaperSize 9 keeps default") << "" << "PaperSize" << bin << QByteArray("\x09", 1) << "paper" << "2";
    // The byte 0xff is read as signed and widened to -1. The cover page keeps that value, whereas
    // the layout refuses the same byte.
    QTest::newRow("cover page sign-extended") << "" << "CoverPage" << bin << QByteArray("\xff", 1) << "cover" << "-1";
    QTest::newRow("margin low 16 bits") << "" << "LeftMgn" << dw << dword(0x00010014) << "margin0" << "20";
    QTest::newRow("margin 100") << "" << "LowMgn" << dw << dword(100) << "margin3" << "100";
    // 100 is the largest margin accepted, so 101 is the first refused and the top margin stays at
    // 10.
    QTest::newRow("margin 101 keeps default") << "" << "TopMgn" << dw << dword(101) << "margin2" << "10";
    // 0xFFFF is out of range whether read as 65535 or as a signed 16-bit -1, so the right margin
    // stays at 20.
    QTest::newRow("margin 0xffff keeps default") << "" << "RightMgn" << dw << dword(0xFFFF) << "margin1" << "20";
    QTest::newRow("base folder gets its slash") << "" << "BaseFolder" << sz << QByteArray("/data/albums") << "base" << "/data/albums/";
    // "<program>" is a placeholder that loadingRules() replaces, because the program folder is
    // known only at run time.
    QTest::newRow("empty base folder is the program folder") << "" << "BaseFolder" << sz << QByteArray() << "base" << "<program>/";
    QTest::newRow("display time 10") << "SLIDESHOW" << "DisplayTime" << sz << QByteArray("10") << "displayTime" << "10";
    // Text that is no number gives 0, not the default 2; the default applies when the value is
    // absent.
    QTest::newRow("display time not a number") << "SLIDESHOW" << "DisplayTime" << sz << QByteArray("x") << "displayTime" << "0";
    // 0 to 65535, never wrapped (70000 is not 4464) and never negative.
    QTest::newRow("display time 70000") << "SLIDESHOW" << "DisplayTime" << sz << QByteArray("70000") << "displayTime" << "65535";
    QTest::newRow("display time -5") << "SLIDESHOW" << "DisplayTime" << sz << QByteArray("-5") << "displayTime" << "0";
    QTest::newRow("screen style 1") << "SLIDESHOW" << "ScreenStyle" << bin << QByteArray("\x01", 1) << "screenStyle" << "1";
    // Styles 0 and 1 are valid, so 2 is refused and the default 0 remains.
    QTest::newRow("screen style 2 keeps default") << "SLIDESHOW" << "ScreenStyle" << bin << QByteArray("\x02", 1) << "screenStyle" << "0";
    QTest::newRow("music path") << "SLIDESHOW" << "BGMPath" << sz << QByteArray("/m/a.wav") << "bgm" << "/m/a.wav";
    // The limit counts CP932 bytes, not characters: these six characters take two bytes each,
    // which makes exactly 12.
    QTest::newRow("caption of 12 bytes") << "Title" << "Item2" << sz << Cp932::fromUnicode(QStringLiteral("河川路線名等")) << "title2" << "河川路線名等";
    // A stored empty caption differs from a missing one: it replaces the default text.
    QTest::newRow("empty caption is taken") << "Title" << "Item2" << sz << QByteArray() << "title2" << "";
    // Thirteen single-byte letters are one byte over the limit. The whole caption is dropped, not
    // cut, and the default for item 2 stays.
    QTest::newRow("caption of 13 bytes ignored") << "Title" << "Item2" << sz << QByteArray("ABCDEFGHIJKLM") << "title2" << "河川路線名";
    // The cover print flags are DWORDs in which any non-zero value counts as set.
    QTest::newRow("cover print 5 stays set") << "Title" << "Item4Print" << dw << dword(5) << "titlePrint4" << "1";
    QTest::newRow("cover print 0 clears") << "Title" << "Item4Print" << dw << dword(0) << "titlePrint4" << "0";
    QTest::newRow("photo caption") << "PhotoItem" << "PhotoItem8" << sz << QByteArray("KYORI") << "photo8" << "KYORI";
    QTest::newRow("photo caption too long") << "PhotoItem" << "PhotoItem8" << sz << QByteArray(20, 'x') << "photo8" << "追加距離";
}

// Stores the row's single value, loads everything, then compares the one member the row names. The
// other settings have nothing stored and take their defaults.
void TestAppSettings::loadingRules() {
    QFETCH(QString, subKey);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(QString, member);
    QFETCH(QString, expected);

    TestEnv env;
    // The value must be in the store before LoadSettings runs, since the members are compared
    // right after that one load.
    store().setValue(subKey, name, RegistryStore::Value{Kind(kind), data});
    CRuvo11App app;
    app.LoadSettings();

    // Turns each checked member into text so that one comparison serves all rows. Booleans come
    // out as "1" or "0".
    const QHash<QString, QString> got = {
        {"autoOpen", QString::number(app.m_bAutoOpen)},
        {"autoPage", QString::number(app.m_bAutoPage)},
        {"selectSub", QString::number(app.m_bSelectSubFolder)},
        {"printHeader", QString::number(app.m_bPrintHeader)},
        {"printItem9", QString::number(app.m_bPrintItem[9])},
        {"paper", QString::number(app.m_nPaperSize)},
        {"cover", QString::number(app.m_nCoverPage)},
        {"margin0", QString::number(app.m_nMargin[0])},
        {"margin1", QString::number(app.m_nMargin[1])},
        {"margin2", QString::number(app.m_nMargin[2])},
        {"margin3", QString::number(app.m_nMargin[3])},
        {"base", app.m_strBaseFolder},
        {"displayTime", QString::number(app.m_nDisplayTime)},
        {"screenStyle", QString::number(app.m_nScreenStyle)},
        {"bgm", app.m_strBGMPath},
        {"title2", app.m_szTitleItem[2]},
        {"titlePrint4", QString::number(app.m_bTitleItemPrint[4])},
        {"photo8", app.m_szPhotoItem[8]},
    };
    // A misspelt member name would otherwise look up as an empty string and let the empty caption
    // row pass unnoticed.
    QVERIFY2(got.contains(member), qPrintable(member));
    // QString::replace changes its object, so it works on a copy of the expected text. Rows
    // without the placeholder are unaffected.
    QCOMPARE(got.value(member), QString(expected).replace(QStringLiteral("<program>"), ProgramFolder::path()));
}

void TestAppSettings::oldPaperSizeIsReadOnly() {
    TestEnv env;
    // Only the old value is stored, which forces the translation path: 3 becomes layout 16.
    store().setBinary(QString(), QStringLiteral("PaperSize"), QByteArray("\x03", 1));
    CRuvo11App app;
    app.LoadSettings();
    QCOMPARE(app.m_nPaperSize, qint16(16));
    app.SaveSettings();
    // Layout 16 is saved as the single byte 0x10 under the new name, while the old value keeps its
    // 3.
    QCOMPARE(store().binary(QString(), QStringLiteral("PaperSizeV30")).value_or(QByteArray()), QByteArray("\x10", 1));
    QCOMPARE(store().binary(QString(), QStringLiteral("PaperSize")).value_or(QByteArray()), QByteArray("\x03", 1));

    // Once the new value exists the old one is no longer consulted.
    store().setBinary(QString(), QStringLiteral("PaperSizeV30"), QByteArray("\x05", 1));
    // The old 3 is still stored and would give 16 again, so reading 5 proves that the new value
    // takes precedence.
    app.LoadSettings();
    QCOMPARE(app.m_nPaperSize, qint16(5));
}

// Changes settings of each storage form, saves, inspects the raw values by name and kind, then
// loads them into a second application object.
void TestAppSettings::saveWritesEveryValueWithItsKind() {
    TestEnv env;
    CRuvo11App app;
    // Loading first fills all members with defaults, so that values not changed below, such as
    // Kubun and Item6Print, are saved in a known state.
    app.LoadSettings();
    app.m_strBaseFolder = QStringLiteral("/albums/");
    app.m_nPaperSize = 12;
    app.m_bAutoOpen = false;
    app.m_bPrintItem[10] = false;
    app.m_nMargin[2] = 33;
    app.m_bPrintHeader = true;
    app.m_nDisplayTime = 10;
    app.m_nScreenStyle = 1;
    app.m_strBGMPath = QStringLiteral("/music/曲.wav");
    app.m_szTitleItem[5] = QStringLiteral("期間");
    app.m_bTitleItemPrint[5] = false;
    app.m_szPhotoItem[1] = QStringLiteral("撮影年月日");
    app.m_nLimitSpooledSize = 2048;
    app.SaveSettings();

    // Gives -1 for a value that does not exist, so an absent value cannot pass as one of the
    // expected kinds.
    auto kindOf = [](const QString& key, const QString& name) {
        const auto v = store().value(key, name);
        return v ? int(v->kind) : -1;
    };
    QCOMPARE(store().string(QString(), QStringLiteral("BaseFolder")).value_or(QString()), QStringLiteral("/albums/"));
    QCOMPARE(store().binary(QString(), QStringLiteral("PaperSizeV30")).value_or(QByteArray()), QByteArray("\x0c", 1));
    QCOMPARE(store().binary(QString(), QStringLiteral("AutoOpen")).value_or(QByteArray()), QByteArray("\x00", 1));
    // Print item 10 is stored as ItemName and was switched off above. Kubun was left alone and
    // must still be written, as 1.
    QCOMPARE(store().binary(QString(), QStringLiteral("ItemName")).value_or(QByteArray()), QByteArray("\x00", 1));
    QCOMPARE(store().binary(QString(), QStringLiteral("Kubun")).value_or(QByteArray()), QByteArray("\x01", 1));
    QCOMPARE(store().dword(QString(), QStringLiteral("TopMgn")).value_or(0), 33u);
    QCOMPARE(kindOf(QString(), QStringLiteral("LeftMgn")), int(Kind::Dword));
    QCOMPARE(store().binary(QString(), QStringLiteral("PrintHeader")).value_or(QByteArray()), QByteArray("\x01", 1));
    QCOMPARE(store().string(QStringLiteral("SLIDESHOW"), QStringLiteral("DisplayTime")).value_or(QString()), QStringLiteral("10"));
    QCOMPARE(store().binary(QStringLiteral("SLIDESHOW"), QStringLiteral("ScreenStyle")).value_or(QByteArray()), QByteArray("\x01", 1));
    QCOMPARE(store().string(QStringLiteral("Title"), QStringLiteral("Item5")).value_or(QString()), QStringLiteral("期間"));
    // The fallback 7 is neither 0 nor 1, so a value that was never written fails the check instead
    // of passing as a cleared flag.
    QCOMPARE(store().dword(QStringLiteral("Title"), QStringLiteral("Item5Print")).value_or(7), 0u);
    QCOMPARE(store().dword(QStringLiteral("Title"), QStringLiteral("Item6Print")).value_or(7), 1u);
    QCOMPARE(store().string(QStringLiteral("PhotoItem"), QStringLiteral("PhotoItem1")).value_or(QString()), QStringLiteral("撮影年月日"));
    // Starting from an empty store, saving must not create the old PaperSize value.
    QVERIFY(!store().value(QString(), QStringLiteral("PaperSize")));
    // The spool limit is read from the profile, not from the registry store. The fallback 0 would
    // expose a missing entry.
    QCOMPARE(Profile::getInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), 0), 2048);

    // What was saved loads back unchanged.
    CRuvo11App again;
    // A fresh object holds none of the changes made above, so these values can only have come from
    // what was saved.
    again.LoadSettings();
    QCOMPARE(again.m_nPaperSize, qint16(12));
    QCOMPARE(again.m_bAutoOpen, false);
    QCOMPARE(again.m_bPrintItem[10], false);
    QCOMPARE(again.m_nMargin[2], qint16(33));
    QCOMPARE(again.m_bPrintHeader, true);
    QCOMPARE(again.m_nDisplayTime, quint16(10));
    QCOMPARE(again.m_nScreenStyle, qint16(1));
    QCOMPARE(again.m_strBGMPath, QStringLiteral("/music/曲.wav"));
    QCOMPARE(again.m_szTitleItem[5], QStringLiteral("期間"));
    QCOMPARE(again.m_bTitleItemPrint[5], false);
    QCOMPARE(again.m_szPhotoItem[1], QStringLiteral("撮影年月日"));
}

// Supplies main() and runs the slots in declaration order. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
