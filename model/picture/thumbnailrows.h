#pragma once
// The 160 x 120 thumbnail every record and cache file keeps: 24-bit rows, bottom-up, each pixel
// blue, green, red (57600 bytes), and its conversion to a picture. Safe on any thread: nothing here
// shows a message or touches a window.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace ThumbnailRows {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kRowBytes = 480;
constexpr int kBytes = kRowBytes * kHeight;   // 57600

// Renders the picture file fitted into 160 x 120 (never enlarged, centred on black; a JPEG decodes
// scaled). A picture that cannot be read gives "Unknown Format" (string 2106) in white, centred.
// quiet: the loader shows no message (always so off the GUI thread). *rows becomes kBytes long.
// True when the picture itself was drawn.
bool Render(const QString& imagePath, QByteArray* rows, bool quiet);

// The rows as a top-down picture (black where rows is shorter than kBytes).
QImage ToImage(const QByteArray& rows);

} // namespace ThumbnailRows
