/*
 * Reads and writes a record file made of an archived block of fields followed by raw picture
 * bytes. Full loads go through openAndReadRecord to readRecord, information reads go straight to
 * readRecord, and both use SerializeData; each load method then decides what becomes of the bytes
 * behind the block: leave them, extract them to work files or remember where they lie. Saves meet
 * in writeRecordAndPictures, which writes the fields and then the pictures in slot order. The flag
 * m_bPicturesMissing links the two sides: readRecord sets it, a load that keeps its pictures
 * clears it as its last step, and a save is refused while it is set.
 */
#include "model/record/dpdfile.h"

#include "model/record/dpxfile.h"
#include "model/fileops/fileops.h"
#include "model/fileops/recordfileio.h"
#include "model/text/textutil.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>

#include <algorithm>
#include <new>

// The save callback receives only a step and a total, so the bar and the last shown percentage
// reach it through these globals. Two saves running at the same time would mix their progress.
QProgressBar* g_pJpegProgressCtrl = nullptr;
int g_nJpegProgressPercent = 0;

namespace {

// Copies exactly n bytes from the current position of src to dst; false on a short read or a
// write error.
bool copyExactly(QIODevice& src, QIODevice& dst, qint64 n) {
    QByteArray buf(int(qMin<qint64>(n, RecordFileIO::kCopyChunk)), Qt::Uninitialized);
    while (n > 0) {
        const qint64 want = qMin<qint64>(n, buf.size());
        const qint64 got = src.read(buf.data(), want);
        // A read shorter than requested counts as failure at once and is not retried. The target
        // may then already hold some chunks, so a caller has to discard it.
        if (got != want || dst.write(buf.constData(), got) != got) return false;
        n -= got;
    }
    return true;
}

// A new empty file with a unique name in the temporary folder, or "" on failure.
QString newWorkFile(const char* prefix) {
    return FileUtil::createTempFile(QString::fromLatin1(prefix));
}

// Copies everything from the current position of file to the end into a new work file; its path,
// or "" (and no file) on failure.
QString extractRest(QIODevice& file, const char* prefix) {
    const QString work = newWorkFile(prefix);
    if (work.isEmpty()) return {};
    QFile out(work);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !RecordFileIO::copyRest(file, out)) {
        // Closed before the removal because Windows does not delete a file that is still open.
        out.close();
        QFile::remove(work);
        return {};
    }
    return work;
}

} // namespace

CDpdFile::CDpdFile() {
    for (QByteArray& t : m_thumbnail) t = QByteArray(kThumbBytes, '\0');
}

CDpdFile::~CDpdFile() { deleteStrokes(); }

void CDpdFile::deleteStrokes() {
    for (QList<CStroke*>& list : m_figureStrokes) {
        qDeleteAll(list);
        // The lists own their objects through raw pointers. Without the clear, Close followed by
        // the destructor would delete the same objects twice.
        list.clear();
    }
}

void CDpdFile::deleteWorkFiles() {
    if (!m_strBlobFile.isEmpty()) QFile::remove(m_strBlobFile);
    m_strBlobFile.clear();
    for (int slot = 0; slot < kSlots; ++slot) {
        m_bKept[slot] = false;
        m_keptOffset[slot] = m_keptLength[slot] = 0;
        m_pictureBytes[slot] = QByteArray();
        m_bPictureInMemory[slot] = false;
    }
    m_keptFileSize = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        QString& f = m_strImageFile[slot];
        // This comparison has to run before the two paths are cleared: it alone tells an owned
        // work file from a borrowed one that must stay on disk.
        if (!f.isEmpty() && f != m_strBorrowedFile[slot]) QFile::remove(f);
        f.clear();
        m_strBorrowedFile[slot].clear();
    }
}

void CDpdFile::UsePictureFile(int slot, const QString& path) {
    if (slot < 0 || slot >= kSlots) return;
    if (!m_strImageFile[slot].isEmpty() && m_strImageFile[slot] != m_strBorrowedFile[slot])
        QFile::remove(m_strImageFile[slot]);
    m_strImageFile[slot] = path;
    // A slot counts as borrowed while both paths are equal. SetPictureFile and deleteWorkFiles
    // test exactly that before they delete anything.
    m_strBorrowedFile[slot] = path;
}

