#pragma once
// Fonts for drawing stored text. Stored font records keep the Windows face names they were written
// with ("ＭＳ 明朝"); drawing resolves them through one table to the installed IPA faces. Fonts are
// made for a target device by point size (tenths of a point, as stored) and cached per face, size and
// device resolution, so that painting a page of many text shapes does not build a font per shape.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace FontFaces {

// The installed family that draws a stored face: ＭＳ 明朝/ＭＳ明朝 -> IPAMincho, ＭＳ ゴシック/ＭＳゴシック ->
// IPAGothic, ＭＳ Ｐゴシック -> IPAPGothic, ＭＳ Ｐ明朝 -> IPAPMincho; any other face that is installed is
// kept; one that is not installed (or an empty face) -> IPAMincho.
QString resolveFace(const QString& storedFace);

// Pixel (em) height of a point size given in tenths of a point at a resolution in pixels per inch,
// rounded as the platform rounds point fonts; at least 1.
int pointPixelSize(int tenthsOfPoint, double pixelsPerInch);

// Style bits of a stored font record that drawing honours besides face and size.
struct Style {
    int weight = 400;        // 100..900, 700 is bold (stored lfWeight; 0 means normal)
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const Style&) const = default;
};

// A point font of the given size (tenths of a point) and stored face for drawing at pixelsPerInch
// device pixels per inch (the device resolution times any zoom). The font's pixel size is in the
// painter's device pixels. Cached.
QFont pointFont(int tenthsOfPoint, const QString& storedFace, double pixelsPerInch, const Style& style = {});

// The same for a device at its own vertical resolution (no zoom).
QFont pointFont(int tenthsOfPoint, const QString& storedFace, const QPaintDevice* device, const Style& style = {});

// A font from a stored height in device pixels that is not a point size: a positive height is the
// cell height (ascent + descent), a negative one the character (em) height. 0 gives the default 12
// pixel em. Cached.
QFont heightFont(int height, const QString& storedFace, const Style& style = {});

// Number of fonts currently cached (for tests), and emptying the cache.
int cacheSize();
void clearCache();

} // namespace FontFaces
