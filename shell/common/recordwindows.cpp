/*
 * Finds the windows showing a record by going from the registered tree panes to their albums and
 * from each album to its views. An album without a registered pane is therefore not searched.
 * Closing first collects the views, then their distinct frames, and only then closes and deletes
 * them. Opening a record prefers a window the album already has and reads the file only when a new
 * one is needed.
 */
#include "shell/common/recordwindows.h"

#include "shell/common/appshell.h"

#include "framework/archive.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"

#include <QMap>
#include <QMdiArea>
#include <QPointer>

namespace {

enum { IDS_DPX_OPEN_FAILED = 9653, IDS_DPD_OPEN_FAILED = 9654 };

QMap<int, View*>& albumPanes() {
    // The panes are not owned. Each must be unregistered before it is destroyed, because
    // OpenAlbums() dereferences every pointer in here.
    static QMap<int, View*> panes;
    return panes;
}
// Only ever counts up, so a number kept after its pane has gone finds null, not a newer pane, and
// the map's key order is the order of registration.
int g_nNextPaneNumber = 1;

// The record a photo window shows, as it publishes it; empty for any other view.
QString shownRecord(const View* v) { return v->property("m_strItemPath").toString(); }

bool showsRecord(const View* v, const QString& path) {
    // Without the test for an empty path, every view that publishes no record would match it.
    return !path.isEmpty() && shownRecord(v).compare(path, Qt::CaseInsensitive) == 0;
}

template <typename Match>
QList<View*> recordViews(Match match) {
    QList<View*> out;
    for (CRuvo11Doc* album : OpenAlbums())
        for (DocView* dv : album->views())
            if (auto* v = dynamic_cast<View*>(dv); v && match(v) && !out.contains(v)) out << v;
    return out;
}

bool closeWindowsOf(const QList<View*>& views) {
    // Two views in one frame give one entry. A QPointer turns null when its frame is destroyed, so
    // a frame that goes while another closes is skipped below, and deleting one already gone does
    // nothing.
    QList<QPointer<ChildFrameBase>> frames;
    for (View* v : views)
        if (ChildFrameBase* f = v->GetParentFrame(); f && !frames.contains(f)) frames << f;
    bool allClosed = true;
    for (const QPointer<ChildFrameBase>& frame : frames) {
        if (!frame) continue;
        // The window saves as it closes; one whose save fails stays open.
        if (!frame->close()) {
            // The remaining windows are still closed and saved; only the result reports the
            // failure.
            allClosed = false;
            continue;
        }
        // Gone now, not later: whatever it writes as it goes is written before the file is touched.
        delete frame.data();
    }
    return allClosed;
}

} // namespace

int RegisterAlbumPane(View* pane) {
    const int number = g_nNextPaneNumber++;
    albumPanes().insert(number, pane);
    return number;
}

void UnregisterAlbumPane(int number) { albumPanes().remove(number); }

View* AlbumPane(int number) { return albumPanes().value(number); }

QList<View*> AlbumPanes() { return albumPanes().values(); }

QList<CRuvo11Doc*> OpenAlbums() {
    QList<CRuvo11Doc*> out;
    // Several panes on one document count as one album.
    for (View* tree : AlbumPanes())
        if (auto* doc = dynamic_cast<CRuvo11Doc*>(tree->GetDocument()); doc && !out.contains(doc)) out << doc;
    return out;
}

QStringList OpenAlbumPhotoRoots() {
    QStringList out;
    for (CRuvo11Doc* album : OpenAlbums())
        if (!album->m_strPhotoRoot.isEmpty() && !album->IsReadOnlyAlbum()) out << withSlash(album->m_strPhotoRoot);
    return out;
}

QList<View*> RecordViewsShowing(const QString& path) {
    return recordViews([&](const View* v) { return showsRecord(v, path); });
}

QList<View*> RecordViewsInside(const QString& folder) {
    return recordViews([&](const View* v) {
        const QString shown = shownRecord(v);
        return !shown.isEmpty() && isSameOrInside(shown, folder);
    });
}

bool CloseRecordWindows(const QString& path) {
    return closeWindowsOf(RecordViewsShowing(path));
}

bool CloseRecordWindowsInside(const QString& folder) {
    return closeWindowsOf(RecordViewsInside(folder));
}

bool SaveShownListsInside(const QString& folder, bool close) {
    bool saved = true;
    // No early exit: a failure in one album must not keep the others from writing their lists.
    for (CRuvo11Doc* album : OpenAlbums())
        if (!album->SaveShownListInside(folder, close)) saved = false;
    return saved;
}

bool CheckRecordOpens(const QString& path, QWidget* owner) {
    // Only the extension decides, in any letter case; everything but .dpd is read as a .dpx
    // record.
    const bool dpd = path.endsWith(QStringLiteral(".dpd"), Qt::CaseInsensitive);
    bool read = false;
    try {
        read = dpd ? CDpdFile().ReadInfo(path) : CDpxFile().ReadRecordOnly(path);
    } catch (const ArchiveException&) {
        read = false;
    }
    if (!read) Prompt::warn(Strings::get(dpd ? IDS_DPD_OPEN_FAILED : IDS_DPX_OPEN_FAILED), owner);
    return read;
}

bool OpenRecordWindow(CRuvo11Doc* album, const QString& path) {
    if (!album) return false;
    // A photo window publishes the record it shows as its "m_strItemPath" property.
    for (DocView* dv : album->views()) {
        auto* v = dynamic_cast<View*>(dv);
        if (!v || !showsRecord(v, path)) continue;
        if (ChildFrameBase* f = v->GetParentFrame()) {
            if (QMdiArea* area = DocTemplate::mdiArea()) area->setActiveSubWindow(f);
            f->show();
            return true;
        }
    }
    DocTemplate* tmpl = album->m_bXmlFolder ? AppShell().m_pXmlTemplate : AppShell().m_pBitmapTemplate;
    // The template is tested first, so without one the call fails with no message. The path is not
    // handed to the new frame: the album must already name the same record.
    if (!tmpl || !CheckRecordOpens(path)) return false;
    ChildFrameBase* frame = tmpl->CreateNewFrame(album);
    if (!frame) return false;
    tmpl->InitialUpdateFrame(frame, album, true);
    return true;
}
