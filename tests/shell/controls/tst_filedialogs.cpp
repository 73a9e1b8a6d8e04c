// The file and folder dialogs as their callers see them: filter strings turned into name filters,
// every chosen path returned, folders without a trailing '/', Cancel leaving values alone, each
// purpose opening where its own last choice was made; a path typed into the window opening (or
// choosing) what it names; and Qt's file dialogs as the user sees them under a non-Japanese system
// locale: Japanese to the last column, every column whole, the size the user gives kept for the run.
#include "framework/printjob.h"
#include "framework/qttranslations.h"
#include "framework/registrystore.h"
#include "framework/standarddialogs.h"
#include "shell/common/importpictures.h"
#include "shell/controls/dialogstart.h"
#include "shell/controls/dirfiledialog.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/folderdialog.h"
#include "shell/print/printoutputfile.h"

#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrinter>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void fileDialogReturnsEveryPath();
    void folderDialog();
    void dirFileDialog();
    void dialogsOpenWhereTheirFieldPoints_data();
    void dialogsOpenWhereTheirFieldPoints();
    void eachPurposeKeepsItsLastFolder_data();
    void eachPurposeKeepsItsLastFolder();
    void typedPathOpensWhatItNames_data();
    void typedPathOpensWhatItNames();
    void saveDialogRefusesNamesTooLong();
    void saveWindowRefusesMissingFolders_data();
    void saveWindowRefusesMissingFolders();
    void printDialogBrowsesWithTheProgramsFileWindow();
    void qtFileDialogSpeaksJapanese();
    void qtFileDialogShowsColumnsWhole_data();
    void qtFileDialogShowsColumnsWhole();
    void qtFileDialogKeepsTheUserSize();
    void qtFileDialogTakesSeveralTypedNames();
};

namespace {

// A folder as the dialogs meet it: a sub-folder, a photo, an album, a small file.
void fillFolder(const TestEnv& env) {
    QDir().mkpath(env.path(QStringLiteral("現場写真")));
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 60));
    QVERIFY(photo.save(env.path(QStringLiteral("工程1の写真.jpg")), "JPEG"));
    QFile album(env.path(QStringLiteral("現場.dpa")));
    QVERIFY(album.open(QIODevice::WriteOnly));
    album.write(QByteArray(54, 'x'));
}

QTreeView* shownDetails(QFileDialog& dlg, int rows) {
    dlg.show();
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return nullptr;
    // The file model reads the folder on its own thread.
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= rows; })) return nullptr;
    return view;
}

// Types text into widget key by key, as a keyboard does (the text of each key included).
void typeInto(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Types text into the field and presses Enter, as a user enters a name or a path.
void enterInto(QLineEdit* field, const QString& text) {
    typeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The file window shown now (*window) and its file-name field; a file window without the field is
// closed, and nothing is returned.
QLineEdit* shownNameField(QFileDialog** window) {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* field = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!field && dlg) dlg->reject();
    *window = dlg;
    return field;
}

// The text the detail view shows in a cell.
QString cell(const QTreeView* view, const QString& name, int column) {
    const QAbstractItemModel* m = view->model();
    const auto* shown = qobject_cast<const JapaneseFileColumns*>(view->itemDelegate());
    for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        if (m->index(r, 0, view->rootIndex()).data().toString() == name) {
            const QModelIndex index = m->index(r, column, view->rootIndex());
            return shown ? shown->text(index) : index.data().toString();
        }
    return QStringLiteral("<missing %1>").arg(name);
}

} // namespace

void TestFileDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("album") << QStringLiteral("ｱﾙﾊﾞﾑ ﾌｧｲﾙ (*.dpa)|*.dpa||")
                           << QStringList{QStringLiteral("ｱﾙﾊﾞﾑ ﾌｧｲﾙ (*.dpa)")};
    QTest::newRow("import")
        << QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg|BMP ﾌｧｲﾙ (*.bmp,*.dib)|*.bmp;*.dib|"
                          "DPX ﾌｧｲﾙ (*.dpx)|*.dpx|DPD ﾌｧｲﾙ (*.dpd)|*.dpd|All Files (*.*)|*.*||")
        << QStringList{QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg *.jpeg)"), QStringLiteral("BMP ﾌｧｲﾙ (*.bmp *.dib)"),
                       QStringLiteral("DPX ﾌｧｲﾙ (*.dpx)"), QStringLiteral("DPD ﾌｧｲﾙ (*.dpd)"),
                       QStringLiteral("All Files (*)")};
    QTest::newRow("text without patterns") << QStringLiteral("Pictures|*.jpg;*.bmp||")
                                           << QStringList{QStringLiteral("Pictures (*.jpg *.bmp)")};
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
    for (int pos = dlg.GetStartPosition(); pos;)
        walked << dlg.GetNextPathName(pos);
    QCOMPARE(walked, many);

    CFileDialogEx::setHook([](const CFileDialogEx&) { return QStringList(); });
    QCOMPARE(dlg.DoModal(), int(CFileDialogEx::IDCANCEL));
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
        return env.work() + QStringLiteral("/");
    });
    // Without a folder of its own it opens at the base folder, not where the program was started.
    SetDialogBaseFolder([&] { return env.home() + u'/'; });
    QCOMPARE(dlg.DoModal(), 1);
    SetDialogBaseFolder({});
    QCOMPARE(seenStart, env.home());
    QCOMPARE(seenCaption, QStringLiteral("バックアップ"));
    QCOMPARE(dlg.GetPathName(), env.work());

    // Something that is no folder, or Cancel, leaves the path as it was.
    CFolderDialog::setHook([&](const CFolderDialog&) { return env.path(QStringLiteral("none")); });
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

    CDirFileDialog::setHook([](const CDirFileDialog&) { return QStringLiteral("/"); });
    QCOMPARE(dlg.DoModal(), int(CDirFileDialog::IDOK));
    QCOMPARE(dlg.GetPathName(), QStringLiteral("/Junk"));
    CDirFileDialog::setHook([](const CDirFileDialog&) { return QString(); });
    QCOMPARE(dlg.DoModal(), int(CDirFileDialog::IDCANCEL));
    QCOMPARE(dlg.GetFolderPath(), QStringLiteral("/"));
    CDirFileDialog::setHook({});
}

void TestFileDialogs::dialogsOpenWhereTheirFieldPoints_data()
{
    QTest::addColumn<QString>("field");   // relative to the test's folder; "/" starts an absolute one
    QTest::addColumn<QString>("start");   // likewise; "<base>" the base folder
    QTest::newRow("an existing folder") << QStringLiteral("現場写真") << QStringLiteral("現場写真");
    QTest::newRow("with a trailing slash") << QStringLiteral("現場写真/") << QStringLiteral("現場写真");
    QTest::newRow("a folder still to be made") << QStringLiteral("現場写真/納品/2024") << QStringLiteral("現場写真");
    QTest::newRow("a file") << QStringLiteral("現場写真/PHOTO.XML") << QStringLiteral("現場写真");
    QTest::newRow("nothing") << QString() << QStringLiteral("<base>");
    QTest::newRow("a relative path") << QStringLiteral("@納品") << QStringLiteral("<base>");
    QTest::newRow("nothing of it exists") << QStringLiteral("/nowhere-at-all/x") << QStringLiteral("/");
}

