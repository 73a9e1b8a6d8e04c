#pragma once
// A photo record made by the test and an album-page window opened on it the way the program opens
// one (the frame from the template, then its initial update), for the photo views' tests.
#include "shell/photo/bitmapview.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "model/picturefixtures.h"

#include "framework/doctemplate.h"
#include "model/record/dpxfile.h"
#include "testenv.h"

namespace {

// A record "p.dpx" made from a 40 x 30 JPEG, with its reserve texts, a card shape and the texts of
// items 55 to 63.
QString makeRecord(TestEnv& env, const QString& name = QStringLiteral("p.dpx"))
{
    const QString jpeg = env.path(QStringLiteral("src.jpg"));
    Fixtures::writeJpeg(jpeg, 40, 30, 3, JCS_RGB, JCS_YCbCr, [](int x, int y, uchar* p) {
        p[0] = uchar(x * 6);
        p[1] = uchar(y * 8);
        p[2] = 90;
    });
    const QString path = env.path(name);
    CDpxFile rec;
    if (!rec.Create(path, jpeg)) return QString();
    CDpxFile edit;
    if (!edit.Open(path)) return QString();
    for (int t = 55; t <= 62; ++t) edit.SetTextItem(quint16(t), QStringLiteral("項目%1").arg(t));
    edit.SetTextItem(63, QStringLiteral("説明文"));
    edit.m_strReserve[1] = QStringLiteral("予備");
    edit.m_strReserve[3] = QStringLiteral("メモ");
    auto* card = new CStroke;
    card->m_wType = STROKE_ELLIPSE;
    card->m_rect = {10, -10, 500, -400};
    edit.m_cardStrokes.append(card);
    const bool ok = edit.Save();
    edit.Close();
    return ok ? path : QString();
}

struct PageWindow {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;
    DocTemplate tmpl{IDR_BITMAPTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                     [] { return new CBitmapView; }};
    ChildFrameBase* frame = nullptr;
    CBitmapView* view = nullptr;

    PageWindow()
    {
        doc->m_bAutoDelete = false;
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
        theApp.m_nPaperSize = 0;
    }
    ~PageWindow()
    {
        delete frame;
        delete doc;
    }
    void open(const QString& path)
    {
        doc->m_szItemPath = path;
        frame = tmpl.CreateNewFrame(doc);
        tmpl.InitialUpdateFrame(frame, doc, true);
        view = qobject_cast<CBitmapView*>(frame->GetActiveView());
    }
    CStroke* addRect(StrokeRect r)
    {
        view->editor().SetTool(ID_TOOL_RECT);
        view->editor().OnLButtonDown(QPoint(r.left, r.top));
        view->editor().OnMouseMove(QPoint(r.right, r.bottom));
        view->editor().OnLButtonUp(QPoint(r.right, r.bottom));
        return view->editor().strokes().last();
    }
    QList<CStroke*> recordShapes(const QString& path)
    {
        QList<CStroke*> out;
        CDpxFile rec;
        if (!rec.Load(path)) return out;
        for (CStroke* s : rec.m_pageStrokes) {
            if (s->type() >= 51) continue;
            auto* c = new CStroke;
            c->Copy(*s);
            out.append(c);
        }
        return out;
    }
};

} // namespace
