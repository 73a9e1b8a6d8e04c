/*
 * Reads and writes little-endian binary records through a QIODevice: numbers, counted strings,
 * list counts and graphs of polymorphic objects. The same Serialize call serves both directions,
 * and the mode chosen at construction decides which operations are allowed. Storing gathers bytes
 * in a buffer that must be flushed before the device goes away, while loading reads straight from
 * the device and checks sizes against the limits and the bytes left. Objects and their classes
 * share one running numbering, so a repeat is stored as an index instead of a second copy. Writer
 * and reader must hand out these numbers in the same order, or later references resolve wrongly.
 * Failures are raised as ArchiveException.
 */
#include "archive.h"

#include "cp932.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <utility>

namespace {

// These values share the first WORD of an object record: 0 is null, 0xFFFF introduces a new class,
// and 0x7FFF says that a DWORD index follows. Otherwise the top bit tells a class index from an
// object index.
constexpr quint16 kNullTag = 0x0000;
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
// Equals kClassTag shifted left by 16, so a short tag widens to the same layout as a big one.
constexpr quint32 kBigClassTag = 0x80000000u;
constexpr quint32 kMaxMapCount = 0x7FFFFFFEu;  // indexes must stay below the big class bit
constexpr int kMaxClassNameLength = 63;         // the class library's limit (64-byte buffer)
// Serves both as the reserved size of the store buffer and as the size from which a block bypasses
// it.
constexpr qsizetype kWriteBufferSize = 64 * 1024;
constexpr qint64 kReadChunk = 1 << 20;          // ReadBytes grows by this when the size is unknown

// The table is a function-local static, built on first use, so a class can be added during static
// initialization whatever order the source files are initialized in.
QHash<QByteArray, const StorableClass*>& registry() {
    static QHash<QByteArray, const StorableClass*> r;
    return r;
}

// Goes through the public Write because a free function has no access to the private raw calls;
// byte counting and mode checks still apply.
template <class T>
void putLE(Archive& ar, T v) {
    uchar b[sizeof(T)];
    qToLittleEndian(v, b);
    ar.Write(b, sizeof(T));
}

// Read throws on a short read, so the uninitialized buffer is never decoded. The operators assign
// the result afterwards, which leaves their target untouched on failure.
template <class T>
T getLE(Archive& ar) {
    uchar b[sizeof(T)];
    ar.Read(b, sizeof(T));
    return qFromLittleEndian<T>(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Registry

const StorableClass* StorableClass::find(const QByteArray& name) {
    // An unregistered name gives null.
    return registry().value(name, nullptr);
}

// The registry keeps the pointer and does not own it, so the record must outlive every lookup. A
// null record or one without a name is ignored. Adding the same record twice is harmless; with
// asserts compiled out, a different record under a taken name is dropped and the first one stays.
void StorableClass::add(const StorableClass* cls) {
    if (!cls || !cls->name) return;
    auto& r = registry();
    const QByteArray name(cls->name);
    Q_ASSERT_X(!r.contains(name) || r.value(name) == cls, "StorableClass::add",
               "two storable classes with one name");
    if (!r.contains(name)) r.insert(name, cls);
}

// ---------------------------------------------------------------------------------------------
// Exception

ArchiveException::ArchiveException(Cause cause, const QString& what)
    : std::runtime_error(what.toStdString()), m_cause(cause), m_message(what) {}

// ---------------------------------------------------------------------------------------------
// Archive

Archive::Archive(QIODevice* dev, Mode mode, ArchiveLimits limits)
    : m_dev(dev), m_mode(mode), m_limits(limits) {
    Q_ASSERT(dev);
    if (m_mode == Load) {
        // The size is taken once, relative to the starting position. A 100-byte device opened at
        // position 20 gives 80, and after 30 bytes are read remaining() answers 50. This holds
        // only while nobody else moves the device.
        if (m_dev && !m_dev->isSequential()) m_remainingHint = qMax<qint64>(0, m_dev->size() - m_dev->pos());
        // Index 0 is the null record.
        m_loadClasses.append(nullptr);
        // Both lists grow in step, so one index addresses the same record in either; a slot is
        // filled in at most one of them.
        m_loadObjects.append(nullptr);
    }
}

// Flushes what is still buffered, so the device must still be alive and open when a storing
// archive is destroyed.
Archive::~Archive() {
    if (m_mode == Store) {
        try {
            Flush();
        } catch (...) {
            // Writers call Flush() themselves to see the failure; a destructor cannot report it.
        }
    }
}

// Replaces the former list. ReadObject accepts new classes only from here, so with an empty list
// it can load nothing but nulls. Null entries are dropped because ReadObject reads each entry's
// name unchecked.
void Archive::setAllowedClasses(const QList<const StorableClass*>& classes) {
    m_allowed.clear();
    for (const StorableClass* c : classes)
        if (c) m_allowed.append(c);
}

// Never returns, and callers rely on that: the code after a failed check assumes the check held.
// The offset counts bytes passed through this archive, not the position in the device.
void Archive::fail(ArchiveException::Cause cause, const QString& what) const {
    throw ArchiveException(cause, QStringLiteral("%1 (at byte %2 of the record)").arg(what).arg(m_bytes));
}

void Archive::throwBadIndex() {
    fail(ArchiveException::BadIndex, QStringLiteral("Bad object reference in the archive"));
}

// Called before any state changes, so an operation in the wrong mode throws without touching the
// buffer, the device or the maps.
void Archive::requireStoring() const {
    if (m_mode != Store)
        fail(ArchiveException::WriteFailed, QStringLiteral("Writing to an archive that is loading"));
}

void Archive::requireLoading() const {
    if (m_mode != Load)
        fail(ArchiveException::ReadFailed, QStringLiteral("Reading from an archive that is storing"));
}

// Returns -1 when the length is unknown. Callers must test for that before comparing, since -1
// does not mean that nothing is left.
qint64 Archive::remaining() const {
    if (m_remainingHint < 0) return -1;
    return qMax<qint64>(0, m_remainingHint - m_bytes);
}

void Archive::Flush() {
    if (m_mode != Store || m_buffer.isEmpty()) return;
    // The buffer is emptied before the first write. If the device fails, the destructor's own
    // Flush then finds nothing to do and does not send the same bytes again.
    const QByteArray data = std::exchange(m_buffer, QByteArray());
    m_buffer.reserve(kWriteBufferSize);
    qint64 done = 0;
    // A device may accept only part of the data, so the loop continues from where it stopped; zero
    // progress counts as failure, or the loop could spin forever.
    while (done < data.size()) {
        const qint64 n = m_dev->write(data.constData() + done, data.size() - done);
        if (n <= 0)
            fail(ArchiveException::WriteFailed,
                 QStringLiteral("The archive could not be written: %1").arg(m_dev->errorString()));
        done += n;
    }
}

void Archive::writeRaw(const void* data, qint64 size) {
    requireStoring();
    if (size <= 0) return;
    // Flushing first keeps the bytes in order. With 100 bytes buffered and a block of 65536, the
    // sum exceeds the buffer size, so the 100 bytes go out before the block is written directly.
    if (m_buffer.size() + size > kWriteBufferSize && !m_buffer.isEmpty()) Flush();
    if (size >= kWriteBufferSize) {
        // Large blocks go straight to the device.
        const qint64 n = m_dev->write(static_cast<const char*>(data), size);
        if (n != size)
            fail(ArchiveException::WriteFailed,
                 QStringLiteral("The archive could not be written: %1").arg(m_dev->errorString()));
    } else {
        if (m_buffer.capacity() < kWriteBufferSize) m_buffer.reserve(kWriteBufferSize);
        m_buffer.append(static_cast<const char*>(data), qsizetype(size));
    }
    // Buffered bytes count as well, so the total is the logical length of the record and not what
    // the device has received.
    m_bytes += size;
}

void Archive::readRaw(void* data, qint64 size) {
    requireLoading();
    if (size <= 0) return;
    char* p = static_cast<char*>(data);
    qint64 got = 0;
    // One read may return fewer bytes than asked for, so the loop collects the pieces until the
    // block is full, the device reports an error or it delivers nothing.
    while (got < size) {
        const qint64 n = m_dev->read(p + got, size - got);
        if (n < 0) {
            m_bytes += got;
            fail(ArchiveException::ReadFailed,
                 QStringLiteral("The archive could not be read: %1").arg(m_dev->errorString()));
        }
        if (n == 0) break;
        got += n;
    }
    // Counted before the length check, so the error message gives the offset where the data ran
    // out.
    m_bytes += got;
    if (got < size) fail(ArchiveException::EndOfFile, QStringLiteral("The record ends early"));
}

void Archive::Write(const void* data, qint64 size) { writeRaw(data, size); }
void Archive::Read(void* data, qint64 size) { readRaw(data, size); }

// The size usually comes from the data itself, so it is checked against the bytes left before
// memory is reserved for it.
QByteArray Archive::ReadBytes(qint64 size) {
    requireLoading();
    if (size < 0) fail(ArchiveException::BadIndex, QStringLiteral("Negative block size"));
    const qint64 left = remaining();
    if (left >= 0) {
        if (size > left) {
            // Nothing is allocated for a block the device cannot hold; the bytes that are there
            // are consumed as a short read would.
            fail(ArchiveException::EndOfFile, QStringLiteral("The record ends early"));
        }
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        readRaw(out.data(), size);
        return out;
    }
    // Unknown length (sequential device): grow with what actually arrives.
    QByteArray out;
    // Memory follows the data: a claimed size of 1 GiB on a stream of 10 bytes allocates one 1 MiB
    // chunk before readRaw throws. A true size of 2.5 MiB takes three rounds, the last one of half
    // a MiB.
    while (out.size() < size) {
        const qint64 chunk = qMin<qint64>(kReadChunk, size - out.size());
        const qsizetype at = out.size();
        out.resize(at + qsizetype(chunk));
        readRaw(out.data() + at, chunk);
    }
    return out;
}

// Integers ------------------------------------------------------------------------------------

Archive& Archive::operator<<(quint8 v) { writeRaw(&v, 1); return *this; }
Archive& Archive::operator<<(qint8 v) { writeRaw(&v, 1); return *this; }
Archive& Archive::operator<<(quint16 v) { putLE(*this, v); return *this; }
Archive& Archive::operator<<(qint16 v) { putLE(*this, v); return *this; }
Archive& Archive::operator<<(quint32 v) { putLE(*this, v); return *this; }
Archive& Archive::operator<<(qint32 v) { putLE(*this, v); return *this; }
Archive& Archive::operator<<(quint64 v) { putLE(*this, v); return *this; }
Archive& Archive::operator<<(qint64 v) { putLE(*this, v); return *this; }
// The bit pattern travels as an integer, so it gets the same byte order as the other numbers and
// every value survives exactly. 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
Archive& Archive::operator<<(float v) {
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    return *this << bits;
}
Archive& Archive::operator<<(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    return *this << bits;
}

Archive& Archive::operator>>(quint8& v) { readRaw(&v, 1); return *this; }
Archive& Archive::operator>>(qint8& v) { readRaw(&v, 1); return *this; }
Archive& Archive::operator>>(quint16& v) { v = getLE<quint16>(*this); return *this; }
Archive& Archive::operator>>(qint16& v) { v = getLE<qint16>(*this); return *this; }
Archive& Archive::operator>>(quint32& v) { v = getLE<quint32>(*this); return *this; }
Archive& Archive::operator>>(qint32& v) { v = getLE<qint32>(*this); return *this; }
Archive& Archive::operator>>(quint64& v) { v = getLE<quint64>(*this); return *this; }
Archive& Archive::operator>>(qint64& v) { v = getLE<qint64>(*this); return *this; }
Archive& Archive::operator>>(float& v) {
    const quint32 bits = getLE<quint32>(*this);
    std::memcpy(&v, &bits, 4);
    return *this;
}
Archive& Archive::operator>>(double& v) {
    const quint64 bits = getLE<quint64>(*this);
    std::memcpy(&v, &bits, 8);
    return *this;
}

// Strings -------------------------------------------------------------------------------------

void Archive::WriteStringBytes(const QByteArray& cp932) {
    requireStoring();
    const qint64 n = cp932.size();
    // The second test holds whatever the limit is: a DWORD of 0xFFFFFFFF is refused by
    // readStringLength, so it must not be written as a length.
    if (quint64(n) > m_limits.maxStringBytes || quint64(n) >= 0xFFFFFFFFull)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("A string of %1 bytes is over the limit of %2").arg(n).arg(m_limits.maxStringBytes));
    // Picks the shortest form. 5 bytes give 05, 300 bytes give FF 2C 01, and 65534 bytes give FF
    // FF FF FE FF 00 00, because the WORD 0xFFFE is taken as the UTF-16 marker.
    if (n < 0xFF) {
        *this << quint8(n);
    } else {
        *this << quint8(0xFF);
        if (n < 0xFFFE) {
            *this << quint16(n);
        } else {
            *this << quint16(0xFFFF) << quint32(n);
        }
    }
    writeRaw(cp932.constData(), n);
}

Archive& Archive::operator<<(const QString& s) {
    requireStoring();
    bool ok = true;
    // Text is stored only as code page 932. A character without a mapping raises an error before
    // any byte is written, so nothing is lost silently and no half string is left behind.
    const QByteArray bytes = Cp932::fromUnicode(s, &ok);
    if (!ok)
        fail(ArchiveException::BadString,
             QStringLiteral("The text \"%1\" holds characters that code page 932 cannot store").arg(s));
    WriteStringBytes(bytes);
    return *this;
}

// The length of a counted string: a byte below 0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF,
// the WORD 0xFFFF and a DWORD. 0xFF with the WORD 0xFFFE marks UTF-16 text whose length (in UTF-16
// units) follows in the same forms, where a WORD of 0xFFFE is a length too.
quint32 Archive::readStringLength(bool* unicode) {
    *unicode = false;
    quint8 b = 0;
    quint16 w = 0;
    *this >> b;
    if (b < 0xFF) return b;
    *this >> w;
    // The bytes FF FE FF 03 announce three UTF-16 units: the first FF and the WORD 0xFFFE are the
    // marker, and 03 is the length proper.
    if (w == 0xFFFE) {
        *unicode = true;
        *this >> b;
        if (b < 0xFF) return b;
        *this >> w;
        // Here the WORD 0xFFFE is a length like any other (the class library reads it so).
        if (w == 0xFFFE) return w;
    }
    // Reached with the WORD from either round; only 0xFFFF passes on to the DWORD.
    if (w < 0xFFFE) return w;
    quint32 d = 0;
    *this >> d;
    if (d == 0xFFFFFFFFu)
        fail(ArchiveException::BadString, QStringLiteral("Unsupported 64-bit string length"));
    return d;
}

// Reads one counted string: returns its CP932 bytes, or for UTF-16 text sets *unicodeText (when
// given) and returns a null array.
QByteArray Archive::readStringData(QString* unicodeText) {
    requireLoading();
    bool unicode = false;
    const quint32 len = readStringLength(&unicode);
    // Widened before doubling: a length of 0x80000000 units would wrap to 0 in 32 bits and slip
    // past the limit.
    const quint64 bytes = unicode ? quint64(len) * 2 : quint64(len);
    if (bytes > m_limits.maxStringBytes)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("A string of %1 bytes is over the limit of %2").arg(bytes).arg(m_limits.maxStringBytes));
    // Both checks come before the allocation. On a device of unknown length only maxStringBytes
    // bounds it.
    const qint64 left = remaining();
    if (left >= 0 && qint64(bytes) > left)
        fail(ArchiveException::EndOfFile, QStringLiteral("The record ends inside a string"));
    if (!unicode) {
        QByteArray out(qsizetype(len), Qt::Uninitialized);
        readRaw(out.data(), len);
        if (out.isNull()) out = QByteArray("");  // an empty string is not the UTF-16 marker below
        return out;
    }
    QString text(qsizetype(len), Qt::Uninitialized);
    QByteArray raw(qsizetype(bytes), Qt::Uninitialized);
    readRaw(raw.data(), qint64(bytes));
    for (quint32 i = 0; i < len; ++i)
        text[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
    // Without a target the text is still consumed, so the archive stands at the next field either
    // way.
    if (unicodeText) *unicodeText = text;
    return QByteArray();
}

QByteArray Archive::ReadStringBytes() {
    QString text;
    QByteArray bytes = readStringData(&text);
    // A null array means the text came as UTF-16; an empty CP932 string is non-null and returns
    // here.
    if (!bytes.isNull()) return bytes;
    bool ok = true;
    bytes = Cp932::fromUnicode(text, &ok);
    if (!ok)
        fail(ArchiveException::BadString,
             QStringLiteral("The stored text \"%1\" holds characters that code page 932 cannot hold").arg(text));
    return bytes;
}

Archive& Archive::operator>>(QString& s) {
    // Reading into a local first leaves the caller's string unchanged if the read throws.
    QString text;
    const QByteArray bytes = readStringData(&text);
    // CP932 text decodes as it is; bytes that are no CP932 character come back as U+FFFD.
    s = bytes.isNull() ? text : Cp932::toUnicode(bytes);
    return *this;
}

// Counts --------------------------------------------------------------------------------------

void Archive::WriteCount(quint32 count) {
    requireStoring();
    if (count > m_limits.maxCount)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("A list of %1 elements is over the limit of %2").arg(count).arg(m_limits.maxCount));
    // 65534 is stored as FE FF. 65535 needs the long form FF FF FF FF 00 00, since the WORD 0xFFFF
    // is the escape.
    if (count < 0xFFFF) {
        *this << quint16(count);
    } else {
        *this << quint16(0xFFFF) << count;
    }
}

quint32 Archive::ReadCount() {
    requireLoading();
    quint16 w = 0;
    *this >> w;
    quint32 count = w;
    if (w == 0xFFFF) *this >> count;
    // Checked here so that a caller can size a list from the result without trying the limit
    // itself.
    if (count > m_limits.maxCount)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("A list of %1 elements is over the limit of %2").arg(count).arg(m_limits.maxCount));
    // Every element takes at least one byte.
    const qint64 left = remaining();
    if (left >= 0 && qint64(count) > left)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("A list of %1 elements cannot fit in the %2 bytes left").arg(count).arg(left));
    return count;
}

