// Dropped-file lists over the private drag format and desktop file lists.
#include "model/album/drophelpers.h"

#include "framework/cp932.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

// Checks the drag-and-drop helpers in both directions: payloads are built, wrapped as mime data
// and read back as string lists, and the decisions taken during a drag are compared with tables.
// Each _data method fills rows that Qt Test feeds, one at a time, to the method of the same name,
// which fetches the columns by name. The payload types 0 (records), 1 (folder), 2 (desktop files)
// and -1 (unusable) run through the reading, peeking and drop-effect tests alike. The last test
// alone creates files, because its check depends on where a path really leads.
class TestDropHelpers : public QObject {
    Q_OBJECT
private slots:
    void privateFormat_data();
    void privateFormat();
    void desktopFileList();
    void nothingUsable();
    void filePayloadBytes_data();
    void filePayloadBytes();
    void folderPayload();
    void peekAtEntry_data();
    void peekAtEntry();
    void dropEffect_data();
    void dropEffect();
    void dragScrollCode_data();
    void dragScrollCode();
    void onlyAlbumRecordsMayBeDeleted();
};

void TestDropHelpers::privateFormat_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("strings");
    // In code page 932 this path takes 410 bytes: 1 + 4 + 1 for the folder, 400 for the 200
    // double-byte characters and 4 for the extension.
    const QString longPath = QStringLiteral("/写真/") + QString(200, u'長') + QStringLiteral(".dpx");
    // The length is explicit because a plain C string would end at the first NUL: 13 + 2 + 9 bytes
    // and one more NUL make 25. The literal is split after the marker so that "\0" and the digit 0
    // are not read as one octal escape.
    QTest::newRow("files") << QByteArray("FileDragging\0" "0\0" "/a/b.dpx\0\0", 25) << 0
                           << QStringList{"FileDragging", "0", "/a/b.dpx"};
    QTest::newRow("folders") << QByteArray("FolderDragging\0" "1\0" "12\0", 20) << 1
                             << QStringList{"FolderDragging", "1", "12"};
    // Strings longer than any read chunk come back whole.
    QTest::newRow("long strings") << "FileDragging" + QByteArray(1, '\0') + Cp932::fromUnicode(longPath)
                                         + QByteArray(1, '\0') + Cp932::fromUnicode(longPath) + QByteArray(1, '\0')
                                  << 0 << QStringList{"FileDragging", longPath, longPath};
    QTest::newRow("empty") << QByteArray() << -1 << QStringList{};
    // An unknown marker gives -1, yet its strings are still appended, so a caller has to look at
    // the result and not at whether the list has grown.
    QTest::newRow("other marker") << QByteArray("Something\0x\0", 12) << -1 << QStringList{"Something", "x"};
    QTest::newRow("empty strings skipped") << QByteArray("\0\0FileDragging\0\0a\0", 18) << 0
                                           << QStringList{"FileDragging", "a"};
}

void TestDropHelpers::privateFormat()
{
    QFETCH(QByteArray, payload);
    QMimeData data;
    // The empty row sets the format too, with no bytes in it, and still expects -1: the mere
    // presence of the private format keeps the URL list from being read.
    data.setData(QString::fromLatin1(kRuvoClipboardMimeType), payload);
    data.setUrls({QUrl::fromLocalFile("/ignored.jpg")});   // the private format wins
    // The entry already in the list must survive, since the strings are appended and the list is
    // not cleared first.
    QStringList list{"kept"};
    QTEST(GetDroppedFileList(&list, &data), "result");
    QFETCH(QStringList, strings);
    QCOMPARE(list, QStringList{"kept"} + strings);
}

