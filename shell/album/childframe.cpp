#include "shell/album/childframe.h"

#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"
#include "shell/common/importpictures.h"
#include "shell/common/resourceids.h"
#include "shell/common/splitteclient.h"

#include "framework/mainframebase.h"
#include "framework/prompt.h"
#include "model/album/ruvo11doc.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>
#include <QMimeData>
#include <QSet>
#include <QShortcut>

std::function<void(QWidget*, CRuvo11Doc*)> CChildFrame::s_editXmlKoujiInfo;

CChildFrame::CChildFrame(QWidget* parent) : ChildFrameBase(parent) {
    setAcceptDrops(true);
    addCommand(ID_NEXT_PANE, [this] { OnNextPane(); });
    // Tab is the album window's key for the other pane, also while a label is being edited.
    auto* nextPane = new QShortcut(QKeySequence(Qt::Key_Tab), this);
    nextPane->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextPane, &QShortcut::activated, this, [this] { RouteCommand(ID_NEXT_PANE); });
    addCommand(ID_XML_KOUJI_INFO, [this] { OnEditXmlKoujiInfo(); });
    // "XMLフォルダの追加" is the tree's command; with the right-hand pane active the frame passes it on.
    addCommand(ID_XML_ADD_FOLDER, [this] {
        if (CCategoryTreeView* tree = GetTreePane()) tree->OnAddXmlFolder();
    });
    addUpdate(ID_XML_ADD_FOLDER, [this](CmdUI& ui) {
        const CRuvo11Doc* album = GetAlbum();
        ui.Enable(album && !album->m_bHasXmlFolder);
    });
    addCommand(ID_FILE_IMPORT_IMAGES, [this] { OnFileImportImages(GetAlbum(), window()); });

    // Album-wide prints and the slide show have no meaning for the XML folder's records.
    for (int id : {ID_SLIDESHOW_START, ID_PRINT_ALBUM, ID_PRINT_ALBUM_ALL, ID_PRINT_CARD, ID_PRINT_SNAP,
                   ID_PRINT_COMPLETION})
        addUpdate(id, [this, id](CmdUI& ui) { ui.Enable(!xmlFolderSelected() && handledElsewhere(id)); });
    // In the XML folder the tree may still print (the index of the XML records); the list may not.
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_PRINT_INDEX})
        addUpdate(id, [this, id](CmdUI& ui) {
            bool on = true;
            int column = -1;
            if (m_wndSplitter && m_wndSplitter->GetActivePane(nullptr, &column) && xmlFolderSelected())
                on = column == 0;
            ui.Enable(on && handledElsewhere(id));
        });
    addUpdate(ID_XML_KOUJI_INFO, [this](CmdUI& ui) {
        const CRuvo11Doc* album = GetAlbum();
        ui.Enable(album && album->m_bHasXmlFolder && bool(s_editXmlKoujiInfo));
    });
    addUpdate(ID_XML_CHECK, [this](CmdUI& ui) {
        // With an active pane the album's own rule has been asked before this one.
        const CRuvo11Doc* album = GetAlbum();
        ui.Enable(album && album->m_bHasXmlFolder && handledElsewhere(ID_XML_CHECK));
    });
}

CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient(Document* doc, DocTemplate*) {
    m_wndSplitter = new CSplitteClient(this);
    setWidget(m_wndSplitter);
    const QRect client = contentsRect();
    const int w = TreeWidthFor(client.right() + 1);
    // The list pane is made first: the frame's first update walks its views in creation order,
    // and the tree's update replaces this first list pane, which must not be visited afterwards.
    auto* list = new CCategoryListView;
    auto* tree = new CCategoryTreeView;
    if (!m_wndSplitter->CreateView(0, 0, list, client.right() + 1 - w, doc) ||
        !m_wndSplitter->CreateView(0, 0, tree, w, doc)) {
        delete list;
        delete tree;
        return false;
    }
    m_wndSplitter->setSizes({w, client.right() + 1 - w});
    // On resizing the tree keeps its width; the right-hand pane takes the rest.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    SetActiveView(tree);
    m_wndSplitter->show();
    return true;
}

bool CChildFrame::ClosesDocument(Document* doc) const {
    for (ChildFrameBase* f : otherFramesOf(doc))
        if (qobject_cast<CChildFrame*>(f) && !f->isBeingDestroyed()) return false;
    return true;
}

CCategoryTreeView* CChildFrame::GetTreePane() const {
    return m_wndSplitter ? qobject_cast<CCategoryTreeView*>(m_wndSplitter->GetPane(0, 0)) : nullptr;
}

CRuvo11Doc* CChildFrame::GetAlbum() const {
    CCategoryTreeView* tree = GetTreePane();
    return tree ? dynamic_cast<CRuvo11Doc*>(tree->GetDocument()) : nullptr;
}

bool CChildFrame::xmlFolderSelected() const {
    CCategoryTreeView* tree = GetTreePane();
    return tree && tree->IsXmlItem(tree->GetSelectedItem());
}

bool CChildFrame::handledElsewhere(int id) const {
    // The frame's rules only narrow a command down: one that no window handles yet stays disabled.
    if (View* v = GetActiveView()) {
        if (v->HasCommand(id)) return true;
        if (Document* d = v->GetDocument(); d && d->HasCommand(id)) return true;
    }
    if (auto* main = qobject_cast<MainFrameBase*>(window()); main && main->HasCommand(id)) return true;
    CommandTarget* app = MainFrameBase::appTarget();
    return app && app->HasCommand(id);
}

void CChildFrame::OnNextPane() {
    if (!m_wndSplitter) return;
    int row = 0, column = 0;
    if (!m_wndSplitter->GetActivePane(&row, &column)) return;
    m_wndSplitter->SetActivePane(row, column == 0 ? 1 : 0);
}

void CChildFrame::OnEditXmlKoujiInfo() {
    if (CRuvo11Doc* album = GetAlbum(); album && s_editXmlKoujiInfo) s_editXmlKoujiInfo(this, album);
}

void CChildFrame::splitQuarter() {
    const int client = m_wndSplitter->width();
    const int w = TreeWidthFor(client);
    m_wndSplitter->setSizes({w, qMax(0, client - w - m_wndSplitter->handleWidth())});
}

void CChildFrame::showEvent(QShowEvent* event) {
    ChildFrameBase::showEvent(event);
    // A frame is made before the area gives it its size: the quarter is taken of the shown size.
    // Once the frame's layout has run (on the next pass of the event loop).
    if (!m_bSplitDone && m_wndSplitter) {
        m_bSplitDone = true;
        QTimer::singleShot(0, this, [this] { splitQuarter(); });
    }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    CRuvo11Doc* album = GetAlbum();
    if (!isDestroying() && album) {
        QSet<ChildFrameBase*> others;
        bool otherAlbumWindow = false;
        for (DocView* dv : album->views()) {
            auto* v = dynamic_cast<View*>(dv);
            ChildFrameBase* f = v ? v->GetParentFrame() : nullptr;
            if (!f || f == this) continue;
            if (qobject_cast<CChildFrame*>(f)) otherAlbumWindow = true;
            else others.insert(f);
        }
        // No photo window outlives the album window: each writes back what it keeps as it goes.
        if (!otherAlbumWindow)
            for (ChildFrameBase* f : others) {
                f->DestroyFrame();
                delete f;
            }
    }
    ChildFrameBase::closeEvent(event);
}

void CChildFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CChildFrame::dropEvent(QDropEvent* event) {
    // Files belong on a folder of the tree or on the list, never on the frame.
    Prompt::Beep();
    event->ignore();
}
