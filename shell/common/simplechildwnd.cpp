#include "shell/common/simplechildwnd.h"

#include "shell/common/importpictures.h"
#include "shell/common/resourceids.h"

#include "framework/prompt.h"
#include "model/album/ruvo11doc.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

CSimpleChildWnd::CSimpleChildWnd(QWidget* parent) : ChildFrameBase(parent) {
    setAddsDocTitle(false);
    setAcceptDrops(true);
    // The album's picture import reaches the album from its photo windows too.
    addCommand(ID_FILE_IMPORT_IMAGES, [this] {
        if (auto* album = dynamic_cast<CRuvo11Doc*>(GetActiveDocument())) OnFileImportImages(album, window());
    });
}

CSimpleChildWnd::~CSimpleChildWnd() = default;

void CSimpleChildWnd::dragEnterEvent(QDragEnterEvent* event) {
    // Taken only so that the drop can be refused audibly, as a dropped file list is.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CSimpleChildWnd::dropEvent(QDropEvent* event) {
    Prompt::Beep();
    event->ignore();
}
