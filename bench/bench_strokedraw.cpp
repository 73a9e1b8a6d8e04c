// Drawing speed of a page of shapes: 200 shapes (lines of every kind with arrowheads, rectangles,
// ellipses, arcs, sectors, filled shapes and 50 multi-line texts) drawn onto an A4 page image at
// 96 pixels per inch, repeatedly, as a view repaints. Prints the median time per page and the number
// of fonts made; fonts must not grow with the number of paints.
//
//   bench_strokedraw [runs]        (default 20 runs; exit code 1 when fonts were made per paint)
#include "drawing/stroke.h"
#include "framework/fontfaces.h"
#include "framework/paintmap.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QList<CStroke*> page;
    for (int i = 0; i < 200; ++i) {
        auto* s = new CStroke;
        const int x = (i % 10) * 800, y = -(i / 10) * 550;
        const int kind = i % 5;
        s->m_wType = quint16((i % 4) << 8 | (kind == 4 ? STROKE_TEXT : 1 + (i / 5) % 7));
        s->m_rect = {x, y, x + 700, y - 500};
        s->m_wLineStyle = quint16(0x0A00 | 0x30 | (1 << (i % 3)));
        s->m_crLine = 0x0000FF;
        s->m_crFill = 0x00FF00;
        if (s->type() == STROKE_TEXT) {
            s->SetLogFont(LOGFONT::defaultTextFont());
            s->m_strText = QStringLiteral("測点 No.%1\r\n掘削完了\r\n幅 1,200").arg(i);
        }
        page.append(s);
    }

    QImage img(794, 1123, QImage::Format_RGB32);
    FontFaces::clearCache();
    std::vector<double> ms;
    int fontsAfterFirst = 0;
    for (int r = 0; r < runs; ++r) {
        img.fill(Qt::white);
        QElapsedTimer t;
        t.start();
        QPainter p(&img);
        PaintMap::forScreen(1.0, QPointF(10, 10)).apply(&p);
        DRAWTRANSFORM tr;
        for (const CStroke* s : page) s->Draw(&p, &tr, false, nullptr, false, true);
        p.end();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (r == 0) fontsAfterFirst = FontFaces::cacheSize();
    }
    std::sort(ms.begin(), ms.end());
    const int fonts = FontFaces::cacheSize();
    std::printf("page of 200 shapes: median %.2f ms over %d runs; fonts made: %d after the first paint, %d after all\n",
                ms[ms.size() / 2], runs, fontsAfterFirst, fonts);
    qDeleteAll(page);
    return fonts == fontsAfterFirst ? 0 : 1;
}
