/*
 * Keeps the shared drawing defaults and owns two lists of heap objects, the copied shapes and the
 * registered parts. Loading replaces the parts list and importing appends to it; both get their
 * objects from StockedParts::Read, which hands over a checked list or nothing. Saving goes the
 * other way, through StockedParts::Bytes, and an import that adds parts ends in a save.
 */
#include "drawing/drawingstate.h"

#include "drawing/stockedstroke.h"
#include "framework/fileutil.h"

#include <QFile>

CDrawingState::~CDrawingState()
{
    ClearClipboard();
    FreeStockedObjects();
}

void CDrawingState::InitDefaults(const QString& face)
{
    m_crLine = 0;
    m_crFill = 0;
    m_wLineStyle = LINESTYLE_DEFAULT;
    m_nGridSize = 50;
    m_lfText = LOGFONT::defaultTextFont();
    if (!face.isEmpty()) m_lfText.setFaceName(face);
    m_lfText.lfCharSet = LOGFONT::kShiftJisCharset;
    m_lfText.lfHeight = 100;  // tenths of a point: 10 point
}

void CDrawingState::ClearClipboard()
{
    qDeleteAll(m_clipStrokes);
    m_clipStrokes.clear();
}

// The delete stands here because the header only forward-declares CStockedStroke, and deleting
// through an incomplete type would not run its destructor properly.
void CDrawingState::FreeStockedObjects()
{
    qDeleteAll(m_stockedObjects);
    m_stockedObjects.clear();
}

CDrawingState::PartsLoad CDrawingState::LoadStockedObjects(const QString& path, const QString& damagedCopy)
{
    // Emptied before anything can fail, so NoFile and Damaged both leave an empty list.
    FreeStockedObjects();
    FileUtil::clearReadOnly(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return PartsLoad::NoFile;
    QList<CStockedStroke*> parts;
    if (!StockedParts::Read(file, &parts)) {
        file.close();
        if (!damagedCopy.isEmpty()) {
            // QFile::copy does not overwrite, so an earlier damaged copy has to go first.
            QFile::remove(damagedCopy);
            QFile::copy(path, damagedCopy);
        }
        return PartsLoad::Damaged;
    }
    m_stockedObjects = parts;
    return PartsLoad::Loaded;
}

bool CDrawingState::SaveStockedObjects(const QString& path, QString* error)
{
    QByteArray bytes;
    try {
        // The list becomes bytes in full before the file is touched, so an ArchiveException here
        // leaves the old file as it was.
        bytes = StockedParts::Bytes(m_stockedObjects);
    } catch (const ArchiveException& e) {
        if (error) *error = e.message();
        return false;
    }
    return FileUtil::writeFileSafely(path, bytes, error);
}

CDrawingState::PartsImport CDrawingState::ImportStockedObjects(const QString& source, const QString& path,
                                                                const QString& backup, int* added, QString* error)
{
    if (added) *added = 0;
    // The backup first, as it always was: the parts file as it stands before the import.
    if (QFile::exists(path)) {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) FileUtil::writeFileSafely(backup, in.readAll());
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) return PartsImport::ReadError;
    QList<CStockedStroke*> parts;
    if (!StockedParts::Read(file, &parts)) return PartsImport::FormatError;
    if (parts.isEmpty()) return PartsImport::Imported;
    m_stockedObjects += parts;
    // Set before the save: with 5 parts held and 3 read, SaveFailed still reports 3 and the list
    // keeps all 8.
    if (added) *added = int(parts.size());
    if (!SaveStockedObjects(path, error)) return PartsImport::SaveFailed;
    return PartsImport::Imported;
}
