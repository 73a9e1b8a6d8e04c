#pragma once
// The stored-record encoding of every file the program keeps (album, folder lists, record files,
// parts, cache): little-endian integers, counted code-page-932 strings, object lists and class
// records with schema numbers, one index counter for classes and objects.
//
// A top-level record is written field by field with no class record; objects inside it are written
// with WriteObject/ReadObject. A load names the classes the file may hold (setAllowedClasses); a class
// record naming anything else, or a schema that the class does not accept, fails the load. Every
// failure is an ArchiveException; nesting depth, list counts and string lengths are capped so that a
// damaged or crafted file fails cleanly instead of exhausting memory or the stack.
//
// Object records (as the Windows class library's archive writes them):
//   null            WORD 0
//   back-reference  WORD index                    (index >= 0x7FFF: WORD 0x7FFF, DWORD index)
//   new class       WORD 0xFFFF, WORD schema, WORD name length, name bytes, then the object's fields
//   known class     WORD 0x8000 | class index     (index >= 0x7FFF: WORD 0x7FFF, DWORD 0x80000000 | index)
//                   then the object's fields
// Classes and objects share one index counter starting at 1, in order of first appearance: a new
// class record takes the next index, then the object takes the next one before its fields are
// written or read (so objects nested in it get later indexes).
//
// Storing buffers its writes: call Flush() at the end of a store to see write errors (the destructor
// flushes too, but cannot report a failure). Loading reads nothing beyond what the record asks for,
// so after a load the device stands on the first byte behind the record.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>

class QIODevice;
class Archive;
class Storable;

// What a storable class is: its stored name, its schema, and how to make an empty one.
struct StorableClass {
    const char* name;          // stored class name (ASCII), e.g. "CStroke"
    quint16 schema;            // written with every first class record
    bool versionable;          // accepts any stored schema; the object reads it with GetObjectSchema()
    Storable* (*create)();     // a new empty object

    // The registry of every storable class, by name. Classes register themselves once (see
    // RUVO_IMPLEMENT_STORABLE) so that loads can name the classes they accept by name.
    static const StorableClass* find(const QByteArray& name);
    static void add(const StorableClass* cls);
};

// Base of every object stored through WriteObject/ReadObject.
class Storable {
public:
    virtual ~Storable() = default;
    virtual const StorableClass* storableClass() const = 0;
    virtual void Serialize(Archive& ar) = 0;
};

// Declares the class record of T in its header: static const StorableClass classInfo.
#define RUVO_DECLARE_STORABLE(T) \
public: \
    static const StorableClass classInfo; \
    const StorableClass* storableClass() const override { return &classInfo; } \
    static Storable* createStorable() { return new T; }