// Objects -------------------------------------------------------------------------------------

void Archive::writeIndexTag(quint32 tag, quint32 index) {
    // Index 5 becomes 0x0005 for an object and 0x8005 for a class. The largest short index,
    // 0x7FFE, gives 0xFFFE for a class and so stays clear of the new-class tag. Index 0x7FFF takes
    // the long form: the WORD 0x7FFF, then 0x80007FFF for a class.
    if (index < kBigObjectTag) {
        *this << quint16(tag ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << quint32(tag | index);
    }
}

void Archive::writeClass(const StorableClass* cls) {
    // Zero stands for "not stored yet", which works because index 0 belongs to the null record and
    // is never given out. Records are matched by address, so storableClass() has to return the
    // same pointer for each object of a class.
    const quint32 known = m_storeMap.value(cls, 0);
    if (known) {
        writeIndexTag(kBigClassTag, known);
        return;
    }
    const QByteArray name(cls->name);
    if (name.isEmpty() || name.size() > kMaxClassNameLength)
        fail(ArchiveException::BadClass, QStringLiteral("Bad class name \"%1\"").arg(QString::fromLatin1(name)));
    if (m_mapCount > kMaxMapCount)
        fail(ArchiveException::LimitExceeded, QStringLiteral("Too many objects in one archive"));
    *this << kNewClassTag << cls->schema << quint16(name.size());
    writeRaw(name.constData(), name.size());
    // The class takes its number before the object that brought it in; ReadObject numbers them in
    // the same order.
    m_storeMap.insert(cls, m_mapCount++);
}

void Archive::WriteObject(const Storable* obj) {
    requireStoring();
    if (!obj) {
        *this << kNullTag;
        return;
    }
    // Objects are recognized by address alone. Each must stay alive until storing ends, or a new
    // object at a reused address would be written as a reference to the old one.
    const quint32 known = m_storeMap.value(obj, 0);
    if (known) {
        writeIndexTag(0, known);
        return;
    }
    const StorableClass* cls = obj->storableClass();
    if (!cls) fail(ArchiveException::BadClass, QStringLiteral("An object without a class record"));
    // Depth is tested before the class is written, so a refused object leaves no bytes of its own.
    if (m_depth >= m_limits.maxDepth)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("Objects nested deeper than %1").arg(m_limits.maxDepth));
    writeClass(cls);
    if (m_mapCount > kMaxMapCount)
        fail(ArchiveException::LimitExceeded, QStringLiteral("Too many objects in one archive"));
    // Registered before its contents are written. An object that refers back to itself, directly
    // or through others, then finds its number and writes a reference instead of recursing without
    // end.
    m_storeMap.insert(obj, m_mapCount++);
    ++m_depth;
    try {
        // Serialize is not const because the same method fills the object when loading; the cast
        // only lets the storing direction use it.
        const_cast<Storable*>(obj)->Serialize(*this);
    } catch (...) {
        --m_depth;
        throw;
    }
    --m_depth;
}