void CDpdFile::resetFields() {
    for (QString& s : m_strPictureName) s.clear();
    m_dwFileTimeLow = m_dwFileTimeHigh = 0;
    std::fill(std::begin(m_dwImageSize), std::end(m_dwImageSize), 0u);
    m_strFileType.clear();
    m_dwThumbMark = m_dwThumbReserved = 0;
    m_wRefresh[0] = m_wRefresh[1] = 0;
    // The full length matters beyond saving: NewFromPicture lets the renderer write straight into
    // this buffer after a reset, without resizing it first.
    for (QByteArray& t : m_thumbnail) t = QByteArray(kThumbBytes, '\0');
    deleteStrokes();
    std::fill(std::begin(m_figureSize), std::end(m_figureSize), QSize(0, 0));
    for (QString& s : m_strAttr) s.clear();
    m_strImportName.clear();
    m_strJapaneseName.clear();
    m_dwSerial = 0;
    m_nMediaNo = 1;
    m_szMime.clear();
    for (CAddedInfo& info : m_addedInfo) info.Clear();
    for (QString& s : m_strAttrEx) s.clear();
    m_szExt.clear();
    m_bRepresentative = 0;
    m_bSubmission = 0;
    // With version 0 the record no longer counts as newer, but m_bPicturesMissing is left alone,
    // so a failed ReadInfo still blocks the saves.
    m_nLoadedVersion = 0;
}

void CDpdFile::deriveTypeTexts() {
    // Neither text is stored in the record, so code that changes m_strFileType has to call this
    // again to keep them in step.
    m_szMime = GetMimeType(m_strFileType);
    m_szExt = GetTypeExtension(m_strFileType);
}

// The archive carries no field names, so both branches must handle the same fields in the same
// order. A new field belongs at the end of both, with a higher kVersion and a version test in the
// loading branch.
void CDpdFile::SerializeData(Archive& ar, bool bInfoOnly) {
    if (ar.IsStoring()) {
        // The current version is written whatever was loaded: a version 3 record is saved as
        // version 5, with the two fields added since then.
        ar << qint32(kVersion);
        for (const QString& s : m_strPictureName) ar << s;
        ar << m_dwFileTimeLow << m_dwFileTimeHigh;
        for (quint32 n : m_dwImageSize) ar << n;
        ar << m_strFileType << m_dwThumbMark << m_dwThumbReserved << m_wRefresh[0] << m_wRefresh[1];
        for (const QSize& s : m_figureSize) ar << qint32(s.width()) << qint32(s.height());
        for (const QString& s : m_strAttr) ar << s;
        for (const QByteArray& t : m_thumbnail) {
            QByteArray block = t;
            // The block is stored without a length and read back as exactly 76800 bytes. A shorter
            // or longer array would shift every field behind it, so it is padded or cut here.
            block.resize(kThumbBytes, '\0');
            ar.Write(block.constData(), kThumbBytes);
        }
        for (const QList<CStroke*>& list : m_figureStrokes) ar.WriteList(list);
        ar << m_strImportName << m_strJapaneseName;
        for (const QString& s : m_strAttrEx) ar << s;
        for (CAddedInfo& info : m_addedInfo) info.Serialize(ar, kVersion);
        ar << m_dwSerial << m_nMediaNo << m_bRepresentative << m_bSubmission;
        return;
    }

    qint32 version = 0;
    ar >> version;
    m_nLoadedVersion = version;
    for (QString& s : m_strPictureName) ar >> s;
    ar >> m_dwFileTimeLow >> m_dwFileTimeHigh;
    for (quint32& n : m_dwImageSize) ar >> n;
    ar >> m_strFileType >> m_dwThumbMark >> m_dwThumbReserved >> m_wRefresh[0] >> m_wRefresh[1];
    for (QSize& s : m_figureSize) {
        qint32 w = 0, h = 0;
        ar >> w >> h;
        s = QSize(w, h);
    }
    for (QString& s : m_strAttr) ar >> s;
    for (QByteArray& t : m_thumbnail) {
        QByteArray block = ar.ReadBytes(kThumbBytes);
        // An information read still consumes the 4 x 76800 bytes to reach the next field.
        // Thumbnails and drawings this object already held stay as they are when such a read
        // succeeds.
        if (!bInfoOnly) t = block;
    }
    if (bInfoOnly) {
        for (int i = 0; i < kFigures; ++i) qDeleteAll(ar.ReadList<CStroke>());
    } else {
        // The old objects must go before the lists are overwritten, or they would leak. If a later
        // list fails to read, those already assigned belong to this object and are freed with it.
        deleteStrokes();
        for (QList<CStroke*>& list : m_figureStrokes) list = ar.ReadList<CStroke>();
    }
    deriveTypeTexts();

    // Fields missing from an older layout are not assigned: a version 4 record fills
    // m_bRepresentative but leaves m_bSubmission at its present value. A version 6 record passes
    // all the tests, and whatever it adds at the end stays unread.
    if (version >= 3) {
        ar >> m_strImportName >> m_strJapaneseName;
        for (QString& s : m_strAttrEx) ar >> s;
        for (CAddedInfo& info : m_addedInfo) info.Serialize(ar, version);
        ar >> m_dwSerial >> m_nMediaNo;
        if (version >= 4) ar >> m_bRepresentative;
        if (version >= 5) ar >> m_bSubmission;
    } else {
        // Records before the additional information knew only JPEG figures; the first figure's
        // reserve text took over attribute 12.
        for (CAddedInfo& info : m_addedInfo) info.m_strExt = QStringLiteral(".JPG");
        m_addedInfo[0].m_strReserve1 = m_strAttr[12];
    }
}

