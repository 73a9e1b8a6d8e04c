/*
 * Gives the program one shell object, reached through AppShell(), with defaults that do nothing or
 * return null or false. Install keeps a plain pointer and takes no ownership, so a shell has to be
 * uninstalled before it is destroyed.
 */
#include "shell/common/appshell.h"

int g_nDragScrollInset = 11;
int g_nDragScrollDelay = 50;
int g_nDragScrollInterval = 50;

namespace {
CAppShell* g_app = nullptr;
} // namespace

CAppShell::CAppShell() {
    // Album cells store the area they draw in the shared drawing area.
    m_print.m_pDrawArea = &m_rcDrawArea;
}

CAppShell::~CAppShell() = default;

MainFrameBase* CAppShell::MainWindow() const { return nullptr; }
CMenuHost* CAppShell::MainMenus() const { return nullptr; }
void CAppShell::ShowMenu(int) {}
void CAppShell::ShowPaletteBar(bool) {}
void CAppShell::SaveSettings() {}
void CAppShell::SetPrinterPaper(int, int) {}
void CAppShell::RefreshListViews() {}
void CAppShell::ClearTreeDropHighlight() {}
bool CAppShell::SaveStockedObjects(QWidget*) { return false; }
CRuvo11Doc* CAppShell::CreateNewAlbum(const QString&, const QString (&)[20]) { return nullptr; }
bool CAppShell::CreateAlbumForXmlImport(CXmlImpCreateAlbum*) { return false; }
bool CAppShell::ImportPhotoXml(CRuvo11Doc*, CXmlImpSheet*, int) { return false; }

void CAppShell::Install(CAppShell* app) { g_app = app; }

void CAppShell::Uninstall(CAppShell* app) {
    // A shell that has since been replaced leaves its successor installed.
    if (g_app == app) g_app = nullptr;
}

CAppShell& AppShell() {
    // Stands in while no shell is installed, so callers get a valid reference.
    static CAppShell startUpValues;
    return g_app ? *g_app : startUpValues;
}
