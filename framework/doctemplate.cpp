#include "doctemplate.h"
#include "childframebase.h"
#include "document.h"
#include "profile.h"
#include "view.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>

namespace {
QPointer<QMdiArea> g_mdiArea;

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

QString DocTemplate::docString(int index) const {
    return index >= 0 && index < m_docStrings.size() ? m_docStrings[index] : QString();
}

bool DocTemplate::matchesPath(const QString& path) const {
    const QString ext = filterExtension();
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

void DocTemplate::setMdiArea(QMdiArea* area) { g_mdiArea = area; }
QMdiArea* DocTemplate::mdiArea() { return g_mdiArea; }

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

ChildFrameBase* DocTemplate::CreateNewFrame(Document* doc, ChildFrameBase*) {
    ChildFrameBase* frame = m_frame ? m_frame() : nullptr;
    if (!frame) return nullptr;
    frame->setDocTemplate(this);
    if (g_mdiArea) {
        g_mdiArea->addSubWindow(frame);
        // A new window takes most of the area, cascaded, as new document windows usually do.
        const QSize area = g_mdiArea->viewport()->size();
        const QSize want = area.isValid() && area.width() > 200 && area.height() > 150
                               ? QSize(area.width() * 3 / 4, area.height() * 3 / 4)
                               : QSize(640, 480);
        frame->resize(want);
        const int step = 24 * (g_mdiArea->subWindowList().size() - 1) % qMax(1, area.height() / 4 + 1);
        frame->move(step, step);
    }
    if (!frame->OnCreateClient(doc, this)) {
        frame->DestroyFrame();
        return nullptr;
    }
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrameBase* frame, Document*, bool makeVisible) {
    const QList<View*> views = frame->findChildren<View*>();
    for (View* v : views) v->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible) {
        frame->show();
        if (g_mdiArea) g_mdiArea->setActiveSubWindow(frame);
    }
}

RecentFileList::RecentFileList(int size) : m_size(size) {}

void RecentFileList::load() {
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString f = Profile::getString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
        if (!f.isEmpty()) m_files.append(f);
    }
}

void RecentFileList::save() const {
    for (int i = 1; i <= m_size; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_files.size()) Profile::writeString(QStringLiteral("Recent File List"), key, m_files[i - 1]);
        else Profile::removeKey(QStringLiteral("Recent File List"), key);
    }
}

void RecentFileList::add(const QString& path) {
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].compare(path, Qt::CaseInsensitive) == 0) m_files.removeAt(i--);
    m_files.prepend(path);
    while (m_files.size() > m_size) m_files.removeLast();
}

void RecentFileList::remove(int index) {
    if (index >= 0 && index < m_files.size()) m_files.removeAt(index);
}

DocManager& DocManager::instance() {
    static DocManager m;
    return m;
}

void DocManager::AddDocTemplate(DocTemplate* t) { m_templates.append(t); }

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

bool DocManager::SaveAllModified() {
    for (DocTemplate* t : m_templates)
        for (Document* d : t->documents())
            if (!d->SaveModified()) return false;
    return true;
}

void DocManager::CloseAllDocuments() {
    for (DocTemplate* t : m_templates) {
        const QList<Document*> docs = t->documents();
        for (Document* d : docs) {
            d->m_bAutoDelete = true;
            d->OnCloseDocument();
        }
    }
}