void CDpdFile::readRecord(QIODevice& file, bool bInfoOnly, Extract extract) {
    // Until the caller has its pictures again, nothing may be written.
    m_bPicturesMissing = true;
    // Reset first, so that a read which throws cannot leave the offset of an earlier record
    // behind.
    m_nPicturesOffset = -1;
    const qint64 start = file.pos();
    qint64 used = 0;
    {
        Archive ar(&file, Archive::Load);
        // Only CStroke objects may be created from the file, since the record stores no other
        // class through the archive's object lists.
        ar.setAllowedClasses({&CStroke::classInfo});
        SerializeData(ar, bInfoOnly);
        used = ar.bytesUsed();
    }
    // The position is computed from the bytes the archive used, not taken from the device, so it
    // does not matter how far the archive has read ahead. The callers that extract pictures start
    // copying from here.
    if (!file.seek(start + used)) throw ArchiveException(ArchiveException::ReadFailed, file.errorString());
    m_nPicturesOffset = start + used;
    if (extract == Extract::None) return;

    // The pictures stand behind the record: behind a record of a newer layout their position is
    // unknown, and lengths beyond the end of the file mean a damaged record. Either way nothing
    // is extracted (and nothing padded).
    if (IsNewerVersion())
        throw ArchiveException(ArchiveException::BadSchema,
                               QStringLiteral("record version %1 is newer than %2").arg(m_nLoadedVersion).arg(kVersion));
    // Summed in 64 bits because four lengths of up to 4294967295 would overflow 32. With 100000
    // bytes left in the file, a total of 100000 passes and 100001 throws; surplus bytes are
    // accepted.
    quint64 total = 0;
    for (quint32 n : m_dwImageSize) total += n;
    if (total > quint64(file.size() - file.pos()))
        throw ArchiveException(ArchiveException::EndOfFile,
                               QStringLiteral("stored picture lengths run past the end of the file"));
}

bool CDpdFile::writeRecordAndFiles(const QList<QPair<QString, qint64>>& files) {
    QList<PictureSource> pictures;
    for (const auto& f : files) pictures.append({f.first, 0, f.second, {}});
    return writeRecordAndPictures(pictures);
}

