/*
 * Converts the font record between its fields and its 60-byte stored form, and its face name
 * between CP932 bytes and text. The byte form also serves as the basis of comparison, so writing,
 * reading and equality all depend on the same offsets.
 */
#include "framework/logfont.h"

#include "framework/cp932.h"

#include <QtEndian>
#include <cstring>

QString LOGFONT::faceName() const
{
    // The length is bounded by the field, so a name that fills all 32 bytes without a zero is
    // still read within it.
    const int len = int(qstrnlen(lfFaceName, kFaceSize));
    return Cp932::toUnicode(lfFaceName, len);
}

bool LOGFONT::setFaceName(const QString& face)
{
    bool ok = true;
    const QByteArray bytes = Cp932::fromUnicode(face, &ok);
    if (!ok) return false;
    // Keep room for the terminating zero and never split a double-byte character.
    int n = 0;
    while (n < bytes.size()) {
        const int step = Cp932::isLeadByte(quint8(bytes[n])) ? 2 : 1;
        // Sixteen double-byte characters need 32 bytes: after fifteen, n is 30 and the next step
        // would pass 31, so 30 bytes are kept.
        if (n + step > kFaceSize - 1) break;
        n += step;
    }
    // Clearing the whole field ends the name with a zero and leaves no rest of a longer earlier
    // name, which equality would see.
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, bytes.constData(), size_t(qMin(n, int(bytes.size()))));
    return true;
}

void LOGFONT::toBytes(quint8* out) const
{
    qToLittleEndian<qint32>(lfHeight, out);
    qToLittleEndian<qint32>(lfWidth, out + 4);
    qToLittleEndian<qint32>(lfEscapement, out + 8);
    qToLittleEndian<qint32>(lfOrientation, out + 12);
    qToLittleEndian<qint32>(lfWeight, out + 16);
    out[20] = lfItalic;
    out[21] = lfUnderline;
    out[22] = lfStrikeOut;
    out[23] = lfCharSet;
    out[24] = lfOutPrecision;
    out[25] = lfClipPrecision;
    out[26] = lfQuality;
    out[27] = lfPitchAndFamily;
    std::memcpy(out + 28, lfFaceName, kFaceSize);
}

QByteArray LOGFONT::toBytes() const
{
    QByteArray b(kSize, '\0');
    toBytes(reinterpret_cast<quint8*>(b.data()));
    return b;
}

LOGFONT LOGFONT::fromBytes(const quint8* in)
{
    LOGFONT f;
    f.lfHeight = qFromLittleEndian<qint32>(in);
    f.lfWidth = qFromLittleEndian<qint32>(in + 4);
    f.lfEscapement = qFromLittleEndian<qint32>(in + 8);
    f.lfOrientation = qFromLittleEndian<qint32>(in + 12);
    f.lfWeight = qFromLittleEndian<qint32>(in + 16);
    f.lfItalic = in[20];
    f.lfUnderline = in[21];
    f.lfStrikeOut = in[22];
    f.lfCharSet = in[23];
    f.lfOutPrecision = in[24];
    f.lfClipPrecision = in[25];
    f.lfQuality = in[26];
    f.lfPitchAndFamily = in[27];
    std::memcpy(f.lfFaceName, in + 28, kFaceSize);
    return f;
}

// Compares all stored bytes, including those after the face name's zero, so two records that read
// alike can still differ.
bool LOGFONT::operator==(const LOGFONT& o) const
{
    quint8 a[kSize], b[kSize];
    toBytes(a);
    o.toBytes(b);
    return std::memcmp(a, b, kSize) == 0;
}

LOGFONT LOGFONT::defaultTextFont()
{
    LOGFONT f;
    f.lfHeight = 100;
    f.lfCharSet = kShiftJisCharset;
    f.setFaceName(QStringLiteral("ＭＳ 明朝"));
    return f;
}
