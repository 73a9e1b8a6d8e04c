#pragma once
// An album for print tests: a new album "X" with its five work-process folders in a TestEnv, and
// photo records made from JPEG pictures of one colour, with photo-information items.
#include "model/picturefixtures.h"
#include "support/testenv.h"

#include "drawing/stroke.h"
#include "framework/fileutil.h"
#include "model/album/categoryitem.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

using PhotoItems = QList<QPair<int, QString>>;

// The first folder list of a folder, or empty.
inline QString FolderListIn(QString dir)
{
    if (!dir.endsWith(u'/')) dir += u'/';
    const QStringList lists = FileUtil::listFolder(dir, QStringLiteral("*.fid"), FileUtil::Files);
    return lists.isEmpty() ? QString() : dir + lists.first();
}

// Makes record `name` in folder from a w x h JPEG of one colour and appends its entry (with the
// page-break mark) to the folder's list; photo-information items and a rotation record are stored
// in it. Returns the record's path, empty when it could not be made.
inline QString AddTestRecord(TestEnv& env, QString folder, const QString& name, QColor colour = Qt::red, int w = 40,
                             int h = 30, const PhotoItems& items = {}, bool pageBreak = false, int rotation = 0)
{
    static int pictures = 0;
    const QString jpg = env.path(QStringLiteral("picture%1.jpg").arg(++pictures));
    if (!Fixtures::writeSolidJpeg(jpg, w, h, colour)) return QString();
    const QString fid = FolderListIn(folder);
    auto* list = new CRuvoFileInfoDoc;
    list->OnOpenDocument(fid);
    list->SetPathName(fid);
    const bool added = list->AddFile(jpg, name) != nullptr;
    if (added && pageBreak) list->m_itemList.last()->m_bPageBreak = 1;
    list->SetModifiedFlag();
    list->OnCloseDocument();
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString path = folder + name;
    if (!added) return QString();
    if (!items.isEmpty() || rotation) {
        CDpxFile record;
        if (!record.Open(path)) return QString();
        for (const auto& [type, text] : items) record.SetTextItem(quint16(type), text);
        if (rotation) record.m_pageStrokes.append(CStroke::CreateRotationRecord(rotation));
        const bool saved = record.Save();
        record.Close();
        if (!saved) return QString();
    }
    return path;
}

struct PrintAlbum {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;

    PrintAlbum()
    {
        doc->m_bAutoDelete = false;
        const QString albumPath = env.path(QStringLiteral("X.dpa"));
        QFile f(albumPath);
        f.open(QIODevice::WriteOnly);
        f.close();
        QDir().mkpath(env.path(QStringLiteral("Photo/X/")));
        doc->SetPathName(albumPath);
        doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = QStringLiteral("X");
        doc->InitNewAlbum();
    }
    ~PrintAlbum() { delete doc; }
    PrintAlbum(const PrintAlbum&) = delete;
    PrintAlbum& operator=(const PrintAlbum&) = delete;

    quint32 idOf(const QString& name) const
    {
        for (const CCategoryItem* c : doc->m_categoryList)
            if (c->m_strName == name) return c->m_nId;
        return 0xFFFFFFFFu;
    }
    // The folder of a category (the root for an empty name).
    QString folder(const QString& name) const
    {
        return doc->GetCategoryPath(name.isEmpty() ? doc->m_nRootCategory : idOf(name));
    }
    QString listFile(const QString& category) const { return FolderListIn(folder(category)); }

    // Makes record `name` in the category's folder (see AddTestRecord).
    QString addRecord(const QString& category, const QString& name, QColor colour = Qt::red, int w = 40, int h = 30,
                      const PhotoItems& items = {}, bool pageBreak = false, int rotation = 0)
    {
        return AddTestRecord(env, folder(category), name, colour, w, h, items, pageBreak, rotation);
    }
};
