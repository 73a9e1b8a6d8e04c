// The new-album dialog in its three modes (labels, limits, the name checks and their messages, the
// histories written only on a confirmed OK) and File > New from the dialog to the open album.
#include "support/testfiles.h"
#include "shell/album/albumname.h"
#include "shell/album/createalbumdlg.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/historycombobox.h"
#include "shell/app/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/doctemplate.h"
#include "framework/programfolder.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/albumnames.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {


// A dialog of the given mode with the default captions, on the base folder of the test.
struct Dialog {
    // The members are filled here, but OnInitDialog() is left to each test, because it is what
    // carries them into the controls. A test that wants another caption or text sets it between
    // the two, as initByMode does.
    CCreateAlbumDlg dlg;
    explicit Dialog(int mode)
    {
        // The window titles checked in initByMode tell the modes apart: 0 makes a new album, 1
        // edits the cover of an existing one, 2 saves under another name.
        dlg.m_nMode = qint16(mode);
        for (int i = 0; i < 16; ++i)
            dlg.m_szTitleItem[i] = CCreateAlbumDlg::DefaultTitleItems()[i];
        dlg.m_strTitle = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
    }
    // The cast is unchecked, so the id must belong to a history combo box. The tests use 1004 (the
    // album's name), 1108, 1112 and 1113 this way; 1000, 1007, 1027 and 1029 are plain edits and
    // go through edit().
    CHistoryComboBox* combo(int id) { return static_cast<CHistoryComboBox*>(dlg.GetDlgItem(id)); }
    CFilterEdit* edit(int id) { return static_cast<CFilterEdit*>(dlg.GetDlgItem(id)); }
    void setName(const QString& name) { combo(1004)->setEditText(name); }
};

} // namespace

// Qt Test runs the private slots as tests, calls init() before each of them and before each data
// row, and pairs a slot with the _data slot of the same name. Renaming one of such a pair means
// renaming the other.
class TestCreateAlbumDlg : public QObject {
    Q_OBJECT
private slots:
    void init();
    void initByMode();
    void emptyNameAsksForIt();
    void nameChecks_data();
    void nameChecks();
    void nameLengthLimit_data();
    void nameLengthLimit();
    void nameKeptInCp932();
    void historiesWrittenOnlyOnOk();
    void enterDoesNotClose();
    void fieldsCarryTheirLimitsAndFilters();
    void fileNewCreatesTheAlbum();
};

void TestCreateAlbumDlg::init()
{
    // theApp outlives the single test, and emptyNameAsksForIt gives it a caption of its own. With
    // the captions cleared, the messages fall back to the default 工事名称, which the later tests
    // expect.
    for (QString& s : theApp.m_szTitleItem)
        s.clear();
}

