// Exports an XML folder of photo records (4000 x 3000 photo-like JPEGs) to one medium and compares
// the time with a plain copy of the same picture bytes out of the same records in the same run.
// Target: the export (PHOTO.XML, the DTD, every photo copied into PIC) costs at most 1.25 times
// the plain copy: pictures go straight from the records, nothing is decoded or staged.
//
// Both are timed alike, from the same state to the same point: each starts with nothing waiting to
// be written (sync) and with the other's output gone (so neither finds the page cache fuller than
// the other did), and each ends when its last byte has been handed to the page cache, as a copy
// command ends; the kernel's write-back is in neither. The order alternates from run to run. The
// kernel's figures are printed beside the times: dirty and write-back bytes at the start of each
// part, the processor time each part took (all threads; far below its time when it waited), and
// the allocations within it that stalled for direct reclaim or memory compaction (page-cache
// folios of the written files), which neither program controls.
//
// A second row exports the delivery of a whole job: 2,000 records, hard links to the first
// album's records (the disk keeps one copy of their pictures), against a plain copy of the same
// bytes. Its 7.4 GB are more than the free memory holds: both parts reclaim page cache as they
// write, and the kernel writes back behind them.
//
// Usage: bench_export [count=200] [runs=6] [large=2000] [largeRuns=4]; large 0 leaves that row out.
// The exit status is 0 when every row meets the target.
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
#include <numeric>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTarget = 1.25;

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
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A line of /proc/meminfo or /proc/vmstat ("Dirty:  123 kB", "compact_stall 5"), as a number.
qint64 kernelFigure(const char* file, const QByteArray& key) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && (parts[0] == key || parts[0] == key + ':')) return parts[1].toLongLong();
    }
    return -1;
}

struct Kernel {
    qint64 dirtyKiB = 0, writebackKiB = 0;
    qint64 stalls = 0;  // allocations that waited for direct reclaim or compaction
    static Kernel now() {
        return {kernelFigure("/proc/meminfo", "Dirty"), kernelFigure("/proc/meminfo", "Writeback"),
                kernelFigure("/proc/vmstat", "allocstall_normal") + kernelFigure("/proc/vmstat", "allocstall_movable") +
                    kernelFigure("/proc/vmstat", "compact_stall")};
    }
};

// One album's records and the stored bytes of their photos.
struct Job {
    CRuvo11Doc doc;
    std::vector<Stored> pictures;
    quint64 bytes = 0;
};

bool readPictures(Job& job, CRuvoFileInfoDoc* list) {
    for (const auto* entry : list->m_itemList) {
        CDpdFile rec;
        const QString path = list->GetFolder() + entry->m_strName;
        if (!rec.ReadInfo(path)) return false;
        job.pictures.push_back({path, rec.PicturesOffset(), qint64(rec.m_dwImageSize[0])});
        job.bytes += rec.m_dwImageSize[0];
    }
    return true;
}

