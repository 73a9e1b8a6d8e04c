// The album-page view's speed, on camera-like photos (4000 x 3000, 4:2:0, smooth gradients with hard
// edges, quality 92; one baseline and one progressive JPEG):
//  - opening a record of the photo as its album page and as its card, until it is ready to paint,
//    against CDibImage::Load of the same picture (target <= 1.2x each; libjpeg-turbo's own
//    1/2-scale decode is printed beside it as the codec's limit);
//  - a page of 200 shapes (50 of them texts) painted again and again: no font made after the first
//    paint;
//  - a rubber band dragged over that page: one step's repaint against a full repaint of the window
//    (target <= 0.25x).
//
//   bench_photoview [runs]        (default 15 runs; exit code 1 when a target is missed)
#include "shell/photo/bitmapview.h"
#include "shell/photo/cardview.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "framework/doctemplate.h"
#include "framework/fontfaces.h"
#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"
#include "output/layouttables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

// A camera-like scene: sky and ground gradients, buildings with hard edges, a few dark lines.
QImage makeScene(int w, int h)
{
    // Three bytes per pixel in R, G, B order, so writeJpeg can hand each scan line to libjpeg as
    // JCS_RGB without converting it.
    QImage img(w, h, QImage::Format_RGB888);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(110, 160, 220));
    sky.setColorAt(1, QColor(200, 220, 235));
    p.fillRect(0, 0, w, int(h * 0.6), sky);
    QLinearGradient ground(0, h * 0.6, 0, h);
    ground.setColorAt(0, QColor(140, 120, 90));
    ground.setColorAt(1, QColor(90, 80, 60));
    p.fillRect(0, int(h * 0.6), w, h - int(h * 0.6), ground);
    for (int i = 0; i < 12; ++i) {
        // The multipliers and moduli scatter the buildings the same way in each run. w must be
        // greater than 400, or the modulus is not positive. For w = 4000, i = 11 gives x = 3707 %
        // 3600 = 107, bw = 200 + 167 = 367 and bh = 400 + 521 = 921.
        const int x = (i * 337) % (w - 400), bw = 200 + (i * 97) % 300, bh = 400 + (i * 211) % 900;
        QLinearGradient wall(x, 0, x + bw, 0);
        wall.setColorAt(0, QColor(180 - i * 5, 170 - i * 4, 160));
        wall.setColorAt(1, QColor(120, 115, 110 + i * 3));
        // Each wall stands on the horizon and rises from it: with h = 3000 and bh = 400 it covers
        // y from 1400 to 1800.
        p.fillRect(x, int(h * 0.6) - bh, bw, bh, wall);
    }
    p.setPen(QPen(QColor(40, 40, 40), 6));
    // The right ends drop faster than the left ones, so the lines fan out; the last ones run past
    // the bottom edge and are clipped there.
    for (int i = 0; i < 20; ++i) p.drawLine(0, int(h * 0.6) + i * 60, w, int(h * 0.62) + i * 70);
    p.setBrush(QColor(230, 200, 40));
    p.drawEllipse(QPoint(w * 3 / 4, h / 5), 180, 180);
    p.end();
    return img;
}

// False means only that the file could not be opened: libjpeg's standard error handler ends the
// process on a fatal codec error instead of returning here.
bool writeJpeg(const QString& path, const QImage& img, bool progressive)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(img.width());
    c.image_height = JDIMENSION(img.height());
    c.input_components = 3;
    // jpeg_set_defaults chooses the file's colour space from this field, so it must be set first.
    // Quality and progression then change those defaults, so they come after it.
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);  // YCbCr, 2 x 2 chroma subsampling (4:2:0)
    jpeg_set_quality(&c, 92, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < img.height(); ++y) {
        // libjpeg's row type is not const, but the compressor only reads the row; constScanLine
        // also keeps QImage from detaching its pixels.
        JSAMPROW row = const_cast<uchar*>(img.constScanLine(y));
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing writes out what is still buffered, so the file must stay open until after this
    // call.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

// libjpeg-turbo's own decode at 1/2 scale: the least any loader of a 1600 x 1200 display copy does.
bool halfScaleDecode(const QString& path)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // The scale goes between the two calls around it: jpeg_read_header resets it to the default,
    // and jpeg_start_decompress fixes the output size from it. 4000 x 3000 becomes 2000 x 1500.
    d.scale_num = 1;
    d.scale_denom = 2;
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    // Rows are padded to a multiple of 4 bytes: a width of 2000 gives 6000, already aligned, while
    // 2001 would give 6003, rounded up to 6004.
    const size_t stride = (size_t(d.output_width) * 3 + 3) & ~size_t(3);
    std::vector<uchar> rows(stride * d.output_height);
    // jpeg_read_scanlines advances output_scanline itself, so it serves both as the loop counter
    // and as the index of the row to fill.
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = rows.data() + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return rows.size() > 0;
}