bool CDpdFile::writeRecordAndPictures(const QList<PictureSource>& pictures) {
    // The refusals come before anything touches the target file. Callers must have set
    // m_dwImageSize to match the pictures by now, because the lengths are archived ahead of the
    // picture bytes.
    if (IsNewerVersion() || m_bPicturesMissing || m_strItemPath.isEmpty()) return false;
    QList<QFile*> opened;
    auto closeAll = qScopeGuard([&opened] { qDeleteAll(opened); });
    for (const PictureSource& p : pictures) {
        if (p.path.isEmpty()) {
            // The null entry keeps this list index for index with pictures, and the write loop
            // takes it as the sign to use the bytes in memory.
            opened.append(nullptr);
            continue;
        }
        auto* file = new QFile(p.path);
        // Appended before it is opened, so the guard also frees it on the early return. Every
        // picture gets its own QFile, even when several lie in the same record file, so their read
        // positions do not disturb each other.
        opened.append(file);
        if (!file->open(QIODevice::ReadOnly) || file->size() < p.offset + p.length || !file->seek(p.offset))
            return false;
    }
    FileUtil::clearReadOnly(m_strItemPath);
    return FileOps::WriteWhole(m_strItemPath, [&](QIODevice& out) {
        try {
            Archive ar(&out, Archive::Store);
            SerializeData(ar, false);
            // The pictures are written to the device directly, past the archive, so its buffered
            // bytes must be out first. Flushing inside the try also turns a late write error into
            // a plain failure.
            ar.Flush();
        } catch (const ArchiveException&) {
            return false;
        }
        for (int i = 0; i < opened.size(); ++i) {
            const PictureSource& p = pictures[i];
            if (opened[i] ? !copyExactly(*opened[i], out, p.length) : out.write(p.bytes) != p.bytes.size()) return false;
        }
        return true;
    });
}

bool CDpdFile::DrawThumbnail(QPainter* painter, int x, int y, int cx, int cy) {
    // The photo's thumbnail is stored and drawn exactly as a .dpx thumbnail.
    CDpxFile view;
    view.m_thumbnail = m_thumbnail[0];
    return view.DrawThumbnail(painter, x, y, cx, cy);
}

bool CDpdFile::openAndReadRecord(QFile& file, const QString& path, Extract extract, OnDamage onDamage) {
    FileUtil::clearReadOnly(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Set only once the file is open: a file that cannot be opened leaves this object's path and
    // fields as they were.
    m_strItemPath = path;
    try {
        readRecord(file, false, extract);
    } catch (const ArchiveException&) {
        if (onDamage == OnDamage::Throw) throw;
        return false;
    }
    return true;
}

bool CDpdFile::Open(const QString& itemPath) {
    QFile file;
    if (!openAndReadRecord(file, itemPath, Extract::CheckLengths, OnDamage::False)) return false;
    // With a photo of 1000 bytes and one figure of 500, this file holds 1500 bytes while
    // GetFileSize still answers 1000.
    m_strImageFile[0] = extractRest(file, "Dpd");
    return !m_strImageFile[0].isEmpty();
}

// The stored fields, such as names and attributes, stay readable afterwards; only the files, the
// kept-picture state and the drawings go.
void CDpdFile::Close() {
    deleteWorkFiles();
    deleteStrokes();
}

bool CDpdFile::Load(const QString& itemPath) {
    QFile file;
    // Since damage throws, false here means only that the file could not be opened.
    return openAndReadRecord(file, itemPath, Extract::None, OnDamage::Throw);
}

bool CDpdFile::ReadInfo(const QString& pszPath) {
    // A read for information never makes the record writable.
    QFile file(pszPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_strItemPath = pszPath;
    try {
        readRecord(file, true, Extract::None);
    } catch (const ArchiveException&) {
        // The XML dialogs and the checker go on with the fields of a failed read: they must see an
        // empty record, not the part that was read before the damage.
        resetFields();
        return false;
    }
    return true;
}

bool CDpdFile::LoadWithOriginal(const QString& pszPath) {
    QFile file;
    if (!openAndReadRecord(file, pszPath, Extract::CheckLengths, OnDamage::Throw)) return false;
    m_strBlobFile = extractRest(file, "Ddd");
    if (m_strBlobFile.isEmpty()) return false;
    // Cleared as the last step, so every earlier failure leaves the object unable to overwrite the
    // record.
    m_bPicturesMissing = false;
    return true;
}

bool CDpdFile::SaveWithOriginal() {
    if (m_strBlobFile.isEmpty()) return false;
    // The size is 0 for a missing file, which would satisfy the length test when all recorded
    // lengths are 0; hence the separate test for existence.
    const qint64 blobSize = QFileInfo(m_strBlobFile).size();
    quint64 total = 0;
    for (quint32 n : m_dwImageSize) total += n;
    // The lengths in the record must still describe the kept bytes.
    if (!QFileInfo::exists(m_strBlobFile) || quint64(blobSize) < total) return false;
    // The whole work file goes back, not just the recorded total: lengths adding up to 1500 with
    // 1600 kept bytes write all 1600.
    return writeRecordAndFiles({{m_strBlobFile, blobSize}});
}

bool CDpdFile::LoadWithImages(const QString& pszPath) {
    QFile file;
    if (!openAndReadRecord(file, pszPath, Extract::CheckLengths, OnDamage::False)) return false;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_strImageFile[slot].clear();
        // An empty slot occupies no bytes, so no seek is needed: the file already stands at the
        // next stored picture.
        if (m_dwImageSize[slot] == 0) continue;
        const QString work = newWorkFile("Dpd");
        bool ok = !work.isEmpty();
        if (ok) {
            QFile out(work);
            ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                 copyExactly(file, out, m_dwImageSize[slot]) && out.flush();
        }
        if (!ok) {
            if (!work.isEmpty()) QFile::remove(work);
            // The files already made for the earlier slots are removed as well, so a failure
            // halfway does not leave them in the temporary folder.
            for (int made = 0; made < slot; ++made) {
                if (!m_strImageFile[made].isEmpty()) QFile::remove(m_strImageFile[made]);
                m_strImageFile[made].clear();
            }
            return false;
        }
        m_strImageFile[slot] = work;
    }
    m_bPicturesMissing = false;
    return true;
}

bool CDpdFile::LoadKeepingPictures(const QString& pszPath) {
    // Drops pictures set earlier; SaveWithImages would otherwise prefer them to the ones in the
    // record being loaded.
    Close();
    QFile file;
    if (!openAndReadRecord(file, pszPath, Extract::CheckLengths, OnDamage::False)) return false;
    qint64 offset = m_nPicturesOffset;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_strImageFile[slot].clear();
        // With pictures starting at 400000 and lengths 1000, 0, 500 and 0, the offsets become
        // 400000, 401000, 401000 and 401500, and only slots 0 and 2 are marked as kept.
        m_keptOffset[slot] = offset;
        m_keptLength[slot] = m_dwImageSize[slot];
        m_bKept[slot] = m_dwImageSize[slot] > 0;
        offset += m_dwImageSize[slot];
    }
    const QFileInfo info(pszPath);
    m_keptFileSize = info.size();
    m_keptFileTime = info.lastModified().toMSecsSinceEpoch();
    m_bPicturesMissing = false;
    return true;
}

