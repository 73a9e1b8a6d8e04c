#pragma once
// Printing one photo from a photo window by a print kind of its own: the window's snap (3) and
// completion-drawing (6) commands (and the card view's card, 2) print the photo shown as page 1 on A4
// landscape. The command sets the kind and starts the print, or the preview with Ctrl held; the
// window's print preparation then asks PrepareRecord for the job. Its pages are drawn by the album's
// print engine like every other page.
#include <QString>

class CPrintInfo;
class CRuvo11Doc;
class View;

class CPhotoPrinting {
public:
    // The print kind is chosen (m_bPrintPreset), then view prints or, with Ctrl held, previews.
    void OnPrintKind(View* view, int kind);
    // The job of the chosen kind: the print list holds the record alone (with the page-break mark
    // of its entry in the shown folder list), page 1, A4 landscape, then the framework's preparation
    // (the print dialog). Clears m_bPrintPreset. False when the user cancelled.
    bool PrepareRecord(View* view, CRuvo11Doc* album, const QString& recordPath, CPrintInfo* pInfo);

    // The print list becomes the record alone, with the page-break mark of its entry in the album's
    // shown folder list (0 without one).
    static void SetSingleRecord(CRuvo11Doc* album, const QString& recordPath);

    // A print command chose the kind: the window's preparation prints it, once.
    bool m_bPrintPreset = false;
};
