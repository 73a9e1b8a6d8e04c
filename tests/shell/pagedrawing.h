#pragma once
// What a photo window paints, recorded on a device where one drawing unit is one pixel.
#include "shell/photo/photoview.h"

#include "framework/paintmap.h"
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

// The first text painted as text, or nullptr.
inline const RecordingDevice::Item* textItem(const QList<RecordingDevice::Item>& items, const QString& text)
{
    for (const RecordingDevice::Item& it : items)
        if (it.text == text) return &it;
    return nullptr;
}
