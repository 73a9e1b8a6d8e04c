// The slide-show window and its settings dialog: a full-screen show of a folder, the menus greyed
// while it runs and given back, the show ending by the style it started with, closing the album
// ending its show first, the windowed show, and the dialog's controls and display-time limit.
#include "output/printfixture.h"
#include "shell/panesfixture.h"

#include "shell/controls/filteredit.h"
#include "shell/app/mainframe.h"
#include "shell/slideshow/slideshowsetdlg.h"
#include "shell/slideshow/slideshowview.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "framework/doctemplate.h"
#include "framework/strings.h"
#include "output/slideshowmusic.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

struct SilentMusic : CSlideShowMusic {
    bool open = false;
    bool Start(const QString&) override { return open = true; }
    bool Stop() override { open = false; return true; }
    bool Pause() override { return open; }
    bool Resume() override { return open; }
    bool IsOpen() const override { return open; }
};

// The main window's popups and whether each is enabled.
QMap<QString, bool> menuStates(CMainFrame* main)
{
    QMap<QString, bool> out;
    for (QAction* a : main->menuBar()->actions())
        if (a->menu()) out.insert(a->text(), a->isEnabled());
    return out;
}

bool redAtCentre(const QImage& image)
{
    if (image.isNull()) return false;
    const QRgb c = image.pixel(image.width() / 2, image.height() / 2);
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

struct ShowFixture {
    AlbumWindow w;
    CMainFrame* main = nullptr;

    ShowFixture()
    {
        CSlideShowView::s_makeMusic = [] { return new SilentMusic; };
        main = new CMainFrame;
        main->Create();
        // The album's windows stand on their own, as the fixture deletes them itself.
        DocTemplate::setMdiArea(nullptr);
        theApp.m_pMainWnd = main;
        main->ShowMenu(IDR_ALBUMTYPE);
        w.open();
        for (int i = 0; i < 2; ++i)
            AddTestRecord(w.env, w.folder(QStringLiteral("工程1")), QStringLiteral("p%1.dpx").arg(i), Qt::red, 40, 30);
        w.select(QStringLiteral("工程1"));
        theApp.m_nScreenStyle = 0;
        theApp.m_nDisplayTime = 0;
        theApp.m_bAutoPage = true;
        theApp.m_bRepeat = false;
        theApp.m_bUseBGM = false;
        theApp.m_bSearchSubFolder = true;
    }
    ~ShowFixture()
    {
        if (auto* v = dynamic_cast<CSlideShowView*>(w.doc->m_pSlideShowView)) delete v;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        theApp.m_pMainWnd = nullptr;
        delete main;
        CSlideShowView::s_makeMusic = nullptr;
        theApp.m_nScreenStyle = 0;
    }
};

} // namespace

class TestSlideShowView : public QObject {
    Q_OBJECT
private slots:
    void fullScreenShowEndsByItsOwnStyle()
    {
        ShowFixture f;
        const QMap<QString, bool> before = menuStates(f.main);
        CSlideShowView::StartShow(*f.w.doc);
        QPointer<CSlideShowView> view = dynamic_cast<CSlideShowView*>(f.w.doc->m_pSlideShowView);
        QVERIFY(view);
        QVERIFY(view->isWindow());
        QVERIFY(view->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(view->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(view->Show()->Count(), 2);
        // Every popup but ｳｨﾝﾄﾞｳ is greyed while the show runs.
        for (auto [text, on] : menuStates(f.main).asKeyValueRange())
            QCOMPARE(on, text.startsWith(QStringLiteral("ｳｨﾝﾄﾞｳ")));
        // The first picture shows, fitted and dissolved in.
        QTRY_VERIFY_WITH_TIMEOUT(view && redAtCentre(view->Memory()), 5000);
        // A style changed during the show does not change how it ends.
        theApp.m_nScreenStyle = 1;
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!view, 5000);
        QVERIFY(!f.w.doc->m_pSlideShowView);
        QCOMPARE(menuStates(f.main), before);
        QVERIFY(f.w.env.prompt.entries.isEmpty());
    }

    void menusComeBackOnWhateverMenuShows()
    {
        ShowFixture f;
        CSlideShowView::StartShow(*f.w.doc);
        QPointer<CSlideShowView> view = dynamic_cast<CSlideShowView*>(f.w.doc->m_pSlideShowView);
        QVERIFY(view);
        // Another menu shows meanwhile: the show greys it too at its next tick, and gives it back.
        f.main->ShowMenu(IDR_MAINFRAME);
        QTRY_VERIFY_WITH_TIMEOUT(!menuStates(f.main).value(QStringLiteral("ﾌｧｲﾙ(&F)"), true), 2000);
        view->Show()->OnSlideShowEnd();
        QTRY_VERIFY_WITH_TIMEOUT(!view, 5000);
        for (bool on : menuStates(f.main)) QVERIFY(on);
    }

    void closingTheAlbumEndsItsShowFirst()
    {
        ShowFixture f;
        theApp.m_nDisplayTime = 100;
        CSlideShowView::StartShow(*f.w.doc);
        QPointer<CSlideShowView> view = dynamic_cast<CSlideShowView*>(f.w.doc->m_pSlideShowView);
        QVERIFY(view);
        QVERIFY(view->IsRunning());
        QPointer<ChildFrameBase> frame = f.w.frame;
        f.w.doc->OnCloseDocument();
        // The show let go of the album before its windows went.
        QVERIFY(!f.w.doc->m_pSlideShowView);
        QVERIFY(!view || !view->IsRunning());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view);
        if (!frame) f.w.frame = nullptr;
    }