// The folder and file dialogs open at the folder their field holds, or its nearest existing
// parent; without a field, at the base folder.
void TestFileDialogs::dialogsOpenWhereTheirFieldPoints()
{
    QFETCH(QString, field);
    QFETCH(QString, start);
    TestEnv env;
    QDir().mkpath(env.path(QStringLiteral("現場写真")));
    auto resolve = [&](const QString& p) {
        if (p.isEmpty() || p.startsWith(u'/')) return p;
        if (p.startsWith(u'@')) return p.mid(1);
        return env.path(p);
    };
    field = resolve(field);
    start = start == u"<base>" ? env.home() : resolve(start);
    SetDialogBaseFolder([&] { return env.home() + u'/'; });
    QCOMPARE(DialogStartFolder(field), start);

    QString folderStart, dirStart, fileStart;
    CFolderDialog::setHook([&](const CFolderDialog& d) {
        folderStart = d.m_szInitialFolder;
        return QString();
    });
    CDirFileDialog::setHook([&](const CDirFileDialog& d) {
        dirStart = d.m_strInitialFolder;
        return QString();
    });
    CFileDialogEx::setHook([&](const CFileDialogEx& d) {
        fileStart = d.m_strInitialFolder;
        return QStringList();
    });
    CFolderDialog folder(nullptr);
    folder.SetInitialFolder(field);
    folder.DoModal();
    CDirFileDialog dir;
    dir.SetInitialFolder(field);
    dir.DoModal();
    // A file dialog's field is a file name with its folder.
    CFileDialogEx file(true, QStringLiteral(".XML"), field.contains(u'/') ? field : QString());
    file.DoModal();
    CFolderDialog::setHook({});
    CDirFileDialog::setHook({});
    CFileDialogEx::setHook({});
    SetDialogBaseFolder({});
    QCOMPARE(folderStart, start);
    QCOMPARE(dirStart, start);
    if (field.contains(u'/') && !field.endsWith(u'/') && !QFileInfo(field).isDir())
        QCOMPARE(fileStart, start);
}

void TestFileDialogs::eachPurposeKeepsItsLastFolder_data()
{
    QTest::addColumn<int>("kind");  // 0 CFileDialogEx, 1 CFolderDialog, 2 CDirFileDialog
    QTest::newRow("file dialog") << 0;
    QTest::newRow("folder dialog") << 1;
    QTest::newRow("folder picker") << 2;
}

// A dialog opens where the last choice of its own purpose was made, in this run or an earlier one
// (the settings keep it), never where a choice of another purpose went; a folder of the caller's
// own still comes first, a last folder since removed gives way to its nearest parent, and a dialog
// of no purpose keeps nothing.
void TestFileDialogs::eachPurposeKeepsItsLastFolder()
{
    QFETCH(int, kind);
    TestEnv env;
    SetDialogBaseFolder([&] { return env.home() + u'/'; });
    const QString pictures = env.path(QStringLiteral("カメラ/DCIM")), outputs = env.path(QStringLiteral("提出"));
    const QString later = outputs + QStringLiteral("/2024");
    for (const QString& folder : {pictures, later}) QVERIFY(QDir().mkpath(folder));

    // One run of a dialog of this kind: the folder it opened at. It chooses answer (a folder; a
    // file in it for the file dialog), or cancels when answer is empty.
    auto run = [&](DialogPurpose purpose, const QString& answer, const QString& field = QString()) {
        QString start;
        switch (kind) {
        case 0: {
            CFileDialogEx::setHook([&](const CFileDialogEx& d) {
                start = d.m_strInitialFolder;
                return answer.isEmpty() ? QStringList() : QStringList{answer + QStringLiteral("/写真.jpg")};
            });
            CFileDialogEx dlg(true, QStringLiteral(".jpg"));
            dlg.m_strInitialFolder = field;
            dlg.m_purpose = purpose;
            dlg.DoModal();
            break;
        }
        case 1: {
            CFolderDialog::setHook([&](const CFolderDialog& d) {
                start = d.m_szInitialFolder;
                return answer;
            });
            CFolderDialog dlg(nullptr);
            dlg.SetInitialFolder(field);
            dlg.m_purpose = purpose;
            dlg.DoModal();
            break;
        }
        default: {
            CDirFileDialog::setHook([&](const CDirFileDialog& d) {
                start = d.m_strInitialFolder;
                return answer;
            });
            CDirFileDialog dlg;
            dlg.SetInitialFolder(field);
            dlg.m_purpose = purpose;
            dlg.DoModal();
            break;
        }
        }
        return start;
    };

    QCOMPARE(run(DialogPurpose::Pictures, pictures), env.home());  // nothing chosen yet: the base folder
    QCOMPARE(run(DialogPurpose::Outputs, outputs), env.home());
    QCOMPARE(run(DialogPurpose::None, later), env.home());
    QCOMPARE(run(DialogPurpose::Pictures, QString()), pictures);   // not where the output went
    QCOMPARE(run(DialogPurpose::Outputs, QString()), outputs);
    QCOMPARE(run(DialogPurpose::Albums, QString()), env.home());
    QCOMPARE(run(DialogPurpose::None, QString()), env.home());
    // Kept in the settings, for the next start of the program.
    QCOMPARE(RegistryStore::instance().string(QString(), QStringLiteral("LastPictureFolder")).value_or(QString()),
             pictures);
    QCOMPARE(RegistryStore::instance().string(QString(), QStringLiteral("LastOutputFolder")).value_or(QString()),
             outputs);
    QCOMPARE(run(DialogPurpose::Pictures, QString(), outputs), outputs);  // the caller's own folder first
    run(DialogPurpose::Outputs, later);
    QVERIFY(QDir(later).removeRecursively());
    QCOMPARE(run(DialogPurpose::Outputs, QString()), outputs);

    CFileDialogEx::setHook({});
    CFolderDialog::setHook({});
    CDirFileDialog::setHook({});
    SetDialogBaseFolder({});
}

