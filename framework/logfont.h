#pragma once
// The stored font record of drawings and settings: the 60-byte Windows LOGFONT of 8-bit characters
// (five little-endian 32-bit ints, eight bytes, a 32-byte CP932 face name). Stored drawings and
// parts keep these bytes as they were written; this type reads and writes them field by field.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct LOGFONT {
    static constexpr int kSize = 60;
    static constexpr int kFaceSize = 32;
    static constexpr quint8 kShiftJisCharset = 128;

    qint32 lfHeight = 0;       // drawings: size in tenths of a point (100 = 10 point)
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;   // tenths of a degree
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;       // 0 normal (400), 700 bold
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    char lfFaceName[kFaceSize] = {};  // CP932, zero-terminated within the 32 bytes

    // The face as text (up to the first zero byte).
    QString faceName() const;
    // Sets the face; its CP932 form is cut to 31 bytes at a whole character. False (face unchanged)
    // when the text cannot be written in CP932.
    bool setFaceName(const QString& face);

    // The 60 stored bytes, and back (bytes must hold at least kSize bytes).
    void toBytes(quint8* out) const;
    QByteArray toBytes() const;
    static LOGFONT fromBytes(const quint8* bytes);

    bool operator==(const LOGFONT& o) const;

    // The drawing default: "ＭＳ 明朝" at 10 point, Shift-JIS character set.
    static LOGFONT defaultTextFont();
};
