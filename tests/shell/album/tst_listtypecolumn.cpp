// The list pane's 種類 column reads alike in every folder: the picture's extension in upper case,
// in the reserved XML folder too, whose records keep their type as "jpg".
#include "shell/panesfixture.h"

#include "shell/common/importpictures.h"

#include "model/folderlist/fileinfoitem2.h"

#include <QImage>
#include <QtTest>

class TestListTypeColumn : public QObject {
    Q_OBJECT
private slots:
    void xmlFolderReadsAsEveryOther() {
        AlbumWindow w;
        w.open();
        const QString picture = w.env.path(QStringLiteral("p1.jpg"));
        QVERIFY(QImage(16, 12, QImage::Format_RGB32).save(picture, "JPEG"));
        w.select(QStringLiteral("工程1"));
        ImportPicturesIntoAlbum(w.doc, {picture}, nullptr);
        QCOMPARE(w.list()->GetListCtrl()->rowText(0, 3), QStringLiteral("JPG"));

        w.tree()->OnAddXmlFolder();
        w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->GetTreeCtrl()->topLevelItem(1));
        QVERIFY(w.doc->m_bXmlFolder);
        ImportPicturesIntoAlbum(w.doc, {picture}, nullptr);
        QCOMPARE(w.doc->m_pCurFileInfoDoc->m_itemList.size(), 1);
        QCOMPARE(w.doc->m_pCurFileInfoDoc->m_itemList.first()->m_strType, QStringLiteral("jpg"));  // as stored
        QCOMPARE(w.list()->GetListCtrl()->rowText(0, 3), QStringLiteral("JPG"));
    }
};

QTEST_MAIN(TestListTypeColumn)
#include "tst_listtypecolumn.moc"