void TestFileDialogs::typedPathOpensWhatItNames_data()
{
    QTest::addColumn<bool>("folders");   // the folder window, else the picture import's file window
    QTest::addColumn<QString>("typed");  // "<root>" stands for the folder holding A, A1 and A2
    QTest::addColumn<QString>("opens");  // the folder the window then shows; empty: it closed
    QTest::addColumn<QString>("chosen");
    QTest::newRow("a folder's full path") << false << "<root>/A2" << "A2" << "A2/p0.jpg";
    QTest::newRow("with a trailing slash") << false << "<root>/A2/" << "A2" << "A2/p0.jpg";
    QTest::newRow("a folder beside the one shown") << false << "A2" << "A2" << "A2/p0.jpg";
    QTest::newRow("a file's full path") << false << "<root>/A2/p1.jpg" << "" << "A2/p1.jpg";
    QTest::newRow("the folder window") << true << "<root>/A2" << "" << "A2";
}

// A path typed into the file-name field opens what it names: with folders A (empty), A1 and A2 side
// by side, the full path of A2 and Enter show A2, not A whose name is a prefix of it, even when the
// keys come before the window has the focus (Qt then keeps every folder the typing passed through
// selected); the field is emptied for the next name and the file types stay in sight and whole.
// The folder window takes a typed folder as its choice.
void TestFileDialogs::typedPathOpensWhatItNames()
{
    QFETCH(bool, folders);
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    QFETCH(QString, chosen);
    TestEnv env;
    StandardDialogs::install();
    const QString root = env.path(QStringLiteral("画像"));
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2")})
        QVERIFY(QDir().mkpath(root + u'/' + name));
    for (const QString& name : {QStringLiteral("A1/p0.jpg"), QStringLiteral("A2/p0.jpg"), QStringLiteral("A2/p1.jpg")})
        QVERIFY(QImage(8, 6, QImage::Format_RGB32).save(root + u'/' + name, "JPEG"));
    typed.replace(QStringLiteral("<root>"), root);
    const QStringList filters = CFileDialogEx::ToNameFilters(ImportPicturesFilter());

    // Qt's own messages ("file not found") would wait for an answer: they are closed and counted.
    int messages = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++messages;
            box->reject();
        }
    });
    closer.start(20);

    QString shown, fieldText, typeText;
    QStringList shownFilters;
    int types = 0;
    bool completing = true;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        QLineEdit* field = shownNameField(&dlg);
        if (!field) return;
        // The keys reach the field before the window manager has made the window active.
        field->clearFocus();
        enterInto(field, typed);
        if (!dlg->isVisible()) return;
        shown = dlg->directory().absolutePath();
        fieldText = field->text();
        shownFilters = dlg->nameFilters();
        if (auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            types = combo->count();
            typeText = combo->currentText();
        }
        completing = field->completer() && field->completer()->popup()->isVisible();
        // Then a picture of the folder shown is chosen by its name.
        enterInto(field, QStringLiteral("p0.jpg"));
        if (dlg->isVisible()) dlg->reject();
    });

    QStringList result;
    if (folders) {
        const QString answer = ShowFolderWindow(nullptr, QStringLiteral("フォルダの選択"), root, QString());
        if (!answer.isEmpty()) result << answer;
    } else {
        CFileDialogEx dlg(true, QStringLiteral(".jpg"), QString(),
                          OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                          ImportPicturesFilter());
        dlg.m_strInitialFolder = root;
        if (dlg.DoModal() == CFileDialogEx::IDOK) result = dlg.GetPathNames();
    }
    closer.stop();
    QCOMPARE(messages, 0);
    QCOMPARE(result, QStringList{root + u'/' + chosen});
    if (opens.isEmpty()) return;
    QCOMPARE(shown, root + u'/' + opens);
    QCOMPARE(fieldText, QString());
    QCOMPARE(shownFilters, filters);
    QCOMPARE(types, filters.size());
    QCOMPARE(typeText, filters.first());
    QVERIFY2(!completing, "the completion list covers the file types");
}