void TestDropHelpers::desktopFileList()
{
    std::unique_ptr<QMimeData> data(CreateDropFiles());
    QVERIFY(AppendDropFile(data.get(), "/photos/IMG_0001.JPG"));
    QVERIFY(AppendDropFile(data.get(), "/photos/現場 写真.jpg"));
    // An empty path is refused and adds no entry, which the comparison of the whole list below
    // confirms.
    QVERIFY(!AppendDropFile(data.get(), QString()));
    // urls() returns a copy, so the extended list has to be set again before the helper can see
    // it.
    auto urls = data->urls();
    urls.append(QUrl("https://example.com/x.jpg"));   // not a local file: skipped
    data->setUrls(urls);
    QStringList list;
    // The 2 is the payload type for desktop files, not a count; that two files are listed as well
    // is a coincidence.
    QCOMPARE(GetDroppedFileList(&list, data.get()), 2);
    QCOMPARE(list, (QStringList{"/photos/IMG_0001.JPG", "/photos/現場 写真.jpg"}));
}

void TestDropHelpers::nothingUsable()
{
    QMimeData data;
    data.setText("just text");
    QStringList list;
    QCOMPARE(GetDroppedFileList(&list, &data), -1);
    QCOMPARE(GetDroppedFileList(&list, nullptr), -1);
    QVERIFY(list.isEmpty());
}

void TestDropHelpers::filePayloadBytes_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one record") << false << QStringList{"/a/p1.dpx"}
                                << QByteArray("FileDragging\0Normal\0/a/p1.dpx\0", 30);
    QTest::newRow("xml, two") << true << QStringList{"/x/a.dpd", "/x/b.dpd"}
                              << QByteArray("FileDragging\0XML\0/x/a.dpd\0/x/b.dpd\0", 35);
    // An empty selection still builds a payload of marker and kind alone, 13 + 7 = 20 bytes.
    QTest::newRow("no path") << false << QStringList{} << QByteArray("FileDragging\0Normal\0", 20);
    QTest::newRow("japanese path") << false << QStringList{"/工程1/写真.dpx"}
                                   << "FileDragging" + QByteArray(1, 0) + "Normal" + QByteArray(1, 0)
                                          + Cp932::fromUnicode("/工程1/写真.dpx") + QByteArray(1, 0);
    // A path the payload cannot carry ends the collection there.
    QTest::newRow("unencodable") << false << QStringList{"/a.dpx", "/\U0001F600.dpx", "/b.dpx"}
                                 << QByteArray("FileDragging\0Normal\0/a.dpx\0", 27);
}

void TestDropHelpers::filePayloadBytes()
{
    QFETCH(bool, xml);
    QFETCH(QStringList, paths);
    QByteArray payload;
    // The result is true in all these rows, including the one that stops at an unencodable path,
    // so true does not mean that each path went in.
    QVERIFY(BuildFileDragPayload(xml, paths, &payload));
    QTEST(payload, "bytes");
    // The drag offers the private format only, and a target reads back what went in.
    std::unique_ptr<QMimeData> data(CreateDragData(payload));
    QCOMPARE(data->formats(), QStringList{QString::fromLatin1(kRuvoClipboardMimeType)});
    QStringList list;
    QCOMPARE(GetDroppedFileList(&list, data.get()), 0);
    // Only marker and kind are compared here, because in the unencodable row the paths read back
    // are fewer than those given.
    QCOMPARE(list.mid(0, 2), (QStringList{"FileDragging", xml ? "XML" : "Normal"}));
}

void TestDropHelpers::folderPayload()
{
    QByteArray payload;
    // The trailing slash of the folder is dropped and the last number is written as signed
    // decimal: 0xFFFFFFFE is 4294967294, less 2^32 gives "-2".
    QVERIFY(BuildFolderDragPayload(false, "/album/Photo/X/工程1/", 3, 0xFFFFFFFEu, &payload));
    QCOMPARE(payload, "FolderDragging" + QByteArray(1, 0) + "Normal" + QByteArray(1, 0)
                          + Cp932::fromUnicode("/album/Photo/X/工程1") + QByteArray(1, 0) + "3" + QByteArray(1, 0)
                          + "-2" + QByteArray(1, 0));
    std::unique_ptr<QMimeData> data(CreateDragData(payload));
    QStringList list;
    QCOMPARE(GetDroppedFileList(&list, data.get()), 1);
    QCOMPARE(list.size(), 5);
    // Without a folder path there is nothing to drag, so the builder reports failure.
    QVERIFY(!BuildFolderDragPayload(true, QString(), 1, 1, &payload));
}

