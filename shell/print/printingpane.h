#pragma once
// CPrintingPane: what the album window's panes (tree, list, thumbnails) share for printing. The
// print commands choose the print kind and print (or preview, with Ctrl held); the plain print and
// preview commands ask for the kind in CPrintFormatDlg. Preparing the job collects the records
// through the album's print engine, sets the paper of the kind, refuses an empty list (2123) and
// builds the album page breaks; each page is mapped to 0.001 inch and drawn by the engine.
#include "framework/previewwindow.h"
#include "framework/view.h"

class CAlbumPrintEngine;
class CRuvo11Doc;

class CPrintingPane : public View {
    Q_OBJECT
public:
    enum PaneKind { TreePane, ListPane, ThumbnailPane };

    // Registers the print commands of the kinds that can be printed and the print, direct print and
    // preview commands.
    CPrintingPane(PaneKind kind, QWidget* parent = nullptr);

    // A print command: the kind is chosen (the format dialog is skipped once), then the print or,
    // with Ctrl held, the preview.
    void OnPrintKind(int kind);

    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo = nullptr) override;
    void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
    void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
    void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
    // Printing from the preview keeps the kind that was previewed.
    void OnPreviewPrint() override;

    // A print command already chose the kind: the format dialog is skipped once.
    bool m_bPrintPreset = false;

protected:
    // The tree pane: whether the folder the print acts on is in the XML folder.
    virtual bool PrintContextIsXml() const { return false; }

private:
    CRuvo11Doc* printAlbum() const;
    CAlbumPrintEngine engine() const;

    PaneKind m_paneKind;
    PreviewWindow m_previewWindow;  // the album window is maximised while a preview shows
};