// Takes a copy, so the caller's order is kept. The list must not be empty; with an even count the
// upper of the two middle values is returned, e.g. 3 for {1, 2, 3, 4}.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A failed step ends the program with code 2, apart from the 1 of a missed target, so a broken run
// never passes for a fast one. runs must be at least 1; with exactly 1 the result is that single
// time.
double medianMs(int runs, const std::function<bool()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work()) {
            std::fprintf(stderr, "a timed step failed\n");
            std::exit(2);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void addShapes(DrawingEditor& editor)
{
    for (int i = 0; i < 200; ++i) {
        auto* s = new CStroke;
        // Ten columns and twenty rows, with y falling down the page. The last shape, i = 199,
        // starts at (7750, -6180) and ends at (8450, -6460), which leaves the corner where the
        // rubber band starts free.
        const int x = 100 + (i % 10) * 850, y = -100 - (i / 10) * 320;
        const int kind = i % 4;
        // Each fourth shape is a text; the three before it share one type, which cycles from 1 to
        // 7 group by group. For i = 12 it is 1 + 3 % 7 = 4, and i = 28 starts again at 1.
        s->m_wType = quint16(kind == 3 ? STROKE_TEXT : 1 + (i / 4) % 7);
        s->m_rect = {x, y, x + 700, y - 280};
        s->m_wLineStyle = quint16(0x0A00 | 0x30 | (1 << (i % 3)));
        s->m_crLine = 0x0000FF;
        s->m_crFill = 0x00FF00;
        if (s->type() == STROKE_TEXT) {
            s->SetLogFont(LOGFONT::defaultTextFont());
            s->m_strText = QStringLiteral("測点 No.%1\r\n掘削完了").arg(i);
        }
        editor.strokes().append(s);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    // Set before the application object is built and the settings are loaded, so that code reading
    // these variables finds the scratch directory.
    qputenv("RUVO11_HOME", QFile::encodeName(dir.path()));
    qputenv("RUVO11_CONFIG", QFile::encodeName(dir.path()));
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument means one run; the medians
    // always have a value to pick.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    ::BuildLayoutTable();
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();
    theApp.m_nPaperSize = 0;

    const QImage scene = makeScene(4000, 3000);
    bool ok = true;

    auto* doc = new CRuvo11Doc;
    // One document serves all the frames made below, one after another, and is deleted by hand at
    // the end, so it must survive the deletion of each frame.
    doc->m_bAutoDelete = false;
    DocTemplate tmpl(IDR_BITMAPTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                     [] { return new CBitmapView; });
    DocTemplate cardTmpl(IDR_CARDTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                         [] { return new CCardView; });

    for (bool progressive : {false, true}) {
        const QString jpeg = dir.filePath(progressive ? QStringLiteral("progressive.jpg") : QStringLiteral("baseline.jpg"));
        const QString record = dir.filePath(progressive ? QStringLiteral("progressive.dpx") : QStringLiteral("baseline.dpx"));
        CDpxFile maker;
        // The order matters: the record is created from the JPEG, which must be on disk first.
        if (!writeJpeg(jpeg, scene, progressive) || !maker.Create(record, jpeg)) {
            std::fprintf(stderr, "the test photo could not be made\n");
            return 2;
        }
        // Measured in turns, so that a busy machine weighs on both alike.
        std::vector<double> halves, loads, opens, cards;
        doc->m_szItemPath = record;
        for (int i = 0; i < runs; ++i) {
            halves.push_back(medianMs(1, [&] { return halfScaleDecode(jpeg); }));
            loads.push_back(medianMs(1, [&] {
                CDibImage dib;
                return dib.Load(jpeg, nullptr, true) == 0;
            }));
            // Declared outside the timed steps so that they can pass the frame out and its
            // deletion is not counted.
            ChildFrameBase* frame = nullptr;
            opens.push_back(medianMs(1, [&] {
                frame = tmpl.CreateNewFrame(doc);
                tmpl.InitialUpdateFrame(frame, doc, false);
                auto* view = qobject_cast<CBitmapView*>(frame->GetActiveView());
                // No events are processed before this check, so the picture has to be loaded by
                // the time InitialUpdateFrame returns; otherwise the step counts as failed.
                return view && view->m_bImageLoaded;
            }));
            delete frame;
            cards.push_back(medianMs(1, [&] {
                frame = cardTmpl.CreateNewFrame(doc);
                cardTmpl.InitialUpdateFrame(frame, doc, false);
                auto* view = qobject_cast<CCardView*>(frame->GetActiveView());
                return view && view->m_bImageLoaded;
            }));
            delete frame;
        }
        const double half = median(halves), load = median(loads), open = median(opens), card = median(cards);
        const double ratio = open / load;
        std::printf("%s 4000 x 3000: open as album page %.1f ms, CDibImage::Load %.1f ms: %.2fx (target <= 1.20x); "
                    "libjpeg-turbo 1/2-scale decode %.1f ms (limit)\n",
                    progressive ? "progressive" : "baseline", open, load, ratio, half);
        ok = ok && ratio <= 1.2;
        const double cardRatio = card / load;
        std::printf("%s 4000 x 3000: open as card %.1f ms, CDibImage::Load %.1f ms: %.2fx (target <= 1.20x); "
                    "libjpeg-turbo 1/2-scale decode %.1f ms (limit)\n",
                    progressive ? "progressive" : "baseline", card, load, cardRatio, half);
        ok = ok && cardRatio <= 1.2;
    }

    // A shown page of 200 shapes.
    doc->m_szItemPath = dir.filePath(QStringLiteral("baseline.dpx"));
    ChildFrameBase* frame = tmpl.CreateNewFrame(doc);
    tmpl.InitialUpdateFrame(frame, doc, true);
    frame->resize(1000, 800);
    auto* view = qobject_cast<CBitmapView*>(frame->GetActiveView());
    addShapes(view->editor());
    // Handles the pending show and resize events now, so that they do not fall into the first
    // measurement.
    QApplication::processEvents();

    // Starting from an empty cache, the first paint makes the fonts the page needs. Any growth
    // during the later paints shows up as a difference between the two counts.
    FontFaces::clearCache();
    view->RenderContent();
    const int fontsAfterFirst = FontFaces::cacheSize();
    const double fullRender = medianMs(runs, [&] { return !view->RenderContent().isNull(); });
    const int fonts = FontFaces::cacheSize();
    std::printf("page of 200 shapes: full paint %.2f ms; fonts made: %d after the first paint, %d after all "
                "(target: no new font)\n", fullRender, fontsAfterFirst, fonts);
    ok = ok && fonts == fontsAfterFirst;

    const double fullRepaint = medianMs(runs, [&] {
        view->InvalidateAll();
        // Invalidating only requests a paint; the event loop carries it out, so it belongs inside
        // the timed step.
        QApplication::processEvents();
        return true;
    });
    view->editor().OnLButtonDown(QPoint(8600, -6600));  // empty paper at the page's corner
    int step = 0;
    const double bandStep = medianMs(runs * 5, [&] {
        ++step;
        // Each step moves the free corner 300 left and 250 up from the start: step 1 is at (8300,
        // -6350). The position changes every time, so no step repeats the one before.
        view->editor().OnMouseMove(QPoint(8600 - 300 * step, -6600 + 250 * step));
        QApplication::processEvents();  // the window paints what the step changed
        return true;
    });
    // step still holds its last value, so the button is released exactly where the last move
    // ended.
    view->editor().OnLButtonUp(QPoint(8600 - 300 * step, -6600 + 250 * step));
    const double bandRatio = bandStep / fullRepaint;
    std::printf("rubber band over the page: one step %.2f ms, full repaint %.2f ms: %.2fx (target <= 0.25x)\n",
                bandStep, fullRepaint, bandRatio);
    ok = ok && bandRatio <= 0.25;

    // The frame goes first, because its view was opened on the document.
    delete frame;
    delete doc;
    return ok ? 0 : 1;
}
