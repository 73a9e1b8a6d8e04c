// The file and folder dialogs as their callers see them: filter strings turned into name filters,
// every chosen path returned, folders without a trailing '/', Cancel leaving values alone.
#include "shell/dirfiledialog.h"
#include "shell/filedialogex.h"
#include "shell/folderdialog.h"

#include "testenv.h"

#include <QDir>
#include <QtTest>

// Runs the dialogs without a user: a static hook in each dialog class receives the dialog about to
// run, and its return value takes the place of the user's choice. The hooks copy fields of that
// dialog into locals, which shows what the caller's settings had become by then. DoModal turns the
// answer into a result code and stored paths, which the getters are checked against. The filter
// conversion needs no dialog and is tested from a table of rows.
class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void fileDialogReturnsEveryPath();
    void folderDialog();
    void dirFileDialog();
};

// Qt runs nameFilters() once for each row. A filter string holds pairs of text and patterns
// separated by '|' and is closed by "||".
void TestFileDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("album") << QStringLiteral("ｱﾙﾊﾞﾑ ﾌｧｲﾙ (*.dpa)|*.dpa||")
                           << QStringList{QStringLiteral("ｱﾙﾊﾞﾑ ﾌｧｲﾙ (*.dpa)")};
    // The brackets are rebuilt from the pattern half: "(*.jpg,*.jpeg)" with "*.jpg;*.jpeg" becomes
    // "(*.jpg *.jpeg)", as Qt separates patterns by spaces. "*.*" becomes "*", which also matches
    // names without a dot.
    QTest::newRow("import")
        << QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg|BMP ﾌｧｲﾙ (*.bmp,*.dib)|*.bmp;*.dib|"
                          "DPX ﾌｧｲﾙ (*.dpx)|*.dpx|DPD ﾌｧｲﾙ (*.dpd)|*.dpd|All Files (*.*)|*.*||")
        << QStringList{QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg *.jpeg)"), QStringLiteral("BMP ﾌｧｲﾙ (*.bmp *.dib)"),
                       QStringLiteral("DPX ﾌｧｲﾙ (*.dpx)"), QStringLiteral("DPD ﾌｧｲﾙ (*.dpd)"),
                       QStringLiteral("All Files (*)")};
    // A text without brackets gains them, since Qt reads the patterns from there.
    QTest::newRow("text without patterns") << QStringLiteral("Pictures|*.jpg;*.bmp||")
                                           << QStringList{QStringLiteral("Pictures (*.jpg *.bmp)")};
    // An empty filter gives an empty list, not a list with one empty entry.
    QTest::newRow("none") << QString() << QStringList();
}

void TestFileDialogs::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(CFileDialogEx::ToNameFilters(filter), expected);
}

void TestFileDialogs::fileDialogReturnsEveryPath()
{
    TestEnv env;
    QStringList many;
    // The names contain a space, so a path list split at spaces would fail the comparison below.
    for (int i = 0; i < 400; ++i)
        many << env.path(QStringLiteral("写真 %1.jpg").arg(i));
    quint32 seenFlags = 0;
    CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
        seenFlags = dlg.m_dwFlags;
        return many;
    });
    CFileDialogEx dlg(true, QStringLiteral(".jpg"), QString(),
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                      QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg||"));
    QCOMPARE(dlg.DoModal(), int(CFileDialogEx::IDOK));
    QVERIFY(seenFlags & OFN_ALLOWMULTISELECT);
    QCOMPARE(dlg.GetFileCount(), 400);
    QStringList walked;
    // The position is a cursor that GetNextPathName moves on through its reference argument. Zero
    // means the end, so the first path has a nonzero position.
    for (int pos = dlg.GetStartPosition(); pos;)
        walked << dlg.GetNextPathName(pos);
    QCOMPARE(walked, many);

    CFileDialogEx::setHook([](const CFileDialogEx&) { return QStringList(); });
    QCOMPARE(dlg.DoModal(), int(CFileDialogEx::IDCANCEL));
    // Cancel on the same object leaves nothing to walk, although the run before returned 400
    // paths.
    QCOMPARE(dlg.GetStartPosition(), 0);
    CFileDialogEx::setHook({});
}

void TestFileDialogs::folderDialog()
{
    TestEnv env;
    CFolderDialog dlg(nullptr, 0);
    QCOMPARE(dlg.m_szCaption, QStringLiteral("フォルダの選択"));
    dlg.SetCaption(QStringLiteral("バックアップ"));
    dlg.SetPrompt(QStringLiteral("バックアップ先のフォルダを選択してください。"));
    QString seenStart, seenCaption;
    CFolderDialog::setHook([&](const CFolderDialog& d) {
        seenStart = d.m_szInitialFolder;
        seenCaption = d.m_szCaption;
        // The added '/' must be gone again from GetPathName below.
        return env.work() + QStringLiteral("/");
    });
    QCOMPARE(dlg.DoModal(), 1);
    // No starting folder was given, so the dialog starts from the current directory.
    QCOMPARE(seenStart, QDir::currentPath());
    QCOMPARE(seenCaption, QStringLiteral("バックアップ"));
    QCOMPARE(dlg.GetPathName(), env.work());

    // Something that is no folder, or Cancel, leaves the path as it was.
    CFolderDialog::setHook([&](const CFolderDialog&) { return env.path(QStringLiteral("none")); });
    // A path that does not exist gives the same result, 2, as Cancel.
    QCOMPARE(dlg.DoModal(), 2);
    CFolderDialog::setHook([&](const CFolderDialog&) { return QString(); });
    QCOMPARE(dlg.DoModal(), 2);
    QCOMPARE(dlg.GetPathName(), env.work());
    CFolderDialog::setHook({});
}

void TestFileDialogs::dirFileDialog()
{
    TestEnv env;
    CDirFileDialog dlg;
    dlg.SetInitialFolder(env.work());
    QString seen;
    CDirFileDialog::setHook([&](const CDirFileDialog& d) {
        seen = d.m_strInitialFolder;
        return env.work();
    });
    QCOMPARE(dlg.DoModal(), int(CDirFileDialog::IDOK));
    QCOMPARE(seen, env.work());
    QCOMPARE(dlg.GetFolderPath(), env.work());
    // Callers of the file-dialog form cut the path before its file name.
    QCOMPARE(dlg.GetPathName().left(dlg.GetFileOffset() - 1), env.work());

    // The root already ends in the separator, so the file name is joined to it as "/Junk" and not
    // "//Junk".
    CDirFileDialog::setHook([](const CDirFileDialog&) { return QStringLiteral("/"); });
    QCOMPARE(dlg.DoModal(), int(CDirFileDialog::IDOK));
    QCOMPARE(dlg.GetPathName(), QStringLiteral("/Junk"));
    CDirFileDialog::setHook([](const CDirFileDialog&) { return QString(); });
    QCOMPARE(dlg.DoModal(), int(CDirFileDialog::IDCANCEL));
    // Cancel keeps the folder of the last accepted run, here the root.
    QCOMPARE(dlg.GetFolderPath(), QStringLiteral("/"));
    CDirFileDialog::setHook({});
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
