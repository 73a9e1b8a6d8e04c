#pragma once
// The drawing state every drawing view shares: the attributes new shapes take (line and fill colour,
// line attribute word, text font), the grid step, the attributes last confirmed in the attribute
// sheet, the in-process shape clipboard and the registered parts with their file. The application
// owns one and keeps its members' names as references; the drawing editor reads only this object.
#include "drawing/stroke.h"
#include "framework/logfont.h"

#include <QList>
#include <QString>

class CStockedStroke;

class CDrawingState {
public:
    CDrawingState() = default;
    ~CDrawingState();
    CDrawingState(const CDrawingState&) = delete;
    CDrawingState& operator=(const CDrawingState&) = delete;

    // The start-up defaults: colours 0, solid lines of width 10 (0x0A01), grid 50, "ＭＳ 明朝" (or the
    // given face) at 10 point.
    void InitDefaults(const QString& face = QString());
    // Deletes the clipboard's shapes.
    void ClearClipboard();

    // ---- the registered parts and their file ----
    enum class PartsLoad { Loaded, NoFile, Damaged };
    // Reads the parts file into m_stockedObjects (emptied first). A file that is not a valid parts
    // list loads nothing and is copied to damagedCopy (when given), so that a later save, which
    // rewrites the file, loses nothing the user could still recover.
    PartsLoad LoadStockedObjects(const QString& path, const QString& damagedCopy = QString());
    // Rewrites the parts file from m_stockedObjects (a temporary file renamed over it). False, with
    // the reason in *error, when it cannot be written; the list keeps its parts.
    bool SaveStockedObjects(const QString& path, QString* error = nullptr);
    enum class PartsImport { Imported, ReadError, FormatError, SaveFailed };
    // Imports the parts of another parts file: the parts file is first copied to backup (a missing
    // file is no error), then every part of source is appended and the parts file rewritten. A source
    // that cannot be read, or is not a valid parts list, adds nothing. *added: the parts appended.
    PartsImport ImportStockedObjects(const QString& source, const QString& path, const QString& backup,
                                     int* added = nullptr, QString* error = nullptr);
    // Deletes the parts.
    void FreeStockedObjects();
    // The file names in the program folder.
    static QString PartsFileName() { return QStringLiteral("StockedObject.obl"); }
    static QString PartsBackupName() { return QStringLiteral("StockedObject.bak"); }
    static QString PartsDamagedName() { return QStringLiteral("StockedObject.bad"); }

    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    quint16 m_wLineStyle = 0;
    LOGFONT m_lfText;
    quint16 m_nGridSize = 0;
    CStroke m_defaultStroke;           // the attribute sheet's last confirmed values
    QList<CStroke*> m_clipStrokes;     // shape clipboard, owned: deep copies, each at the origin
    QList<CStockedStroke*> m_stockedObjects;  // registered parts, owned, in registration order
};
