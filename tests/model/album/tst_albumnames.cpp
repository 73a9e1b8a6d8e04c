// Names on their way into the album: the door that takes every name through CP932 and back, and the
// commands that make folders and records under such names, each checked after the album is closed
// and opened again as the next start opens it, against what is on disk.
#include "model/albumrecords.h"
#include "support/diskalbum.h"
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/cp932.h"
#include "model/album/categoryitem.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/albumnames.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/importimagefiles.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

QString chr(char32_t c) { return QString::fromUcs4(&c, 1); }

// Every character (beyond ASCII) that the codec gives back as something else, with what it gives
// back: made from the codec itself, so a change of the codec shows here.
QList<QPair<char32_t, QString>> changedByCodec() {
    QList<QPair<char32_t, QString>> changed;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (!Cp932::canEncodeChar(c)) continue;
        const QString back = Cp932::toUnicode(Cp932::fromUnicode(chr(c)));
        if (back != chr(c)) changed.append({c, back});
    }
    return changed;
}

// The nine characters the album's users meet, with what the album file gives back for each.
const QList<QPair<char32_t, QString>> kNine = {
    {U'¢', QStringLiteral("￠")}, {U'£', QStringLiteral("￡")}, {U'¥', QStringLiteral("\\")},
    {U'¬', QStringLiteral("￢")}, {U'—', QStringLiteral("―")}, {U'‖', QStringLiteral("∥")},
    {U'‾', QStringLiteral("~")},  {U'−', QStringLiteral("－")}, {U'〜', QStringLiteral("～")},
};

// A few that CP932 has not at all.
const QList<char32_t> kLacks = {U'😀', U'é', U'ǅ'};

// The entries of a list as "name id mark", in order.
QStringList entriesOf(const CRuvoFileInfoDoc& list) {
    QStringList out;
    for (const CFileInfoItem2* e : list.m_itemList)
        out << QStringLiteral("%1 %2 %3").arg(e->m_strName).arg(e->m_nId).arg(e->m_bPageBreak);
    return out;
}

// An album "現場" on disk, opened and closed as the program does.
struct Album {
    TestEnv env;
    QString path;
    std::unique_ptr<CRuvo11Doc> doc;

    explicit Album(const QString& name = QStringLiteral("現場")) {
        path = env.path(name + QStringLiteral(".dpa"));
        writeAll(path, {});
        QDir().mkpath(env.path(QStringLiteral("Photo/") + name));
        doc = std::make_unique<CRuvo11Doc>();
        doc->m_bAutoDelete = false;
        doc->SetPathName(path);
        doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = name;
        doc->InitNewAlbum();
        doc->OnSaveDocument(path);
    }
    ~Album() {
        if (doc) doc->OnCloseDocument();
    }
    // Closed, and opened again as the next start opens it: false when it does not open.
    bool reopen() {
        doc->OnCloseDocument();
        doc = std::make_unique<CRuvo11Doc>();
        doc->m_bAutoDelete = false;
        if (!doc->OnOpenDocument(path)) return false;
        doc->SetPathName(path);
        return true;
    }
    quint32 id(const QString& name) const { return AlbumRecords::idOf(*doc, name); }
    QString folder(const QString& name) const { return withSlash(doc->GetCategoryPath(id(name))); }
    // A picture in the test's own folder "in".
    QString picture(const QString& name, int hue = 0) const {
        const QString p = env.path(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QImage img(16, 12, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(hue, 200, 200));
        return img.save(p, "JPG") ? p : QString();
    }
    // A record named name in dir, outside the album, as another program may have left it.
    bool record(const QString& dir, const QString& name, int hue = 0) const {
        QDir().mkpath(dir);
        auto* scratch = new CRuvoFileInfoDoc;
        scratch->SetFolder(withSlash(dir), 1);
        const bool made = scratch->AddFile(picture(QStringLiteral("r.jpg"), hue), QStringLiteral("r.dpx"));
        scratch->SetModifiedFlag(false);
        scratch->OnCloseDocument();
        return made && QFile::rename(withSlash(dir) + QStringLiteral("r.dpx"), withSlash(dir) + name);
    }
    // The entries of a category's list as the album opens it.
    QStringList entries(const QString& category) const {
        CRuvoFileInfoDoc list;
        if (!doc->ReadCategoryList(id(category), &list)) return {QStringLiteral("(unreadable)")};
        return entriesOf(list);
    }
    // What the album and its disk disagree on, read from their bytes alone; the album saves.
    QStringList faults() const {
        QStringList f = DiskAlbum::Faults(path);
        if (!doc->OnSaveDocument(path)) f << QStringLiteral("the album does not save");
        return f;
    }
};

} // namespace