// Defines the class record in the .cpp and registers it by name.
#define RUVO_IMPLEMENT_STORABLE(T, schema, versionable) \
    const StorableClass T::classInfo = {#T, quint16(schema), versionable, &T::createStorable}; \
    namespace { const bool T##_registered = (StorableClass::add(&T::classInfo), true); }

class ArchiveException : public std::runtime_error {
public:
    enum Cause {
        EndOfFile,      // the record ends before its fields
        BadClass,       // a class name that is not allowed here, or a bad class index
        BadSchema,      // a schema the class does not accept
        BadIndex,       // a reference to an object or class that does not exist, or of the wrong kind
        LimitExceeded,  // nesting, count or length over its cap
        BadString,      // a string whose text cannot be stored in code page 932, or a bad length form
        WriteFailed,    // the device refused to write
        ReadFailed      // the device refused to read
    };
    ArchiveException(Cause cause, const QString& what);
    Cause cause() const { return m_cause; }
    QString message() const { return m_message; }
private:
    Cause m_cause;
    QString m_message;
};

struct ArchiveLimits {
    int maxDepth = 64;                  // nested ReadObject calls
    quint32 maxCount = 1u << 20;        // elements of one list
    quint32 maxStringBytes = 16u << 20; // bytes of one string
    // The caps hold for storing too, so that nothing is written that could not be read back.
    // A list count is also never more than the bytes left on a (random-access) device.
};

class Archive {
public:
    enum Mode { Store, Load };

    // The archive reads or writes dev from its current position; dev stays open and owned by the caller.
    Archive(QIODevice* dev, Mode mode, ArchiveLimits limits = {});
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }

    // Classes a load may create (looked up by pointer). Empty means none: any class record fails.
    void setAllowedClasses(const QList<const StorableClass*>& classes);

    const ArchiveLimits& limits() const { return m_limits; }

    // Bytes read or written through this archive so far (for a load: how many the record used).
    qint64 bytesUsed() const { return m_bytes; }
    // Writes out anything buffered (ArchiveException WriteFailed when the device refuses). The
    // destructor flushes too but swallows errors, so every writer calls Flush() at the end.
    void Flush();

    // Integers, little-endian.
    Archive& operator<<(quint8 v);
    Archive& operator<<(qint8 v);
    Archive& operator<<(quint16 v);
    Archive& operator<<(qint16 v);
    Archive& operator<<(quint32 v);
    Archive& operator<<(qint32 v);
    Archive& operator<<(quint64 v);
    Archive& operator<<(qint64 v);
    Archive& operator<<(float v);
    Archive& operator<<(double v);
    Archive& operator>>(quint8& v);
    Archive& operator>>(qint8& v);
    Archive& operator>>(quint16& v);
    Archive& operator>>(qint16& v);
    Archive& operator>>(quint32& v);
    Archive& operator>>(qint32& v);
    Archive& operator>>(quint64& v);
    Archive& operator>>(qint64& v);
    Archive& operator>>(float& v);
    Archive& operator>>(double& v);

    // Counted strings. QString text is stored as CP932 (ArchiveException BadString when it cannot
    // be); the length is written in the shortest of the three forms. Reading takes the three forms
    // and the UTF-16 form.
    Archive& operator<<(const QString& s);
    Archive& operator>>(QString& s);
    void WriteStringBytes(const QByteArray& cp932);
    QByteArray ReadStringBytes();  // CP932 bytes (a UTF-16 string comes back converted to CP932)

    // Raw bytes (fixed-size fields); Read throws EndOfFile when fewer are there (ReadBytes also
    // before allocating, when the device is random-access and holds fewer).
    void Write(const void* data, qint64 size);
    void Read(void* data, qint64 size);
    QByteArray ReadBytes(qint64 size);

    // List element counts: a WORD, or 0xFFFF and a DWORD from 65535 on.
    void WriteCount(quint32 count);
    quint32 ReadCount();  // capped by limits.maxCount and by what is left on the device

    // Object records: null, back-reference, new class record, known class.
    void WriteObject(const Storable* obj);
    // Reads one object record. Returns nullptr for a null record; a back-reference returns the
    // object read before (owned by whoever owns it first: see lastWasBackReference). A new object is
    // created, must be of an allowed class and, when 'expected' is given, of exactly that class (a
    // back-reference too). When the new object's Serialize throws, the object is deleted and the
    // exception passes on.
    Storable* ReadObject(const StorableClass* expected = nullptr);
    // True when the last ReadObject returned an object read earlier in this archive.
    bool lastWasBackReference() const { return m_lastBackRef; }

    // The schema stored with the class record of the object being loaded (versionable classes ask
    // for it at the start of their Serialize). -1 when not loading an object.
    int GetObjectSchema() const { return m_currentSchema; }

    // A list of owned objects of one class: WriteCount then WriteObject for each element.
    template <class T>
    void WriteList(const QList<T*>& list) {
        WriteCount(quint32(list.size()));
        for (const T* p : list) WriteObject(p);
    }
    // Reads a list written by WriteList; elements are created as T (null elements are dropped and
    // back-references refused, as stored lists own their elements). On failure the objects read so
    // far are deleted and the exception passes on.
    template <class T>
    QList<T*> ReadList() {
        QList<T*> out;
        try {
            const quint32 n = ReadCount();
            for (quint32 i = 0; i < n; ++i) {
                Storable* s = ReadObject(&T::classInfo);
                if (!s) continue;
                if (m_lastBackRef) throwBadIndex();
                out.append(static_cast<T*>(s));
            }
        } catch (...) {
            qDeleteAll(out);
            throw;
        }
        return out;
    }

private:
    [[noreturn]] void throwBadIndex();
    [[noreturn]] void fail(ArchiveException::Cause cause, const QString& what) const;
    void requireStoring() const;
    void requireLoading() const;
    qint64 remaining() const;  // bytes left on the device for a load; -1 when unknown
    void writeRaw(const void* data, qint64 size);
    void readRaw(void* data, qint64 size);
    quint32 readStringLength(bool* unicode);
    QByteArray readStringData(QString* unicodeText);
    void writeClass(const StorableClass* cls);
    void writeIndexTag(quint32 tag, quint32 index);

    QIODevice* m_dev;
    Mode m_mode;
    ArchiveLimits m_limits;
    qint64 m_bytes = 0;
    QByteArray m_buffer;     // write buffer
    qint64 m_remainingHint = -1;
    int m_depth = 0;
    int m_currentSchema = -1;
    bool m_lastBackRef = false;
    quint32 m_mapCount = 1;  // next index for a class or object (0 is the null record)
    QHash<const void*, quint32> m_storeMap;        // object or class -> index (storing)
    QVector<const StorableClass*> m_loadClasses;   // index -> class (loading; null for objects)
    QVector<Storable*> m_loadObjects;              // index -> object (loading; null for classes)
    QHash<const StorableClass*, quint16> m_loadSchemas;  // schema of each class record read
    QList<const StorableClass*> m_allowed;
};

// Loads a top-level record from a byte array or file with the given classes allowed; returns the
// number of bytes the record used. Helpers for tests and small files.
// A failure passes the ArchiveException on.
qint64 LoadRecord(const QByteArray& bytes, const std::function<void(Archive&)>& serialize,
                  const QList<const StorableClass*>& allowed = {}, ArchiveLimits limits = {});
// Stores a record into a byte array (flushed before it is returned).
QByteArray StoreRecord(const std::function<void(Archive&)>& serialize, ArchiveLimits limits = {});