// Saving, a name the file system cannot keep (the default extension counted) is refused with the
// program's message, and the window stays open with the text; a name that fits is taken.
void TestFileDialogs::saveDialogRefusesNamesTooLong()
{
    TestEnv env;
    StandardDialogs::install();
    bool stayed = false;
    QString kept;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        QLineEdit* name = shownNameField(&dlg);
        if (!name) return;
        name->setText(QString(252, u'a'));  // 256 bytes with ".csv"
        QMetaObject::invokeMethod(dlg, "accept");
        stayed = dlg->isVisible();
        kept = name->text();
        name->setText(QString(251, u'a'));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    CFileDialogEx dlg(false, QStringLiteral(".csv"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("CSV ﾌｧｲﾙ (*.csv)|*.csv|All Files (*.*)|*.*||"));
    dlg.m_strInitialFolder = env.work();
    QCOMPARE(dlg.DoModal(), int(CFileDialogEx::IDOK));
    QVERIFY(stayed);
    QCOMPARE(kept, QString(252, u'a'));
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
    QCOMPARE(dlg.GetPathName(), env.path(QString(251, u'a') + QStringLiteral(".csv")));
}

void TestFileDialogs::saveWindowRefusesMissingFolders_data()
{
    QTest::addColumn<QString>("typed");    // "<work>" stands for the test's folder, the one shown
    QTest::addColumn<QString>("missing");  // the folder the message names, relative to it
    QTest::newRow("a full path") << "<work>/ない/一覧.csv" << "ない";
    QTest::newRow("beside the folder shown") << "ない/一覧" << "ない";
    QTest::newRow("two levels missing") << "<work>/ない/2024/一覧.csv" << "ない/2024";
    QTest::newRow("a folder path") << "<work>/ない/" << "ない";
    QTest::newRow("below a file") << "<work>/memo.txt/一覧.csv" << "memo.txt";
}

// Saving, a file typed into a folder that is not there is refused with a message that names the
// folder; the window stays open with the text, nothing is made, and a name in the folder shown is
// then taken.
void TestFileDialogs::saveWindowRefusesMissingFolders()
{
    QFETCH(QString, typed);
    QFETCH(QString, missing);
    TestEnv env;
    StandardDialogs::install();
    QFile memo(env.path(QStringLiteral("memo.txt")));
    QVERIFY(memo.open(QIODevice::WriteOnly));
    memo.close();
    typed.replace(QStringLiteral("<work>"), env.work());
    bool stayed = false;
    QString kept;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        QLineEdit* field = shownNameField(&dlg);
        if (!field) return;
        field->clear();
        enterInto(field, typed);
        stayed = dlg->isVisible();
        kept = field->text();
        if (!stayed) return;
        field->clear();
        enterInto(field, QStringLiteral("一覧"));
        if (dlg->isVisible()) dlg->reject();
    });
    CFileDialogEx dlg(false, QStringLiteral(".csv"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("CSV ﾌｧｲﾙ (*.csv)|*.csv|All Files (*.*)|*.*||"));
    dlg.m_strInitialFolder = env.work();
    QCOMPARE(dlg.DoModal(), int(CFileDialogEx::IDOK));
    QVERIFY(stayed);
    QCOMPARE(kept, typed);
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("フォルダ %1 が見つかりません。\nフォルダ名を確認してください。")
                                                 .arg(env.path(missing))});
    QCOMPARE(dlg.GetPathName(), env.path(QStringLiteral("一覧.csv")));
    QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("ない"))));
}

