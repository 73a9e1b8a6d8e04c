#pragma once
// The base of the program's documents: path and title, the modified flag, the attached views, and
// the framework's open and save steps over the archive. Frames and templates live elsewhere.
#include <QList>
#include <QString>

#include "cmdtarget.h"

class Archive;
class DocTemplate;
class Document;
class QObject;

// What a document needs of a view: to be told about changes.
class DocView {
public:
    virtual ~DocView() = default;
    // sender: the view that caused the change (nullptr: the document); hint/hintObject as the caller gives.
    virtual void OnUpdate(DocView* sender, long hint, QObject* hintObject) = 0;
    // The document is closing: the view lets go of what it holds of it (a pane saves and closes its
    // folder list). Runs first in the close, while every window is whole, so that a message it shows
    // never runs inside a window's destruction. May be called more than once.
    virtual void OnDocumentClosing() {}
    Document* GetDocument() const { return m_document; }
private:
    friend class Document;
    Document* m_document = nullptr;
};

class Document : public CommandTarget {
public:
    // The framework's command of every document: File > Close (閉じる).
    enum { ID_FILE_CLOSE = 57602 };

    Document();
    virtual ~Document();

    // The framework's steps. OnOpenDocument reads path through Serialize (an empty file opens as
    // a new, empty document); OnSaveDocument writes through Serialize safely (temporary file, then
    // rename). Failures show the framework's standard messages through the prompt service
    // (resources/strings/framework-doc.txt, caption 2000, warning icon). A failed open leaves the
    // document empty (DeleteContents) and not modified, so that a save on close cannot write the
    // empty contents over the file that could not be read; a failed save leaves it modified.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes the document: its views let go of what they hold (NotifyViewsClosing), then its
    // windows go, then the document (when m_bAutoDelete). Every message of the close shows before
    // any window is destroyed.
    virtual void OnCloseDocument();
    // Tells every view that the document closes (DocView::OnDocumentClosing).
    void NotifyViewsClosing();
    // Asks "<title> への変更を保存しますか?" (Yes/No/Cancel) when modified; Yes saves (DoFileSave) and
    // a failed save keeps the document open; No discards; Cancel refuses. True when it may close.
    virtual bool SaveModified();
    virtual void DeleteContents();
    // Whether the document refuses command id as it stands (one that cannot be written refuses the
    // commands that would change it): its views then show the command greyed and refuse it before
    // it starts, telling the user why (TellRefusedCommand).
    virtual bool RefusesCommand(int id) const;
    virtual void TellRefusedCommand(int id);
    virtual void Serialize(Archive& ar);
    // Called when a load of path's archive begins (the classes a load may create are set here).
    virtual void PrepareArchive(Archive& ar);

    QString GetPathName() const { return m_path; }
    virtual void SetPathName(const QString& path);  // also sets the title to the file name
    QString GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title) { m_title = title; }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void AddView(DocView* view);
    void RemoveView(DocView* view);
    QList<DocView*> views() const { return m_views; }
    void UpdateAllViews(DocView* sender, long hint = 0, QObject* hintObject = nullptr);

    // The template that opened the document (nullptr for documents made directly).
    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(DocTemplate* t) { m_pDocTemplate = t; }
    // Called when a view is added or removed: a document whose last view went closes itself
    // (unless m_bAutoDelete is off, as while a pane's view is replaced).
    virtual void OnChangedViewList();
    // Closes every window that shows this document, without questions. A window whose own close
    // is running (the one the user closed) goes when that close completes; the others go now.
    void DestroyAllFrames();

    // File > Close: the document saves itself (SaveModified; a refusal keeps it open), then closes
    // with all its windows.
    void OnFileClose();

    // Writes the document to path (Serialize through a safe replacement); false and a message on failure.
    bool DoSave(const QString& path);
    // The save behind SaveModified's Yes: OnSaveDocument under the path name. A document without a
    // path name cannot be saved here and gives false (a Save As step may override this to ask for one).
    virtual bool DoFileSave();

    // Whether OnCloseDocument deletes the document (framework documents do; tests may not want it).
    bool m_bAutoDelete = true;

protected:
    // Reads path into the document; false and a message on failure. Used by OnOpenDocument.
    bool ReadFromFile(const QString& path);

private:
    QString m_path;
    QString m_title;
    bool m_modified = false;
    QList<DocView*> m_views;
    DocTemplate* m_pDocTemplate = nullptr;
};