    void windowedShowKeepsAnotherWindowMaximised()
    {
        ShowFixture f;
        QMdiArea area;
        DocTemplate::setMdiArea(&area);
        DocTemplate tmpl(IDR_LISTTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                         [] { return new CSlideShowView; });
        theApp.m_pSlideShowTemplate = &tmpl;
        theApp.m_nScreenStyle = 1;
        theApp.m_nDisplayTime = 100;
        QMdiSubWindow* other = area.addSubWindow(new QWidget);
        area.show();
        other->showMaximized();
        area.setActiveSubWindow(other);
        CSlideShowView::StartShow(*f.w.doc);
        QPointer<CSlideShowView> view = dynamic_cast<CSlideShowView*>(f.w.doc->m_pSlideShowView);
        QVERIFY(view);
        QVERIFY(!view->isWindow());
        QPointer<ChildFrameBase> frame = view->GetParentFrame();
        QVERIFY(frame);
        QVERIFY(view->m_bChildWasMaximized);
        // The view disables what must wait for the show.
        CmdUI ui(ID_FILE_OPEN);
        QVERIFY(view->OnUpdateCmdUI(ui));
        QVERIFY(!ui.enabled);
        QTRY_VERIFY_WITH_TIMEOUT(view && redAtCentre(view->Memory()), 5000);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!frame, 5000);
        QVERIFY(other->isMaximized());
        QVERIFY(!f.w.doc->m_pSlideShowView);
        theApp.m_pSlideShowTemplate = nullptr;
        DocTemplate::setMdiArea(nullptr);
    }

    // A windowed show of a folder without pictures ends at once: the window it was started from is
    // the active one again, not whichever the area would take next.
    void windowedShowThatEndsAtOnceLeavesItsAlbumActive()
    {
        ShowFixture f;
        f.w.select(QStringLiteral("工程2"));
        QMdiArea area;
        DocTemplate::setMdiArea(&area);
        DocTemplate tmpl(IDR_LISTTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                         [] { return new CSlideShowView; });
        theApp.m_pSlideShowTemplate = &tmpl;
        theApp.m_nScreenStyle = 1;
        theApp.m_bSearchSubFolder = false;
        QMdiSubWindow* first = area.addSubWindow(new QWidget);
        QMdiSubWindow* album = area.addSubWindow(new QWidget);
        QMdiSubWindow* last = area.addSubWindow(new QWidget);
        area.show();
        for (QMdiSubWindow* w : {first, album, last}) w->show();
        area.setActiveSubWindow(album);
        CSlideShowView::StartShow(*f.w.doc);
        QTRY_VERIFY_WITH_TIMEOUT(!f.w.doc->m_pSlideShowView, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(area.subWindowList().size(), 3, 5000);
        // What the end left to do (queued calls, the frame's deferred deletion, the window
        // system's activation events) is all done before the check.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        QCOMPARE(area.activeSubWindow(), album);
        theApp.m_pSlideShowTemplate = nullptr;
        DocTemplate::setMdiArea(nullptr);
    }

    void settingsDialog()
    {
        TestEnv env;
        CSlideShowSetDlg dlg;
        dlg.m_bAutoPage = true;
        dlg.m_strInterval = QStringLiteral("5");
        dlg.m_nScreenStyle = 1;
        dlg.m_bUseBGM = false;
        dlg.m_strBGMPath = QStringLiteral("/music/start.wav");
        dlg.OnInitDialog();
        auto* useBGM = qobject_cast<QCheckBox*>(dlg.GetDlgItem(CSlideShowSetDlg::IDC_USE_BGM));
        QVERIFY(!dlg.GetDlgItem(CSlideShowSetDlg::IDC_BGM_PATH)->isEnabled());
        QVERIFY(!dlg.GetDlgItem(CSlideShowSetDlg::IDC_BROWSE)->isEnabled());
        useBGM->click();
        QVERIFY(dlg.GetDlgItem(CSlideShowSetDlg::IDC_BGM_PATH)->isEnabled());
        QVERIFY(dlg.GetDlgItem(CSlideShowSetDlg::IDC_BROWSE)->isEnabled());
        QCOMPARE(dlg.m_editInterval->m_dwFilter, quint32(FILTER_DIGIT));
        QCOMPARE(dlg.m_editBGMPath->m_dwFilter, quint32(FILTER_PATH));
        // 参照 starts from the path the dialog was given, not from the edit.
        dlg.m_editBGMPath->setText(QStringLiteral("/typed.wav"));
        QString startedFrom;
        dlg.m_chooseFile = [&](const QString& name) {
            startedFrom = name;
            return QStringLiteral("/music/chosen.wav");
        };
        qobject_cast<QPushButton*>(dlg.GetDlgItem(CSlideShowSetDlg::IDC_BROWSE))->click();
        QCOMPARE(startedFrom, QStringLiteral("/music/start.wav"));
        QCOMPARE(dlg.m_editBGMPath->text(), QStringLiteral("/music/chosen.wav"));

        // 70000 seconds is refused, not wrapped; 65535 is taken.
        dlg.m_editInterval->setText(QStringLiteral("70000"));
        dlg.accept();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("0 から 65535 までの整数を入力してください。")});
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.m_strInterval, QStringLiteral("5"));
        dlg.m_editInterval->setText(QStringLiteral("65535"));
        qobject_cast<QRadioButton*>(dlg.GetDlgItem(CSlideShowSetDlg::IDC_FULLSCREEN))->setChecked(true);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strInterval, QStringLiteral("65535"));
        QCOMPARE(dlg.m_nScreenStyle, 0);
        QVERIFY(dlg.m_bUseBGM);
        QCOMPARE(dlg.m_strBGMPath, QStringLiteral("/music/chosen.wav"));
    }
};

QTEST_MAIN(TestSlideShowView)
#include "tst_slideshowview.moc"
