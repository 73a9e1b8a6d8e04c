#pragma once
// The album document's commands whose dialogs and windows live in the shell, registered into every
// album document (so they answer in every window of the album): search 32839, options 32840, the
// slide show 32846/32841/32845, list and thumbnail display 32854/32853, Save As 57604, save 57603,
// close 57602, the two CSV exports 32866/32867, the photo browser 32886 and the backup 32894.
//
// What they drive without windows (CSV, backup record, folder copy, Save As) is the album
// document's own (model/ruvo11doc_commands.cpp).
#include <QString>
#include <functional>

class CCreateAlbumDlg;
class CRuvo11Doc;
class QWidget;

class CAlbumCommands {
public:
    // Makes every album document made from now on carry these commands.
    static void Install();
    // Registers the commands and their update handlers into album.
    static void AddTo(CRuvo11Doc& album);

    static void OnToolSearch(CRuvo11Doc& album);
    static void OnToolOption(CRuvo11Doc& album);
    static void OnViewList(CRuvo11Doc& album);
    static void OnViewThumbnail(CRuvo11Doc& album);
    static void OnFileSaveAs(CRuvo11Doc& album);
    static void OnFileSave(CRuvo11Doc& album);
    // Closes the album and all its windows once control is back in the event loop.
    static void OnFileClose(CRuvo11Doc& album);
    static void OnFileExportKoujiCsv(CRuvo11Doc& album);
    static void OnFileExportPhotoCsv(CRuvo11Doc& album);
    static void OnViewBrowser(CRuvo11Doc& album);
    static void OnFileBackup(CRuvo11Doc& album);

    // Sets the display mode (0 list, 1 thumbnails) and has the album's first tree pane rebuild its
    // right-hand pane for the selected folder.
    static void SetViewMode(CRuvo11Doc& album, quint16 mode);

    // The options sheet over the album (32840), installed by the sheet.
    static std::function<void(CRuvo11Doc& album, QWidget* parent)> s_albumOptions;

    // The slide show's settings dialog and its start, installed by the slide show. Until then
    // 32846 and 32841 stay disabled.
    static std::function<void(CRuvo11Doc& album)> s_slideShowSetting;
    static std::function<void(CRuvo11Doc& album)> s_slideShowStart;

    // Runs the album dialog (Save As, the cover edit): DoModal, or the test seam when set.
    static int RunAlbumDialog(CCreateAlbumDlg& dlg);
    static std::function<int(CCreateAlbumDlg& dlg)> s_albumDialogSeam;
};