void TestCreateAlbumDlg::initByMode()
{
    TestEnv env;
    Dialog d(1);
    // Changed before OnInitDialog(), so the label must show this caption instead of the default,
    // with a full-width colon added.
    d.dlg.m_szTitleItem[3] = QStringLiteral("工事名");
    d.dlg.m_strKoujiMei = QStringLiteral("既存工事");
    d.dlg.m_strSekouNaiyou1 = QStringLiteral("一行目\r\n二行目");
    d.dlg.OnInitDialog();
    QCOMPARE(d.dlg.windowTitle(), QStringLiteral("表紙編集"));
    // A cover edit shows the album's name but does not let the user change it; the other two modes
    // leave the field open.
    QVERIFY(!d.combo(1004)->isEnabled());
    QCOMPARE(d.combo(1004)->currentText(), QStringLiteral("既存工事"));
    // The whole title is selected when the dialog opens, so typing replaces it.
    QCOMPARE(d.edit(1000)->selectedText(), QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
    QCOMPARE(static_cast<QLabel*>(d.dlg.GetDlgItem(1155))->text(), QStringLiteral("工事名："));
    QCOMPARE(static_cast<QLabel*>(d.dlg.GetDlgItem(1151))->text(), QStringLiteral("施工年度："));
    QCOMPARE(static_cast<QGroupBox*>(d.dlg.GetDlgItem(1157))->title(), QStringLiteral("工期："));

    // The texts come back unchanged, line ends included.
    d.dlg.OnOkButton();
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(d.dlg.m_strSekouNaiyou1, QStringLiteral("一行目\r\n二行目"));
    QCOMPARE(d.dlg.m_strTitle, QStringLiteral("工事用ｱﾙﾊﾞﾑ"));

    Dialog fresh(0);
    fresh.dlg.OnInitDialog();
    QCOMPARE(fresh.dlg.windowTitle(), QStringLiteral("新規作成"));
    QVERIFY(fresh.combo(1004)->isEnabled());
    Dialog saveAs(2);
    saveAs.dlg.OnInitDialog();
    QCOMPARE(saveAs.dlg.windowTitle(), QStringLiteral("名前を付けて保存"));
}

void TestCreateAlbumDlg::emptyNameAsksForIt()
{
    TestEnv env;
    theApp.m_strBaseFolder = env.work() + u'/';
    Dialog d(0);
    d.dlg.OnInitDialog();
    d.dlg.show();
    d.dlg.OnOkButton();
    // Comparing the whole list also proves that the user was asked just once.
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("工事名称を入力してください。")});
    QCOMPARE(env.prompt.entries.at(0).caption, AppCaption());
    QCOMPARE(env.prompt.entries.at(0).icon, Prompt::Warning);
    // An editable combo box and its inner line edit share the focus, so either one counts as the
    // name field.
    QVERIFY(d.dlg.focusWidget() == d.combo(1004)->lineEdit() || d.dlg.focusWidget() == d.combo(1004));
    QVERIFY(d.dlg.result() != QDialog::Accepted);

    // The application's caption names the field.
    theApp.m_szTitleItem[3] = QStringLiteral("件名");
    // The dialog is already set up and holds its own copies of the captions, yet the message
    // follows the new one: it is taken from theApp at the moment of the refusal.
    d.dlg.OnOkButton();
    QCOMPARE(env.prompt.lastText(), QStringLiteral("件名を入力してください。"));
}

// Message 2146 refuses the form of a name (forbidden characters, only dots or blanks, a dot or
// blank at the end). Message 2103 refuses a name that is already in use, and is also the answer
// for reserved device names.
void TestCreateAlbumDlg::nameChecks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("slashlessBase");
    QTest::addColumn<int>("message");  // 0: accepted

    QTest::newRow("plain") << 0 << QStringLiteral("国道改良工事") << false << 0;
    QTest::newRow("comma and semicolon") << 0 << QStringLiteral("A,B;C") << false << 0;
    QTest::newRow("slash") << 0 << QStringLiteral("A/B") << false << 2146;
    QTest::newRow("colon") << 2 << QStringLiteral("A:B") << false << 2146;
    QTest::newRow("backslash") << 0 << QStringLiteral("A\\B") << false << 2146;
    QTest::newRow("forbidden even in mode 1") << 1 << QStringLiteral("A*B") << false << 2146;
    QTest::newRow("dot") << 0 << QStringLiteral(".") << false << 2146;
    QTest::newRow("dot dot") << 2 << QStringLiteral("..") << false << 2146;
    // One half-width and one full-width blank: both kinds count as blank.
    QTest::newRow("blanks only") << 0 << QStringLiteral("  　") << false << 2146;
    QTest::newRow("trailing dot") << 0 << QStringLiteral("工事.") << false << 2146;
    QTest::newRow("trailing blank") << 0 << QStringLiteral("工事 ") << false << 2146;
    QTest::newRow("control character") << 0 << QStringLiteral("工\t事") << false << 2146;
    QTest::newRow("existing folder other case") << 0 << QStringLiteral("EXISTING") << false << 2103;
    QTest::newRow("existing folder save as") << 2 << QStringLiteral("existing") << false << 2103;
    // In a cover edit the existing folder may be the album's own, so finding it is no reason to
    // refuse. The character checks still hold in this mode, as the A*B row shows.
    QTest::newRow("existing folder cover edit") << 1 << QStringLiteral("Existing") << false << 0;
    QTest::newRow("second photo folder") << 0 << QStringLiteral("OTHER") << false << 2103;
    QTest::newRow("existing album file") << 0 << QStringLiteral("album") << false << 2103;
    QTest::newRow("base without slash") << 0 << QStringLiteral("existing") << true << 2103;
    QTest::newRow("file base without slash") << 2 << QStringLiteral("ALBUM") << true << 2103;
    QTest::newRow("device name") << 0 << QStringLiteral("con") << false << 2103;
    // A device name stays reserved with an extension after it, so the part before the dot decides.
    // CONSOLE in the next row merely begins with CON and passes.
    QTest::newRow("device name with dot") << 0 << QStringLiteral("LPT1.x") << false << 2103;
    QTest::newRow("device-like name") << 0 << QStringLiteral("CONSOLE") << false << 0;
}

