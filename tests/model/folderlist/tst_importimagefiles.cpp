// Importing pictures into a folder list: one record per source, questions before replacing, a
// move that deletes a source only when its record holds the picture, and an import or move cut off
// at a message (a child process that ends at once) that leaves every photo listed once its folder
// is opened again.
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/importimagefiles.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "model/picture/thumbnailrows.h"

#include "framework/strings.h"
#include "model/recordtestfiles.h"
#include "support/recordingprogress.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

QString makeJpeg(const QString& path, QColor c = Qt::red) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(c);
    img.save(path, "JPG");
    return path;
}

// The names the first list of folder holds ("(no list)" when it has none).
QStringList listedIn(const QString& folder) {
    const QStringList fids = QDir(folder).entryList({QStringLiteral("*.fid")}, QDir::Files);
    CRuvoFileInfoDoc list;
    if (fids.isEmpty() || !list.OnOpenDocument(folder + fids.first())) return {QStringLiteral("(no list)")};
    return names(list);
}

// Temporary files left in folder (records are written to them before they take their names).
QStringList leftTemporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// A prompt that ends the process the moment anything is shown, as a crash or a kill would.
class EndAtMessage : public Prompt {
public:
    Answer message(QWidget*, const QString&, const QString&, Icon, Buttons, int) override { ::_exit(3); }
    void beep() override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

// The child process: "--cut-off <target folder> <move 0|1> <sources...>" imports (or moves) the
// sources into the target folder's list and ends abruptly at the first message (or right after).
int cutOffChild(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    EndAtMessage prompt;
    Prompt::install(&prompt);
    const QString folder = args.at(2);
    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(folder, 5);
    ImportImageFiles(args.mid(4), list, args.at(3) == u'1');
    ::_exit(0);
}

} // namespace

class TstImportImageFiles : public QObject {
    Q_OBJECT
private slots:
    void importsAndSaves();
    void existingRecordAsksFirst_data();
    void existingRecordAsksFirst();
    void moveDeletesOnlyImportedSources();
    void goneSourcesAreNamedOnceAtTheEnd();
    void progressGoesBeforeTheEndingMessage();
    void refusedReplacementAddsNothing_data();
    void refusedReplacementAddsNothing();
    void moveOfRecordsOfTheOtherKind_data();
    void moveOfRecordsOfTheOtherKind();
    void thumbnailsMadeAheadMatchTheirPictures();
    void cutOffImportOrMoveListsEveryPhoto_data();
    void cutOffImportOrMoveListsEveryPhoto();
};

void TstImportImageFiles::importsAndSaves() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    const QString a = makeJpeg(env.root() + "/a.jpg");
    const QString b = makeJpeg(env.root() + "/b.JPEG");
    const QString txt = env.root() + "/c.txt";
    QVERIFY(writeAll(txt, "text"));
    ImportImageFiles({a, txt, b}, &doc, false);
    QCOMPARE(names(doc), QStringList({"a.dpx", "b.dpx"}));
    QCOMPARE(env.prompt.texts(), QStringList({FormatText(Strings::get(2008), {"c.txt"})}));
    QVERIFY(!doc.IsModified());
    CRuvoFileInfoDoc saved;
    QVERIFY(saved.OnOpenDocument(env.work() + "/5.fid"));
    QCOMPARE(names(saved), names(doc));
    QVERIFY(QFile::exists(a) && QFile::exists(b));
}

void TstImportImageFiles::existingRecordAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no keeps the old record") << false;
    QTest::newRow("yes replaces it") << true;
}

void TstImportImageFiles::existingRecordAsksFirst() {
    QFETCH(bool, yes);
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    ImportImageFiles({makeJpeg(env.root() + "/a.jpg", Qt::red)}, &doc, false);
    const QByteArray old = readAll(env.work() + "/a.dpx");
    QDir().mkpath(env.root() + "/new");
    env.prompt.answer(yes ? Prompt::IdYes : Prompt::IdNo);
    ImportImageFiles({makeJpeg(env.root() + "/new/a.jpg", Qt::blue)}, &doc, false);
    QCOMPARE(env.prompt.texts(), QStringList({FormatText(Strings::get(2007), {env.work() + "/a.dpx"})}));
    QCOMPARE(names(doc), QStringList({"a.dpx"}));
    QCOMPARE(readAll(env.work() + "/a.dpx") == old, !yes);
    QCOMPARE(leftTemporaries(env.work()), QStringList());
}

