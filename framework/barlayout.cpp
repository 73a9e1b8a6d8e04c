#include "barlayout.h"

#include <QCryptographicHash>
#include <QString>
#include <QtEndian>

namespace {

// "RUVOBAR" and the envelope's version; then the length (32 bits, little-endian), the first 16
// bytes of the SHA-256 of the state, and the state.
const QByteArray kMark = QByteArrayLiteral("RUVOBAR1");
constexpr int kDigestSize = 16;
constexpr int kHeaderSize = 8 + 4 + kDigestSize;
// A main window with three bars saves well under a kilobyte.
constexpr qsizetype kMaxState = 64 * 1024;

QByteArray digestOf(const QByteArray& state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256).left(kDigestSize);
}

} // namespace

namespace BarLayout {

QString seal(const QByteArray& state)
{
    QByteArray out = kMark;
    char length[4];
    qToLittleEndian(quint32(state.size()), length);
    out.append(length, 4);
    out.append(digestOf(state));
    out.append(state);
    return QString::fromLatin1(out.toBase64());
}

std::optional<QByteArray> open(const QString& stored)
{
    if (stored.isEmpty() || stored.size() > 2 * kMaxState) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray& bytes = *decoded;
    if (bytes.size() < kHeaderSize || !bytes.startsWith(kMark)) return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + kMark.size());
    if (length == 0 || length > kMaxState || qsizetype(length) != bytes.size() - kHeaderSize) return std::nullopt;
    const QByteArray state = bytes.mid(kHeaderSize);
    if (digestOf(state) != bytes.mid(kMark.size() + 4, kDigestSize)) return std::nullopt;
    return state;
}

} // namespace BarLayout
