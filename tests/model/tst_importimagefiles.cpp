// Importing pictures into a folder list: one record per source, questions before replacing, and a
// move that deletes a source only when its record holds the picture.
#include "model/fileinfoitem2.h"
#include "model/importimagefiles.h"
#include "model/ruvofileinfodoc.h"

#include "framework/strings.h"
#include "recordtestfiles.h"
#include "testenv.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

QString makeJpeg(const QString& path, QColor c = Qt::red) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(c);
    img.save(path, "JPG");
    return path;
}

} // namespace

// Each test imports into folder list 5 of a fresh TestEnv and then compares the entry names in the
// document, the files on disk and the texts that env.prompt recorded.
class TstImportImageFiles : public QObject {
    Q_OBJECT
private slots:
    void importsAndSaves();
    void existingRecordAsksFirst_data();
    void existingRecordAsksFirst();
    void moveDeletesOnlyImportedSources();
};

void TstImportImageFiles::importsAndSaves() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    const QString a = makeJpeg(env.root() + "/a.jpg");
    const QString b = makeJpeg(env.root() + "/b.JPEG");
    const QString txt = env.root() + "/c.txt";
    QVERIFY(writeAll(txt, "text"));
    // The text file stands between the two pictures, so b.dpx shows that a refused source does not
    // end the import.
    ImportImageFiles({a, txt, b}, &doc, nullptr, false);
    QCOMPARE(names(doc), QStringList({"a.dpx", "b.dpx"}));
    QCOMPARE(env.prompt.texts(), QStringList({FormatText(Strings::get(2008), {"c.txt"})}));
    QVERIFY(!doc.IsModified());
    // A second document reads 5.fid from disk, so the comparison does not rest on the list in
    // memory.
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
    ImportImageFiles({makeJpeg(env.root() + "/a.jpg", Qt::red)}, &doc, nullptr, false);
    const QByteArray old = readAll(env.work() + "/a.dpx");
    // The second picture needs the same base name to meet a.dpx, hence its own folder; its other
    // colour makes the record's bytes differ.
    QDir().mkpath(env.root() + "/new");
    // The answer has to be queued before the import, which asks while it runs.
    env.prompt.answer(yes ? Prompt::IdYes : Prompt::IdNo);
    ImportImageFiles({makeJpeg(env.root() + "/new/a.jpg", Qt::blue)}, &doc, nullptr, false);
    QCOMPARE(env.prompt.texts(), QStringList({FormatText(Strings::get(2007), {env.work() + "/a.dpx"})}));
    QCOMPARE(names(doc), QStringList({"a.dpx"}));
    QCOMPARE(readAll(env.work() + "/a.dpx") == old, !yes);
}

void TstImportImageFiles::moveDeletesOnlyImportedSources() {
    TestEnv env;
    CRuvoFileInfoDoc doc;
    doc.SetFolder(env.work(), 5);
    const QString good = makeJpeg(env.root() + "/good.jpg");
    const QString empty = env.root() + "/empty.jpg";
    // With zero bytes there is no picture to decode, although the suffix is that of a JPEG.
    QVERIFY(writeAll(empty, QByteArray()));
    ImportImageFiles({good, empty}, &doc, nullptr, true);
    QCOMPARE(names(doc), QStringList({"good.dpx"}));
    QVERIFY(!QFile::exists(good));
    QVERIFY(QFile::exists(empty));  // its record could not be made: the original stays
    QCOMPARE(env.prompt.lastText(), FormatText(Strings::get(9605), {empty}));
    QVERIFY(!QFile::exists(env.work() + "/empty.dpx"));
}

QTEST_MAIN(TstImportImageFiles)
#include "tst_importimagefiles.moc"