void TstImportImageFiles::moveDeletesOnlyImportedSources() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    const QString good = makeJpeg(env.root() + "/good.jpg");
    const QString empty = env.root() + "/empty.jpg";
    QVERIFY(writeAll(empty, QByteArray()));
    ImportImageFiles({good, empty}, &doc, true);
    QCOMPARE(names(doc), QStringList({"good.dpx"}));
    QVERIFY(!QFile::exists(good));
    QVERIFY(QFile::exists(empty));  // its record could not be made: the original stays
    QCOMPARE(env.prompt.lastText(), FormatText(Strings::get(9605), {empty}));
    QVERIFY(!QFile::exists(env.work() + "/empty.dpx"));
}

// Sources gone since they were chosen (deleted, or moved away by a command cut off) are not "left
// in place": no warning says so of each; one message at the end names them all.
void TstImportImageFiles::goneSourcesAreNamedOnceAtTheEnd() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    const QString good = makeJpeg(env.root() + "/good.jpg");
    QStringList gone;
    for (int i = 0; i < 12; ++i) gone << env.root() + QString("/gone%1.dpx").arg(i, 2, 10, QChar('0'));
    ImportImageFiles(QStringList{good} + gone, &doc, true);
    QCOMPARE(names(doc), QStringList({"good.dpx"}));
    QStringList named = gone.mid(0, 10);
    named << FormatText(Strings::get(9607), {"2"});
    QCOMPARE(env.prompt.texts(), QStringList({FormatText(Strings::get(9606), {named.join('\n')})}));
}

// The import's progress window is gone when the message that ends it shows (here: the list could
// not be written), so the window never stands over the message.
void TstImportImageFiles::progressGoesBeforeTheEndingMessage() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    QVERIFY(QDir().mkpath(env.work() + "/5.fid"));  // the list's name is taken by a folder
    RecordingProgress progress;
    int shownAtMessage = -1;
    env.prompt.onMessage = [&](const ScriptedPrompt::Entry&) { shownAtMessage = progress.standing; };
    ImportImageFiles({makeJpeg(env.root() + "/a.jpg")}, &doc, false);
    env.prompt.onMessage = {};
    QCOMPARE(env.prompt.texts().size(), 1);
    QCOMPARE(progress.opened, 1);
    QCOMPARE(shownAtMessage, 0);
}

void TstImportImageFiles::refusedReplacementAddsNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("the record itself") << "itself";
    QTest::newRow("new record cannot be made") << "empty";
    QTest::newRow("old record is in the way") << "folder";
}

void TstImportImageFiles::refusedReplacementAddsNothing() {
    QFETCH(QString, kind);
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    ImportImageFiles({makeJpeg(env.root() + "/a.jpg")}, &doc, false);
    const QString record = env.work() + "/a.dpx";
    const QByteArray old = readAll(record);
    QString source = record;
    QString expected = Strings::get(2005);
    if (kind != "itself") {
        QVERIFY(QDir().mkpath(env.root() + "/new"));
        source = env.root() + "/new/a.jpg";
        expected = FormatText(Strings::get(9605), {source});
    }
    if (kind == "empty") QVERIFY(writeAll(source, QByteArray()));
    if (kind == "folder") {
        // The entry names a folder now: nothing can be written in its place.
        QVERIFY(QFile::remove(record));
        QVERIFY(QDir().mkpath(record + "/x"));
        makeJpeg(source);
    }
    env.prompt.clear();
    env.prompt.answer(Prompt::IdYes);
    ImportImageFiles({source}, &doc, true);
    QCOMPARE(env.prompt.lastText(), expected);
    QCOMPARE(names(doc), QStringList({"a.dpx"}));
    QVERIFY(QFileInfo::exists(source));
    // Answering Yes agreed to a replacement, not to losing the old record without one.
    if (kind != "folder") QCOMPARE(readAll(record), old);
    QCOMPARE(leftTemporaries(env.work()), QStringList());
}

void TstImportImageFiles::moveOfRecordsOfTheOtherKind_data() {
    QTest::addColumn<bool>("intoDpdFolder");
    QTest::newRow(".dpd into a .dpx folder") << false;
    QTest::newRow(".dpx into a .dpd folder") << true;
}

void TstImportImageFiles::moveOfRecordsOfTheOtherKind() {
    QFETCH(bool, intoDpdFolder);
    TestEnv env;
    const QString jpg = makeJpeg(env.root() + "/p.jpg");
    const QString source = env.root() + (intoDpdFolder ? "/p.dpx" : "/p.dpd");
    if (intoDpdFolder)
        QVERIFY(CDpxFile().Create(source, jpg));
    else
        QVERIFY(CDpdFile().Create(source, jpg));
    CRuvoFileInfoDoc doc;
    doc.m_bDpdFolder = intoDpdFolder;
    doc.SetFolder(env.work(), 5);
    ImportImageFiles({source}, &doc, true);
    const QString stored = intoDpdFolder ? "p.dpd" : "p.dpx";
    QCOMPARE(names(doc), QStringList({stored}));
    // Converted, verified, and only then the source is gone: the move is complete.
    QVERIFY(!QFile::exists(source));
    QVERIFY(doc.m_itemList[0]->m_dwSize > 0);
    if (!intoDpdFolder)
        QCOMPARE(CDpxFile::StoredPictureLength(env.work() + "/p.dpx"), qint64(doc.m_itemList[0]->m_dwSize));
}

