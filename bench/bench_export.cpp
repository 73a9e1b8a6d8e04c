// Exports an XML folder of photo records (4000 x 3000 photo-like JPEGs) to one medium and compares
// the time with a plain copy of the same picture bytes out of the same records in the same run.
// Target: the export (PHOTO.XML, the DTD, every photo copied into PIC) costs at most 1.25 times
// the plain copy: pictures go straight from the records, nothing is decoded or staged.
// Usage: bench_export [count=200] [runs=5]
#include "framework/fileutil.h"
#include "model/record/dpdfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "xmlstd/xmlexporter.h"

#include "benchalbum.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct Stored {
    QString record;
    qint64 offset;
    qint64 length;
};

// The plain copy: each photo's stored bytes out of its record into a file of its own.
bool plainCopy(const std::vector<Stored>& pictures, const QString& folder) {
    QDir().mkpath(folder);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    int n = 0;
    for (const Stored& s : pictures) {
        QFile in(s.record), out(folder + QString::asprintf("/P%07d.JPG", ++n));
        if (!in.open(QIODevice::ReadOnly) || !in.seek(s.offset) || !out.open(QIODevice::WriteOnly)) return false;
        for (qint64 left = s.length; left > 0;) {
            const qint64 got = in.read(buffer.data(), qMin<qint64>(left, buffer.size()));
            if (got <= 0 || out.write(buffer.constData(), got) != got) return false;
            left -= got;
        }
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    QTemporaryDir dir;
    useScratchFolder(dir.path());

    // Two camera-like sources (the second progressive): the records alternate between them.
    const QString src = dir.path() + "/src";
    QDir().mkpath(src);
    const QStringList sources = {src + "/A.JPG", src + "/B.JPG"};
    for (int i = 0; i < sources.size(); ++i)
        if (!writeCameraJpeg(sources[i], 4000, 3000, quint32(7 + i), i == 1)) {
            std::fprintf(stderr, "cannot write the test picture\n");
            return 1;
        }

    // The album with its XML folder and the records.
    CRuvo11Doc doc;
    const quint32 xmlId = makeXmlAlbum(doc, dir.path());
    doc.m_bXmlIncludeDtd = true;
    const QString folder = doc.GetCategoryPath(xmlId) + u'/';
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = true;
    list->SetFolder(folder, xmlId);
    for (int i = 0; i < count; ++i)
        if (!list->AddFile(sources[i % 2], QString::asprintf("R%04d.dpd", i))) {
            std::fprintf(stderr, "cannot make record %d\n", i);
            return 1;
        }
    list->OnSaveDocument(list->GetPathName());
    std::vector<Stored> pictures;
    quint64 bytes = 0;
    for (const auto* entry : list->m_itemList) {
        CDpdFile rec;
        rec.ReadInfo(folder + entry->m_strName);
        pictures.push_back({folder + entry->m_strName, rec.PicturesOffset(), qint64(rec.m_dwImageSize[0])});
        bytes += rec.m_dwImageSize[0];
    }
    list->OnCloseDocument();

    // Each timed part starts with nothing waiting to be written, so neither pays for the other's
    // writes; the order alternates between runs.
    std::vector<double> copyMs, exportMs;
    bool ok = true;
    for (int r = 0; r < runs && ok; ++r) {
        const QString plain = dir.path() + QString::asprintf("/plain%d", r);
        const QString out = dir.path() + QString::asprintf("/out%d", r);
        auto copy = [&] {
            ::sync();
            QElapsedTimer t;
            t.start();
            ok = ok && plainCopy(pictures, plain);
            copyMs.push_back(double(t.nsecsElapsed()) / 1e6);
        };
        auto exportAll = [&] {
            ::sync();
            CXmlExporter exporter(&doc);
            exporter.m_strOutputFolder = out;
            QElapsedTimer t;
            t.start();
            ok = ok && exporter.DoExport();
            exportMs.push_back(double(t.nsecsElapsed()) / 1e6);
            ok = ok && QDir(out + "/PHOTO/PIC").entryList(QDir::Files).size() == count;
        };
        if (r % 2) {
            exportAll();
            copy();
        } else {
            copy();
            exportAll();
        }
        QDir(plain).removeRecursively();
        QDir(out).removeRecursively();
    }
    if (!ok) {
        std::fprintf(stderr, "the export or the copy failed\n");
        return 1;
    }
    const double c = median(copyMs), e = median(exportMs);
    std::printf("records:         %d (4000 x 3000, one of two progressive), %.1f MB of photos (%.1f MB each)\n", count, bytes / 1e6, bytes / 1e6 / count);
    std::printf("plain copy:      %.0f ms (median of %d), %.0f MB/s\n", c, runs, bytes / 1e3 / c);
    std::printf("export:          %.0f ms (median of %d), %.0f MB/s\n", e, runs, bytes / 1e3 / e);
    std::printf("export / copy:   %.2f (target <= 1.25)\n", e / c);
    return e / c <= 1.25 ? 0 : 1;
}
