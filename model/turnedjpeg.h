#pragma once
// A JPEG file turned by quarter turns at its own size and written as a new JPEG (baseline YCbCr,
// 2 x 2 chroma subsampling, quality 75): how a stored picture that was only turned is stored again.
// The decoder's rows go straight into the turned picture (a strip of rows at a time), so that the
// picture is held once.
#include <QByteArray>
#include <QString>
#include <functional>

// quarterTurns: 1 clockwise, 2 a half turn, 3 counter-clockwise (other values as their remainder
// of 4; 0 re-encodes unturned). progress (may be empty) hears steps 0, 4 and 5 of 5. The target is a
// work file: written in place and removed again when the write fails. False when the source is not a
// readable JPEG or the target cannot be written.
bool WriteTurnedJpeg(const QString& source, int quarterTurns, const QString& target,
                     const std::function<int(int step, int total)>& progress = {});

// The same for JPEG bytes held in memory, the new JPEG into *out (the same bytes as the file).
// False when source is not a readable JPEG.
bool TurnJpeg(const QByteArray& source, int quarterTurns, QByteArray* out,
              const std::function<int(int step, int total)>& progress = {});
