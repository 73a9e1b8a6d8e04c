/*
 * Opens documents by path and gives each one a window. DocManager first looks for a document
 * already open on the path, then picks a template by file extension; the template makes the
 * document, lets it read the file, and only then builds the frame and runs the first view update.
 * Templates list their open documents, and the manager walks those lists to find, save or close
 * them. New frames go into one shared MDI area, which has to be set beforehand for them to be
 * placed and activated there. Successful opens go to the recent-file list, which is written to the
 * profile at once.
 */
#include "doctemplate.h"
#include "childframebase.h"
#include "document.h"
#include "profile.h"
#include "view.h"

#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// Becomes null by itself when the area is destroyed, so the checks below also hold during
// shutdown.
QPointer<QMdiArea> g_mdiArea;

// Resolves links, so that two routes to one file compare equal. canonicalFilePath is empty for a
// file that does not exist; the cleaned absolute path stands in then.
QString canonical(const QString& path) {
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}
} // namespace

DocTemplate::DocTemplate(int resourceId, DocFactory doc, FrameFactory frame, ViewFactory view,
                         const QString& docString)
    : m_resourceId(resourceId), m_doc(std::move(doc)), m_frame(std::move(frame)), m_view(std::move(view)),
      m_docStrings(docString.split(u'\n')) {}

DocTemplate::~DocTemplate() = default;

// The docString begins with a newline, so field 0 is empty and the extension is field 4. An index
// out of range gives an empty string, which is how a template without a docString ends up with no
// extension.
QString DocTemplate::docString(int index) const {
    return index >= 0 && index < m_docStrings.size() ? m_docStrings[index] : QString();
}

bool DocTemplate::matchesPath(const QString& path) const {
    const QString ext = filterExtension();
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

void DocTemplate::setMdiArea(QMdiArea* area) { g_mdiArea = area; }
QMdiArea* DocTemplate::mdiArea() { return g_mdiArea; }

// The template lists the document without owning it; adding it twice keeps one entry.
void DocTemplate::AddDocument(Document* doc) {
    if (!m_docs.contains(doc)) m_docs.append(doc);
    doc->SetDocTemplate(this);
}

void DocTemplate::RemoveDocument(Document* doc) { m_docs.removeAll(doc); }

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
    Document* doc = m_doc ? m_doc() : nullptr;
    if (!doc) return nullptr;
    AddDocument(doc);
    const bool ok = path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!ok) {
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    // The base open step only reads the file. The name is stored here, before the window is built,
    // and FindOpenDocument later depends on it.
    if (!path.isEmpty()) doc->SetPathName(path);
    ChildFrameBase* frame = CreateNewFrame(doc);
    if (!frame) {
        // No window: the document cannot stay open without one.
        doc->m_bAutoDelete = true;
        doc->OnCloseDocument();
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

namespace {

// A new window takes three quarters of the area, cascaded by its place in the order of windows, as
// new document windows usually do. Until the user moves or sizes it, it keeps that share while the
// area changes size: a window made while the main window is still being shown and maximised (an
// album opened at start-up, or just after) ends at the same size as every other.
class AreaShare : public QObject {
public:
    // The frame must already be in the area: its cascade place is the window count less one. Being
    // the frame's child, this object goes when the frame does.
    AreaShare(QMdiSubWindow* frame, QMdiArea* area)
        : QObject(frame), m_frame(frame), m_area(area), m_index(int(area->subWindowList().size()) - 1) {
        place();
        area->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Resize || !m_area || !m_frame) return false;
        // Geometry other than the last one applied here means that something else moved or sized
        // the window.
        if (m_frame->geometry() != m_applied || m_frame->isMaximized() || m_frame->isMinimized()) {
            // The user has placed the window: it stays where it is from now on.
            m_area->viewport()->removeEventFilter(this);
            // Deferred, because the object is still running its own event filter.
            deleteLater();
            return false;
        }
        place();
        return false;
    }
private:
    void place() {
        QSize size = m_area->viewport()->size();
        if (size.width() < 200 || size.height() < 150) size = QSize(853, 640);  // not laid out yet
        // The offset wraps after about a quarter of the height. In a 1200 by 800 area the third
        // window (index 2) gets 48 % 201 = 48 and a size of 900 by 600; the tenth gets 216 % 201 =
        // 15.
        const int step = 24 * m_index % qMax(1, size.height() / 4 + 1);
        m_applied = QRect(step, step, size.width() * 3 / 4, size.height() * 3 / 4);
        m_frame->setGeometry(m_applied);
        // Read back because the window may not take the exact rectangle, for instance under a
        // minimum size; the comparison in eventFilter would then wrongly see a user's change.
        m_applied = m_frame->geometry();
    }
    QPointer<QMdiSubWindow> m_frame;
    QPointer<QMdiArea> m_area;
    int m_index;
    QRect m_applied;
};

} // namespace

ChildFrameBase* DocTemplate::CreateNewFrame(Document* doc, ChildFrameBase*) {
    ChildFrameBase* frame = m_frame ? m_frame() : nullptr;
    if (!frame) return nullptr;
    frame->setDocTemplate(this);
    if (g_mdiArea) {
        g_mdiArea->addSubWindow(frame);
        new AreaShare(frame, g_mdiArea);
    }
    // On failure the frame is destroyed here, and the caller still has the document to deal with.
    if (!frame->OnCreateClient(doc, this)) {
        frame->DestroyFrame();
        return nullptr;
    }
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrameBase* frame, Document*, bool makeVisible) {
    const QList<View*> views = frame->findChildren<View*>();
    // Views get their first update before the frame is shown.
    for (View* v : views) v->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible) {
        frame->show();
        if (g_mdiArea) g_mdiArea->setActiveSubWindow(frame);
        // The focus goes into the new window too: when the main window becomes active again (after
        // the dialog that asked for the album), Qt gives the focus back to the widget that had it
        // last, and that widget's window would come to the front over the new one.
        if (View* v = frame->GetActiveView()) v->setFocus(Qt::OtherFocusReason);
        else frame->setFocus(Qt::OtherFocusReason);
    }
}