class TestAlbumNames : public QObject {
    Q_OBJECT
private slots:
    // The door itself, over every character the codec changes and a few it has not.
    void everyChangedCharacter_data() {
        QTest::addColumn<uint>("ch");
        const QList<QPair<char32_t, QString>> changed = changedByCodec();
        for (const auto& [c, back] : kNine)
            QVERIFY2(changed.contains(qMakePair(c, back)), qPrintable(chr(c)));
        for (const auto& [c, back] : changed) QTest::addRow("U+%04X", uint(c)) << uint(c);
        for (char32_t c : kLacks) QTest::addRow("lacks U+%04X", uint(c)) << uint(c);
    }
    void everyChangedCharacter() {
        QFETCH(uint, ch);
        const QString name = QStringLiteral("測点") + chr(ch) + QStringLiteral("2.jpg");
        // From the disk: a name the album gives back unchanged, the character replaced by the
        // same-looking one or by "_".
        const QString disk = AlbumNames::FromDisk(name);
        QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(disk)), disk);
        QVERIFY(AlbumNames::IsAlbumName(disk));
        QVERIFY(!AlbumNames::IsAlbumName(name));
        QCOMPARE(AlbumNames::Key(disk), AlbumNames::Key(name));
        // Typed: the same name, or a refusal naming the character; never a name with an ASCII
        // character, or none, where the user typed another.
        const AlbumNames::Typed typed = AlbumNames::FromUser(name);
        if (typed.refused) {
            QCOMPARE(uint(typed.refused), ch);
            QVERIFY(typed.name.isEmpty());
            QVERIFY(disk.contains(u'_'));
            QVERIFY(AlbumNames::RefusalMessage(typed.refused).contains(chr(ch)));
        } else {
            QCOMPARE(typed.name, disk);
            QCOMPARE(disk.size(), name.size());
            QVERIFY(disk.at(2).unicode() > 0x7F);
        }
    }

    void nineAsTheUserMeetsThem() {
        for (const auto& [c, back] : kNine) {
            const AlbumNames::Typed typed = AlbumNames::FromUser(QStringLiteral("No.1") + chr(c) + u'3');
            if (back.at(0).unicode() < 0x80) {
                // ¥ would come back as a path separator, ‾ as a tilde.
                QCOMPARE(uint(typed.refused), uint(c));
                QCOMPARE(AlbumNames::FromDisk(QStringLiteral("a") + chr(c)), QStringLiteral("a_"));
            } else {
                QCOMPARE(typed.name, QStringLiteral("No.1") + back + u'3');
            }
        }
        QCOMPARE(AlbumNames::FromUser(QStringLiteral("工程1")).name, QStringLiteral("工程1"));
    }

    void uniqueAndSameNames() {
        QSet<QString> taken = AlbumNames::Keys({QStringLiteral("caf_.dpx"), QStringLiteral("CAF_～(2).DPX")});
        QCOMPARE(AlbumNames::UniqueIn(QStringLiteral("café.dpx"), &taken, true), QStringLiteral("caf_～(3).dpx"));
        QCOMPARE(AlbumNames::UniqueIn(QStringLiteral("cafè.dpx"), &taken, true), QStringLiteral("caf_～(4).dpx"));
        QCOMPARE(AlbumNames::UniqueIn(QStringLiteral("絵😀"), &taken, false), QStringLiteral("絵_"));
        const QStringList names{QStringLiteral("No.1〜3.dpx"), QStringLiteral("other.dpx")};
        QCOMPARE(AlbumNames::SameNameIn(QStringLiteral("No.1～3.dpx"), names), names.first());
        const QSet<QString> claimed{names.first()};
        QCOMPARE(AlbumNames::SameNameIn(QStringLiteral("No.1～3.dpx"), names, &claimed), QString());
    }

    void changesToldOncePerCommand() {
        TestEnv env;
        {
            AlbumNames::Changes command;
            {
                AlbumNames::Changes step;
                step.Add(QStringLiteral("café.jpg"), QStringLiteral("caf_.dpx"));
                step.Tell();  // the command tells, not its step
            }
            AlbumNames::Changes::Note(QStringLiteral("絵😀"), QStringLiteral("絵_"));
            QCOMPARE(env.prompt.entries.size(), 0);
            command.Tell();
        }
        QCOMPARE(env.prompt.entries.size(), 1);
        QVERIFY(env.prompt.lastText().contains(QStringLiteral("café.jpg → caf_.dpx\n絵😀 → 絵_")));
        AlbumNames::Changes::Note(QStringLiteral("x"), QStringLiteral("y"));  // nobody asked: dropped
        QCOMPARE(env.prompt.entries.size(), 1);
    }

    // ---- the commands ----

    void renameFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");  // the refused character's code when refused
        QTest::newRow("wave dash") << "工程1〜2" << "工程1～2";
        QTest::newRow("minus") << "測点−3" << "測点－3";
        QTest::newRow("yen") << "単価¥" << "U+00A5";
        QTest::newRow("emoji") << "絵😀" << "U+1F600";
        QTest::newRow("accent") << "café" << "U+00E9";
    }
    void renameFolder() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const bool refused = kept.startsWith(QStringLiteral("U+"));
        Album a;
        const quint32 id = a.id(QStringLiteral("工程1"));
        QVERIFY(!AlbumRecords::addRecord(*a.doc, id, QStringLiteral("a.dpx")).isEmpty());
        QCOMPARE(a.doc->RenameCategory(id, typed), !refused);
        if (refused) {
            QCOMPARE(a.env.prompt.entries.size(), 1);
            QVERIFY2(a.env.prompt.lastText().contains(kept), qPrintable(a.env.prompt.lastText()));
            kept = QStringLiteral("工程1");
        }
        QCOMPARE(a.doc->FindCategory(id)->m_strName, kept);
        QVERIFY(a.doc->SaveAlbumFile());
        QVERIFY(a.reopen());
        QCOMPARE(a.entries(kept).size(), 1);
        QVERIFY(QFileInfo::exists(a.folder(kept) + QStringLiteral("a.dpx")));
        QCOMPARE(a.faults(), QStringList());
    }

    void importPictures() {
        Album a;
        const QString folder = a.folder(QStringLiteral("工程2"));
        CRuvoFileInfoDoc* list = a.doc->OpenCategoryList(a.id(QStringLiteral("工程2")));
        QVERIFY(list);
        const QStringList pictures{a.picture(QStringLiteral("No.1〜3.jpg"), 10), a.picture(QStringLiteral("café.jpg"), 60),
                                   a.picture(QStringLiteral("b/café.jpg"), 120), a.picture(QStringLiteral("絵😀.jpg"), 180),
                                   a.picture(QStringLiteral("plain.jpg"), 240)};
        ImportImageFiles(pictures, list, false);
        list->m_itemList.at(0)->m_bPageBreak = 1;
        list->SetModifiedFlag();
        list->OnCloseDocument();
        const QStringList made{"No.1～3.dpx", "caf_.dpx", "caf_～(2).dpx", "絵_.dpx", "plain.dpx"};
        // Told once, naming every changed name.
        const QString told = a.env.prompt.lastText();
        QVERIFY2(a.env.prompt.entries.size() == 1, qPrintable(a.env.prompt.texts().join(u'|')));
        for (const QString& name : made.mid(0, 4)) QVERIFY2(told.contains(name), qPrintable(told));

        QStringList before = a.entries(QStringLiteral("工程2"));
        QVERIFY(a.reopen());
        QCOMPARE(a.entries(QStringLiteral("工程2")), before);
        QCOMPARE(before.size(), 5);
        for (int i = 0; i < made.size(); ++i) QVERIFY2(before.at(i).startsWith(made.at(i) + u' '), qPrintable(before.at(i)));
        QVERIFY(before.first().endsWith(QStringLiteral(" 1")));
        QCOMPARE(a.faults(), QStringList());
        QVERIFY(QFileInfo::exists(folder + made.first()));
    }

    void importFolderFromDisk() {
        Album a;
        const QString source = a.env.path(QStringLiteral("desk/測点10〜20"));
        QVERIFY(a.record(source, QStringLiteral("No.1〜3.dpx"), 30));
        QVERIFY(a.record(source + QStringLiteral("/café"), QStringLiteral("q¥.dpx"), 90));
        QVERIFY(a.doc->AddCategoryFromFolder(source, QStringLiteral("測点10〜20"), a.doc->m_nRootCategory, false));
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QVERIFY(a.reopen());
        QCOMPARE(a.entries(QStringLiteral("測点10～20")).size(), 1);
        QVERIFY(a.entries(QStringLiteral("測点10～20")).first().startsWith(QStringLiteral("No.1～3.dpx ")));
        QVERIFY(a.entries(QStringLiteral("caf_")).first().startsWith(QStringLiteral("q_.dpx ")));
        QCOMPARE(a.faults(), QStringList());
    }

    // Folders and records already on disk under another spelling of the album's names: made in a
    // file manager, or by a run before this one under the spelling the user typed.
    void namesOnDiskUnderAnotherSpelling() {
        Album a(QStringLiteral("工事1～2"));
        const quint32 id = a.id(QStringLiteral("工程1"));
        QVERIFY(!AlbumRecords::addRecord(*a.doc, id, QStringLiteral("No.1～3.dpx")).isEmpty());
        QVERIFY(!AlbumRecords::addRecord(*a.doc, id, QStringLiteral("z.dpx")).isEmpty());
        {
            CRuvoFileInfoDoc* list = AlbumRecords::openList(*a.doc, id);
            list->MoveItem(1, 0);
            list->m_itemList.at(1)->m_bPageBreak = 1;
            list->SetModifiedFlag();
            list->OnCloseDocument();
        }
        QVERIFY(a.doc->RenameCategory(id, QStringLiteral("工程1〜2")));
        QVERIFY(a.doc->SaveAlbumFile());
        const QStringList before = a.entries(QStringLiteral("工程1～2"));
        a.doc->OnCloseDocument();
        a.doc.reset();
        // The disk as the older run left it.
        const QString photo = a.env.path(QStringLiteral("Photo/"));
        QVERIFY(QDir().rename(photo + QStringLiteral("工事1～2"), photo + QStringLiteral("工事1〜2")));
        QVERIFY(QDir().rename(photo + QStringLiteral("工事1〜2/工程1～2"), photo + QStringLiteral("工事1〜2/工程1〜2")));
        QVERIFY(QFile::rename(photo + QStringLiteral("工事1〜2/工程1〜2/No.1～3.dpx"),
                              photo + QStringLiteral("工事1〜2/工程1〜2/No.1〜3.dpx")));
        a.doc = std::make_unique<CRuvo11Doc>();
        a.doc->m_bAutoDelete = false;
        QVERIFY(a.doc->OnOpenDocument(a.path));
        a.doc->SetPathName(a.path);
        // Found, not hidden, not dropped and added again: the entries keep order, marks and ids.
        QCOMPARE(a.entries(QStringLiteral("工程1～2")), before);
        QCOMPARE(before.size(), 2);
        QVERIFY(before.at(1).startsWith(QStringLiteral("No.1～3.dpx ")) && before.at(1).endsWith(u'1'));
        QCOMPARE(a.faults(), QStringList());
        QCOMPARE(a.env.prompt.entries.size(), 0);
    }

    // A record no list names, left under a name the list cannot keep (copied in by hand), is given
    // its album form at the open and listed; the user is told once.
    void unlistedRecordAtOpen() {
        Album a;
        const QString folder = a.folder(QStringLiteral("工程3"));
        QVERIFY(a.record(folder, QStringLiteral("café.dpx")));
        QVERIFY(a.record(folder, QStringLiteral("No.1〜3.dpx"), 50));
        QVERIFY(a.reopen());
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QVERIFY(a.env.prompt.lastText().contains(QStringLiteral("caf_.dpx")));
        const QStringList entries = a.entries(QStringLiteral("工程3"));
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(0).startsWith(QStringLiteral("caf_.dpx ")));
        QVERIFY(entries.at(1).startsWith(QStringLiteral("No.1～3.dpx ")));
        QCOMPARE(a.faults(), QStringList());
    }

    // A folder of another album (or one made elsewhere) whose list names a record under another
    // spelling of its name: a copy of it takes the record in the list's order, renaming nothing there.
    void copyKeepsOrderOfSameNamedRecords() {
        Album a;
        const QString source = a.env.path(QStringLiteral("other/工程"));
        QVERIFY(a.record(source, QStringLiteral("z.dpx"), 10));
        QVERIFY(a.record(source, QStringLiteral("No.1～3.dpx"), 20));
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(withSlash(source), 7);
        list->RebuildFromDisk(nullptr, 0);  // No.1～3.dpx first, as listed by name
        list->OnCloseDocument();
        QVERIFY(QFile::rename(source + QStringLiteral("/No.1～3.dpx"), source + QStringLiteral("/No.1〜3.dpx")));
        QVERIFY(a.doc->AddCategoryFromFolder(source, QStringLiteral("工程"), a.doc->m_nRootCategory, false));
        QVERIFY(QFileInfo::exists(source + QStringLiteral("/No.1〜3.dpx")));
        QVERIFY(a.reopen());
        const QStringList entries = a.entries(QStringLiteral("工程"));
        QCOMPARE(entries.size(), 2);
        QVERIFY2(entries.at(0).startsWith(QStringLiteral("No.1～3.dpx ")), qPrintable(entries.join(u'|')));
        QCOMPARE(a.faults(), QStringList());
    }

    void rebuildAdoptsFoldersAndRecords() {
        Album a;
        const QString root = a.doc->m_strPhotoRoot;
        QVERIFY(QDir().mkpath(root + QStringLiteral("絵😀/測点〜1")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("絵_")));  // the name "_" would give is taken
        QVERIFY(!AlbumRecords::addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("r.dpx")).isEmpty());
        QVERIFY(QFile::rename(a.folder(QStringLiteral("工程1")) + QStringLiteral("r.dpx"),
                              root + QStringLiteral("絵😀/測点〜1/é.dpx")));
        QVERIFY(a.doc->RebuildAlbumTree(0));
        QVERIFY(a.reopen());
        QVERIFY(a.id(QStringLiteral("絵_～(2)")) != 0xFFFFFFFFu);
        QVERIFY(a.id(QStringLiteral("測点～1")) != 0xFFFFFFFFu);
        QCOMPARE(a.entries(QStringLiteral("測点～1")).size(), 1);
        QVERIFY(a.entries(QStringLiteral("測点～1")).first().startsWith(QStringLiteral("_.dpx ")));
        QCOMPARE(a.faults(), QStringList());
    }

    void newAlbumNamesAreAlbumForms() {
        Album a;
        QString kouji[20];
        for (int i = 0; i < 20; ++i) kouji[i] = a.doc->m_strKoujiInfo[i];
        kouji[3] = QStringLiteral("工事1〜2");  // the dialog gives the album's form; nothing else is taken
        FolderCopy copy;
        QCOMPARE(a.doc->SaveAsNewAlbum(a.env.work(), QStringLiteral("t"), kouji, copy), CRuvo11Doc::SaveAsRefused);
        QVERIFY(!QFileInfo::exists(a.env.path(QStringLiteral("工事1〜2.dpa"))));
        kouji[3] = AlbumNames::FromUser(kouji[3]).name;
        QCOMPARE(a.doc->SaveAsNewAlbum(a.env.work(), QStringLiteral("t"), kouji, copy), CRuvo11Doc::SaveAsDone);
        a.path = a.env.path(QStringLiteral("工事1～2.dpa"));
        QVERIFY(a.reopen());
        QCOMPARE(a.doc->m_strAlbumFolder, QStringLiteral("工事1～2"));
        QCOMPARE(a.faults(), QStringList());
    }
};

QTEST_MAIN(TestAlbumNames)
#include "tst_albumnames.moc"
