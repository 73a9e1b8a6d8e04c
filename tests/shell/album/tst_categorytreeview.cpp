// The category tree pane: building, selection and the right-hand pane, new folders, rename rules,
// deletion (never leaving the list pane with a freed folder list), the XML folder and sorting.
#include "shell/panesfixture.h"

#include "framework/strings.h"
#include "model/fileops/albumnames.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QMenu>
#include <QPointer>
#include <QtTest>

class TestCategoryTreeView : public QObject {
    Q_OBJECT
private slots:
    void buildsTreeAndFirstListPane() {
        AlbumWindow w;
        w.open();
        CategoryTreeCtrl* t = w.tree()->GetTreeCtrl();
        QCOMPARE(t->topLevelItemCount(), 1);
        QTreeWidgetItem* root = t->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("X"));
        QCOMPARE(w.childNames(root), (QStringList{"工程1", "工程2", "工程3", "工程4", "工程5"}));
        QVERIFY(root->isExpanded());
        QCOMPARE(t->currentItem(), root);
        QCOMPARE(w.doc->m_nCurCategory, CCategoryTreeView::ItemId(root));
        QVERIFY(w.list());
        QVERIFY(w.doc->m_pCurFileInfoDoc);
        QCOMPARE(w.list()->GetFolderList(), w.doc->m_pCurFileInfoDoc);
        QCOMPARE(w.doc->m_pCurFileInfoDoc->GetFolder(), w.doc->m_strPhotoRoot);
    }

    // A folder name longer than the pane is read whole by scrolling sideways, never cut.
    void longFolderNamesScrollSideways() {
        AlbumWindow w;
        w.open();
        CategoryTreeCtrl* t = w.tree()->GetTreeCtrl();
        QTreeWidgetItem* item = t->topLevelItem(0)->child(0);
        const QString name = QStringLiteral("第一工区　橋梁下部工　Ａ１橋台　躯体コンクリート打設状況");
        item->setText(0, name);
        QCoreApplication::processEvents();
        QVERIFY(t->header()->sectionSize(0) >= t->visualItemRect(item).left() + t->fontMetrics().horizontalAdvance(name));
        if (t->header()->sectionSize(0) > t->viewport()->width()) QVERIFY(t->horizontalScrollBar()->maximum() > 0);
    }

    void selectionReplacesRightPaneOnlyOnChange() {
        AlbumWindow w;
        w.open();
        QPointer<CCategoryListView> first = w.list();
        w.select(QStringLiteral("工程2"));
        QTRY_VERIFY(!first);
        QCOMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程2")));
        QVERIFY(w.doc->m_pCurFileInfoDoc->GetPathName().startsWith(w.folder(QStringLiteral("工程2")) + u'/'));

        // Selecting by id: unknown ids change nothing, the current one rebuilds the pane.
        QPointer<CCategoryListView> second = w.list();
        QVERIFY(!w.tree()->SelectCategoryById(w.tree()->GetRootItem(), 12345));
        QCOMPARE(w.list(), second.data());
        QVERIFY(w.tree()->SelectCategoryById(w.tree()->GetRootItem(), w.idOf(QStringLiteral("工程2"))));
        QTRY_VERIFY(!second);
        QVERIFY(w.list());

        // The posted request searches from the root.
        w.tree()->PostSelectCategory(w.idOf(QStringLiteral("工程4")));
        QTRY_COMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程4")));
    }

    void newFolderTakesFirstFreeNumber() {
        AlbumWindow w;
        w.open();
        TestEnv& env = w.env;
        QTreeWidgetItem* root = w.tree()->GetRootItem();
        env.prompt.answer(Prompt::IdYes);
        w.tree()->m_nContextId = w.idOf(QStringLiteral("工程2"));
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_ITEM_DELETE);
        QCOMPARE(w.childNames(root), (QStringList{"工程1", "工程3", "工程4", "工程5"}));

        w.tree()->m_nContextId = CCategoryTreeView::ItemId(root);
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_FOLDER_NEW);
        QCOMPARE(w.childNames(root), (QStringList{"工程1", "工程3", "工程4", "工程5", "工程2"}));
        QVERIFY(QFileInfo(w.doc->m_strPhotoRoot + QStringLiteral("工程2")).isDir());
        QVERIFY(w.tree()->GetSelectedItem() != root->child(4));  // neither selected nor edited
    }

    void renameRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("reEdit");
        QTest::addColumn<QString>("label");
        const QString caption = QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」");
        QTest::newRow("reserved xml") << "xml" << "'XML'という名前は予約されています。" << caption << true << "工程1";
        QTest::newRow("reserved XmL") << "XmL" << "'XML'という名前は予約されています。" << caption << true << "工程1";
        QTest::newRow("forbidden char")
            << "a:b" << FormatText(Strings::get(2146), {QStringLiteral("フォルダ名")}) << AppCaption() << false
            << "工程1";
        QTest::newRow("taken") << "工程3" << Strings::get(2003) << AppCaption() << true << "工程1";
        QTest::newRow("unchanged") << "工程1" << QString() << QString() << false << "工程1";
        QTest::newRow("renamed") << "基礎" << QString() << QString() << false << "基礎";
        // A folder name takes 255 bytes of UTF-8: 85 full-width characters, not 86.
        QTest::newRow("longest name") << QString(85, u'基') << QString() << QString() << false << QString(85, u'基');
        QTest::newRow("name too long") << QString(86, u'基') << "ファイル名が長すぎるため、処理できません。" << AppCaption()
                                       << true << "工程1";
        // The album file keeps names in CP932: the folder takes the name it gives back, and a
        // character it cannot give back is refused, naming it, with the text left to edit.
        QTest::newRow("wave dash") << "工程1〜2" << QString() << QString() << false << "工程1～2";
        QTest::newRow("yen") << "単価¥" << AlbumNames::RefusalMessage(U'¥') << AppCaption() << true << "工程1";
        QTest::newRow("emoji") << "絵😀" << AlbumNames::RefusalMessage(U'😀') << AppCaption() << true << "工程1";
    }
    void renameRules() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(bool, reEdit);
        QFETCH(QString, label);
        AlbumWindow w;
        w.open();
        const QString oldFolder = w.folder(QStringLiteral("工程1"));
        QTreeWidgetItem* item = w.item(QStringLiteral("工程1"));
        const bool kept = w.tree()->OnEndLabelEdit(item, &typed);
        QCOMPARE(kept, label != QStringLiteral("工程1"));
        QCOMPARE(w.env.prompt.entries.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(w.env.prompt.entries[0].text, message);
            QCOMPARE(w.env.prompt.entries[0].caption, caption);
            QCOMPARE(w.env.prompt.entries[0].icon, Prompt::Warning);
        }
        QCOMPARE(w.tree()->m_bReEditLabel, reEdit);
        QCOMPARE(item->text(0), label);
        QCOMPARE(QFileInfo(w.doc->m_strPhotoRoot + label).isDir(), true);
        QCOMPARE(QFileInfo::exists(oldFolder), label == QStringLiteral("工程1"));
        // A refused name comes back in a new edit.
        if (reEdit) QTRY_VERIFY(w.tree()->GetTreeCtrl()->isEditing());
    }

    void renameThroughTheEditor() {
        AlbumWindow w;
        w.open();
        w.frame->show();
        CategoryTreeCtrl* t = w.tree()->GetTreeCtrl();
        QTreeWidgetItem* item = w.item(QStringLiteral("工程1"));
        QPointer<CCategoryListView> pane = w.list();
        w.tree()->EditLabel(item);
        QCOMPARE(t->currentItem(), w.tree()->GetRootItem());  // editing selects nothing
        auto* edit = t->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("工程1"));
        edit->setText(QStringLiteral("xml"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(w.env.prompt.lastText(), QStringLiteral("'XML'という名前は予約されています。"));
        // The edit reopens with the rejected text; Escape then restores the name from before.
        QTRY_VERIFY(t->findChild<QLineEdit*>() && t->findChild<QLineEdit*>()->isVisible());
        edit = t->findChild<QLineEdit*>();
        QCOMPARE(edit->text(), QStringLiteral("xml"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("工程1"));
        QVERIFY(!w.tree()->m_bReEditLabel);
        QCOMPARE(item->text(0), QStringLiteral("工程1"));
        QCOMPARE(t->currentItem(), w.tree()->GetRootItem());
        QCOMPARE(w.list(), pane.data());
        // The root and the XML folder keep their names.
        QVERIFY(!w.tree()->OnBeginLabelEdit(w.tree()->GetRootItem()));
    }

    void deleteSelectedFolder() {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程2"));
        QPointer<CCategoryListView> pane = w.list();
        const QString folder = w.folder(QStringLiteral("工程2"));
        const quint32 id = w.idOf(QStringLiteral("工程2"));

        w.env.prompt.answer(Prompt::IdNo);
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_ITEM_DELETE);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(w.list(), pane.data());

        // A deletion that fails (a broken parent chain leaves no folder to delete) says so; the
        // list, closed before the attempt, is replaced by the new pane's own.
        CCategoryItem* category = w.doc->FindCategory(id);
        const quint32 parentId = category->m_nParentId;
        category->m_nParentId = 12345;
        w.tree()->DeleteCategoryItem(w.tree()->FindItem(id));
        QCOMPARE(w.env.prompt.lastText(), Strings::get(2006));
        QVERIFY(w.tree()->FindItem(id));
        QTRY_VERIFY(!pane);
        QVERIFY(w.list() && w.doc->m_pCurFileInfoDoc);
        QCOMPARE(w.list()->GetFolderList(), w.doc->m_pCurFileInfoDoc);
        category->m_nParentId = parentId;
        w.tree()->ReplaceRightPane();
        pane = w.list();

        w.env.prompt.answer(Prompt::IdYes);
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_ITEM_DELETE);
        QCOMPARE(w.env.prompt.entries.last().text, Strings::get(2104));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!w.tree()->FindItem(id));
        QTRY_VERIFY(!pane);
        // The new selection has a pane of its own with an open list in its own folder.
        QVERIFY(w.doc->m_nCurCategory != id && w.doc->FindCategory(w.doc->m_nCurCategory));
        QVERIFY(w.list());
        QCOMPARE(w.list()->GetFolderList(), w.doc->m_pCurFileInfoDoc);
        QVERIFY(w.doc->m_pCurFileInfoDoc);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->GetPathName().startsWith(folder + u'/'));
    }

    void deleteFolderAboveOrBesideTheSelection() {
        AlbumWindow w;
        w.open();
        w.tree()->m_nContextId = w.idOf(QStringLiteral("工程1"));
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_FOLDER_NEW);
        QTreeWidgetItem* parent = w.item(QStringLiteral("工程1"));
        w.tree()->GetTreeCtrl()->setCurrentItem(parent->child(0));
        const quint32 childId = CCategoryTreeView::ItemId(parent->child(0));
        QCOMPARE(w.doc->m_nCurCategory, childId);

        // Above the selection: the list of the deleted sub-folder is closed, never written again,
        // and the old pane no longer reads it (a refresh posted to it arrives after the deletion).
        QPointer<CCategoryListView> pane = w.list();
        pane->PostCommand(CCategoryListView::ID_REFRESH_LIST);
        w.tree()->DeleteCategoryItem(parent);
        QVERIFY(pane && !pane->GetFolderList());
        pane->OnUpdate(nullptr, 0, nullptr);
        QCOMPARE(pane->GetListCtrl()->rowCount(), 0);
        QTRY_VERIFY(!pane);
        QVERIFY(!QFileInfo::exists(w.doc->m_strPhotoRoot + QStringLiteral("工程1")));
        QVERIFY(w.doc->FindCategory(w.doc->m_nCurCategory));
        QCOMPARE(w.list()->GetFolderList(), w.doc->m_pCurFileInfoDoc);

        // Beside the selection: the shown folder stays, in a rebuilt pane with its list open.
        w.select(QStringLiteral("工程3"));
        pane = w.list();
        w.tree()->DeleteCategoryItem(w.item(QStringLiteral("工程4")));
        QTRY_VERIFY(!pane);
        QCOMPARE(w.doc->m_nCurCategory, w.idOf(QStringLiteral("工程3")));
        QCOMPARE(w.list()->GetFolderList(), w.doc->m_pCurFileInfoDoc);
        QVERIFY(w.doc->m_pCurFileInfoDoc->GetPathName().startsWith(w.folder(QStringLiteral("工程3")) + u'/'));
        QVERIFY(QFileInfo::exists(w.doc->m_pCurFileInfoDoc->GetPathName()));
    }

    void rootIsNeverDeleted() {
        AlbumWindow w;
        w.open();
        w.tree()->m_nContextId = CCategoryTreeView::ItemId(w.tree()->GetRootItem());
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_ITEM_DELETE);
        QVERIFY(w.env.prompt.entries.isEmpty());
        QVERIFY(QFileInfo(w.doc->m_strPhotoRoot).isDir());
        QScopedPointer<QMenu> menu(w.tree()->CreateContextMenu(w.tree()->GetRootItem()));
        const QList<QAction*> a = menu->actions();
        QCOMPARE(a[0]->text(), QStringLiteral("閉じる"));  // the root is expanded
        QVERIFY(a[0]->isEnabled() && a[1]->isEnabled());
        QVERIFY(!a[2]->isEnabled());
        QVERIFY(!a[3]->isEnabled());
        menu.reset(w.tree()->CreateContextMenu(w.item(QStringLiteral("工程1"))));
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("開く"));
        QVERIFY(menu->actions()[2]->isEnabled() && menu->actions()[3]->isEnabled());
    }

    void xmlFolderIsAddedOnce() {
        AlbumWindow w;
        w.open();
        CmdUI ui(CCategoryTreeView::ID_XML_ADD_FOLDER);
        QVERIFY(w.tree()->OnUpdateCmdUI(ui));
        QVERIFY(ui.enabled);
        w.doc->m_strKoujiInfo[19] = QStringLiteral("施工内容２");
        QVERIFY(w.tree()->OnCmdMsg(CCategoryTreeView::ID_XML_ADD_FOLDER));
        CategoryTreeCtrl* t = w.tree()->GetTreeCtrl();
        QCOMPARE(t->topLevelItemCount(), 2);
        QTreeWidgetItem* xml = t->topLevelItem(1);
        QCOMPARE(xml->text(0), QStringLiteral("XML"));
        QVERIFY(w.tree()->IsXmlItem(xml));
        QVERIFY(w.doc->m_bHasXmlFolder);
        QVERIFY(QFileInfo(w.doc->m_strPhotoRoot + QStringLiteral("XML")).isDir());
        CmdUI after(CCategoryTreeView::ID_XML_ADD_FOLDER);
        w.tree()->OnUpdateCmdUI(after);
        QVERIFY(!after.enabled);
        QCOMPARE(w.doc->m_strXmlKoujiInfo[18], QStringLiteral("施工内容２"));  // seeded when the folder is made
        w.doc->m_strKoujiInfo[19] = QStringLiteral("changed");
        w.tree()->OnAddXmlFolder();
        QCOMPARE(t->topLevelItemCount(), 2);
        QCOMPARE(w.doc->m_strXmlKoujiInfo[18], QStringLiteral("施工内容２"));  // only once

        // Its sub-folders are XML items too, and a rebuild keeps it at the top.
        w.tree()->m_nContextId = CCategoryTreeView::ItemId(xml);
        w.tree()->OnFolderCommand(CCategoryTreeView::ID_FOLDER_NEW);
        QVERIFY(w.tree()->IsXmlItem(xml->child(0)));
        // Both folders are in the album file at once: a crash now does not drop them from the tree.
        {
            CRuvo11Doc reread;
            reread.m_bAutoDelete = false;
            QVERIFY(reread.OnOpenDocument(w.albumPath));
            QStringList stored;
            for (const CCategoryItem* c : reread.m_categoryList)
                if (c->m_nParentId == reread.m_nRootCategory && c->m_strName == QStringLiteral("XML"))
                    for (const CCategoryItem* d : reread.m_categoryList)
                        if (d->m_nParentId == c->m_nId) stored << d->m_strName;
            QCOMPARE(stored, QStringList{xml->child(0)->text(0)});
            QCOMPARE(reread.m_strXmlKoujiInfo[18], QStringLiteral("施工内容２"));
            reread.OnCloseDocument();
        }
        w.tree()->RebuildTree();
        QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("XML"));
        QVERIFY(w.tree()->IsXmlItem(t->topLevelItem(1)->child(0)));
        QVERIFY(!w.tree()->IsXmlItem(t->topLevelItem(0)->child(0)));

        // Selecting it sets the XML flag; deleting it enables the command again.
        t->setCurrentItem(t->topLevelItem(1));
        QVERIFY(w.doc->m_bXmlFolder);
        w.tree()->DeleteCategoryItem(t->topLevelItem(1));
        QVERIFY(!w.doc->m_bHasXmlFolder);
        CmdUI again(CCategoryTreeView::ID_XML_ADD_FOLDER);
        w.tree()->OnUpdateCmdUI(again);
        QVERIFY(again.enabled);
    }

    void sortOrdersDirectChildrenAndIsStored() {
        AlbumWindow w;
        QVERIFY(w.doc->RenameCategory(w.idOf(QStringLiteral("工程1")), QStringLiteral("b")));
        QVERIFY(w.doc->RenameCategory(w.idOf(QStringLiteral("工程2")), QStringLiteral("A")));
        // "A" and "a" side by side, as an album from a case-sensitive disk may hold them.
        QVERIFY(QDir().rename(w.folder(QStringLiteral("工程3")), w.doc->m_strPhotoRoot + QStringLiteral("a")));
        w.doc->FindCategory(w.idOf(QStringLiteral("工程3")))->m_strName = QStringLiteral("a");
        const quint32 b = w.idOf(QStringLiteral("b"));
        QVERIFY(w.doc->AddCategory(b, QStringLiteral("z")));
        QVERIFY(w.doc->AddCategory(b, QStringLiteral("y")));
        w.open();
        w.tree()->GetTreeCtrl()->setCurrentItem(w.tree()->GetRootItem());
        QVERIFY(w.tree()->OnCmdMsg(CCategoryTreeView::ID_FOLDER_SORT));
        QTreeWidgetItem* root = w.tree()->GetRootItem();
        QCOMPARE(w.childNames(root), (QStringList{"A", "a", "b", "工程4", "工程5"}));
        QCOMPARE(w.childNames(w.item(QStringLiteral("b"))), (QStringList{"z1", "y1"}));

        QVERIFY(w.doc->OnSaveDocument(w.albumPath));
        CRuvo11Doc reread;
        reread.m_bAutoDelete = false;
        QVERIFY(reread.OnOpenDocument(w.albumPath));
        QStringList stored;
        for (const CCategoryItem* c : reread.m_categoryList)
            if (c->m_nParentId == reread.m_nRootCategory) stored << c->m_strName;
        QCOMPARE(stored, (QStringList{"A", "a", "b", "工程4", "工程5"}));
        reread.OnCloseDocument();
    }

    // A damaged album: an id that repeats (a category is its own parent) and two categories whose
    // parents loop. The tree is built once, each category at most once; opening says it is damaged.
    void damagedCategoryListBuildsOnceAndIsReported() {
        AlbumWindow w;
        const quint32 k1 = w.idOf(QStringLiteral("工程1"));
        auto& list = w.doc->m_categoryList;
        list << new CCategoryItem(k1, k1, QStringLiteral("again")) << new CCategoryItem(k1 + 100, k1 + 101, QStringLiteral("p"))
             << new CCategoryItem(k1 + 101, k1 + 100, QStringLiteral("q"))
             << new CCategoryItem(w.doc->m_nRootCategory, w.doc->m_nRootCategory, QStringLiteral("root again"));
        QVERIFY(w.doc->HasDamagedCategoryList());
        QVERIFY(!w.doc->isInSubtree(k1 + 100, w.doc->m_nRootCategory));
        w.open();
        QTreeWidgetItem* root = w.tree()->GetRootItem();
        QCOMPARE(w.childNames(root), (QStringList{"工程1", "工程2", "工程3", "工程4", "工程5"}));
        QCOMPARE(w.item(QStringLiteral("工程1"))->childCount(), 0);
        int items = 0;
        for (QTreeWidgetItemIterator it(w.tree()->GetTreeCtrl()); *it; ++it) ++items;
        QCOMPARE(items, 6);

        QVERIFY(w.doc->OnSaveDocument(w.albumPath));
        w.env.prompt.clear();
        CRuvo11Doc reread;
        reread.m_bAutoDelete = false;
        QVERIFY(reread.OnOpenDocument(w.albumPath));
        QCOMPARE(w.env.prompt.texts(), QStringList{FormatText(Strings::get(9841), {w.albumPath})});
        reread.OnCloseDocument();
    }
};

QTEST_MAIN(TestCategoryTreeView)
#include "tst_categorytreeview.moc"
