#include "shell/common/importpictures.h"

#include "shell/controls/filedialogex.h"

#include "framework/view.h"
#include "framework/prompt.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

QString ImportPicturesFilter() {
    return QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg|BMP ﾌｧｲﾙ (*.bmp,*.dib)|*.bmp;*.dib|"
                          "DPX ﾌｧｲﾙ (*.dpx)|*.dpx|DPD ﾌｧｲﾙ (*.dpd)|*.dpd|All Files (*.*)|*.*||");
}

void OnFileImportImages(CRuvo11Doc* album, QWidget* mainWindow) {
    if (!album) return;
    CFileDialogEx dlg(true, QStringLiteral(".jpg"), QString(),
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                      ImportPicturesFilter(), mainWindow);
    dlg.m_purpose = DialogPurpose::Pictures;
    if (dlg.DoModal() != CFileDialogEx::IDOK) return;
    QStringList files;
    int pos = dlg.GetStartPosition();
    while (pos) files << dlg.GetNextPathName(pos);
    ImportPicturesIntoAlbum(album, files, mainWindow);
}

void ImportPicturesIntoAlbum(CRuvo11Doc* album, const QStringList& files, QWidget* mainWindow) {
    if (!album) return;
    // ImportImageFiles asks before replacing a record, shows the progress and saves the list.
    // A list without a path has no folder: nothing may be written anywhere for it.
    const CommandWindow commandWindow(mainWindow);
    if (CRuvoFileInfoDoc* list = album->m_pCurFileInfoDoc; list && !list->GetPathName().isEmpty())
        ImportImageFiles(files, list, false);

    // The tree keeps its items: only the other windows show the new records.
    DocView* tree = nullptr;
    for (DocView* dv : album->views())
        if (auto* v = dynamic_cast<View*>(dv); v && v->inherits("CCategoryTreeView")) {
            tree = v;
            break;
        }
    album->UpdateAllViews(tree);
}