// The print dialog's "…" opens the program's file window for the output file, at the folder of the
// file the print dialog names: a typed folder path opens that folder and empties the field, a file
// in a folder that is not there is refused with a message and the window stays with the text; the
// file chosen goes into the print dialog, and its folder is the outputs' last folder.
void TestFileDialogs::printDialogBrowsesWithTheProgramsFileWindow()
{
    TestEnv env;
    StandardDialogs::install();
    PrintJob::installOutputFileChooser(&ChoosePrintOutputFile);
    QPrinter* printer = PrintJob::printer();
    const auto restore = qScopeGuard([printer] {
        PrintJob::installOutputFileChooser({});
        printer->setOutputFileName(QString());
    });
    const QString site = env.path(QStringLiteral("現場")), submit = env.path(QStringLiteral("提出"));
    for (const QString& folder : {site, submit}) QVERIFY(QDir().mkpath(folder));
    const QString missing = env.path(QStringLiteral("ない/写真帳.pdf"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(site + QStringLiteral("/album.pdf"));

    QString title, startedAt, opened, fieldAfterFolder, fieldAfterMissing, line;
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        QWidget* print = QApplication::activeModalWidget();
        auto* browse = print ? print->findChild<QAbstractButton*>(QStringLiteral("fileBrowser")) : nullptr;
        auto* file = print ? print->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        if (!browse || !file) {
            if (print) print->close();
            return;
        }
        QTimer::singleShot(0, [&] {
            QFileDialog* dlg = nullptr;
            QLineEdit* field = shownNameField(&dlg);
            if (!field) return;
            title = dlg->windowTitle();
            startedAt = dlg->directory().absolutePath();
            field->clear();
            enterInto(field, submit);
            opened = dlg->directory().absolutePath();
            fieldAfterFolder = field->text();
            enterInto(field, missing);
            stayed = dlg->isVisible();
            fieldAfterMissing = field->text();
            if (!stayed) return;
            field->clear();
            enterInto(field, QStringLiteral("写真帳"));
            if (dlg->isVisible()) dlg->reject();
        });
        browse->click();
        line = file->text();
        print->close();
    });
    CPrintInfo info;
    info.SetMaxPage(1);
    QVERIFY(!PrintJob::runDialog(nullptr, printer, &info));
    QCOMPARE(title, QStringLiteral("ﾌｧｲﾙへ出力"));
    QCOMPARE(startedAt, site);
    QCOMPARE(opened, submit);
    QCOMPARE(fieldAfterFolder, QString());
    QVERIFY(stayed);
    QCOMPARE(fieldAfterMissing, missing);
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("フォルダ %1 が見つかりません。\nフォルダ名を確認してください。")
                                                 .arg(env.path(QStringLiteral("ない")))});
    QCOMPARE(line, submit + QStringLiteral("/写真帳.pdf"));
    QCOMPARE(LastDialogFolder(DialogPurpose::Outputs), submit);
    QVERIFY(!QFileInfo::exists(submit + QStringLiteral("/写真帳.pdf")));
}

