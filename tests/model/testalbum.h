#pragma once
// A new album "X" (root and 工程1..工程5) in a TestEnv, opened as the program opens it (its lock
// taken) and written once.
#include "model/albumrecords.h"
#include "support/testfiles.h"
#include "testenv.h"

#include <QDir>

struct TestAlbum {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;
    explicit TestAlbum(const QString& name = QStringLiteral("X")) {
        doc->m_bAutoDelete = false;
        const QString path = env.path(name + QStringLiteral(".dpa"));
        writeAll(path, QByteArray());
        QDir().mkpath(env.path(QStringLiteral("Photo/") + name));
        doc->OnOpenDocument(path);
        doc->SetPathName(path);
        doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = name;
        doc->InitNewAlbum();
        doc->OnSaveDocument(path);
    }
    ~TestAlbum() {
        doc->OnCloseDocument();
        delete doc;
    }
    TestAlbum(const TestAlbum&) = delete;
    TestAlbum& operator=(const TestAlbum&) = delete;
    quint32 id(const QString& name) const { return AlbumRecords::idOf(*doc, name); }
    quint32 root() const { return AlbumRecords::rootOf(*doc); }
    // The folder of the category called name.
    QString folder(const QString& name) const { return doc->GetCategoryPath(id(name)); }
};
