#pragma once
// Small file steps the record files and folder lists share: copying a file (or the tail of an open
// file) safely and completely, and FILETIME halves to DOS date and time.
#include <QString>

class QIODevice;

namespace RecordFileIO {

// Chunk size of every stored-picture copy.
constexpr qint64 kCopyChunk = 307200;

// Copies every byte from the current position of src into dst until the end of src. False on a
// read or write error or a short read (never a silently truncated copy).
bool copyRest(QIODevice& src, QIODevice& dst);
// Copies the file source over target through a temporary file and a rename; target is left as it
// was on failure.
bool copyFileSafely(const QString& source, const QString& target);
// DOS date and time of a local FILETIME given as two halves; 0 and 0 for a zero time.
void fileTimeToDos(quint32 low, quint32 high, quint16* dosDate, quint16* dosTime);

} // namespace RecordFileIO
