// The album window's side of an XML import: the tree pane adds the "XML" folder once, selecting it
// puts the list pane on its folder list, and the list shows each imported record.
#include "shell/panesfixture.h"
#include "xmlstd/xmlimportfixture.h"

#include "shell/xml/xmlimportalbum.h"

#include <QtTest>

class TestXmlImportAlbum : public QObject {
    Q_OBJECT
private slots:
    void importsIntoTheAlbumWindow() {
        AlbumWindow w;
        w.open();
        ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini"));
        XmlTagTables tables;
        LoadXmlTagTables(tables);
        Delivery::Photo p1, p2;
        p2.serial = QStringLiteral("2");
        p2.file = QStringLiteral("P0000002.JPG");
        p2.media = QStringLiteral("2");
        const QByteArray xml = Delivery::photoXml(Delivery::Options{}, {p1, p2});
        const QString d1 = w.env.path(QStringLiteral("D1/PHOTO")), d2 = w.env.path(QStringLiteral("D2/PHOTO"));
        QVERIFY(Delivery::writeDelivery(d1, xml, {p1}));
        QVERIFY(Delivery::writeDelivery(d2, xml, {p2}));

        XmlImportSession session;
        session.m_nDtdVersion = 5;
        ImportFixture::FakeProgress progress;
        for (int medium = 1; medium <= 2; ++medium) {
            session.m_strPath = (medium == 1 ? d1 : d2) + QStringLiteral("/PHOTO.XML");
            session.m_strXml.Empty();
            QString error;
            QVERIFY(XmlImportFile::LoadXmlFile(session.m_strPath, session.m_strXml, error));
            if (medium == 2) w.select(QStringLiteral("X"));  // the user looked elsewhere in between
            CXmlImportAlbum album(w.doc);
            QVERIFY(album.HasTree());
            CXmlImportEngine engine(session, tables, album, progress);
            QVERIFY(engine.ImportPhotoXml(w.doc, medium));
        }
        QCOMPARE(progress.log.size(), 2);
        CategoryTreeCtrl* t = w.tree()->GetTreeCtrl();
        QCOMPARE(t->topLevelItemCount(), 2);
        QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("XML"));
        QCOMPARE(t->currentItem(), t->topLevelItem(1));
        QVERIFY(w.doc->m_bXmlFolder);
        QVERIFY(w.list());
        const CategoryListCtrl* rows = w.list()->GetListCtrl();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->rowText(0), QStringLiteral("P0000001.dpd"));
        QCOMPARE(rows->rowText(1), QStringLiteral("P0000002.dpd"));
        // The folder list is on disk at the end of each medium.
        CRuvoFileInfoDoc saved;
        QVERIFY(saved.OnOpenDocument(w.doc->m_pCurFileInfoDoc->GetPathName()));
        QCOMPARE(saved.m_itemList.size(), 2);
    }
};

QTEST_MAIN(TestXmlImportAlbum)
#include "tst_xmlimportalbum.moc"