QByteArray CDpdFile::ReadKeptPicture(int slot) const {
    if (slot < 0 || slot >= kSlots || !m_bKept[slot] || m_keptLength[slot] <= 0) return {};
    QFile file(m_strItemPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_keptOffset[slot])) return {};
    QByteArray bytes;
    try {
        bytes = file.read(m_keptLength[slot]);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // A short read yields nothing rather than a truncated picture.
    return bytes.size() == m_keptLength[slot] ? bytes : QByteArray();
}

void CDpdFile::SetPicture(int slot, const QByteArray& bytes) {
    if (slot < 0 || slot >= kSlots) return;
    // Has to come first: it removes the slot's old file and also resets the memory fields that the
    // next two lines set. Empty bytes therefore leave the slot with no source at all, and it is
    // saved empty.
    SetPictureFile(slot, QString());
    m_pictureBytes[slot] = bytes;
    m_bPictureInMemory[slot] = !bytes.isEmpty();
}

void CDpdFile::SetPictureFile(int slot, const QString& workFile) {
    if (slot < 0 || slot >= kSlots) return;
    const QString& old = m_strImageFile[slot];
    // Naming the same file again must not delete the picture about to be stored, and a borrowed
    // file is not this object's to delete.
    if (!old.isEmpty() && old != workFile && old != m_strBorrowedFile[slot]) QFile::remove(old);
    m_strImageFile[slot] = workFile;
    m_bKept[slot] = false;
    m_pictureBytes[slot] = QByteArray();
    m_bPictureInMemory[slot] = false;
}

