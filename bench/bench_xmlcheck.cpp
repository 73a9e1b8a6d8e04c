// The XML information check over an album's XML folder: 400 records against 800 records, each
// record made from a camera-like photo (1600 x 1200, 4:2:0; every other one progressive), through
// the report window as the command runs it (the report grows block by block).
// Target: checking 800 records costs at most 2.3 times checking 400: every record is read for its
// information only and the report is never handed to the window whole again.
// Usage: bench_xmlcheck [runs=5]
#include "model/record/dpdfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "shell/xml/xmlcheckresultview.h"

#include "benchalbum.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// count copies of the two model records in folder, with their folder list; records alternate
// between a clean one and one that breaks a few rules.
bool fillFolder(const QString& folder, quint32 id, const QStringList& models, int count) {
    CRuvoFileInfoDoc list;
    list.m_bDpdFolder = true;
    list.SetFolder(folder, id);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::asprintf("R%04d.dpd", i);
        if (!QFile::copy(models[i % 2], folder + name)) return false;
        auto* item = new CFileInfoItem2;
        item->m_nId = quint32(0x1000 + i);
        item->m_strName = name;
        list.m_itemList.append(item);
    }
    return list.OnSaveDocument(list.GetPathName());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    useScratchFolder(dir.path());
    CRuvo11Doc doc;
    const quint32 xml = makeXmlAlbum(doc, dir.path());
    const quint32 sub = doc.AddCategory(xml, QStringLiteral("工程"))->m_nId;

    // Two model records from camera-like photos, one of them progressive.
    const QString work = dir.path() + "/models/";
    QDir().mkpath(work);
    QStringList models;
    {
        CRuvoFileInfoDoc list;
        list.m_bDpdFolder = true;
        list.SetFolder(work, 1);
        for (int i = 0; i < 2; ++i) {
            const QString jpeg = work + QString::asprintf("P%d.JPG", i);
            if (!writeCameraJpeg(jpeg, 1600, 1200, quint32(7 + i), i == 1) ||
                !list.AddFile(jpeg, QString::asprintf("M%d.dpd", i))) {
                std::fprintf(stderr, "cannot make the model records\n");
                return 1;
            }
            models << work + QString::asprintf("M%d.dpd", i);
        }
        CDpdFile rec;
        if (!rec.LoadWithOriginal(models[1])) return 1;
        rec.m_strAttr[2] = QStringLiteral("工事");
        rec.m_strAttr[3] = QStringLiteral("出来形管理写真");
        rec.m_strAttr[7] = QStringLiteral("第１工区");
        rec.m_bRepresentative = 1;
        if (!rec.SaveWithOriginal()) return 1;
        rec.Close();
    }
    if (!fillFolder(doc.GetCategoryPath(xml) + u'/', xml, models, 400) ||
        !fillFolder(doc.GetCategoryPath(sub) + u'/', sub, models, 400)) {
        std::fprintf(stderr, "cannot make the records\n");
        return 1;
    }

    CXMLCheckResultView view;
    view.AttachDocument(&doc);
    view.resize(800, 600);
    view.show();
    std::vector<double> half, full;
    int blocks[2] = {0, 0};
    for (int r = 0; r < runs; ++r) {
        for (const bool all : {r % 2 == 0, r % 2 != 0}) {
            doc.m_nCurCategory = all ? xml : sub;
            QElapsedTimer t;
            t.start();
            view.CheckXmlInfo();
            (all ? full : half).push_back(double(t.nsecsElapsed()) / 1e6);
            blocks[all ? 1 : 0] = int(view.Report().count(QStringLiteral("写真情報ファイル '")));
        }
    }
    if (blocks[0] != 400 || blocks[1] != 800) {
        std::fprintf(stderr, "the report holds %d and %d records\n", blocks[0], blocks[1]);
        return 1;
    }
    const double h = median(half), f = median(full);
    std::printf("records:            400 and 800 (.dpd of 1600 x 1200 photos, half progressive)\n");
    std::printf("check of 400:       %.1f ms (median of %d)\n", h, runs);
    std::printf("check of 800:       %.1f ms (median of %d)\n", f, runs);
    std::printf("800 / 400:          %.2f (target <= 2.3)\n", f / h);
    view.hide();
    return f / h <= 2.3 ? 0 : 1;
}
