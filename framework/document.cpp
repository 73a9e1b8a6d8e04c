#include "document.h"
#include "doctemplate.h"
#include "archive.h"
#include "fileutil.h"
#include "prompt.h"
#include "strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace {

// The framework's standard messages (resources/strings/framework-doc.txt).
enum {
    IDP_FAILED_TO_OPEN_DOC = 100,
    IDP_FAILED_TO_SAVE_DOC = 101,
    IDP_ASK_TO_SAVE = 102,
    IDP_FAILED_INVALID_FORMAT = 103,
    IDS_UNTITLED = 104
};

void report(int id, const QString& name) {
    Prompt::warn(FormatText(Strings::get(id), {name}));
}

} // namespace

Document::Document() {
    addCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

void Document::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

Document::~Document() {
    for (DocView* v : std::as_const(m_views)) v->m_document = nullptr;
}

bool Document::OnNewDocument() {
    DeleteContents();
    m_path.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString& path) {
    return ReadFromFile(path);
}

bool Document::OnSaveDocument(const QString& path) {
    if (!DoSave(path)) return false;
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    // The flag is cleared while the windows go, so that the last view leaving (OnChangedViewList)
    // does not close the document a second time in the middle of this close.
    const bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    NotifyViewsClosing();
    DestroyAllFrames();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
    // Views without a frame are detached here.
    const QList<DocView*> views = m_views;
    for (DocView* v : views) v->m_document = nullptr;
    m_views.clear();
    DeleteContents();
    m_bAutoDelete = autoDelete;
    if (autoDelete) delete this;  // nothing of the object may be touched after this
}

void Document::NotifyViewsClosing() {
    const QList<DocView*> views = m_views;
    for (DocView* v : views)
        if (m_views.contains(v)) v->OnDocumentClosing();
}

bool Document::SaveModified() {
    if (!IsModified()) return true;
    QString name = GetTitle();
    if (name.isEmpty()) name = QFileInfo(m_path).fileName();
    if (name.isEmpty()) name = Strings::get(IDS_UNTITLED);
    switch (Prompt::askYesNoCancel(FormatText(Strings::get(IDP_ASK_TO_SAVE), {name}))) {
    case Prompt::IdYes:
        // A failed save keeps the document open: the changes are not lost behind the user's back.
        return DoFileSave();
    case Prompt::IdNo:
        return true;
    default:
        return false;
    }
}

bool Document::DoFileSave() {
    if (m_path.isEmpty()) return false;
    return OnSaveDocument(m_path);
}

void Document::DeleteContents() {}

void Document::Serialize(Archive&) {}

void Document::PrepareArchive(Archive&) {}

void Document::SetPathName(const QString& path) {
    if (path.isEmpty()) {
        m_path.clear();
        return;
    }
    m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    SetTitle(QFileInfo(m_path).fileName());
}

void Document::AddView(DocView* view) {
    if (!view || view->m_document == this) return;
    if (view->m_document) view->m_document->RemoveView(view);
    view->m_document = this;
    m_views.append(view);
    OnChangedViewList();
}

void Document::RemoveView(DocView* view) {
    if (!view || view->m_document != this) return;
    m_views.removeAll(view);
    view->m_document = nullptr;
    OnChangedViewList();  // may close (and delete) the document when this was its last view
}

void Document::UpdateAllViews(DocView* sender, long hint, QObject* hintObject) {
    // A view may detach others (or itself) while it updates: walk a copy, skip the detached.
    const QList<DocView*> views = m_views;
    for (DocView* v : views)
        if (v != sender && m_views.contains(v)) v->OnUpdate(sender, hint, hintObject);
}

bool Document::DoSave(const QString& path) {
    WaitCursor wait;
    QString why, fileError;
    const bool ok = FileUtil::writeFileSafely(
        path,
        [this, &why](QIODevice& dev) {
            try {
                Archive ar(&dev, Archive::Store);
                Serialize(ar);
                ar.Flush();
                return true;
            } catch (const ArchiveException& e) {
                why = e.message();
            } catch (const std::bad_alloc&) {
                why = QStringLiteral("out of memory");
            } catch (const std::exception& e) {
                why = QString::fromLocal8Bit(e.what());
            }
            return false;
        },
        &fileError);
    if (!ok) {
        qWarning("Document::DoSave: %s%s%s", qUtf8Printable(fileError), why.isEmpty() ? "" : ": ",
                 qUtf8Printable(why));
        report(IDP_FAILED_TO_SAVE_DOC, path);
        return false;
    }
    return true;
}

bool Document::ReadFromFile(const QString& path) {
    WaitCursor wait;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        report(IDP_FAILED_TO_OPEN_DOC, path);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true);  // dirty while the contents are half read
    if (file.size() == 0) {
        // An empty file is a new, empty document (a new album is opened this way).
        SetModifiedFlag(false);
        return true;
    }
    int failure = 0;
    QString why;
    try {
        Archive ar(&file, Archive::Load);
        PrepareArchive(ar);
        Serialize(ar);
    } catch (const ArchiveException& e) {
        // A file that could not be read at all is not a file of the wrong format.
        failure = e.cause() == ArchiveException::ReadFailed ? IDP_FAILED_TO_OPEN_DOC : IDP_FAILED_INVALID_FORMAT;
        why = e.message();
    } catch (const std::bad_alloc&) {
        failure = IDP_FAILED_TO_OPEN_DOC;
        why = QStringLiteral("out of memory");
    } catch (const std::exception& e) {
        // Anything else a document's Serialize throws is a failed open, never a crash.
        failure = IDP_FAILED_TO_OPEN_DOC;
        why = QString::fromLocal8Bit(e.what());
    }
    if (failure) {
        file.close();
        DeleteContents();
        // Not modified: what is left is no change of the user's, and a document that saves on close
        // must not write its empty contents over the file that could not be read.
        SetModifiedFlag(false);
        qWarning("Document::ReadFromFile: %s: %s", qUtf8Printable(path), qUtf8Printable(why));
        report(failure, path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::RefusesCommand(int) const { return false; }

void Document::TellRefusedCommand(int) {}
