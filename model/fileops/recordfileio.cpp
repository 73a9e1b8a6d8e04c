#include "model/fileops/recordfileio.h"

#include "framework/fileutil.h"

#include <QFile>
#include <QIODevice>

namespace RecordFileIO {

bool copyRest(QIODevice& src, QIODevice& dst) {
    // The device size is known up front, so a read that ends early is caught as an error instead of
    // producing a shorter copy that could later be stored back as the picture.
    const qint64 expected = src.isSequential() ? -1 : src.size() - src.pos();
    qint64 copied = 0;
    QByteArray buf;
    buf.resize(kCopyChunk);
    for (;;) {
        const qint64 n = src.read(buf.data(), kCopyChunk);
        if (n < 0) return false;
        if (n == 0) break;
        if (dst.write(buf.constData(), n) != n) return false;
        copied += n;
    }
    return expected < 0 || copied == expected;
}

bool copyFileSafely(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    return FileUtil::writeFileSafely(target, [&in](QIODevice& out) { return copyRest(in, out); });
}

void fileTimeToDos(quint32 low, quint32 high, quint16* dosDate, quint16* dosTime) {
    const quint64 ft = (quint64(high) << 32) | low;
    if (ft == 0) {
        *dosDate = 0;
        *dosTime = 0;
        return;
    }
    FileUtil::toDosDateTime(FileUtil::fromFileTime(ft), dosDate, dosTime);
}

} // namespace RecordFileIO
