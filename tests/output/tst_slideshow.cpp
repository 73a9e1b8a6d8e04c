// The slide show without its window: the tick's timing, keys and commands, repeat with the music,
// the music's states, collecting at most 500 pictures, a failed load keeping the picture shown,
// fitting, and the dissolve's passes and patterns.
#include "output/printfixture.h"

#include "framework/strings.h"
#include "output/slideshow.h"
#include "output/slideshowmusic.h"
#include "output/slideshowlookahead.h"

#include "drawing/stroke.h"
#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"

#include <QImageWriter>

#include <QtTest>

namespace {

// Records what the show asks of its window.
struct FakeHost : CSlideShow::Host {
    CSlideShow* show = nullptr;
    QList<int> shownIndexes;   // m_nIndex at every show
    int ends = 0;
    void DissolvePicture() override { shownIndexes << show->m_nIndex; }
    void EndShow() override { ++ends; }
};

struct FakeMusic : CSlideShowMusic {
    bool startFails = false;
    bool open = false;
    QStringList calls;
    bool Start(const QString& path) override
    {
        calls << QStringLiteral("start ") + path;
        open = !startFails;
        return open;
    }
    bool Stop() override
    {
        calls << QStringLiteral("stop");
        open = false;
        return true;
    }
    bool Pause() override
    {
        calls << QStringLiteral("pause");
        return open;
    }
    bool Resume() override
    {
        calls << QStringLiteral("resume");
        return open;
    }
    bool IsOpen() const override { return open; }
};

struct Show {
    FakeHost host;
    FakeMusic music;
    SlideShowSettings settings;
    std::unique_ptr<CSlideShow> show;
    explicit Show(int pictures, quint16 displayTime = 2, bool autoPage = true, bool repeat = false, bool bgm = false)
    {
        settings.m_nDisplayTime = displayTime;
        settings.m_bAutoPage = autoPage;
        settings.m_bRepeat = repeat;
        settings.m_bUseBGM = bgm;
        settings.m_strBGMPath = QStringLiteral("/music/a.wav");
        show = std::make_unique<CSlideShow>(&host, &music, settings);
        host.show = show.get();
        QStringList paths;
        for (int i = 0; i < pictures; ++i) paths << QStringLiteral("/nowhere/p%1.dpx").arg(i);
        show->SetPictures(paths);
    }
    // Ticks until the show has shown n pictures or ended; the tick numbers of the shows.
    QList<int> tick(int ticks)
    {
        QList<int> at;
        for (int t = 1; t <= ticks && host.ends == 0; ++t) {
            const qsizetype before = host.shownIndexes.size();
            show->OnTimer();
            if (host.shownIndexes.size() > before) at << t;
        }
        return at;
    }
};

int tileCount(const QImage& image, int tx, int ty, QRgb colour)
{
    int n = 0;
    for (int y = ty * 8; y < ty * 8 + 8; ++y)
        for (int x = tx * 8; x < tx * 8 + 8; ++x) n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

class TestSlideShow : public QObject {
    Q_OBJECT
private slots:
    void timing_data()
    {
        QTest::addColumn<int>("displayTime");
        QTest::addColumn<bool>("autoPage");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QList<int>>("shownAt");
        // The count grows by 100 a tick from the tick that showed the picture; the show advances
        // at the first tick at which it exceeds the display time.
        QTest::newRow("2 s") << 2 << true << false << QList<int>{1, 23, 45};
        QTest::newRow("0 s: two ticks each") << 0 << true << false << QList<int>{1, 3, 5};
        QTest::newRow("100 s") << 100 << true << false << QList<int>{1};
        QTest::newRow("no automatic advance") << 2 << false << false << QList<int>{1};
        QTest::newRow("paused") << 0 << true << true << QList<int>{1};
    }
    void timing()
    {
        QFETCH(int, displayTime);
        QFETCH(bool, autoPage);
        QFETCH(bool, pause);
        QFETCH(QList<int>, shownAt);
        Show s(3, quint16(displayTime), autoPage);
        QCOMPARE(s.tick(1), QList<int>{1});
        if (pause) s.show->OnKeyDown(Qt::Key_Space);
        QList<int> at{1};
        for (int t : s.tick(49)) at << t + 1;
        QCOMPARE(at, shownAt);
        QCOMPARE(s.host.shownIndexes.mid(0, 3), (QList<int>{0, 1, 2}).mid(0, shownAt.size()));
        if (displayTime == 100) {
            // 100 seconds: the count is wide enough, the advance comes at tick 1003.
            QCOMPARE(s.tick(1000), QList<int>{953});
        }
    }

    void theLastPictureEndsTheShow()
    {
        Show s(2, 0);
        QCOMPARE(s.tick(10), (QList<int>{1, 3}));
        QCOMPARE(s.host.ends, 1);
        // An empty folder ends at the first tick.
        Show empty(0);
        empty.show->OnTimer();
        QCOMPARE(empty.host.ends, 1);
        QVERIFY(empty.host.shownIndexes.isEmpty());
    }

    void keys()
    {
        Show s(3, 2);
        // Left before the first picture does nothing beyond the start.
        s.show->OnKeyDown(Qt::Key_Left);
        s.show->OnTimer();
        QCOMPARE(s.host.shownIndexes, QList<int>{0});
        // Left at the first picture shows it again at the next tick.
        s.show->OnKeyDown(Qt::Key_Left);
        s.show->OnTimer();
        QCOMPARE(s.host.shownIndexes, (QList<int>{0, 0}));
        QVERIFY(s.show->OnKeyDown(Qt::Key_Right));
        s.show->OnTimer();
        QVERIFY(s.show->OnKeyDown(Qt::Key_Right));
        s.show->OnTimer();
        QCOMPARE(s.host.shownIndexes, (QList<int>{0, 0, 1, 2}));
        QVERIFY(!s.show->CanGoNext());
        QVERIFY(s.show->CanGoPrev());
        // Right at the last picture without repeat ends at once.
        QVERIFY(!s.show->OnKeyDown(Qt::Key_Right));
        QCOMPARE(s.host.ends, 1);
        // Esc: the next tick ends.
        Show e(3, 2);
        e.show->OnTimer();
        e.show->OnKeyDown(Qt::Key_Escape);
        QCOMPARE(e.host.ends, 0);
        e.show->OnTimer();
        QCOMPARE(e.host.ends, 1);
    }

    void repeatStopsAndRestartsTheMusic()
    {
        Show s(2, 0, true, true, true);
        s.tick(5);
        QCOMPARE(s.host.shownIndexes, (QList<int>{0, 1}));
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::NoMusic));
        QCOMPARE(s.music.calls, (QStringList{QStringLiteral("start /music/a.wav"), QStringLiteral("stop")}));
        QCOMPARE(s.show->m_nIndex, CSlideShow::kBeforeFirst);
        s.tick(1);
        QCOMPARE(s.host.shownIndexes, (QList<int>{0, 1, 0}));
        QCOMPARE(s.music.calls.last(), QStringLiteral("start /music/a.wav"));
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::Playing));
        QVERIFY(s.show->CanGoNext());
        QCOMPARE(s.host.ends, 0);
    }

    void musicStates()
    {
        Show s(3, 2, true, false, true);
        s.show->OnTimer();
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::Playing));
        s.show->OnKeyDown(Qt::Key_Space);
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::MusicPaused));
        QCOMPARE(s.show->m_nShowState, quint16(CSlideShow::Paused));
        QVERIFY(s.show->IsPauseChecked());
        s.show->OnKeyDown(Qt::Key_Space);
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::Resumed));
        QCOMPARE(s.show->m_nShowState, quint16(CSlideShow::Running));
        // The notice of the replaced request, then the end of the play: played once.
        s.music.m_notify();
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::Playing));
        s.music.m_notify();
        QCOMPARE(s.show->m_nMusicState, quint16(CSlideShow::NoMusic));
        QVERIFY(!s.music.open);

        // Music that cannot be opened leaves the show silent and running.
        Show silent(2, 0, true, false, true);
        silent.music.startFails = true;
        QCOMPARE(silent.tick(3), (QList<int>{1, 3}));
        QCOMPARE(silent.show->m_nMusicState, quint16(CSlideShow::NoMusic));
    }

    void collectsAtMost500()
    {
        PrintAlbum a;
        const quint32 first = a.idOf(QStringLiteral("工程1"));
        const quint32 child = a.doc->AddCategory(first, QStringLiteral("下"))->m_nId;
        // 300 entries in the folder and 201 below it, one XML record; the records on disk are empty
        // (the collection lists them, it does not read them).
        auto fill = [&](quint32 id, int n, const QString& prefix) {
            auto* list = new CRuvoFileInfoDoc;
            const QString fid = FolderListIn(a.doc->GetCategoryPath(id));
            QVERIFY(list->OnOpenDocument(fid));
            list->SetPathName(fid);
            for (int i = 0; i < n; ++i) {
                auto* e = new CFileInfoItem2;
                e->m_nId = quint32(i + 1);
                e->m_strName = prefix + QString::number(i) + (i == 5 ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
                list->m_itemList.append(e);
                QFile record(list->GetFolder() + e->m_strName);
                record.open(QIODevice::WriteOnly);
            }
            list->SetModifiedFlag();
            list->OnCloseDocument();
        };
        fill(first, 300, QStringLiteral("a"));
        fill(child, 203, QStringLiteral("b"));
        a.doc->m_nCurCategory = first;
        FakeHost host;
        SlideShowSettings settings;
        CSlideShow show(&host, nullptr, settings);
        QVERIFY(!show.CollectPictures(a.doc, first, nullptr));
        QCOMPARE(show.Count(), 500);
        QCOMPARE(a.env.prompt.texts(), QStringList{Strings::get(2107)});
        QVERIFY(show.Paths().first().endsWith(QStringLiteral("a0.dpx")));
        QVERIFY(show.Paths().last().endsWith(QStringLiteral("b201.dpx")));
        // Without the sub-folders: the folder alone, no message.
        a.env.prompt.entries.clear();
        settings.m_bSearchSubFolder = false;
        CSlideShow alone(&host, nullptr, settings);
        QVERIFY(alone.CollectPictures(a.doc, first, nullptr));
        QCOMPARE(alone.Count(), 299);
        QVERIFY(a.env.prompt.entries.isEmpty());
    }

    void failedLoadKeepsThePicture()
    {
        PrintAlbum a;
        const QString red = a.addRecord(QStringLiteral("工程1"), QStringLiteral("r.dpx"), Qt::red, 40, 30);
        const QString blue = a.addRecord(QStringLiteral("工程1"), QStringLiteral("b.dpx"), Qt::blue, 40, 30, {}, false, 1);
        const QString gone = a.addRecord(QStringLiteral("工程1"), QStringLiteral("g.dpx"), Qt::green, 40, 30);
        QVERIFY(QFile::remove(gone));
        FakeHost host;
        CSlideShow show(&host, nullptr, SlideShowSettings{});
        host.show = &show;
        show.SetPictures({red, gone, blue});
        // Each load has the next one prepared ahead, which the next load takes.
        show.m_nIndex = 0;
        // A load runs no event loop of its own and shows no box.
        bool eventRan = false;
        QTimer::singleShot(0, [&] { eventRan = true; });
        QVERIFY(show.LoadPicture(red));
        QVERIFY(!eventRan);
        QCOMPARE(show.Picture().size(), QSize(40, 30));
        QVERIFY(qRed(show.Picture().pixel(20, 15)) > 200);
        show.m_nIndex = 1;
        QVERIFY(!show.LoadPicture(gone));
        QVERIFY(show.IsLoaded());
        QVERIFY(qRed(show.Picture().pixel(20, 15)) > 200);
        // The next picture comes turned by its record.
        show.m_nIndex = 2;
        QVERIFY(show.LoadPicture(blue));
        QCOMPARE(show.Picture().size(), QSize(30, 40));
        QVERIFY(qBlue(show.Picture().pixel(15, 20)) > 200);
        QVERIFY(a.env.prompt.entries.isEmpty());
        QCoreApplication::processEvents();
    }

    // A prepared picture is the record's picture as CDibImage loads, fits and turns it, pixel for
    // pixel, whether it is read from the record's own bytes or from a picture file.
    void preparedPictureIsTheLoadedOne_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("progressive");
        QTest::newRow("upright, screen") << 0 << QSize() << false;
        QTest::newRow("clockwise, window") << 1 << QSize(300, 200) << false;
        QTest::newRow("half turn, progressive") << 2 << QSize(500, 400) << true;
        QTest::newRow("counter-clockwise, small window") << 3 << QSize(120, 90) << false;
    }
    void preparedPictureIsTheLoadedOne()
    {
        QFETCH(int, rotation);
        QFETCH(QSize, box);
        QFETCH(bool, progressive);
        TestEnv env;
        // Every quarter of its own colour, with a gradient, so that a turn or a flip shows.
        QImage source(640, 400, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixelColor(x, y, QColor(x < 320 ? 220 : 30, y < 200 ? 200 : 40, (x + y) % 256));
        const QString jpg = env.path(QStringLiteral("p.jpg"));
        QImageWriter writer(jpg, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        QVERIFY(writer.write(source));
        const QString path = env.path(QStringLiteral("p.dpx"));
        {
            CDpxFile record;
            QVERIFY(record.Create(path, jpg));
            QVERIFY(record.Open(path));
            if (rotation) record.m_pageStrokes.append(CStroke::CreateRotationRecord(rotation));
            QVERIFY(record.Save());
            record.Close();
        }
        QSize fit = box.isEmpty() ? QSize(1600, 1200) : box;
        if (rotation % 2) fit.transpose();
        CDibImage expected;
        QCOMPARE(expected.LoadFitted(jpg, fit.width(), fit.height(), true), short(0));
        if (rotation) QVERIFY(expected.Rotate(short(rotation)));
        const QImage prepared = LoadSlideShowPicture(path, box);
        QCOMPARE(prepared.size(), expected.GetDibSize());
        QCOMPARE(prepared.convertToFormat(QImage::Format_RGB32), expected.ToImage().convertToFormat(QImage::Format_RGB32));
        // Reading the record wrote nothing into the temporary folder.
        QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files), QStringList{});
    }

    void fitRect_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("smaller: centred, not enlarged") << QSize(1024, 768) << QSize(640, 480)
                                                        << QRect(QPoint(192, 144), QPoint(831, 623));
        QTest::newRow("larger: shrunk") << QSize(800, 600) << QSize(1600, 1200) << QRect(QPoint(0, 0), QPoint(799, 599));
        QTest::newRow("upright") << QSize(800, 600) << QSize(1200, 1600) << QRect(QPoint(175, 0), QPoint(624, 599));
    }
    void fitRect()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, picture);
        QFETCH(QRect, fitted);
        QCOMPARE(CSlideShow::FitRect(client, picture.width(), picture.height()), fitted);
    }

    void dissolvePasses_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QList<int>>("bitmaps");
        QList<int> all;
        for (int b = 163; b <= 178; ++b) all << b;
        QTest::newRow("640 x 480") << QSize(640, 480) << all;
        QTest::newRow("800 x 600") << QSize(800, 600) << QList<int>{163, 165, 167, 169, 171, 173, 175, 177, 178};
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QList<int>{163, 167, 171, 175, 178};
    }
    void dissolvePasses()
    {
        QFETCH(QSize, client);
        QFETCH(QList<int>, bitmaps);
        QCOMPARE(CSlideShow::DissolveBitmaps(client), bitmaps);
    }

    void dissolvePatterns()
    {
        const int counts[16] = {4, 8, 12, 16, 20, 28, 30, 32, 36, 40, 40, 48, 52, 56, 60, 64};
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        // 20 x 12: the last tiles are cut, the pattern stays anchored at (0, 0).
        QImage memory(20, 12, QImage::Format_RGB32);
        memory.fill(white);
        QImage next(20, 12, QImage::Format_RGB32);
        next.fill(black);
        for (int b = 163; b <= 178; ++b) {
            CSlideShow::DissolvePass(&memory, next, b);
            QCOMPARE(tileCount(memory, 0, 0, black), counts[b - 163]);
            QCOMPARE(tileCount(memory, 1, 0, black), counts[b - 163]);
            // The pattern's own bits: 0 takes the new pixel.
            const uchar* rows = CSlideShow::Pattern(b);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (!(rows[y] & (0x80 >> x))) QCOMPARE(memory.pixel(x + 8, y), black);
        }
        QCOMPARE(memory, next);
    }
};

QTEST_MAIN(TestSlideShow)
#include "tst_slideshow.moc"
