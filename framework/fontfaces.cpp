/*
 * Turns a stored face name, a size and a style into a QFont and remembers the result. pointFont
 * and heightFont both resolve the face first and build their key from the resolved family, so two
 * spellings of one face share a cached font. One mutex guards the font cache and the table of
 * resolved faces. It is not recursive, and resolveFace takes it itself, so callers resolve the
 * face before they lock.
 */
#include "framework/fontfaces.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <cmath>

namespace FontFaces {

namespace {

struct FaceEntry {
    const char16_t* stored;
    const char* family;
};

// The faces stored records name, with and without the blank Windows puts after "ＭＳ".
const FaceEntry kFaceTable[] = {
    {u"ＭＳ 明朝", "IPAMincho"},       {u"ＭＳ明朝", "IPAMincho"},
    {u"ＭＳ ゴシック", "IPAGothic"},   {u"ＭＳゴシック", "IPAGothic"},
    {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"ＭＳ Ｐ明朝", "IPAPMincho"},
};

const char kFallbackFamily[] = "IPAMincho";

// kind keeps equal numbers apart: 16 is the em of a point font but the cell height of a height
// font, and the two give different fonts.
struct Key {
    QString face;
    int size;  // pixels (point fonts: em; height fonts: the stored height)
    int kind;  // 0 point font, 1 height font
    Style style;
    bool operator==(const Key&) const = default;
};

// Covers the same fields that the defaulted comparison does, so equal keys hash alike.
size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.face, k.size, k.kind, k.style.weight, k.style.italic, k.style.underline,
                      k.style.strikeOut);
}

QMutex g_mutex;
QHash<Key, QFont>& cache()
{
    static QHash<Key, QFont> c;
    return c;
}
QHash<QString, QString>& resolved()
{
    static QHash<QString, QString> r;
    return r;
}

void applyStyle(QFont& f, const Style& s)
{
    // A weight of 0 or less becomes 400; others are held within 1 to 1000, the range QFont takes.
    const int w = s.weight <= 0 ? 400 : qBound(1, s.weight, 1000);
    f.setWeight(QFont::Weight(w));
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strikeOut);
}

QFont baseFont(const QString& family)
{
    QFont f(family);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setKerning(false);
    return f;
}

} // namespace

QString resolveFace(const QString& storedFace)
{
    const QString face = storedFace.trimmed();
    for (const FaceEntry& e : kFaceTable) {
        if (face == QString::fromUtf16(e.stored)) return QString::fromLatin1(e.family);
    }
    if (face.isEmpty()) return QString::fromLatin1(kFallbackFamily);
    QMutexLocker lock(&g_mutex);
    auto it = resolved().constFind(face);
    if (it != resolved().constEnd()) return *it;
    const QString family = QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(kFallbackFamily);
    // The fallback is remembered too: a face found missing keeps IPAMincho until clearCache, even
    // if it gets installed meanwhile.
    resolved().insert(face, family);
    return family;
}

int pointPixelSize(int tenthsOfPoint, double pixelsPerInch)
{
    // A point is 1/72 inch; the platform rounds to the nearest whole pixel.
    const double px = std::abs(tenthsOfPoint) / 10.0 * pixelsPerInch / 72.0;
    // 100 tenths at 96 pixels per inch is 10 * 96 / 72 = 13.33, so 13 pixels. The sign of the size
    // plays no part.
    return qMax(1, int(std::lround(px)));
}

QFont pointFont(int tenthsOfPoint, const QString& storedFace, double pixelsPerInch, const Style& style)
{
    const QString family = resolveFace(storedFace);
    // The key holds the rounded pixel size, so 98 and 100 tenths at 96 pixels per inch (both 13)
    // share one entry.
    const Key key{family, pointPixelSize(tenthsOfPoint, pixelsPerInch), 0, style};
    QMutexLocker lock(&g_mutex);
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) return *it;
    QFont f = baseFont(family);
    f.setPixelSize(key.size);
    applyStyle(f, style);
    cache().insert(key, f);
    return f;
}

QFont pointFont(int tenthsOfPoint, const QString& storedFace, const QPaintDevice* device, const Style& style)
{
    const double dpi = device ? device->logicalDpiY() : 96.0;
    return pointFont(tenthsOfPoint, storedFace, dpi, style);
}

QFont heightFont(int height, const QString& storedFace, const Style& style)
{
    const QString family = resolveFace(storedFace);
    const Key key{family, height, 1, style};
    {
        // The lock is released while the font is built and measured. Two threads may then build
        // the same key; the later insert just replaces an equal font.
        QMutexLocker lock(&g_mutex);
        auto it = cache().constFind(key);
        if (it != cache().constEnd()) return *it;
    }
    QFont f = baseFont(family);
    applyStyle(f, style);
    if (height == 0) {
        f.setPixelSize(12);
    } else if (height < 0) {
        f.setPixelSize(-height);
    } else {
        // A cell height: find the em size whose ascent + descent comes to it.
        f.setPixelSize(100);
        const QFontMetricsF fm(f);
        const double cell = fm.ascent() + fm.descent();
        // Measured at 100 pixels and scaled: with a cell of 125, height 20 gives em 16. A font
        // that reports no cell height uses the height itself as em.
        const double em = cell > 0 ? height * 100.0 / cell : height;
        f.setPixelSize(qMax(1, int(std::lround(em))));
    }
    QMutexLocker lock(&g_mutex);
    cache().insert(key, f);
    return f;
}

int cacheSize()
{
    QMutexLocker lock(&g_mutex);
    return int(cache().size());
}

void clearCache()
{
    QMutexLocker lock(&g_mutex);
    cache().clear();
    resolved().clear();
}

} // namespace FontFaces
