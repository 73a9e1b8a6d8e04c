/*
 * Builds the album on disk and in memory in the constructor, but shows nothing: the frame stays
 * null until open() is called. tree(), list(), item() and select() go through that frame, so they
 * need open() first, while idOf() and folder() work on the document alone. Tests name folders by
 * their text; idOf() turns the name into the id by which the tree and the document find the
 * folder.
 */
#pragma once
// A new album "X" (five work-process folders) in a TestEnv, shown in an album window made the way
// the program makes it: the frame from a template, then the template's initial update.
#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/common/splitteclient.h"

#include "framework/doctemplate.h"
#include "model/album/categoryitem.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

struct AlbumWindow {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;
    DocTemplate tmpl{129, [] { return nullptr; }, [] { return new CChildFrame; }, nullptr};
    CChildFrame* frame = nullptr;
    QString albumPath;

    AlbumWindow() {
        // The fixture owns the document and deletes it itself, so closing the window must not do
        // so.
        doc->m_bAutoDelete = false;
        albumPath = env.path(QStringLiteral("X.dpa"));
        QFile f(albumPath);
        f.open(QIODevice::WriteOnly);
        f.close();
        QDir().mkpath(env.path(QStringLiteral("Photo/X/")));
        doc->SetPathName(albumPath);
        doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = QStringLiteral("X");
        doc->InitNewAlbum();
    }
    ~AlbumWindow() {
        // The frame goes first, because its views still refer to the document.
        delete frame;
        delete doc;
    }
    AlbumWindow(const AlbumWindow&) = delete;
    AlbumWindow& operator=(const AlbumWindow&) = delete;

    void open(int width = 1000) {
        frame = static_cast<CChildFrame*>(tmpl.CreateNewFrame(doc));
        frame->resize(width, 600);
        tmpl.InitialUpdateFrame(frame, doc, true);
    }
    CCategoryTreeView* tree() const { return frame->GetTreePane(); }
    CCategoryListView* list() const {
        return qobject_cast<CCategoryListView*>(frame->splitter()->GetPane(0, 1));
    }
    quint32 idOf(const QString& name) const {
        for (const CCategoryItem* c : doc->m_categoryList)
            if (c->m_strName == name) return c->m_nId;
        // No folder has this name. Callers pass the value on unchecked, so a misspelt name shows
        // up later, in item() or folder().
        return 0xFFFFFFFFu;
    }
    QTreeWidgetItem* item(const QString& name) const { return tree()->FindItem(idOf(name)); }
    void select(const QString& name) const { tree()->GetTreeCtrl()->setCurrentItem(item(name)); }
    QString folder(const QString& name) const { return doc->GetCategoryPath(idOf(name)); }
    QStringList childNames(QTreeWidgetItem* parent) const {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
        return out;
    }
};