// Processor time of the whole process (every thread), user and system, in milliseconds.
double cpuMs() {
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Part {
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<qint64> stalls;
    qint64 maxStartDirtyKiB = 0;
};

// runs alternating runs of the plain copy and the export of job into scratch.
bool compare(Job& job, const QString& scratch, int runs, Part& copy, Part& exp, bool verbose) {
    const int count = int(job.pictures.size());
    // Times one part from a settled start; checked after the time is taken, then removed.
    auto timed = [&](Part& part, const QString& out, const std::function<bool()>& work,
                     const std::function<bool()>& check) {
        ::sync();
        const Kernel before = Kernel::now();
        const double cpu = cpuMs();
        QElapsedTimer t;
        t.start();
        bool ok = work();
        part.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        part.cpu.push_back(cpuMs() - cpu);
        const Kernel after = Kernel::now();
        part.stalls.push_back(after.stalls - before.stalls);
        part.maxStartDirtyKiB = qMax(part.maxStartDirtyKiB, before.dirtyKiB + before.writebackKiB);
        ok = ok && check();
        QDir(out).removeRecursively();
        return ok;
    };
    auto copyInto = [&](Part& part, const QString& plain) {
        return timed(part, plain, [&] { return plainCopy(job.pictures, plain); },
                     [&] { return QDir(plain).entryList(QDir::Files).size() == count; });
    };
    auto exportInto = [&](Part& part, const QString& out) {
        CXmlExporter exporter(&job.doc);
        exporter.m_strOutputFolder = out;
        return timed(part, out, [&] { return exporter.DoExport(); },
                     [&] { return QDir(out + "/PHOTO/PIC").entryList(QDir::Files).size() == count; });
    };
    // One untimed round first: the first timed part would otherwise start from what the setup
    // left (it ran several times slower than the rest, whichever part came first).
    Part warmup;
    if (!copyInto(warmup, scratch + "/warmcopy") || !exportInto(warmup, scratch + "/warmexport")) return false;
    if (verbose) std::printf("  untimed round: copy %.0f ms, export %.0f ms\n", warmup.ms[0], warmup.ms[1]);
    for (int r = 0; r < runs; ++r) {
        const QString plain = scratch + QString::asprintf("/plain%d", r);
        const QString out = scratch + QString::asprintf("/out%d", r);
        const bool ok = r % 2 ? exportInto(exp, out) && copyInto(copy, plain) : copyInto(copy, plain) && exportInto(exp, out);
        if (!ok) return false;
        if (verbose)
            std::printf("  run %d (%s first): copy %.0f ms (cpu %.0f, %lld stalls), export %.0f ms (cpu %.0f, %lld stalls), ratio %.2f\n",
                        r + 1, r % 2 ? "export" : "copy", copy.ms.back(), copy.cpu.back(), copy.stalls.back(), exp.ms.back(),
                        exp.cpu.back(), exp.stalls.back(), exp.ms.back() / copy.ms.back());
    }
    return true;
}

void printRow(const char* name, const Job& job, const Part& copy, const Part& exp, const char* limit) {
    const double c = median(copy.ms), e = median(exp.ms);
    const int runs = int(copy.ms.size());
    std::printf("%s %zu records, %.1f MB of photos\n", name, job.pictures.size(), job.bytes / 1e6);
    std::printf("  plain copy:      %.0f ms (median of %d), %.0f MB/s\n", c, runs, job.bytes / 1e3 / c);
    std::printf("  export:          %.0f ms (median of %d), %.0f MB/s\n", e, runs, job.bytes / 1e3 / e);
    auto sum = [](const std::vector<qint64>& v) { return std::accumulate(v.begin(), v.end(), qint64(0)); };
    std::printf("  kernel:          dirty + write-back at a start at most %lld kB; allocation stalls copy %lld, export %lld\n",
                qMax(copy.maxStartDirtyKiB, exp.maxStartDirtyKiB), sum(copy.stalls), sum(exp.stalls));
    std::printf("  export / copy:   %.2f (%s)\n", e / c, limit);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    auto arg = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };
    const int count = qMax(1, arg(1, 200));
    const int runs = qMax(1, arg(2, 6));
    const int large = qMax(0, arg(3, 2000));
    const int largeRuns = qMax(1, arg(4, 4));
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
    Job job;
    const quint32 xmlId = makeXmlAlbum(job.doc, dir.path());
    job.doc.m_bXmlIncludeDtd = true;
    const QString folder = job.doc.GetCategoryPath(xmlId) + u'/';
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = true;
    list->SetFolder(folder, xmlId);
    for (int i = 0; i < count; ++i)
        if (!list->AddFile(sources[i % 2], QString::asprintf("R%04d.dpd", i))) {
            std::fprintf(stderr, "cannot make record %d\n", i);
            return 1;
        }
    list->OnSaveDocument(list->GetPathName());
    const bool read = readPictures(job, list);
    list->OnCloseDocument();
    if (!read) return std::fprintf(stderr, "cannot read the records\n"), 1;

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').mid(0, 3).join(' ') : "unknown";
    std::printf("4000 x 3000 photos, one of two progressive, %.1f MB each; load average %s\n", job.bytes / 1e6 / count,
                load.constData());
    Part copy, exp;
    if (!compare(job, dir.path(), runs, copy, exp, true)) return std::fprintf(stderr, "the export or the copy failed\n"), 1;
    const QByteArray limit = QByteArray("target <= ") + QByteArray::number(kTarget, 'f', 2);
    printRow("export of", job, copy, exp, limit.constData());
    bool met = median(exp.ms) / median(copy.ms) <= kTarget;

    if (large > 0) {
        // The job's delivery: a second album whose records are hard links to the first's.
        Job big;
        const QString bigDir = dir.path() + "/big";
        QDir().mkpath(bigDir);
        const quint32 bigId = makeXmlAlbum(big.doc, bigDir);
        big.doc.m_bXmlIncludeDtd = true;
        const QString bigFolder = big.doc.GetCategoryPath(bigId) + u'/';
        for (int i = 0; i < large; ++i) {
            const QString from = job.pictures[size_t(i % count)].record;
            const QString to = bigFolder + QString::asprintf("R%04d.dpd", i);
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                return std::fprintf(stderr, "cannot link record %d\n", i), 1;
        }
        auto* bigList = new CRuvoFileInfoDoc;
        bigList->m_bDpdFolder = true;
        if (!bigList->OpenFolder(bigFolder, bigId) || !readPictures(big, bigList))
            return std::fprintf(stderr, "cannot list the linked records\n"), 1;
        bigList->OnCloseDocument();
        Part bigCopy, bigExp;
        if (!compare(big, dir.path(), largeRuns, bigCopy, bigExp, true))
            return std::fprintf(stderr, "the export or the copy of the job failed\n"), 1;
        printRow("export of a job's", big, bigCopy, bigExp, limit.constData());
        met = met && median(bigExp.ms) / median(bigCopy.ms) <= kTarget;
    }
    return met ? 0 : 1;
}