void TestCreateAlbumDlg::nameChecks()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, slashlessBase);
    QFETCH(int, message);
    TestEnv env;
    QVERIFY(QDir().mkpath(env.path(QStringLiteral("photo/existing"))));
    // The parent is spelled "photo" above and "Photo" here. Where the file system tells case apart
    // these are two folders, and a name taken in either must be found.
    QVERIFY(QDir().mkpath(env.path(QStringLiteral("Photo/other"))));
    // The extension is in upper case as well, so the search for an existing album file must ignore
    // case in the whole file name.
    QFile album(env.path(QStringLiteral("Album.DPA")));
    QVERIFY(album.open(QIODevice::WriteOnly));
    album.close();
    // Without the slash, simply appending a name would give a path beside the base folder, and the
    // existing album would be missed.
    theApp.m_strBaseFolder = env.work() + (slashlessBase ? QString() : QStringLiteral("/"));

    Dialog d(mode);
    d.dlg.OnInitDialog();
    // Set after OnInitDialog(), which fills the field from m_strKoujiMei. In mode 1 the field is
    // disabled for the user, but setting its text from code still works.
    d.setName(name);
    d.dlg.OnOkButton();
    if (message == 0) {
        QVERIFY2(env.prompt.entries.isEmpty(), qPrintable(env.prompt.lastText()));
        QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(d.dlg.m_strKoujiMei, name);
    } else {
        QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(message), {QStringLiteral("工事名称")})});
        QVERIFY(d.dlg.result() != QDialog::Accepted);
        QCOMPARE(d.combo(1004)->currentText(), name);
    }
}

// The album file "<name>.dpa" may take 255 bytes of UTF-8: 251 for the name. The shared check
// refuses a longer new name before anything else; a name only edited (mode 1) makes no file.
void TestCreateAlbumDlg::nameLengthLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("refused");
    // 工 takes 3 bytes in UTF-8: 83 of them make 249, and 253 with ".dpa". One more gives 252 + 4 =
    // 256, a byte over the limit.
    QTest::newRow("83 full-width") << QString(83, u'工') << true << false;
    QTest::newRow("84 full-width") << QString(84, u'工') << true << true;
    // The exact edge: 251 + 4 = 255 bytes still fits, and 252 in the next row does not.
    QTest::newRow("251 half-width") << QString(251, u'a') << true << false;
    QTest::newRow("252 half-width") << QString(252, u'a') << true << true;
    QTest::newRow("84 full-width, not new") << QString(84, u'工') << false << false;
}

