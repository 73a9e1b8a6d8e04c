/*
 * Joins the three pages into one wizard, runs the import engine for a medium and clears away an
 * unused album at the end. The sheet itself is the session the engine works on, and the progress
 * page is its display.
 */
#include "xmlimpsheet.h"

#include "xmlimportalbum.h"

#include "shell/common/appshell.h"

#include "framework/doctemplate.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"
#include "xmlstd/xmlimportengine.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {
enum { IDS_XML_IMPORT_FILE = 2305 };  // "XmlImportFile"

// True when the folder holds no file but folder lists (*.fid): what a new album writes of itself.
bool holdsOnlyLists(const QString& folder) {
    // Hidden and system files count too, at any depth. One .jpg in a subfolder gives false; an
    // empty folder gives true.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().suffix().compare(QLatin1String("fid"), Qt::CaseInsensitive) != 0) return false;
    }
    return true;
}
} // namespace

CXmlImpSheet::CXmlImpSheet(int captionId, QWidget* parent, int firstPage)
    : WizardSheet(Strings::get(captionId), parent, firstPage) {
    addPages();
}

CXmlImpSheet::CXmlImpSheet(const QString& caption, QWidget* parent, int firstPage)
    : WizardSheet(caption, parent, firstPage) {
    addPages();
}

CXmlImpSheet::~CXmlImpSheet() = default;

void CXmlImpSheet::addPages() {
    // The order is the wizard's path: a page whose Next returns 0 goes on to the one added after
    // it.
    AddPage(&m_pageFile);
    AddPage(&m_pageAlbum);
    AddPage(&m_pageProgress);
}

QString CXmlImpSheet::InitialPath() {
    if (const auto stored = RegistryStore::instance().string(QString(), Strings::get(IDS_XML_IMPORT_FILE)))
        return *stored;
    return withSlash(AppShell().m_strBaseFolder) + QStringLiteral("PHOTO.XML");
}

bool CXmlImpSheet::ImportMedium(CRuvo11Doc* doc, int medium, const XmlTagTables& tables) {
    // Both objects live for one medium only; what must last from medium to medium belongs in the
    // sheet.
    CXmlImportAlbum album(doc);
    CXmlImportEngine engine(*this, tables, album, m_pageProgress);
    return engine.ImportPhotoXml(doc, medium);
}

void CXmlImpSheet::done(int result) {
    WizardSheet::done(result);
    DiscardEmptyAlbum();
}

void CXmlImpSheet::DiscardEmptyAlbum() {
    CRuvo11Doc* doc = m_pNewDoc;
    if (!doc || m_nRecordsWritten > 0) return;
    // Without a photo root of its own the album has no folder to inspect or remove, only its file.
    QString photoRoot = doc->HasOwnPhotoRoot() ? doc->m_strPhotoRoot : QString();
    while (photoRoot.endsWith(u'/')) photoRoot.chop(1);
    if (!photoRoot.isEmpty() && !holdsOnlyLists(photoRoot)) return;
    m_pNewDoc = nullptr;
    // Read before the close, because doc is not used after OnCloseDocument.
    const QString path = doc->GetPathName();
    doc->OnCloseDocument();
    if (path.isEmpty()) return;
    if (!photoRoot.isEmpty()) {
        // If the photo folder cannot be removed, the album file and its recent-files entry stay as
        // well.
        if (!FileOps::RemoveTree(photoRoot)) return;
        FileOps::RemoveEmptyFolder(QFileInfo(photoRoot).path());  // only when no other album's photos are there
    }
    FileOps::DiscardFile(path);
    RecentFileList& recent = DocManager::instance().recentFiles();
    if (recent.removePath(path)) recent.save();
}
