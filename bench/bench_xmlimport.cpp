// Imports a delivery of camera-like 4000 x 3000 JPEGs (4:2:0, smooth areas and hard edges, the first
// one progressive) into a new album shown in its album window, and compares the time with plain
// full-size decodes of the same pictures in the same run.
// Target: the import costs at most 1.3 times the plain decodes (each picture's bytes are copied
// into its record and only its thumbnail is decoded, at 1/8; each record is written once).
// Usage: bench_xmlimport [count=200]
#include "benchjpeg.h"

#include "shell/album/childframe.h"
#include "shell/xml/xmlimportalbum.h"

#include "framework/cp932.h"
#include "framework/doctemplate.h"
#include "framework/programfolder.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "xmlstd/xmlimportengine.h"
#include "xmlstd/xmlimportfile.h"
#include "xmlstd/xmlstructurecheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// A scene as a camera takes it: a smooth sky and ground, buildings and poles with hard edges, soft
// shading and a little sensor noise.
QImage cameraLike(int w, int h) {
    // The 32-bit format lets the noise loop below treat each row as an array of QRgb values.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h / 2);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(190, 210, 235));
    p.fillRect(0, 0, w, h / 2, sky);
    QLinearGradient ground(0, h / 2, 0, h);
    ground.setColorAt(0, QColor(120, 110, 90));
    ground.setColorAt(1, QColor(70, 60, 50));
    // Taking h - h / 2 rather than h / 2 leaves no unpainted row when the height is odd: with h =
    // 5 the sky covers 2 rows and the ground 3.
    p.fillRect(0, h / 2, w, h - h / 2, ground);
    // The fixed seed makes repeated runs of one build draw the same scene, so their times can be
    // compared.
    QRandomGenerator rng(11);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // The upper bounds are exclusive. At 4000 x 3000 the widths run from 200 to 665 and the
        // heights from 375 to 1499. Subtracting bh from h / 2 + h / 10 puts the foot of every
        // building at row 1800, and one that starts near the right edge is simply cut off by the
        // image.
        const int bw = rng.bounded(w / 20, w / 6), bh = rng.bounded(h / 8, h / 2);
        const int x = rng.bounded(w), y = h / 2 + h / 10 - bh;
        QLinearGradient shade(x, 0, x + bw, 0);
        const QColor c = QColor::fromHsv(rng.bounded(360), rng.bounded(20, 90), rng.bounded(90, 230));
        shade.setColorAt(0, c);
        shade.setColorAt(1, c.darker(140));
        p.setBrush(shade);
        p.drawRect(x, y, bw, bh);
    }
    p.setPen(QPen(QColor(30, 30, 30), 12));
    for (int i = 0; i < 12; ++i) p.drawLine(rng.bounded(w), h / 3, rng.bounded(w), h);
    // Painting has to be finished before the rows are changed directly through scanLine.
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The noise is -3 to 3 and the same n goes to all three channels, so it shifts
            // brightness rather than colour. The clamp keeps a channel in range: 254 + 3 becomes
            // 255 instead of spilling into the neighbouring channel.
            const int n = int(rng.bounded(7)) - 3;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return img;
}

bool writeJpeg(const QImage& img, const QString& path, bool progressive) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img);
}