void TestCreateAlbumDlg::nameLengthLimit()
{
    QFETCH(QString, name);
    QFETCH(bool, isNew);
    QFETCH(bool, refused);
    TestEnv env;
    // The check is called directly, since the dialog's name field takes only 64 bytes of input,
    // far less than these names. An empty result means the name is accepted.
    const QString refusal = AlbumName::Refusal(name, QStringLiteral("工事名称"), env.work(), isNew);
    QCOMPARE(refusal, refused ? QStringLiteral("ファイル名が長すぎるため、処理できません。") : QString());
    // The check must leave nothing behind in the folder, whether it accepts or refuses.
    QCOMPARE(QDir(env.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The album file keeps its folder's name in CP932: a new album takes the name it gives back, and a
// character it cannot give back is refused, naming it, with the text left in the field.
void TestCreateAlbumDlg::nameKeptInCp932()
{
    TestEnv env;
    theApp.m_strBaseFolder = env.work() + u'/';
    {
        Dialog d(0);
        d.dlg.OnInitDialog();
        // The wave dash (U+301C) typed here and the full-width tilde (U+FF5E) expected below look
        // alike. CP932 text reads back with the tilde, so that is the spelling the album takes.
        d.setName(QStringLiteral("工事1〜2"));
        d.dlg.OnOkButton();
        QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(d.dlg.m_strKoujiMei, QStringLiteral("工事1～2"));
    }
    QDir().mkpath(env.path(QStringLiteral("Photo/工事3〜4")));  // an older album's folder, spelled as typed
    // The first two names hold a character that CP932 cannot give back. The third is valid in
    // itself but differs from the older folder only in wave dash against tilde, so it must count
    // as taken.
    for (const QString& name : {QStringLiteral("単価¥"), QStringLiteral("café"), QStringLiteral("工事3～4")}) {
        // Cleared for each name, so that the count of one below covers this refusal alone.
        env.prompt.clear();
        Dialog d(2);
        d.dlg.OnInitDialog();
        d.setName(name);
        d.dlg.OnOkButton();
        QVERIFY(d.dlg.result() != QDialog::Accepted);
        QCOMPARE(env.prompt.entries.size(), 1);
        if (name.startsWith(u'単')) QCOMPARE(env.prompt.lastText(), AlbumNames::RefusalMessage(U'¥'));
        if (name.startsWith(u'c')) QCOMPARE(env.prompt.lastText(), AlbumNames::RefusalMessage(U'é'));
        QCOMPARE(d.combo(1004)->currentText(), name);
    }
}

void TestCreateAlbumDlg::historiesWrittenOnlyOnOk()
{
    TestEnv env;
    theApp.m_strBaseFolder = env.work() + u'/';
    const QString kouji = ProgramFolder::filePath(QStringLiteral("KoujiMei.LST"));
    const QString gyousya = ProgramFolder::filePath(QStringLiteral("SekouGyousya.LST"));
    {
        // The inner block closes the file, and so writes it out, before the dialog reads the
        // history.
        QFile f(gyousya);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Cp932::fromUnicode(QStringLiteral("山田建設\r\n")));
    }
    {
        Dialog d(0);
        d.dlg.OnInitDialog();
        // The file holds one line but the combo box has two rows, so the count is not the number
        // of stored entries.
        QCOMPARE(d.combo(1112)->count(), 2);
        // Only the album name is bad here. Its refusal must also hold back the contractor typed
        // below, which would be acceptable by itself.
        d.setName(QStringLiteral("A/B"));
        d.combo(1112)->setEditText(QStringLiteral("鈴木組"));
        d.dlg.OnOkButton();  // refused: nothing is written
        d.dlg.reject();
    }
    QVERIFY(!QFile::exists(kouji));
    QCOMPARE(readAll(gyousya), Cp932::fromUnicode(QStringLiteral("山田建設\r\n")));

    Dialog d(0);
    d.dlg.OnInitDialog();
    d.setName(QStringLiteral("堤防工事"));
    d.combo(1112)->setEditText(QStringLiteral("鈴木組"));
    d.dlg.OnOkButton();
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(readAll(kouji), Cp932::fromUnicode(QStringLiteral("堤防工事\r\n")));
    // The new entry goes in front and the older one stays behind it.
    QCOMPARE(readAll(gyousya), Cp932::fromUnicode(QStringLiteral("鈴木組\r\n山田建設\r\n")));
    QCOMPARE(d.dlg.m_strSekouGyousya, QStringLiteral("鈴木組"));
    // Fields left empty write no entries of their own.
    QCOMPARE(readAll(ProgramFolder::filePath(QStringLiteral("RosenMei.LST"))), QByteArray());
}

void TestCreateAlbumDlg::enterDoesNotClose()
{
    TestEnv env;
    theApp.m_strBaseFolder = env.work() + u'/';
    Dialog d(0);
    d.dlg.OnInitDialog();
    // A valid name, so that an Enter key reaching the OK button would really close the dialog and
    // not just be refused.
    d.setName(QStringLiteral("工事"));
    d.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.dlg));
    for (int id : {1000, 1029}) {
        QTest::keyClick(d.dlg.GetDlgItem(id), Qt::Key_Return);
        QVERIFY(d.dlg.isVisible());
    }
    // Key_Enter is the key of the numeric pad, a different code from Key_Return above; both must
    // be held back.
    QTest::keyClick(d.combo(1004)->lineEdit(), Qt::Key_Enter);
    QVERIFY(d.dlg.isVisible());
    QVERIFY(env.prompt.entries.isEmpty());
    // Sent to the dialog itself, where QDialog would normally press its default button.
    QTest::keyClick(&d.dlg, Qt::Key_Return);
    QVERIFY(d.dlg.isVisible());
    QCOMPARE(d.dlg.result(), 0);
}

