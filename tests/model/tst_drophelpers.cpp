// Dropped-file lists over the private drag format and desktop file lists.
#include "model/drophelpers.h"

#include "framework/cp932.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

// Builds QMimeData objects by hand and checks the list and the return value that
// GetDroppedFileList gives for them. A payload in the private format yields 0 for the file marker,
// 1 for the folder marker and -1 otherwise, and its strings are appended to the list. A desktop
// list yields the number of local files, and a drop with neither yields -1.
class TestDropHelpers : public QObject {
    Q_OBJECT
private slots:
    void privateFormat_data();
    void privateFormat();
    void desktopFileList();
    void nothingUsable();
};

void TestDropHelpers::privateFormat_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("strings");
    const QString longPath = QStringLiteral("/写真/") + QString(200, u'長') + QStringLiteral(".dpx");
    // The length is passed because the payload holds NULs, where a plain C string would end: 12+1,
    // 1+1 and 8+2 bytes make 25. The literal is split after \0 since \0 followed by a digit would
    // be read as one octal escape.
    QTest::newRow("files") << QByteArray("FileDragging\0" "0\0" "/a/b.dpx\0\0", 25) << 0
                           << QStringList{"FileDragging", "0", "/a/b.dpx"};
    QTest::newRow("folders") << QByteArray("FolderDragging\0" "1\0" "12\0", 20) << 1
                             << QStringList{"FolderDragging", "1", "12"};
    // Strings longer than any read chunk come back whole.
    QTest::newRow("long strings") << "FileDragging" + QByteArray(1, '\0') + Cp932::fromUnicode(longPath)
                                         + QByteArray(1, '\0') + Cp932::fromUnicode(longPath) + QByteArray(1, '\0')
                                  << 0 << QStringList{"FileDragging", longPath, longPath};
    QTest::newRow("empty") << QByteArray() << -1 << QStringList{};
    // The result is -1, yet the strings read are still in the list, so a caller has to look at the
    // result first.
    QTest::newRow("other marker") << QByteArray("Something\0x\0", 12) << -1 << QStringList{"Something", "x"};
    QTest::newRow("empty strings skipped") << QByteArray("\0\0FileDragging\0\0a\0", 18) << 0
                                           << QStringList{"FileDragging", "a"};
}

void TestDropHelpers::privateFormat()
{
    QFETCH(QByteArray, payload);
    QMimeData data;
    data.setData(QString::fromLatin1(kRuvoClipboardMimeType), payload);
    data.setUrls({QUrl::fromLocalFile("/ignored.jpg")});   // the private format wins
    // The entry already present shows that strings are appended and do not replace the list.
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
    QVERIFY(!AppendDropFile(data.get(), QString()));
    // urls() returns a copy, so the extended list has to be set again.
    auto urls = data->urls();
    urls.append(QUrl("https://example.com/x.jpg"));   // not a local file: skipped
    data->setUrls(urls);
    QStringList list;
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

QTEST_MAIN(TestDropHelpers)
#include "tst_drophelpers.moc"
