#pragma once
// A JPEG picture turned by quarter turns at its own size and encoded as a new JPEG (baseline YCbCr,
// 2 x 2 chroma subsampling, quality 75): how a stored picture that was only turned is stored again.
// The decoder's rows go straight into the turned picture (a strip of rows at a time), so that the
// picture is held once.
#include <QByteArray>
#include <functional>

// quarterTurns: 1 clockwise, 2 a half turn, 3 counter-clockwise (other values as their remainder
// of 4; 0 re-encodes unturned); the new JPEG goes into *out. progress (may be empty) hears steps
// 0, 4 and 5 of 5. False when source is not a readable JPEG.
bool TurnJpeg(const QByteArray& source, int quarterTurns, QByteArray* out,
              const std::function<int(int step, int total)>& progress = {});
