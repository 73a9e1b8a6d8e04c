// Records moved by a drop, cut off in the middle: a child process drops the records of the shown
// list on another folder and ends abruptly (as a kill -9 would) at the move's Nth step (a record
// written, a source deleted, a list written), for every N until the move runs whole. Both albums,
// opened again as the program opens them, then agree with their disks, and every photo is whole in
// its old folder, its new one or both.
#include "shell/dropfixture.h"
#include "support/cutoff.h"

#include <QtTest>

#include <optional>

namespace {

// Records enough for the writes of the lists to fall between the records and the deletes.
constexpr int kRecords = 4;

QString hueJpeg(const QString& path, int hue) {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(hue, 200, 200));
    img.save(path, "JPG");
    return path;
}

// An album window whose pane shows 工程1 with kRecords records, each of its own picture.
struct SourceAlbum : DropAlbum {
    QStringList records;
    QList<QByteArray> photos;
    SourceAlbum() {
        doc->SaveAlbumFile();
        select(QStringLiteral("工程1"));
        QStringList sources;
        for (int i = 0; i < kRecords; ++i) sources << hueJpeg(env.path(QStringLiteral("p%1.jpg").arg(i)), i * 40);
        for (const QString& s : sources) photos << readAll(s);
        ImportImageFiles(sources, doc->m_pCurFileInfoDoc, false);
        for (int i = 0; i < kRecords; ++i) records << folder(QStringLiteral("工程1")) + QStringLiteral("/p%1.dpx").arg(i);
        list()->OnUpdate(nullptr, 0, nullptr);
    }
};

} // namespace

class TestRecordMoveCrash : public QObject {
    Q_OBJECT
private slots:
    void moveByDropCutOff_data() {
        QTest::addColumn<bool>("otherAlbum");  // onto another album's list, else onto a folder of the tree
        QTest::newRow("onto a folder of the same album") << false;
        QTest::newRow("onto another album's list") << true;
    }
    void moveByDropCutOff() {
        QFETCH(bool, otherAlbum);
        const CutOff::EveryChangeWritten everyChange;
        SourceAlbum a;
        std::optional<DropAlbum> b;
        if (otherAlbum) {
            b.emplace();
            b->doc->SaveAlbumFile();
            b->select(QStringLiteral("工程1"));
        }
        QStringList albums{a.albumPath};
        if (b) albums << b->albumPath;
        const CutOff::Snapshot savedA(a.env.path(QStringLiteral("Photo")));
        std::optional<CutOff::Snapshot> savedB;
        if (b) savedB.emplace(b->env.path(QStringLiteral("Photo")));
        const std::unique_ptr<QMimeData> data = recordDrag(false, a.records);
        bool whole = false;
        for (int cutAt = 1; !whole && cutAt < CutOff::kMaxSteps; ++cutAt) {
            savedA.Restore();
            if (savedB) savedB->Restore();
            const CutOff::Result result = CutOff::AfterStep(cutAt, [&] {
                const int effect = otherAlbum ? dropOn(b->list(), data.get(), QPoint(5, 5), true)
                                              : dropOn(a.tree(), data.get(), a.pointOf(QStringLiteral("工程2")), true);
                if (effect != DROPEFFECT_MOVE) ::_exit(5);
            });
            QVERIFY2(result != CutOff::Broken, "the child broke down");
            whole = result == CutOff::Whole;
            const QStringList faults = CutOff::FaultsAfterReopening(cutAt, albums, a.photos);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            if (!whole) continue;
            QCOMPARE(DiskAlbum::Listed(a.folder(QStringLiteral("工程1"))), QStringList());
            const QString target = otherAlbum ? b->folder(QStringLiteral("工程1")) : a.folder(QStringLiteral("工程2"));
            QCOMPARE(DiskAlbum::Listed(target).size(), kRecords);
        }
        QVERIFY(whole);
    }
};

QTEST_MAIN(TestRecordMoveCrash)
#include "tst_recordmovecrash.moc"
