#pragma once
// What a print page draws, recorded for tests: the engine prints one page into a recording device
// at 1000 pixels per inch, so one pixel is one unit of the page and device y is minus page y; text
// the painter handed over in runs is joined into lines again.
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"
#include "output/albumprintengine.h"

#include <QPainter>

// Text the painter handed over in runs (a change of script or font splits a line) joined into
// lines again: runs on one baseline inside one clip.
inline QList<RecordingDevice::Item> joinRuns(const QList<RecordingDevice::Item>& items)
{
    QList<RecordingDevice::Item> out;
    for (const auto& i : items) {
        if (i.kind == RecordingDevice::Item::Text && !out.isEmpty()) {
            auto& last = out.last();
            if (last.kind == RecordingDevice::Item::Text && qAbs(last.position.y() - i.position.y()) < 0.5
                && last.clipRect == i.clipRect && qAbs(last.rect.right() - i.rect.left()) < 2) {
                last.text += i.text;
                last.rect = last.rect.united(i.rect);
                continue;
            }
        }
        out << i;
    }
    return out;
}

// Draws one page into a recording device.
inline QList<RecordingDevice::Item> record(CAlbumPrintEngine& engine, const PrintRect& sheet, int page, bool printing = true)
{
    RecordingDevice dev(QSize(17000, 17000), 1000);
    dev.setPrinting(printing);
    CPrintInfo info;
    info.m_rectDraw = sheet;
    info.m_nCurPage = page;
    QPainter p(&dev);
    PrintJob::SetMapModeHiEnglish(&p);
    engine.PrintPage(&p, &info);
    p.end();
    return joinRuns(dev.items());
}

inline QList<RecordingDevice::Item> ofKind(const QList<RecordingDevice::Item>& items, RecordingDevice::Item::Kind kind)
{
    QList<RecordingDevice::Item> out;
    for (const auto& i : items)
        if (i.kind == kind) out << i;
    return out;
}

inline const RecordingDevice::Item* textItem(const QList<RecordingDevice::Item>& items, const QString& text)
{
    for (const auto& i : items)
        if (i.kind == RecordingDevice::Item::Text && i.text == text) return &i;
    return nullptr;
}

inline QRect rounded(const QRectF& r)
{
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()), qRound(r.bottom())));
}