void TestDropHelpers::peekAtEntry_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("xml");
    QTest::newRow("records") << QByteArray("FileDragging\0Normal\0/a.dpx\0", 27) << false << 0 << false;
    // The kind is matched without regard to case, whereas the marker, as a later row shows, has to
    // match exactly.
    QTest::newRow("lower-case xml") << QByteArray("FileDragging\0xml\0", 17) << false << 0 << true;
    QTest::newRow("folder") << QByteArray("FolderDragging\0XML\0/f\0" "1\0" "2\0", 26) << false << 1 << true;
    QTest::newRow("marker case counts") << QByteArray("filedragging\0Normal\0", 20) << false << -1 << false;
    // An unknown marker does not fall back to the file URLs offered beside it, the same precedence
    // that privateFormat expects.
    QTest::newRow("private wins over files") << QByteArray("Other\0", 6) << true << -1 << false;
    QTest::newRow("desktop files") << QByteArray() << true << 2 << false;
    QTest::newRow("nothing") << QByteArray() << false << -1 << false;
}

void TestDropHelpers::peekAtEntry()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, withFiles);
    QMimeData data;
    // An empty payload here means that the private format is absent altogether, which lets the
    // desktop files row reach its URLs.
    if (!payload.isEmpty())
        data.setData(QString::fromLatin1(kRuvoClipboardMimeType), payload);
    if (withFiles)
        data.setUrls({QUrl::fromLocalFile("/photos/a.jpg")});
    const DragPayloadHead head = PeekDragPayload(&data);
    QTEST(head.type, "type");
    QTEST(head.xmlKind, "xml");
}

void TestDropHelpers::dropEffect_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("payload");
    QTest::addColumn<bool>("payloadXml");
    QTest::addColumn<bool>("targetXml");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("sameProcess");
    QTest::addColumn<int>("effect");
    // The table carries panes and effects as plain int columns; dropEffect turns the pane number
    // back into a DropPane.
    const int list = int(DropPane::List), thumbs = int(DropPane::Thumbnails), tree = int(DropPane::Tree);
    const int none = DROPEFFECT_NONE, copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE;
    QTest::newRow("Normal -> Normal moves") << list << 0 << false << false << false << false << true << move;
    QTest::newRow("Ctrl copies") << list << 0 << false << false << true << false << true << copy;
    QTest::newRow("XML -> Normal copies") << tree << 0 << true << false << false << false << true << copy;
    QTest::newRow("Normal -> XML copies") << thumbs << 0 << false << true << false << false << true << copy;
    QTest::newRow("XML -> XML moves") << tree << 0 << true << true << false << false << true << move;
    // Dropping onto its own source is refused in the list only: the next row moves within the
    // thumbnails even with Ctrl held, and a folder dragged from the tree may drop on the tree.
    QTest::newRow("own list: none") << list << 0 << false << false << false << true << true << none;
    QTest::newRow("own thumbnails move") << thumbs << 0 << false << false << true << true << true << move;
    QTest::newRow("folder on list: none") << list << 1 << false << false << false << false << true << none;
    QTest::newRow("folder on thumbnails: none") << thumbs << 1 << false << false << false << false << true << none;
    QTest::newRow("folder on tree moves") << tree << 1 << false << false << false << true << true << move;
    QTest::newRow("folder into XML copies") << tree << 1 << false << true << false << false << true << copy;
    QTest::newRow("desktop files copy") << list << 2 << false << false << false << false << false << copy;
    QTest::newRow("desktop files on tree") << tree << 2 << false << false << false << false << false << copy;
    // From another process a drop copies even between albums of the same kind, where the same drag
    // inside one process would move.
    QTest::newRow("other process copies") << thumbs << 0 << false << false << false << false << false << copy;
    QTest::newRow("other process folder copies") << tree << 1 << false << false << false << false << false << copy;
    QTest::newRow("unknown payload") << tree << -1 << false << false << false << false << true << none;
}

