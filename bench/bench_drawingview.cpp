// The reference-figure view's drag: a page of 200 shapes (a quarter of them texts), 20 of them
// selected and dragged by the mouse; one drag step (the outlines moved, the window painted) against a
// full repaint of the window (target <= 0.25x). Measured in turns, so that a busy machine weighs on
// both alike.
//
//   bench_drawingview [runs]        (default 15 runs; exit code 1 when the target is missed)
#include "shell/xml/drawingview.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"

#include "framework/logfont.h"
#include "model/picture/dibimage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Slot : CDrawingSlotHost {
    CDibImage image;
    QSize size{1200, 900};
    QList<CStroke*> strokes;
    QByteArray thumbnail;
    ~Slot() override { qDeleteAll(strokes); }
    CDibImage* drawingSlotImage() override { return &image; }
    QSize* drawingSlotSize() override { return &size; }
    QList<CStroke*>* drawingSlotStrokes() override { return &strokes; }
    QByteArray* drawingSlotThumbnail() override { return &thumbnail; }
};

// A surveyor's sketch: boxes, ellipses, arcs and labels in a 10 x 20 grid of cells.
void addFigure(QList<CStroke*>& strokes)
{
    for (int i = 0; i < 200; ++i) {
        auto* s = new CStroke;
        const int x = 150 + (i % 10) * 1200, y = -150 - (i / 10) * 450;
        s->m_wType = quint16(i % 4 == 0 ? STROKE_TEXT : 1 + (i / 4) % 7);
        s->m_rect = {x, y, x + 1000, y - 380};
        s->m_wLineStyle = quint16(0x0A00 | 0x30 | (1 << (i % 3)));
        s->m_crLine = 0x202020;
        s->m_crFill = 0xC0E0F0;
        if (s->type() == STROKE_TEXT) {
            s->SetLogFont(LOGFONT::defaultTextFont());
            s->m_strText = QStringLiteral("No.%1 擁壁\r\nH=1.5m").arg(i);
        }
        strokes.append(s);
    }
}

double timedMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("RUVO11_HOME", QFile::encodeName(dir.path()));
    qputenv("RUVO11_CONFIG", QFile::encodeName(dir.path()));
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();

    Slot slot;
    addFigure(slot.strokes);
    CDrawingView view;
    view.SetSlotHost(&slot);
    view.resize(1200, 900);
    view.show();
    view.OnInitialUpdate();
    QApplication::processEvents();
    view.OnCmdMsg(ID_TOOL_SELECT);
    DrawingEditor& editor = view.editor();
    for (int i = 0; i < 200; i += 10) {
        slot.strokes[i]->m_bSelected = 1;
        editor.m_selection.append(slot.strokes[i]);
    }

    std::vector<double> full, steps;
    for (int r = 0; r < runs; ++r) {
        full.push_back(timedMs([&] {
            view.InvalidateAll();
            QApplication::processEvents();
        }));
        // The first selected shape's body grabbed and moved five steps, then let go where it began.
        const QPoint grab(650, -340);
        editor.OnLButtonDown(grab);
        for (int k = 1; k <= 5; ++k)
            steps.push_back(timedMs([&] {
                editor.OnMouseMove(grab + QPoint(37 * k, -29 * k));
                QApplication::processEvents();
            }));
        editor.OnMouseMove(grab);
        editor.OnLButtonUp(grab);
        QApplication::processEvents();
    }
    const double fullMs = median(full), stepMs = median(steps), ratio = stepMs / fullMs;
    std::printf("drag of 20 of 200 shapes: one step %.2f ms, full repaint %.2f ms: %.2fx (target <= 0.25x)\n",
                stepMs, fullMs, ratio);
    view.CallOnDestroy();
    return ratio <= 0.25 ? 0 : 1;
}
