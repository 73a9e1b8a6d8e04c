#pragma once
// Records in a test album: small JPEG pictures of a given date become .dpx records of a category's
// folder list, their photo-information items are set or removed, and list entries can be added
// that name no record. Used by the model and shell tests of the album commands.
#include "model/picturefixtures.h"

#include "drawing/stroke.h"
#include "framework/fileutil.h"
#include "model/album/categoryitem.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AlbumRecords {

inline quint32 idOf(const CRuvo11Doc& doc, const QString& name) {
    for (const CCategoryItem* c : doc.m_categoryList)
        if (c->m_strName == name) return c->m_nId;
    return 0xFFFFFFFFu;
}

inline quint32 rootOf(const CRuvo11Doc& doc) {
    for (const CCategoryItem* c : doc.m_categoryList)
        if (c->m_nParentId == 0xFFFFFFFFu) return c->m_nId;
    return 0xFFFFFFFFu;
}

// The folder list of category id, read from its folder (the caller ends it with OnCloseDocument).
inline CRuvoFileInfoDoc* openList(const CRuvo11Doc& doc, quint32 id) {
    QString folder = doc.GetCategoryPath(id);
    if (!folder.endsWith(u'/')) folder += u'/';
    auto* list = new CRuvoFileInfoDoc;
    const QStringList fids = FileUtil::listFolder(folder, QStringLiteral("*.fid"), FileUtil::Files);
    if (fids.isEmpty()) {
        list->SetFolder(folder, id);
    } else {
        list->OnOpenDocument(folder + fids.first());
        list->SetPathName(folder + fids.first());
    }
    return list;
}

// A 16 x 16 JPEG at path whose file time lies on date (the record's 撮影日 comes from it).
inline bool makePicture(const QString& path, QDate date = QDate(2012, 12, 7)) {
    if (!Fixtures::writeSolidJpeg(path, 16, 16)) return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime(date, QTime(9, 5)), QFileDevice::FileModificationTime);
}

// A record storedName in category id made from a new picture of that date; its path.
inline QString addRecord(const CRuvo11Doc& doc, quint32 id, const QString& storedName,
                         QDate date = QDate(2012, 12, 7), const QString& pictureName = QStringLiteral("IMG_0001.JPG")) {
    const QString dir = QFileInfo(doc.GetPathName()).absolutePath() + QStringLiteral("/pictures/") +
                        QString::number(QDateTime::currentMSecsSinceEpoch()) + storedName;
    QDir().mkpath(dir);
    const QString picture = dir + u'/' + pictureName;
    if (!makePicture(picture, date)) return QString();
    CRuvoFileInfoDoc* list = openList(doc, id);
    const bool added = list->AddFile(picture, storedName) != nullptr;
    const QString path = list->GetFolder() + storedName;
    list->SetModifiedFlag();
    list->OnCloseDocument();
    return added ? path : QString();
}

// An entry storedName in category id's list that names no record.
inline void addEntry(const CRuvo11Doc& doc, quint32 id, const QString& storedName, quint32 entryId) {
    CRuvoFileInfoDoc* list = openList(doc, id);
    auto* e = new CFileInfoItem2;
    e->m_nId = entryId;
    e->m_strName = storedName;
    e->m_strType = QStringLiteral("JPG");
    list->m_itemList.append(e);
    list->SetModifiedFlag();
    list->OnCloseDocument();
}

// Rewrites a record after change (record opened with its picture).
template <class F>
inline bool editRecord(const QString& path, F change) {
    CDpxFile rec;
    if (!rec.Open(path)) return false;
    change(rec);
    const bool saved = rec.Save();
    rec.Close();
    return saved;
}

inline bool setItem(const QString& path, quint16 type, const QString& text) {
    return editRecord(path, [&](CDpxFile& r) { r.SetTextItem(type, text); });
}

inline bool removeItem(const QString& path, quint16 type) {
    return editRecord(path, [&](CDpxFile& r) {
        for (int i = 0; i < r.m_pageStrokes.size(); ++i)
            if (r.m_pageStrokes[i]->m_wType == type) delete r.m_pageStrokes.takeAt(i--);
    });
}

} // namespace AlbumRecords