bool CDpdFile::SaveWithImages() {
    QList<PictureSource> pictures;
    // Collected apart from m_dwImageSize, so a refusal in the checks below leaves the recorded
    // lengths unchanged.
    quint32 sizes[kSlots] = {0, 0, 0, 0};
    bool keepsAny = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        PictureSource p;
        // The order sets the precedence: bytes in memory, then a file, then the picture kept in
        // the record file. A slot with none of them gets length 0.
        if (m_bPictureInMemory[slot]) {
            p.bytes = m_pictureBytes[slot];
            p.length = p.bytes.size();
        } else if (!m_strImageFile[slot].isEmpty()) {
            const QFileInfo info(m_strImageFile[slot]);
            // An empty or missing picture is never stored as one.
            if (!info.exists() || info.size() <= 0) return false;
            p.path = m_strImageFile[slot];
            p.length = info.size();
        } else if (m_bKept[slot]) {
            p.path = m_strItemPath;
            p.offset = m_keptOffset[slot];
            p.length = m_keptLength[slot];
            keepsAny = true;
        } else {
            continue;
        }
        // The record stores each length in 32 bits, so a larger picture could not be described.
        if (p.length <= 0 || p.length > qint64(0xFFFFFFFFu)) return false;
        sizes[slot] = quint32(p.length);
        pictures.append(p);
    }
    if (IsNewerVersion()) return false;
    if (keepsAny) {
        // The kept bytes are taken from the record file where they were read: a file that changed
        // since then no longer holds them there.
        const QFileInfo info(m_strItemPath);
        if (info.size() != m_keptFileSize || info.lastModified().toMSecsSinceEpoch() != m_keptFileTime) return false;
    }
    // Must precede the write, because SerializeData archives these lengths.
    std::copy(std::begin(sizes), std::end(sizes), std::begin(m_dwImageSize));
    if (!writeRecordAndPictures(pictures)) return false;
    // The kept pictures now lie elsewhere in the new file: this object writes the record no more.
    if (keepsAny) m_bPicturesMissing = true;
    return true;
}

bool CDpdFile::RebuildThumbnails() {
    if (IsNewerVersion()) return false;
    for (int slot = 0; slot < kSlots; ++slot) {
        // A slot without a picture file keeps its old thumbnail. The pictures must come from
        // LoadWithImages: after LoadKeepingPictures no slot has a file yet, and after Open the
        // final save refuses.
        if (m_strImageFile[slot].isEmpty()) continue;
        const QString copy = newWorkFile("TMN");
        if (copy.isEmpty()) return false;
        const bool ok = RecordFileIO::copyFileSafely(m_strImageFile[slot], copy) && MakeThumbnail(copy, slot);
        // Removed before the result is tested, so the copy goes on success and failure alike.
        QFile::remove(copy);
        if (!ok) return false;
    }
    return SaveWithImages();
}

bool CDpdFile::MakeThumbnail(const QString& pszImage, int nSlot) {
    if (nSlot < 0 || nSlot >= kSlots) return false;
    // Rendered by the .dpx thumbnail code, so that both record kinds show alike.
    CDpxFile renderer;
    if (!renderer.MakeThumbnail(pszImage)) return false;
    m_thumbnail[nSlot] = renderer.m_thumbnail;
    m_thumbnail[nSlot].resize(kThumbBytes, '\0');
    // The mark belongs to the whole record, not to one slot, so rendering any single slot sets it.
    m_dwThumbMark = 99;
    m_dwThumbReserved = 0;
    m_wRefresh[0] = m_wRefresh[1] = 0;
    return true;
}

void CDpdFile::SetFileTime(quint32 low, quint32 high) {
    // Changes the object only, and the file at the next save. The date attributes 13 to 15 are not
    // adjusted, unlike in stampFromSource.
    m_dwFileTimeLow = low;
    m_dwFileTimeHigh = high;
}

int CDpdFile::JpegSaveProgress(int nStep, int nTotal) {
    if (g_pJpegProgressCtrl && nTotal > 0) {
        const int percent = nStep * 100 / nTotal;
        // Whole percentages only: step 3 of 7 gives 42. Repeated values are not sent to the bar,
        // and as a save starts with 0 remembered, the first update comes at the first value other
        // than 0.
        if (percent != g_nJpegProgressPercent) {
            g_pJpegProgressCtrl->setValue(percent);
            g_nJpegProgressPercent = percent;
        }
    }
    return 1;
}