// The system locale is C (English): the dialog's types, sizes and dates are Japanese all the same.
void TestFileDialogs::qtFileDialogSpeaksJapanese()
{
    TestEnv env;
    fillFolder(env);
    QCOMPARE(QLocale::system().language(), QLocale::C);
    QVERIFY(QtTranslations::install());
    StandardDialogs::install();
    QCOMPARE(QLocale().language(), QLocale::Japanese);
    QCOMPARE(QLocale().territory(), QLocale::Japan);

    QFileDialog dlg(nullptr, QStringLiteral("開く"), env.work());
    QTreeView* view = shownDetails(dlg, 3);
    QVERIFY(view);
    // The details of a row may follow it from the file model's thread.
    QTRY_COMPARE(cell(view, QStringLiteral("現場写真"), 2), QStringLiteral("フォルダ"));
    QCOMPARE(cell(view, QStringLiteral("現場写真"), 1), QString());
    QTRY_COMPARE(cell(view, QStringLiteral("工程1の写真.jpg"), 2).trimmed(), QStringLiteral("JPEG 画像"));
    QCOMPARE(cell(view, QStringLiteral("現場.dpa"), 1), QStringLiteral("1 KB"));
    const QDateTime modified = QFileInfo(env.path(QStringLiteral("現場.dpa"))).lastModified();
    // Japanese short form: the hour without a leading zero, so "0:11" just after midnight.
    QCOMPARE(cell(view, QStringLiteral("現場.dpa"), 3), modified.toString(QStringLiteral("yyyy/MM/dd H:mm")));
    // No English word in a heading, a button, a label or a type of this folder.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    for (int c = 0; c < 4; ++c) english << view->model()->headerData(c, Qt::Horizontal).toString();
    for (auto* b : dlg.findChildren<QAbstractButton*>()) english << b->text() << b->toolTip();
    for (auto* l : dlg.findChildren<QLabel*>()) english << l->text();
    english << cell(view, QStringLiteral("現場写真"), 2) << cell(view, QStringLiteral("現場.dpa"), 1);
    // "KB" is the unit Japanese desktops show sizes in.
    english.removeIf([](const QString& t) { return !QString(t).remove(QStringLiteral(" KB")).contains(word); });
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u"|")));
    // Strings of the print dialog that Qt's own catalogue leaves English.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QStringLiteral("ページ指定"));
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Double Sided Printing"), QStringLiteral("両面印刷"));
    QCOMPARE(StandardDialogs::sizeText(0), QStringLiteral("0 KB"));
    QCOMPARE(StandardDialogs::sizeText(Q_INT64_C(3) << 30), QStringLiteral("3,145,728 KB"));
}

void TestFileDialogs::qtFileDialogShowsColumnsWhole_data()
{
    QTest::addColumn<bool>("folders");
    QTest::newRow("files") << false;
    QTest::newRow("folders") << true;
}

// Name, size, type and date show whole at the size the dialog opens with, in the file dialogs and
// in the folder dialogs alike.
void TestFileDialogs::qtFileDialogShowsColumnsWhole()
{
    QFETCH(bool, folders);
    TestEnv env;
    fillFolder(env);
    QtTranslations::install();
    StandardDialogs::install();
    StandardDialogs::forgetUserSize();
    QFileDialog dlg(nullptr, QString(), env.work());
    if (folders) {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
    }
    QTreeView* view = shownDetails(dlg, folders ? 1 : 3);
    QVERIFY(view);
    const QHeaderView* header = view->header();
    const QAbstractItemView* items = view;
    // A type that is read with the folder widens its column ("平文テキストドキュメント" here).
    QTRY_VERIFY(header->sectionSize(2) >= items->sizeHintForColumn(2));
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        QVERIFY2(header->sectionSize(c) >= items->sizeHintForColumn(c),
                 qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(header->sectionSize(c)).arg(items->sizeHintForColumn(c))));
        total += header->sectionSize(c);
    }
    QVERIFY(total <= view->viewport()->width());
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    dlg.reject();
}

// A size the user gives stays for the next file dialog of the run.
void TestFileDialogs::qtFileDialogKeepsTheUserSize()
{
    TestEnv env;
    StandardDialogs::install();
    StandardDialogs::forgetUserSize();
    {
        QFileDialog first(nullptr, QString(), env.work());
        first.show();
        QVERIFY(first.width() > 636);
        first.resize(1100, 700);
        first.reject();
    }
    QFileDialog second(nullptr, QString(), env.work());
    second.show();
    QCOMPARE(second.size(), QSize(1100, 700));
    second.reject();
    StandardDialogs::forgetUserSize();
}

// Names typed one after another, each in quotes, are all chosen, as in Qt's own dialog.
void TestFileDialogs::qtFileDialogTakesSeveralTypedNames()
{
    TestEnv env;
    fillFolder(env);
    StandardDialogs::install();
    QFileDialog dlg(nullptr, QString(), env.work());
    dlg.setFileMode(QFileDialog::ExistingFiles);
    QVERIFY(shownDetails(dlg, 3));
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setFocus();
    // Typed key by key, as the dialog completes and selects on every key.
    typeInto(name, QStringLiteral("\"現場.dpa\" \"工程1の写真.jpg\""));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.selectedFiles().size(), 2);
    dlg.reject();
}

// Run under the C locale, as a desktop with LANG=C.UTF-8 starts the program.
int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFileDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filedialogs.moc"