void TestCreateAlbumDlg::fieldsCarryTheirLimitsAndFilters()
{
    TestEnv env;
    Dialog d(0);
    d.dlg.OnInitDialog();
    // The letter is dropped and uses up no room: 2, 0, 2 and 4 fill the field, and the 5 is cut
    // off.
    QTest::keyClicks(d.edit(1029), QStringLiteral("20a245"));
    QCOMPARE(d.edit(1029)->text(), QStringLiteral("2024"));
    // The hyphen is filtered out, while the blank and the lower-case letter stay.
    QTest::keyClicks(d.edit(1027), QStringLiteral("AB-12 c"));
    QCOMPARE(d.edit(1027)->text(), QStringLiteral("AB12 c"));
    // 工事名称 takes 64 bytes: 32 full-width characters.
    QInputMethodEvent ime;
    // Text from an input method arrives in one piece and not as key presses, so the limit must
    // hold on this path too. 40 characters are 80 bytes in CP932 and are cut to 32.
    ime.setCommitString(QString(40, u'工'));
    QApplication::sendEvent(d.combo(1004)->lineEdit(), &ime);
    QCOMPARE(d.combo(1004)->currentText(), QString(32, u'工'));
    QCOMPARE(static_cast<CFilterEdit*>(d.combo(1108)->lineEdit())->GetLimitText(), 32);
    QCOMPARE(d.edit(1007)->GetLimitText(), 2);
}

void TestCreateAlbumDlg::fileNewCreatesTheAlbum()
{
    TestEnv env;
    theApp.m_strBaseFolder = env.work() + u'/';
    theApp.RegisterTemplates();

    QString shownTitle;
    // OnFileNew() does not return while its modal dialog is open. The timer is set beforehand and
    // fires inside the dialog's own event loop, where it fills the fields and presses OK.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<CCreateAlbumDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        shownTitle = static_cast<CFilterEdit*>(dlg->GetDlgItem(1000))->text();
        static_cast<CFilterEdit*>(dlg->GetDlgItem(1029))->setText(QStringLiteral("2024"));
        static_cast<CHistoryComboBox*>(dlg->GetDlgItem(1004))->setEditText(QStringLiteral("河川改修工事"));
        static_cast<CHistoryComboBox*>(dlg->GetDlgItem(1113))->setEditText(QStringLiteral("佐藤"));
        dlg->OnOkButton();
    });
    theApp.OnFileNew();
    QCOMPARE(shownTitle, QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
    QVERIFY(env.prompt.entries.isEmpty());

    const QString path = env.path(QStringLiteral("河川改修工事.dpa"));
    QVERIFY(QFile::exists(path));
    auto* doc = dynamic_cast<CRuvo11Doc*>(DocManager::instance().FindOpenDocument(path));
    QVERIFY(doc);
    QCOMPARE(doc->m_strAlbumTitle, QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
    // Entries 0, 3 and 17 come from the fields 1029, 1004 and 1113. Entry 3 has the same index as
    // the caption of the album's name.
    QCOMPARE(doc->m_strKoujiInfo[0], QStringLiteral("2024"));
    QCOMPARE(doc->m_strKoujiInfo[3], QStringLiteral("河川改修工事"));
    QCOMPARE(doc->m_strKoujiInfo[17], QStringLiteral("佐藤"));
    // The album keeps only the folder's name, not its full path.
    QCOMPARE(doc->m_strAlbumFolder, QStringLiteral("河川改修工事"));
    // The root and the five first categories, each a folder under the album's photo folder.
    QCOMPARE(doc->m_categoryList.size(), 6);
    const QString root = env.path(QStringLiteral("Photo/河川改修工事"));
    QVERIFY(QFileInfo(root).isDir());
    for (int i = 1; i <= 5; ++i)
        QVERIFY2(QFileInfo(root + QStringLiteral("/工程%1").arg(i)).isDir(), qPrintable(QString::number(i)));

    // The same name again is refused by the dialog before anything is touched.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<CCreateAlbumDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        static_cast<CHistoryComboBox*>(dlg->GetDlgItem(1004))->setEditText(QStringLiteral("河川改修工事"));
        dlg->OnOkButton();
        // The refused OK leaves the dialog open, so it has to be cancelled here for OnFileNew() to
        // return.
        dlg->reject();
    });
    theApp.OnFileNew();
    QCOMPARE(env.prompt.lastText(), FormatText(Strings::get(2103), {QStringLiteral("工事名称")}));
    // Closed while env still exists, since the album's files lie in its folder.
    doc->OnCloseDocument();
}

QTEST_MAIN(TestCreateAlbumDlg)
#include "tst_createalbumdlg.moc"
