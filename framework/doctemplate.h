#pragma once
// Document templates: how a document of a kind gets its window (frame + view), and the manager that
// opens documents by path (an album already open is only activated) and keeps the recent-file list.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ChildFrameBase;
class Document;
class View;
class QMdiArea;

class DocTemplate {
public:
    using DocFactory = std::function<Document*()>;
    using FrameFactory = std::function<ChildFrameBase*()>;
    using ViewFactory = std::function<View*()>;

    // docString: "\nName\nName\nFilter (*.ext)\n.EXT\nType.Id\nType Name" or empty for templates that
    // only open further windows on documents that are already open.
    DocTemplate(int resourceId, DocFactory doc, FrameFactory frame, ViewFactory view,
                const QString& docString = QString());
    virtual ~DocTemplate();

    int resourceId() const { return m_resourceId; }
    QString docString(int index) const;  // the docString's fields by index
    QString filterExtension() const { return docString(4); }
    bool matchesPath(const QString& path) const;

    // Opens path as a new document of this template with its window; nullptr on failure (the
    // document has reported it). An empty path makes a new document through OnNewDocument.
    Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
    // A new frame with this template's view on an existing document.
    ChildFrameBase* CreateNewFrame(Document* doc, ChildFrameBase* other = nullptr);
    void InitialUpdateFrame(ChildFrameBase* frame, Document* doc, bool makeVisible = true);
    View* CreateView() const { return m_view ? m_view() : nullptr; }

    QList<Document*> documents() const { return m_docs; }
    void AddDocument(Document* doc);
    void RemoveDocument(Document* doc);

    // The MDI area new frames are placed in (set by the main frame).
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();

private:
    int m_resourceId;
    DocFactory m_doc;
    FrameFactory m_frame;
    ViewFactory m_view;
    QStringList m_docStrings;
    QList<Document*> m_docs;
};

// The recent-file list kept in the profile as "Recent File List"/"File1".."FileN".
class RecentFileList {
public:
    explicit RecentFileList(int size = 4);
    void load();
    void save() const;
    void add(const QString& path);     // to the front; an equal path (any letter case) moves up
    void remove(int index);
    // Removes every entry naming path (any letter case, cleaned); true when one was there.
    bool removePath(const QString& path);
    QStringList files() const { return m_files; }
    int size() const { return m_size; }
private:
    int m_size;
    QStringList m_files;
};

class DocManager {
public:
    static DocManager& instance();

    void AddDocTemplate(DocTemplate* t);  // owned
    QList<DocTemplate*> templates() const { return m_templates; }
    void clear();                         // deletes the templates (end of the run)

    // Opens path with the template whose extension matches; a document already open on the same
    // path is activated and returned instead. Adds the path to the recent-file list on success.
    Document* OpenDocumentFile(const QString& path);
    // The open document whose path equals path (case-insensitively), or nullptr.
    Document* FindOpenDocument(const QString& path) const;
    // Lets every document save itself and closes it; false when one refused.
    bool SaveAllModified();
    void CloseAllDocuments();

    RecentFileList& recentFiles() { return m_recent; }

private:
    QList<DocTemplate*> m_templates;
    RecentFileList m_recent{4};
};