void TestDropHelpers::dropEffect()
{
    QFETCH(int, pane);
    // No row sets overItem, so the tree rows that expect an effect rely on its default; the check
    // at the end then clears it.
    DropSituation s;
    s.pane = DropPane(pane);
    QFETCH(int, payload);
    s.payload = payload;
    QFETCH(bool, payloadXml);
    s.payloadXml = payloadXml;
    QFETCH(bool, targetXml);
    s.targetXml = targetXml;
    QFETCH(bool, ctrl);
    s.ctrl = ctrl;
    QFETCH(bool, own);
    s.ownDrag = own;
    QFETCH(bool, sameProcess);
    s.sameProcess = sameProcess;
    QTEST(DropEffectFor(s), "effect");
    if (s.pane == DropPane::Tree) {
        // Beside the folders of the tree nothing drops.
        s.overItem = false;
        QCOMPARE(DropEffectFor(s), int(DROPEFFECT_NONE));
    }
}

void TestDropHelpers::dragScrollCode_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    // The low byte is the horizontal direction (0 left, 1 right) and the high byte the vertical
    // one (0 up, 1 down), with FF for no scrolling on that axis. So 0xFF00 scrolls left only and
    // 0x01FF down only.
    QTest::newRow("left edge") << QPoint(5, 100) << 0xFF00;
    QTest::newRow("bottom edge") << QPoint(100, 195) << 0x01FF;
    QTest::newRow("middle") << QPoint(100, 100) << 0xFFFF;
    // The pane covers 0 to 199 and the inset is 11, so the right strip starts at 200 - 11 = 189
    // and the top strip ends at 10. Both apply here, while (11, 188) in the next row just misses
    // the left and bottom strips.
    QTest::newRow("top-right corner") << QPoint(189, 10) << 0x0001;
    QTest::newRow("just inside the inset") << QPoint(11, 188) << 0xFFFF;
    QTest::newRow("outside the pane") << QPoint(-1, 100) << 0xFFFF;
}

void TestDropHelpers::dragScrollCode()
{
    QFETCH(QPoint, point);
    QTEST(int(DragScrollCode(QRect(0, 0, 200, 200), 11, point)), "code");
}

void TestDropHelpers::onlyAlbumRecordsMayBeDeleted()
{
    TestEnv env;
    const QString root = env.path("Photo/X/");
    QDir().mkpath(root + "工程1");
    auto touch = [](const QString& path) { QFile f(path); return f.open(QIODevice::WriteOnly); };
    QVERIFY(touch(root + "工程1/p.dpx"));
    QVERIFY(touch(root + "工程1/p.DPD"));
    QVERIFY(touch(root + "工程1/p.jpg"));
    QVERIFY(touch(env.path("outside.dpx")));
    // The link's own path lies under the root and ends in .dpx, so it can be told apart only by
    // following it to its target.
    QVERIFY(QFile::link(env.path("outside.dpx"), root + "工程1/link.dpx"));
    const QStringList roots{root};
    QVERIFY(IsAlbumRecordPath(root + "工程1/p.dpx", roots));
    QVERIFY(IsAlbumRecordPath(root + "工程1/p.DPD", roots));
    QVERIFY(!IsAlbumRecordPath(root + "工程1/p.jpg", roots));              // a picture
    QVERIFY(!IsAlbumRecordPath(env.path("outside.dpx"), roots));          // no album's
    // The text starts with the root, but the three steps up pass 工程1, X and Photo and arrive at
    // the outside file, so comparing prefixes would not be enough.
    QVERIFY(!IsAlbumRecordPath(root + "工程1/../../../outside.dpx", roots));
    QVERIFY(!IsAlbumRecordPath(root + "工程1/link.dpx", roots));          // a link out of the album
    QVERIFY(!IsAlbumRecordPath(root + "工程1/p.dpx", {}));                // no album open
}

QTEST_MAIN(TestDropHelpers)
#include "tst_drophelpers.moc"
