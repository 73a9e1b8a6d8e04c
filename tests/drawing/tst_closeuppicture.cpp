// Close-up pictures drawn from their photo record: the chosen part of the photo fills the shape,
// and a record that is missing, not a .dpx or outside the open albums draws nothing at all.
#include "drawing/stroke.h"
#include "model/record/closeuprecordloader.h"
#include "model/record/dpxfile.h"

#include "framework/paintmap.h"
#include "testenv.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A 40 x 30 photo: left half red, right half blue.
QString makePhoto(const QString& path) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter(&img).fillRect(20, 0, 20, 30, Qt::blue);
    img.save(path, "BMP");  // lossless, so the halves stay pure
    return path;
}

// Draws a close-up of the range (x, 0, 20, 30) of record into a 200 x 150 pixel shape (at 100
// pixels per inch: 2000 x 1500 units) and returns the rendered image.
QImage drawCloseUp(const QString& record, int x, bool selected = false) {
    CStroke s;
    s.m_wType = STROKE_PICTURE;
    s.m_rect = StrokeRect{0, 0, 2000, -1500};
    s.m_strText = record;
    CLOSEUPINFO ci;
    ci.x = x;
    ci.cx = 20;
    ci.cy = 30;
    ci.nZoom = 1;
    s.SetCloseUpInfo(ci);
    QImage out(200, 150, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    PaintMap(100, 100).apply(&p);
    DRAWTRANSFORM tr;
    s.m_bSelected = selected ? 1 : 0;
    s.Draw(&p, &tr, false, nullptr, false, false);
    return out;
}

bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

} // namespace

class TstCloseUpPicture : public QObject {
    Q_OBJECT
private slots:
    void drawsTheChosenRange();
    void unusableRecordDrawsNothing_data();
    void unusableRecordDrawsNothing();
};

void TstCloseUpPicture::drawsTheChosenRange() {
    TestEnv env;
    const QString album = env.path("Album");
    QVERIFY(QDir().mkpath(album + "/Photo/1"));
    const QString dpx = album + "/Photo/1/a.dpx";
    QVERIFY(CDpxFile().Create(dpx, makePhoto(env.root() + "/a.bmp")));
    CloseUpRecordLoader::addAlbumFolder(album);
    QCOMPARE(QColor(drawCloseUp(dpx, 20, true).pixel(100, 75)), QColor(Qt::blue));
    QCOMPARE(QColor(drawCloseUp(dpx, 0).pixel(100, 75)), QColor(Qt::red));
    QVERIFY(QDir(env.temp()).entryList(QDir::Files).isEmpty());
    CloseUpRecordLoader::removeAlbumFolder(album);
}

void TstCloseUpPicture::unusableRecordDrawsNothing_data() {
    QTest::addColumn<QString>("record");
    QTest::newRow("missing") << "Album/Photo/1/gone.dpx";
    QTest::newRow("not a .dpx") << "Album/Photo/1/a.bmp";
    QTest::newRow("a .dpd") << "Album/Photo/1/a.DPD";
    QTest::newRow("outside the album") << "outside.dpx";
}

void TstCloseUpPicture::unusableRecordDrawsNothing() {
    QFETCH(QString, record);
    TestEnv env;
    const QString album = env.path("Album");
    QVERIFY(QDir().mkpath(album + "/Photo/1"));
    const QString photo = makePhoto(env.root() + "/a.bmp");
    QVERIFY(QFile::copy(photo, album + "/Photo/1/a.bmp"));
    QVERIFY(QFile::copy(photo, album + "/Photo/1/a.DPD"));
    QVERIFY(CDpxFile().Create(env.path("outside.dpx"), photo));
    CloseUpRecordLoader::addAlbumFolder(album);
    QVERIFY(allWhite(drawCloseUp(env.path(record), 0)));
    QVERIFY(QDir(env.temp()).entryList(QDir::Files).isEmpty());
    CloseUpRecordLoader::removeAlbumFolder(album);
}

QTEST_MAIN(TstCloseUpPicture)
#include "tst_closeuppicture.moc"