RecentFileList::RecentFileList(int size) : m_size(size) {}

void RecentFileList::load() {
    m_files.clear();
    // Empty entries are skipped, so a gap closes up: File1 and File3 alone load as two
    // neighbouring files.
    for (int i = 1; i <= m_size; ++i) {
        const QString f = Profile::getString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
        if (!f.isEmpty()) m_files.append(f);
    }
}

// Keys beyond the end of the list are removed, or entries dropped from it would return at the next
// load.
void RecentFileList::save() const {
    for (int i = 1; i <= m_size; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_files.size()) Profile::writeString(QStringLiteral("Recent File List"), key, m_files[i - 1]);
        else Profile::removeKey(QStringLiteral("Recent File List"), key);
    }
}

void RecentFileList::add(const QString& path) {
    // With A, B, C, D and a size of 4, adding c gives c, A, B, D: the old spelling goes and the
    // new one leads. Stepping i back after a removal keeps the next entry from being skipped.
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].compare(path, Qt::CaseInsensitive) == 0) m_files.removeAt(i--);
    m_files.prepend(path);
    while (m_files.size() > m_size) m_files.removeLast();
}

void RecentFileList::remove(int index) {
    if (index >= 0 && index < m_files.size()) m_files.removeAt(index);
}

// Changes the list in memory only; save() has to follow for the profile to match.
bool RecentFileList::removePath(const QString& path) {
    const QString want = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const qsizetype before = m_files.size();
    m_files.removeIf([&want](const QString& f) {
        return QDir::cleanPath(QFileInfo(f).absoluteFilePath()).compare(want, Qt::CaseInsensitive) == 0;
    });
    return m_files.size() != before;
}

DocManager& DocManager::instance() {
    static DocManager m;
    return m;
}

void DocManager::AddDocTemplate(DocTemplate* t) { m_templates.append(t); }

// Documents should be closed before this, since closing one calls RemoveDocument on its template.
void DocManager::clear() {
    qDeleteAll(m_templates);
    m_templates.clear();
}

Document* DocManager::FindOpenDocument(const QString& path) const {
    const QString want = canonical(path);
    for (DocTemplate* t : m_templates)
        for (Document* d : t->documents())
            if (!d->GetPathName().isEmpty() && canonical(d->GetPathName()).compare(want, Qt::CaseInsensitive) == 0)
                return d;
    return nullptr;
}

Document* DocManager::OpenDocumentFile(const QString& path) {
    if (Document* open = FindOpenDocument(path)) {
        // Activates the window of the first view that has a parent frame. The recent-file list
        // stays as it is on this path.
        for (DocView* dv : open->views())
            if (auto* v = dynamic_cast<View*>(dv))
                if (ChildFrameBase* f = v->GetParentFrame()) {
                    if (QMdiArea* a = DocTemplate::mdiArea()) a->setActiveSubWindow(f);
                    break;
                }
        return open;
    }
    DocTemplate* chosen = nullptr;
    for (DocTemplate* t : m_templates)
        if (t->matchesPath(path)) { chosen = t; break; }
    if (!chosen) {
        // No extension matched: the first template that has an extension takes the file. Templates
        // without one are never chosen.
        for (DocTemplate* t : m_templates)
            if (!t->filterExtension().isEmpty()) { chosen = t; break; }
    }
    if (!chosen) return nullptr;
    Document* doc = chosen->OpenDocumentFile(path);
    if (doc) {
        m_recent.add(doc->GetPathName().isEmpty() ? path : doc->GetPathName());
        m_recent.save();
    }
    return doc;
}

// Stops at the first refusal; documents handled before it stay saved. Nothing is closed here.
bool DocManager::SaveAllModified() {
    for (DocTemplate* t : m_templates)
        for (Document* d : t->documents())
            if (!d->SaveModified()) return false;
    return true;
}

void DocManager::CloseAllDocuments() {
    for (DocTemplate* t : m_templates) {
        // A copy, because each close takes its document off the template's list.
        const QList<Document*> docs = t->documents();
        for (Document* d : docs) {
            // Forces deletion even where the flag was switched off. Unsaved changes are not asked
            // about here, so SaveAllModified belongs before this call.
            d->m_bAutoDelete = true;
            d->OnCloseDocument();
        }
    }
}
