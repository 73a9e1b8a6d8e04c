#pragma once
// An album "A" in a TestEnv with its XML folder (and a sub-folder "工程1" below it) on disk, and
// .dpd records made the way the program makes them: a folder list entry from a JPEG, then the
// record's XML information and reference figures written through the record file.
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/fileutil.h"
#include "model/album/categoryitem.h"
#include "model/record/dpdfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QtTest>

#include <functional>

namespace XmlFixture {

// A small JPEG with some detail, followed by padding bytes (readers stop at the end marker), so a
// test can give a picture any stored size.
inline QByteArray jpegBytes(int seed, qint64 size = 0) {
    QImage img(32, 24, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 8 + seed * 40) & 255, y * 10, seed * 30 & 255));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", 90);
    }
    if (size > bytes.size()) bytes.append(QByteArray(size - bytes.size(), char(seed)));
    return bytes;
}

// Photo information that keeps the rules of every issue: a 工事 photo of 施工状況写真 with its title
// and date (as a new record stores it, with two-digit month and day).
inline void cleanPhotoInfo(CDpdFile& r) {
    r.m_strAttr[2] = QStringLiteral("工事");
    r.m_strAttr[3] = QStringLiteral("施工状況写真");
    r.m_strAttr[7] = QStringLiteral("床掘り");
    r.m_strAttr[13] = QStringLiteral("2010");
    r.m_strAttr[14] = QStringLiteral("04");
    r.m_strAttr[15] = QStringLiteral("05");
}

struct Album {
    TestEnv env;
    CRuvo11Doc doc;
    quint32 xmlId = 0;
    quint32 subId = 0;

    Album() {
        doc.m_bAutoDelete = false;
        const QString albumPath = env.path(QStringLiteral("A.dpa"));
        writeAll(albumPath, QByteArray());
        QDir().mkpath(env.path(QStringLiteral("Photo/A")));
        doc.SetPathName(albumPath);
        doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("A");
        doc.InitNewAlbum();
        xmlId = doc.AddCategory(doc.m_nRootCategory, QStringLiteral("XML"))->m_nId;
        subId = doc.AddCategory(xmlId, QStringLiteral("工程"))->m_nId;
        doc.m_bHasXmlFolder = true;
        doc.m_nCurCategory = xmlId;
        doc.m_bXmlFolder = true;
        setStandard(6);
        doc.m_bXmlIncludeDtd = true;
    }

    void setStandard(int index) {
        static const int versions[] = {2, 2, 3, 4, 3, 5, 5};
        doc.m_nXmlStandard = index;
        doc.m_nXmlDtdVersion = versions[index];
    }

    QString folder(quint32 id) const { return doc.GetCategoryPath(id) + u'/'; }
    QString listPath(quint32 id) const { return folder(id) + CRuvoFileInfoDoc::ListFileName(id); }

    // Appends a record made from a JPEG to the folder list of category id; then edit() sets its
    // information and figures (slot -> picture bytes) and the record is written. Its path.
    QString addRecord(quint32 id, const QString& name, const std::function<void(CDpdFile&)>& edit = {},
                      const QMap<int, QByteArray>& figures = {}, const QByteArray& photo = {}) {
        CRuvoFileInfoDoc list;
        list.m_bDpdFolder = true;
        if (!list.OnOpenDocument(listPath(id))) return {};
        list.SetPathName(listPath(id));
        const QString jpeg = env.path(name + QStringLiteral(".jpg"));
        writeAll(jpeg, jpegBytes(int(list.m_itemList.size()) + 1));
        if (!list.AddFile(jpeg, name) || !list.OnSaveDocument(listPath(id))) return {};
        const QString path = folder(id) + name;
        CDpdFile rec;
        if (!rec.LoadWithImages(path)) return {};
        if (!photo.isEmpty()) {
            const QString work = FileUtil::createTempFile(QStringLiteral("Tst"));
            writeAll(work, photo);
            QFile::remove(rec.m_strImageFile[0]);
            rec.m_strImageFile[0] = work;
        }
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            const QString work = FileUtil::createTempFile(QStringLiteral("Tst"));
            writeAll(work, it.value());
            rec.m_strImageFile[it.key()] = work;
            rec.m_addedInfo[it.key() - 1].m_strExt = QStringLiteral(".JPG");
            rec.m_addedInfo[it.key() - 1].m_strMime = QStringLiteral("image/jpeg");
        }
        // A new record dates itself from its picture's file time; tests give dates themselves.
        for (int i = 13; i <= 15; ++i) rec.m_strAttr[i].clear();
        if (edit) edit(rec);
        const bool saved = rec.SaveWithImages();
        rec.Close();
        return saved ? path : QString();
    }

    // An entry naming an ordinary (.dpx) record, which the export skips.
    void addDpxEntry(quint32 id, const QString& name) {
        CRuvoFileInfoDoc list;
        list.m_bDpdFolder = true;
        list.OnOpenDocument(listPath(id));
        auto* item = new CFileInfoItem2;
        item->m_nId = 0x7000 + quint32(list.m_itemList.size());
        item->m_strName = name;
        list.m_itemList.append(item);
        list.OnSaveDocument(listPath(id));
    }

    // The stored bytes of a record's slot.
    static QByteArray storedPicture(const QString& record, int slot) {
        CDpdFile rec;
        if (!rec.LoadWithImages(record)) return "<unreadable>";
        const QByteArray bytes = readAll(rec.m_strImageFile[slot]);
        rec.Close();
        return bytes;
    }
};

} // namespace XmlFixture
