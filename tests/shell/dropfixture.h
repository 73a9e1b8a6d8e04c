#pragma once
// Album windows for the drag-and-drop tests: an album window registered as the application's
// open album (so that refreshes reach it), records made from small pictures, drops handed to a
// pane as the toolkit would, and a photo window stand-in that shows a record.
#include "panesfixture.h"

#include "shell/album/panedragdrop.h"
#include "shell/app/ruvo11app.h"

#include "framework/childframebase.h"
#include "model/album/drophelpers.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/importimagefiles.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <memory>

inline QString makeJpeg(const QString& path, QColor colour = Qt::red) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path, "JPG");
    return path;
}

// Entries "r0.dpx" ... without record files (a large list is made quickly; cells draw black).
inline void addEntries(CRuvoFileInfoDoc* list, int count) {
    for (int i = 0; i < count; ++i) {
        auto* e = new CFileInfoItem2;
        e->m_nId = quint32(i + 1);
        e->m_strName = QString("r%1.dpx").arg(i);
        list->m_itemList << e;
    }
}

// An album window whose album the application counts as open.
struct DropAlbum : AlbumWindow {
    DropAlbum() {
        tmpl.AddDocument(doc);
        theApp.m_pAlbumTemplate = &tmpl;
        open();
    }
    ~DropAlbum() {
        if (theApp.m_pAlbumTemplate == &tmpl) theApp.m_pAlbumTemplate = nullptr;
    }
    // Records made from pictures named names (".jpg" added) in folder name's list.
    QStringList addRecords(const QString& name, const QStringList& names) {
        const quint32 id = idOf(name);
        // A name that is no category would put the records at the top of the file system.
        if (folder(name).isEmpty()) qFatal("no category %s", qPrintable(name));
        CRuvoFileInfoDoc* list = doc->m_nCurCategory == id ? doc->m_pCurFileInfoDoc : nullptr;
        std::unique_ptr<CRuvoFileInfoDoc> own;
        if (!list) {
            own = std::make_unique<CRuvoFileInfoDoc>();
            const QString dir = folder(name) + u'/';
            const QStringList fids = QDir(dir).entryList({QStringLiteral("*.fid")}, QDir::Files);
            if (fids.isEmpty()) own->SetFolder(dir, id);
            else {
                own->OnOpenDocument(dir + fids.first());
                own->SetPathName(dir + fids.first());
            }
            list = own.get();
        }
        QStringList sources, records;
        for (const QString& n : names) {
            sources << makeJpeg(env.path(n + QStringLiteral(".jpg")));
            records << folder(name) + u'/' + n + QStringLiteral(".dpx");
        }
        ImportImageFiles(sources, list, false);
        return records;
    }
    QStringList listed(const QString& name) const {
        CRuvoFileInfoDoc list;
        const QString dir = folder(name) + u'/';
        const QStringList fids = QDir(dir).entryList({QStringLiteral("*.fid")}, QDir::Files);
        QStringList out;
        if (fids.isEmpty() || !list.OnOpenDocument(dir + fids.first())) return {QStringLiteral("(no list)")};
        for (const CFileInfoItem2* e : list.m_itemList) out << e->m_strName;
        return out;
    }
    QPoint pointOf(const QString& name) const {
        return tree()->GetTreeCtrl()->visualItemRect(item(name)).center();
    }
};

inline std::unique_ptr<QMimeData> recordDrag(bool xml, const QStringList& paths) {
    QByteArray payload;
    BuildFileDragPayload(xml, paths, &payload);
    return std::unique_ptr<QMimeData>(CreateDragData(payload));
}

inline std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// The drop as the pane's handlers get it: entry, one move, the drop. Returns the drop's effect.
inline int dropOn(PaneDropTarget* pane, const QMimeData* data, QPoint pos, bool sameProcess, bool ctrl = false,
                  bool rightButton = false) {
    PaneDrop drop;
    drop.data = data;
    drop.pos = pos;
    drop.ctrl = ctrl;
    drop.rightButton = rightButton;
    drop.sameProcess = sameProcess;
    pane->OnDragEnter(drop);
    if (!pane->dropAccepted()) return DROPEFFECT_NONE;
    const int effect = pane->OnDragOver(drop);
    if (effect == DROPEFFECT_NONE) {
        pane->OnDragLeave();
        return effect;
    }
    pane->OnDrop(drop, effect);
    return effect;
}

// A photo window's stand-in: shows a record, saves when it closes, or refuses to close.
class RecordViewStub : public View {
public:
    explicit RecordViewStub(const QString& path, bool refuse = false) : m_refuse(refuse) {
        setProperty("m_strItemPath", path);
    }
    static inline QStringList saved;  // records saved by stand-ins as they closed
protected:
    void closeEvent(QCloseEvent* e) override {
        if (m_refuse) {
            e->ignore();
            return;
        }
        saved << property("m_strItemPath").toString();
        e->accept();
    }
private:
    bool m_refuse;
};

// Opens a stand-in window on album for path; the frame is owned by Qt (deleted when closed).
inline QPointer<ChildFrameBase> openRecordWindow(CRuvo11Doc* album, const QString& path, bool refuse = false) {
    auto* frame = new ChildFrameBase;
    auto* view = new RecordViewStub(path, refuse);
    view->AttachDocument(album);
    frame->setWidget(view);
    frame->SetActiveView(view);
    frame->show();
    return frame;
}
