// The XML item window's speed, on a record of four camera-like 4000 x 3000 JPEGs (4:2:0; the photo
// and 参考図2 and 参考図3 baseline, 参考図1 progressive):
//  - opening the window until every slot's picture is ready, against four plain full-size decodes
//    of the same pictures (target <= 0.6x; libjpeg-turbo's own 1/2-scale decodes, the reduction the
//    display needs, are printed beside it as the codec's limit);
//  - saving after the photo was turned, which encodes the photo again at full size from its stored
//    bytes, against one plain full-size decode plus one plain encode of it (target <= 1.5x).
//
//   bench_xmlframe [runs]        (default 5 runs; exit code 1 when a target is missed)
#include "benchjpeg.h"
#include "benchpictures.h"

#include "shell/app/ruvo11app.h"
#include "shell/xml/imageselectview.h"
#include "shell/xml/xmlframe.h"
#include "shell/xml/xmlitemids.h"

#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "model/record/dpdfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double timeMs(const std::function<bool()>& work)
{
    QElapsedTimer t;
    t.start();
    if (!work()) {
        std::fprintf(stderr, "a measured step failed\n");
        std::exit(2);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plain decode and encode of a JPEG at quality 75, 4:2:0, as any program would turn a photo.
bool plainDecodeAndEncode(const QByteArray& data)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr derr;
    d.err = jpeg_std_error(&derr);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    const int w = int(d.output_width), h = int(d.output_height);
    QImage img(w, h, QImage::Format_RGB888);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = img.scanLine(int(d.output_scanline));
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);

    jpeg_compress_struct c;
    jpeg_error_mgr cerr;
    c.err = jpeg_std_error(&cerr);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = img.scanLine(int(c.next_scanline));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    free(out);
    return size > 0;
}

// The record: the photo made by the program's own record creation, then the three figures put in.
bool makeRecord(const QString& record, const QStringList& pictures)
{
    CDpdFile created;
    if (!created.Create(record, pictures[0])) return false;
    CDpdFile rec;
    if (!rec.LoadWithImages(record)) return false;
    for (int i = 1; i < 4; ++i) {
        const QString copy = FileUtil::createTempFile(QStringLiteral("fig"));
        QFile::remove(copy);
        if (!QFile::copy(pictures[i], copy)) return false;
        rec.m_strImageFile[i] = copy;
        rec.m_strPictureName[i] = QStringLiteral("fig%1.jpg").arg(i);
        if (!rec.MakeThumbnail(copy, i)) return false;
    }
    const bool ok = rec.SaveWithImages();
    rec.Close();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("RUVO11_HOME", QFile::encodeName(dir.path()));
    qputenv("RUVO11_CONFIG", QFile::encodeName(dir.path()));
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();

    const QImage scene = cameraLike(4000, 3000);
    QStringList pictures;
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        const QByteArray jpeg = encode(scene, 92, i == 1);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) return 2;
        pictures << path;
    }
    const QString record = dir.filePath(QStringLiteral("P1.dpd"));
    if (!makeRecord(record, pictures)) {
        std::fprintf(stderr, "the test record could not be made\n");
        return 2;
    }
    QList<QByteArray> bytes;
    for (const QString& p : pictures) bytes << readFile(p);

    auto* doc = new CRuvo11Doc;
    doc->m_bAutoDelete = false;
    doc->m_szItemPath = record;
    DocTemplate tmpl(IDR_XMLITEMTYPE, [] { return nullptr; }, [] { return new CXMLFrame; },
                     [] { return new CImageSelectView; });

    // Measured in turns, so that a busy machine weighs on both alike.
    std::vector<double> opens, decodes, halves, saves, turns;
    for (int run = 0; run < runs; ++run) {
        decodes.push_back(timeMs([&] {
            bool ok = true;
            for (const QByteArray& b : bytes) ok = plainDecode(b) && ok;
            return ok;
        }));
        halves.push_back(timeMs([&] {
            bool ok = true;
            for (const QByteArray& b : bytes) ok = scaledDecode(b, 2) && ok;
            return ok;
        }));
        CXMLFrame* frame = nullptr;
        opens.push_back(timeMs([&] {
            frame = qobject_cast<CXMLFrame*>(tmpl.CreateNewFrame(doc));
            if (!frame) return false;
            tmpl.InitialUpdateFrame(frame, doc, false);
            CImageSelectView* v = frame->GetSelectView();
            return v && v->m_bLoaded && v->m_images[0].IsLoaded() && v->m_images[3].IsLoaded();
        }));
        const QByteArray photo = bytes[0];
        turns.push_back(timeMs([&] { return plainDecodeAndEncode(photo); }));
        CImageSelectView* v = frame->GetSelectView();
        v->OnSlotCommand(ID_XML_ROTATE_RIGHT, 0);
        saves.push_back(timeMs([&] { return v->OnFileSave(); }));
        // Back as it was for the next run (not measured).
        v->OnSlotCommand(ID_XML_ROTATE_LEFT, 0);
        v->OnFileSave();
        frame->DestroyFrame();
        delete frame;
        // The stored photo is now a re-encoded one: the next run turns that.
        CDpdFile rec;
        if (rec.LoadWithImages(record)) bytes[0] = readFile(rec.m_strImageFile[0]);
        rec.Close();
    }
    delete doc;

    const double open = median(opens), decode = median(decodes), half = median(halves);
    const double save = median(saves), turn = median(turns);
    const double openRatio = open / decode, saveRatio = save / turn;
    std::printf("open a record of four 4000 x 3000 JPEGs: %.1f ms, four plain full decodes %.1f ms: %.2fx "
                "(target <= 0.60x); libjpeg-turbo 1/2-scale decodes %.1f ms (limit)\n",
                open, decode, openRatio, half);
    std::printf("save after turning the photo: %.1f ms, plain decode + encode of it %.1f ms: %.2fx (target <= 1.50x)\n",
                save, turn, saveRatio);
    return openRatio <= 0.6 && saveRatio <= 1.5 ? 0 : 1;
}