void TstImportImageFiles::thumbnailsMadeAheadMatchTheirPictures() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    // More pictures than threads, each its own colour, with a damaged one and a record among them.
    QStringList sources, expected;
    for (int i = 0; i < 24; ++i) {
        const QString name = QString::asprintf("p%02d", 23 - i);  // the files' order, not the names'
        sources << makeJpeg(env.root() + '/' + name + ".jpg", QColor::fromHsv(i * 15, 200, 200));
        expected << name + ".dpx";
    }
    const QString damaged = env.root() + "/damaged.jpg";
    QVERIFY(writeAll(damaged, QByteArray("\xFF\xD8\xFF\xE0 not a picture")));
    sources.insert(5, damaged);
    expected.insert(5, "damaged.dpx");
    const QString record = env.root() + "/rec.dpx";
    QVERIFY(CDpxFile().Create(record, sources.at(0)));
    sources.insert(9, record);
    expected.insert(9, "rec.dpx");
    ImportImageFiles(sources, &doc, false);
    QCOMPARE(names(doc), expected);
    for (int i = 0; i < sources.size(); ++i) {
        if (sources.at(i) == record) continue;
        QByteArray rows;
        ThumbnailRows::Render(sources.at(i), &rows, true);
        CDpxFile stored;
        QVERIFY(stored.ReadRecordOnly(env.work() + '/' + expected.at(i)));
        QVERIFY2(stored.m_thumbnail.left(ThumbnailRows::kBytes) == rows, qPrintable(expected.at(i)));
        // Made ahead on another thread or not, a record holds the bytes Create writes.
        const QString direct = env.root() + "/direct.dpx";
        QVERIFY(CDpxFile().Create(direct, sources.at(i)));
        QVERIFY2(readAll(env.work() + '/' + expected.at(i)) == readAll(direct), qPrintable(expected.at(i)));
    }
    QCOMPARE(listedIn(env.work() + '/'), expected);
    QCOMPARE(leftTemporaries(env.work()), QStringList());
}

void TstImportImageFiles::cutOffImportOrMoveListsEveryPhoto_data() {
    QTest::addColumn<bool>("move");
    QTest::newRow("import") << false;
    QTest::newRow("move between folders") << true;
}

void TstImportImageFiles::cutOffImportOrMoveListsEveryPhoto() {
    QFETCH(bool, move);
    TestEnv env;
    const QString from = env.work() + "/from/";
    const QString to = env.work() + "/to/";
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    const QStringList photos{"a", "b", "c", "d", "e", "f"};
    QStringList sources;
    for (const QString& p : photos) sources << makeJpeg(env.root() + '/' + p + ".jpg");
    if (move) {
        CRuvoFileInfoDoc source;
        source.SetFolder(from, 1);
        ImportImageFiles(sources, &source, false);
        QCOMPARE(listedIn(from), QStringList({"a.dpx", "b.dpx", "c.dpx", "d.dpx", "e.dpx", "f.dpx"}));
        sources.clear();
        for (const QString& p : photos) sources << from + p + ".dpx";
    }
    // The file that cannot be imported after the third photo brings a message: the process ends
    // there, abruptly.
    const QString text = env.root() + "/note.txt";
    QVERIFY(writeAll(text, "text"));
    sources.insert(3, text);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--cut-off", to, move ? "1" : "0"} + sources);
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 3);
    QCOMPARE(QDir(to).entryList({"*.dpx"}, QDir::Files).size(), 3);

    // Opened again as the program opens a folder: every photo the import touched is named by a list
    // whose folder holds its record, and no list names a record that is gone.
    QStringList listed;
    for (const QString& folder : {from, to}) {
        CRuvoFileInfoDoc list;
        QVERIFY(list.OpenFolder(folder, 9));
        const QStringList records = QDir(folder).entryList({"*.dpx"}, QDir::Files);
        if (records.isEmpty()) continue;  // the import's source folder holds none
        const QStringList named = listedIn(folder);
        QCOMPARE(QSet<QString>(named.begin(), named.end()), QSet<QString>(records.begin(), records.end()));
        for (const QString& record : records) listed << QFileInfo(record).completeBaseName();
    }
    const QStringList mustBeListed = move ? photos : QStringList{"a", "b"};
    for (const QString& p : mustBeListed) QVERIFY2(listed.contains(p), qPrintable(p));
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--cut-off") == 0) return cutOffChild(argc, argv);
    QApplication app(argc, argv);
    TstImportImageFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_importimagefiles.moc"
