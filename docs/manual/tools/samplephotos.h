#pragma once
// Site photographs for the manual's sample album, painted on the fly (sky, ground, a structure and
// the blackboard a site engineer holds into every shot) and written with the program's own JPEG
// encoder, so that no picture file has to be shipped.
#include <QString>

struct SamplePhoto {
    QString fileName;   // "P0001.jpg"
    QString kousyu;     // 工種 on the blackboard
    QString sokuten;    // 測点
    QString note;       // a line of what is shown
    int scene = 0;      // 0 earthwork, 1 concrete, 2 rebar, 3 paving, 4 drainage
};

// Writes the photo as a w x h JPEG into folder; false when it could not be written.
bool WriteSamplePhoto(const SamplePhoto& photo, const QString& folder, int w = 1024, int h = 768);
