#pragma once
// The import engine's surroundings in tests: a new album whose tree pane a fake stands in for (it
// adds the XML folder and, when that is selected, opens its folder list as a list pane would), a
// progress page that records what it is shown, and the load, check and import of one medium.
#include "support/deliveryfixture.h"
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "model/album/categoryitem.h"
#include "model/record/dpdfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "xmlstd/xmlimportengine.h"
#include "xmlstd/xmlimportfile.h"
#include "xmlstd/xmlstructurecheck.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace ImportFixture {

// The album window as the import sees it: the tree pane adds the XML folder and, when it is
// selected, a list pane opens its folder list.
class FakeAlbum : public XmlImportAlbumSide {
public:
    explicit FakeAlbum(CRuvo11Doc* doc) : m_doc(doc) {}
    ~FakeAlbum() override { closeList(); }

    bool HasTree() const override { return hasTree; }
    void AddXmlFolder() override {
        ++addCommands;
        if (m_doc->m_bHasXmlFolder) return;
        if (m_doc->AddCategory(m_doc->m_nRootCategory, QStringLiteral("XML"))) m_doc->m_bHasXmlFolder = true;
    }
    bool SelectXmlFolder() override {
        quint32 id = 0xFFFFFFFFu;
        for (const CCategoryItem* c : m_doc->m_categoryList)
            if (c->m_strName == u"XML") id = c->m_nId;
        if (id == 0xFFFFFFFFu) return false;
        if (m_doc->m_nCurCategory == id && m_doc->m_pCurFileInfoDoc) return true;
        closeList();
        m_doc->m_nCurCategory = id;
        m_doc->m_bXmlFolder = true;
        auto* list = new CRuvoFileInfoDoc;
        list->m_bDpdFolder = true;
        const QString folder = m_doc->GetCategoryPath(id) + u'/';
        const QString fid = folder + CRuvoFileInfoDoc::ListFileName(id);
        if (QFile::exists(fid)) list->OnOpenDocument(fid);
        list->SetPathName(fid);
        m_doc->m_pCurFileInfoDoc = list;
        ++selections;
        return true;
    }
    void UpdateViews() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void closeList() {
        if (m_doc->m_pCurFileInfoDoc) m_doc->m_pCurFileInfoDoc->OnCloseDocument();
        m_doc->m_pCurFileInfoDoc = nullptr;
        m_doc->m_nCurCategory = 0xFFFFFFFFu;
    }

    bool hasTree = true;
    int addCommands = 0, selections = 0, updates = 0;
    std::function<void()> onUpdate;  // called where the views would update

private:
    CRuvo11Doc* m_doc;
};

class FakeProgress : public XmlImportProgress {
public:
    void AppendLog(const QString& line) override { log << line; }
    void SetMediaBarRange(int maximum) override { mediaRange = maximum; }
    void SetMediaCounter(const QString& t) override { mediaCounter = t; }
    void SetMediumLine(const QString& t) override { mediumLine = t; }
    void StepPhotoBar() override { ++photoBar; }
    void SetPhotoBarPos(int pos) override { photoBar = pos; }
    void SetPhotoCounter(const QString& t) override { photoCounter = t; }
    void SetPhotoLine(const QString& t) override { photoLine = t; }
    void Repaint() override { ++repaints; }
    QWidget* Owner() const override { return nullptr; }

    QStringList log;
    int mediaRange = -1, photoBar = 0, repaints = 0;
    QString mediaCounter, mediumLine, photoCounter, photoLine;
};

// A new album (named "A" unless told) in the test's folder, an import session and the engine's surroundings.
struct Import {
    TestEnv& env;
    XmlTagTables tables;
    CRuvo11Doc doc;
    XmlImportSession session;
    FakeAlbum album{&doc};
    FakeProgress progress;
    XmlImpAlbumInfo albumInfo;  // the album page's fields as the structure check filled them

    explicit Import(TestEnv& e, const QString& name = QStringLiteral("A")) : env(e) {
        ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini"));
        LoadXmlTagTables(tables);
        doc.m_bAutoDelete = false;
        const QString path = env.path(name + QStringLiteral(".dpa"));
        writeAll(path, QByteArray());
        QDir().mkpath(env.path(QStringLiteral("Photo/") + name));
        doc.SetPathName(path);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = name;
        doc.InitNewAlbum();
    }

    // Loads medium's PHOTO.XML in folder, checks the first medium's structure and imports it.
    bool run(const QString& folder, int medium = 1) {
        session.m_nMedium = medium;
        session.m_strPath = folder + QStringLiteral("/PHOTO.XML");
        session.m_strXml.Empty();
        QString error;
        if (!XmlImportFile::LoadXmlFile(session.m_strPath, session.m_strXml, error)) {
            progress.log << error;
            return false;
        }
        if (medium == 1) {
            const QByteArray text(session.m_strXml, int(session.m_strXml.GetLength()));
            if (!XmlStructureCheck::CheckXmlStructure(text, tables.m_xmlTags02, &albumInfo, &session.m_nDtdVersion, &error)) {
                progress.log << error;
                return false;
            }
        }
        CXmlImportEngine engine(session, tables, album, progress);
        return engine.ImportPhotoXml(&doc, medium);
    }
    bool run(const Delivery::Options& o, const QList<Delivery::Photo>& photos, const QString& name = QStringLiteral("D1")) {
        const QString folder = env.path(name + QStringLiteral("/PHOTO"));
        if (!Delivery::writeDelivery(folder, o, photos)) return false;
        return run(folder);
    }
    QString xmlFolder() const { return doc.m_strPhotoRoot + QStringLiteral("XML/"); }
    QStringList entries() const {
        QStringList names;
        if (doc.m_pCurFileInfoDoc)
            for (const CFileInfoItem2* e : doc.m_pCurFileInfoDoc->m_itemList) names << e->m_strName;
        return names;
    }
    // The record of a delivery photo, read whole; its stored pictures in slots.
    bool record(const QString& name, CDpdFile* out) { return out->LoadWithImages(xmlFolder() + name); }
};

} // namespace ImportFixture