// The progress page, shown nothing.
class NoProgress : public XmlImportProgress {
public:
    // The one call that keeps anything: main counts these lines to judge the import and prints
    // them when it fails.
    void AppendLog(const QString& line) override { log << line; }
    void SetMediaBarRange(int) override {}
    void SetMediaCounter(const QString&) override {}
    void SetMediumLine(const QString&) override {}
    void StepPhotoBar() override {}
    void SetPhotoBarPos(int) override {}
    void SetPhotoCounter(const QString&) override {}
    void SetPhotoLine(const QString&) override {}
    void Repaint() override {}
    QWidget* Owner() const override { return nullptr; }
    QStringList log;
};

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, because the platform plugin is chosen there.
    // A value given by the caller wins over offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir dir;
    // Temporary files, home and configuration all go into the scratch folder, which QTemporaryDir
    // removes at the end, so a run neither reads nor changes the user's own data.
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("RUVO11_HOME", (dir.path() + QStringLiteral("/home")).toLocal8Bit());
    qputenv("RUVO11_CONFIG", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, so at least one picture exists
    // and pictures.first() below is valid.
    const int count = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    // The delivery: PHOTO.XML of the 2010 issue and its pictures.
    const QString delivery = dir.path() + QStringLiteral("/DELIVERY/PHOTO");
    QDir().mkpath(delivery + QStringLiteral("/PIC"));
    const QImage scene = cameraLike(4000, 3000);
    const QString baseline = delivery + QStringLiteral("/baseline.jpg");
    // Only two encodes are made however large the count is; the baseline file is copied for every
    // picture after the first.
    if (!writeJpeg(scene, delivery + QStringLiteral("/PIC/P0000001.JPG"), true) || !writeJpeg(scene, baseline, false)) {
        std::fprintf(stderr, "cannot write the test pictures\n");
        return 2;
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n"
                                 "<photodata DTD_version=\"05\">\r\n <基礎情報>\r\n  <写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                                 "  <参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n  <適用要領基準>土木201009-01</適用要領基準>\r\n </基礎情報>\r\n");
    QStringList pictures;
    for (int i = 1; i <= count; ++i) {
        const QString name = QString::asprintf("P%07d.JPG", i);
        // Picture 1 is already in place as the progressive file, so copying starts at 2, which
        // becomes P0000002.JPG.
        if (i > 1) QFile::copy(baseline, delivery + QStringLiteral("/PIC/") + name);
        pictures << delivery + QStringLiteral("/PIC/") + name;
        // The first arg call fills all three %1 markers and the second fills %2, so the order of
        // the calls matters. Record 7 gets serial number 7, a title ending in 7, the place No.7
        // and the file P0000007.JPG.
        xml += QStringLiteral(" <写真情報>\r\n  <写真ファイル情報>\r\n   <シリアル番号>%1</シリアル番号>\r\n   <写真ファイル名>%2</写真ファイル名>\r\n"
                              "   <メディア番号>1</メディア番号>\r\n  </写真ファイル情報>\r\n  <撮影工種区分>\r\n   <写真-大分類>工事</写真-大分類>\r\n"
                              "   <写真区分>施工状況写真</写真区分>\r\n   <工種>道路土工</工種>\r\n   <写真タイトル>掘削状況 %1</写真タイトル>\r\n"
                              "  </撮影工種区分>\r\n  <撮影情報>\r\n   <撮影箇所>No.%1</撮影箇所>\r\n   <撮影年月日>2010-04-01</撮影年月日>\r\n"
                              "  </撮影情報>\r\n  <代表写真>0</代表写真>\r\n  <提出頻度写真>0</提出頻度写真>\r\n </写真情報>\r\n")
                   .arg(i)
                   .arg(name);
    }
    xml += QStringLiteral(" <ソフトメーカ用TAG>Ruvo11</ソフトメーカ用TAG>\r\n</photodata>\r\n");
    QFile::remove(baseline);
    {
        // The inner block closes the file, and so flushes it, before the import reads it. The
        // CP932 bytes match the Shift_JIS encoding declared in the XML header.
        QFile out(delivery + QStringLiteral("/PHOTO.XML"));
        if (!out.open(QIODevice::WriteOnly) || out.write(Cp932::fromUnicode(xml)) < 0) return 2;
    }

    QElapsedTimer t;
    t.start();
    for (const QString& path : pictures) {
        QFile in(path);
        // Reading the file is part of the measured time, since the import has to read the pictures
        // as well.
        if (!in.open(QIODevice::ReadOnly) || !plainDecode(in.readAll())) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(path));
            return 2;
        }
    }
    const double decodeMs = double(t.nsecsElapsed()) / 1e6;

    // A new album "B" in its album window, as the import's album page leaves it.
    ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini"));
    // The tables are loaded and the album window is built before the timer restarts, so neither
    // counts as import time.
    XmlTagTables tables;
    LoadXmlTagTables(tables);
    const QString albumPath = dir.path() + QStringLiteral("/B.dpa");
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + QStringLiteral("/Photo/B"));
    auto* doc = new CRuvo11Doc;
    // main deletes the document itself, after the frame.
    doc->m_bAutoDelete = false;
    doc->SetPathName(albumPath);
    doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = QStringLiteral("B");
    doc->InitNewAlbum();
    DocTemplate tmpl{129, [] { return nullptr; }, [] { return new CChildFrame; }, nullptr};
    auto* frame = static_cast<CChildFrame*>(tmpl.CreateNewFrame(doc));
    frame->resize(1000, 600);
    tmpl.InitialUpdateFrame(frame, doc, true);

    XmlImportSession session;
    session.m_strPath = delivery + QStringLiteral("/PHOTO.XML");
    NoProgress progress;
    CXmlImportAlbum album(doc);
    // The import time covers loading the XML, checking its structure and importing the photos.
    t.restart();
    QString error;
    XmlImpAlbumInfo info;
    // The check runs only when loading succeeded. fromRawData does not copy, so session.m_strXml
    // must stay alive and unchanged during the call.
    const bool loaded = XmlImportFile::LoadXmlFile(session.m_strPath, session.m_strXml, error) &&
                        XmlStructureCheck::CheckXmlStructure(QByteArray::fromRawData(session.m_strXml, int(session.m_strXml.GetLength())),
                                                             tables.m_xmlTags02, &info, &session.m_nDtdVersion, &error);
    bool imported = false;
    if (loaded) {
        CXmlImportEngine engine(session, tables, album, progress);
        imported = engine.ImportPhotoXml(doc, 1);
    }
    const double importMs = double(t.nsecsElapsed()) / 1e6;
    // Read before the document is deleted; without a current folder list the count is 0 and the
    // run is reported as failed.
    const int records = doc->m_pCurFileInfoDoc ? int(doc->m_pCurFileInfoDoc->m_itemList.size()) : 0;
    delete frame;
    delete doc;

    const double ratio = importMs / decodeMs;
    // The size shown is that of the second picture, a baseline one, or of the first when there is
    // only one.
    std::printf("photos:          %d (imported %d), %.1f MB each, the first progressive\n", count, records,
                double(QFileInfo(pictures.value(1, pictures.first())).size()) / 1e6);
    // For example, 200 photos in 8000 ms give 25.0 photos/s; an import of 10000 ms then has the
    // ratio 1.25 and meets the target.
    std::printf("plain decodes:   %.0f ms, %.1f photos/s\n", decodeMs, count * 1000.0 / decodeMs);
    std::printf("import:          %.0f ms, %.1f photos/s\n", importMs, count * 1000.0 / importMs);
    std::printf("import / decode: %.2f (target <= 1.30) %s\n", ratio, ratio <= 1.3 ? "ok" : "MISSED");
    // Checked before the ratio decides the exit code, because an import that stopped early would
    // look fast. Success needs one record per picture and exactly one log line.
    if (!imported || records != count || progress.log.size() != 1) {
        std::fprintf(stderr, "the import failed: %s\n", qPrintable((error.isEmpty() ? progress.log : QStringList{error}).join(u'\n')));
        return 2;
    }
    // Exit code 1 means the target was missed, while 2 is kept for runs that gave no valid
    // measurement.
    return ratio <= 1.3 ? 0 : 1;
}