Storable* Archive::ReadObject(const StorableClass* expected) {
    requireLoading();
    // Tells the caller whether the returned pointer is a repeat of an object already handed out,
    // which matters for deciding who deletes it.
    m_lastBackRef = false;

    quint16 tag = 0;
    *this >> tag;
    quint32 obTag;
    if (tag == kBigObjectTag) {
        *this >> obTag;
    } else {
        // Moves the class bit from bit 15 to bit 31: 0x8003 becomes 0x80000003 and 0x0003 stays 3.
        // The checks below then treat short and long tags alike.
        obTag = (quint32(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }

    if (!(obTag & kBigClassTag)) {
        // Null or a reference to an object read before.
        if (obTag == 0) return nullptr;
        // A null slot belongs to a class, or to an object whose loading failed, so an index in
        // range can still be invalid.
        if (obTag >= quint32(m_loadObjects.size()) || !m_loadObjects[qsizetype(obTag)]) throwBadIndex();
        Storable* earlier = m_loadObjects[qsizetype(obTag)];
        // The class must match exactly; an object of a derived class has another record and is
        // refused.
        if (expected && earlier->storableClass() != expected)
            fail(ArchiveException::BadClass,
                 QStringLiteral("A reference to a %1 where a %2 belongs")
                     .arg(QLatin1String(earlier->storableClass()->name), QLatin1String(expected->name)));
        m_lastBackRef = true;
        return earlier;
    }

    const StorableClass* cls = nullptr;
    quint16 schema = 0;
    // Tests the raw WORD, not obTag: a long tag whose DWORD is 0xFFFFFFFF must go to the index
    // branch, where it is out of range.
    if (tag == kNewClassTag) {
        quint16 nameLength = 0;
        *this >> schema >> nameLength;
        if (nameLength == 0 || nameLength > kMaxClassNameLength)
            fail(ArchiveException::BadClass, QStringLiteral("Bad class name length %1").arg(nameLength));
        const QByteArray name = ReadBytes(nameLength);
        // Only the allowed list can supply a class. The registry is asked afterwards, just to word
        // the error: known but not expected here, or unknown.
        for (const StorableClass* c : std::as_const(m_allowed)) {
            if (name == QByteArray(c->name)) {
                cls = c;
                break;
            }
        }
        if (!cls) {
            const QString shown = QString::fromLatin1(name);
            if (StorableClass::find(name))
                fail(ArchiveException::BadClass, QStringLiteral("The class %1 is not expected here").arg(shown));
            fail(ArchiveException::BadClass, QStringLiteral("Unknown class %1").arg(shown));
        }
        // A versionable class accepts any stored schema, and its Serialize has to cope with the
        // difference.
        if (!cls->versionable && schema != cls->schema)
            fail(ArchiveException::BadSchema,
                 QStringLiteral("The class %1 was stored with schema %2, not %3")
                     .arg(QLatin1String(cls->name)).arg(schema).arg(cls->schema));
        // In a fresh archive the first class gets index 1 and its object 2. A second object of
        // that class arrives with tag 0x8001 and gets 3, and the WORD 0x0002 refers to the first
        // object.
        m_loadClasses.append(cls);
        m_loadObjects.append(nullptr);
        // Later objects of this class carry only its index, so the schema is remembered for them.
        m_loadSchemas.insert(cls, schema);
        ++m_mapCount;
    } else {
        const quint32 index = obTag & ~kBigClassTag;
        // Object slots are null in the class list, so an index that names an object is refused.
        if (index == 0 || index >= quint32(m_loadClasses.size()) || !m_loadClasses[qsizetype(index)])
            fail(ArchiveException::BadClass, QStringLiteral("Bad class index %1").arg(index));
        cls = m_loadClasses[qsizetype(index)];
        schema = m_loadSchemas.value(cls, cls->schema);
    }

    // Checked before creation, so nothing has to be undone on a mismatch.
    if (expected && cls != expected)
        fail(ArchiveException::BadClass,
             QStringLiteral("A %1 where a %2 belongs").arg(QLatin1String(cls->name), QLatin1String(expected->name)));
    if (m_depth >= m_limits.maxDepth)
        fail(ArchiveException::LimitExceeded,
             QStringLiteral("Objects nested deeper than %1").arg(m_limits.maxDepth));

    Storable* obj = cls->create ? cls->create() : nullptr;
    if (!obj) fail(ArchiveException::BadClass, QStringLiteral("The class %1 cannot be created").arg(QLatin1String(cls->name)));
    // Keeps the position, not a reference to the slot, because nested reads append to the list and
    // may move its storage.
    const qsizetype index = m_loadObjects.size();
    m_loadClasses.append(nullptr);
    // Entered before Serialize runs, so contents that point back to this object resolve. Such a
    // pointer may lead to an object that is only partly loaded.
    m_loadObjects.append(obj);
    ++m_mapCount;

    // Nested objects may have other schemas, so the outer value is put back once this object is
    // done, also on failure.
    const int outerSchema = m_currentSchema;
    m_currentSchema = schema;
    ++m_depth;
    try {
        obj->Serialize(*this);
    } catch (...) {
        --m_depth;
        m_currentSchema = outerSchema;
        // The slot is cleared so that a later index to this object is refused instead of returning
        // a deleted pointer.
        m_loadObjects[index] = nullptr;
        delete obj;
        throw;
    }
    --m_depth;
    m_currentSchema = outerSchema;
    m_lastBackRef = false;  // nested reads may have set it
    return obj;
}

// ---------------------------------------------------------------------------------------------
// Helpers

qint64 LoadRecord(const QByteArray& bytes, const std::function<void(Archive&)>& serialize,
                  const QList<const StorableClass*>& allowed, ArchiveLimits limits) {
    // The archive keeps a plain pointer to the buffer, so the buffer is declared first and
    // destroyed last. Exceptions from serialize pass through to the caller.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load, limits);
    ar.setAllowedClasses(allowed);
    serialize(ar);
    return ar.bytesUsed();
}

QByteArray StoreRecord(const std::function<void(Archive&)>& serialize, ArchiveLimits limits) {
    QByteArray out;
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store, limits);
        serialize(ar);
        // Flushed here so that a write failure reaches the caller; the destructor would swallow
        // it.
        ar.Flush();
    }
    return out;
}
