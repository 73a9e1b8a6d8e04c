#pragma once
// What a photo window paints, recorded on a device where one drawing unit is one pixel.
#include "shell/photo/photoview.h"

#include "shell/app/ruvo11app.h"

#include "framework/paintmap.h"
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"

#include <QPainter>

// The primitives of one kind that view's page paints.
inline QList<RecordingDevice::Item> drawPage(CPhotoView* view, RecordingDevice::Item::Kind kind = RecordingDevice::Item::Text)
{
    RecordingDevice dev(QSize(20000, 20000), 1000);
    QPainter p(&dev);
    PaintMap(1000, 1000).apply(&p);
    view->OnDraw(&p);
    p.end();
    return dev.items(kind);
}

// The primitives of one kind on page 1 of the print job view has prepared (info), as the print loop
// draws it on the application's printer; the job's continue flag after the page's preparation goes
// into *goesOn.
inline QList<RecordingDevice::Item> printFirstPage(CPhotoView* view, CPrintInfo* info, RecordingDevice::Item::Kind kind,
                                                   bool* goesOn)
{
    RecordingDevice dev(QSize(17000, 17000), 1000);
    dev.setPrinting(true);
    QPainter p(&dev);
    info->m_nCurPage = 1;
    info->m_rectDraw = PrintJob::drawRectFor(theApp.GetPrinter());
    view->OnPrepareDC(&p, info);
    *goesOn = info->m_bContinuePrinting;
    view->OnPrint(&p, info);
    p.end();
    return dev.items(kind);
}

// The first text painted as text, or nullptr.
inline const RecordingDevice::Item* textItem(const QList<RecordingDevice::Item>& items, const QString& text)
{
    for (const RecordingDevice::Item& it : items)
        if (it.text == text) return &it;
    return nullptr;
}
