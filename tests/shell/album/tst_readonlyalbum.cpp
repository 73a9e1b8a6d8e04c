// An album on a medium or in a folder that cannot be written (a CD-R backup, a colleague's share),
// in its window: what would change it is greyed and refused with the reason before it starts
// (commands, the Delete key, drops, edits in place), and the window closes without saving.
#include "shell/dropfixture.h"
#include "support/diskcallrecorder.h"
#include "support/testfiles.h"

#include "framework/strings.h"
#include "framework/doctemplate.h"
#include "shell/controls/filtertextedit.h"
#include "shell/photo/cardview.h"
#include "shell/common/resourceids.h"
#include "shell/common/simplechildwnd.h"

#include <QtTest>

#include <cerrno>

namespace {

// Album X with records p0, p1 in 工程1, written, then opened again as from a read-only medium.
struct ReadOnlyAlbum : AlbumWindow {
    QByteArray albumBytes;
    QStringList records;
    ReadOnlyAlbum() {
        tmpl.AddDocument(doc);
        theApp.m_pAlbumTemplate = &tmpl;
        doc->SaveAlbumFile();
        CRuvoFileInfoDoc* list = doc->OpenCategoryList(idOf(QStringLiteral("工程1")));
        ImportImageFiles({makeJpeg(env.path(QStringLiteral("p0.jpg"))), makeJpeg(env.path(QStringLiteral("p1.jpg")))},
                         list, false);
        records = list->ItemPaths();
        list->OnCloseDocument();
        albumBytes = readAll(albumPath);
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::MayWrite, 1, EROFS, QString(), true);
        doc->DeleteContents();
        if (!doc->OnOpenDocument(albumPath)) qFatal("the album does not open");
        doc->SetPathName(albumPath);
        open();
    }
    ~ReadOnlyAlbum() {
        if (theApp.m_pAlbumTemplate == &tmpl) theApp.m_pAlbumTemplate = nullptr;
    }
    QPoint pointOf(const QString& name) const {
        return tree()->GetTreeCtrl()->visualItemRect(item(name)).center();
    }
};

} // namespace

class TestReadOnlyAlbum : public QObject {
    Q_OBJECT
private slots:
    void changesAreGreyedAndRefused() {
        ReadOnlyAlbum a;
        QVERIFY(a.doc->IsReadOnlyAlbum());
        QCOMPARE(a.env.prompt.entries.size(), 1);  // the open said it, once
        a.env.prompt.clear();
        a.select(QStringLiteral("工程1"));
        QCoreApplication::processEvents();

        // Greyed in every pane, and refused when it comes all the same (the Delete key sends it).
        for (View* pane : {static_cast<View*>(a.tree()), static_cast<View*>(a.list())}) {
            for (const int id : {32776, 32880, 32858}) {
                CmdUI ui(id);
                QVERIFY(pane->OnUpdateCmdUI(ui));
                QVERIFY2(!ui.enabled, qPrintable(QString::number(id)));
            }
        }
        QVERIFY(a.tree()->OnCmdMsg(32776));
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QVERIFY(a.env.prompt.lastText().startsWith(Strings::get(9855).section(u'\n', 0, 0)));
        QVERIFY(QFileInfo::exists(a.folder(QStringLiteral("工程1"))));
        for (const QString& r : std::as_const(a.records)) QVERIFY(QFileInfo::exists(r));

        // Nothing is taken in by a drop.
        const QString picture = makeJpeg(a.env.path(QStringLiteral("new.jpg")));
        const std::unique_ptr<QMimeData> files = fileDrag({picture});
        QCOMPARE(dropOn(a.tree(), files.get(), a.pointOf(QStringLiteral("工程2")), false), int(DROPEFFECT_NONE));
        QCOMPARE(dropOn(a.list(), files.get(), QPoint(5, 5), false), int(DROPEFFECT_NONE));
        QCOMPARE(QDir(a.folder(QStringLiteral("工程2"))).entryList(QDir::Files).filter(QStringLiteral(".dpx")), QStringList());

        // A card's memo is read, not typed into: nothing typed there could be kept.
        DocTemplate cards(IDR_CARDTYPE, [] { return new CRuvo11Doc; }, [] { return new CSimpleChildWnd; },
                          [] { return new CCardView; });
        a.doc->m_szItemPath = a.records.first();
        QPointer<ChildFrameBase> card = cards.CreateNewFrame(a.doc);
        cards.InitialUpdateFrame(card, a.doc, true);
        auto* view = qobject_cast<CCardView*>(card->GetActiveView());
        QVERIFY(view && view->memoEdit()->isReadOnly());
        delete card.data();

        // The album closes without saving, leaving its file as it was.
        a.doc->m_strAlbumTitle = QStringLiteral("変更");
        a.doc->SetModifiedFlag();
        QVERIFY(a.doc->SaveModified());
        QCOMPARE(readAll(a.albumPath), a.albumBytes);
    }
};

QTEST_MAIN(TestReadOnlyAlbum)
#include "tst_readonlyalbum.moc"
