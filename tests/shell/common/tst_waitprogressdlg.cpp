// The modeless progress window, and the progress service whose windows it is.
#include "shell/common/waitprogressdlg.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestWaitProgressDlg : public QObject {
    Q_OBJECT
private slots:
    void shownCentredOverParent();
    void steppingRepaintsWithoutInput();
    void destroyingDeletesOnce();
    void userCloseOnlyHides();
    void serviceWindowsAreDialogs();
};

void TestWaitProgressDlg::shownCentredOverParent()
{
    QMainWindow main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QPointer<CWaitProgressDlg> dlg = new CWaitProgressDlg(&main);
    QVERIFY(dlg->isVisible());
    QVERIFY(!dlg->isModal());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));
    QVERIFY(dlg->findChild<QLabel*>()->text() == QStringLiteral("しばらくお待ち下さい。"));
    const QPoint centre = main.frameGeometry().center();
    QVERIFY(qAbs(dlg->frameGeometry().center().x() - centre.x()) <= 20);
    QVERIFY(qAbs(dlg->frameGeometry().center().y() - centre.y()) <= 40);
    dlg->DestroyWindow();
    QTRY_VERIFY(dlg.isNull());
}

void TestWaitProgressDlg::steppingRepaintsWithoutInput()
{
    QPointer<CWaitProgressDlg> dlg = new CWaitProgressDlg(nullptr);
    dlg->m_progress.SetRange(0, 3);
    dlg->m_progress.SetStep(1);
    // A timer fires while the caller's loop steps the bar: pending events are let through.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    for (int i = 0; i < 3; ++i)
        dlg->m_progress.StepIt();
    QCOMPARE(dlg->m_progress.GetPos(), 3);
    QVERIFY(timerRan);
    dlg->DestroyWindow();
    QTRY_VERIFY(dlg.isNull());
}

void TestWaitProgressDlg::destroyingDeletesOnce()
{
    // A parent that goes first takes the window with it; no second deletion follows.
    auto* parent = new QWidget;
    QPointer<CWaitProgressDlg> dlg = new CWaitProgressDlg(parent);
    dlg->DestroyWindow();
    delete parent;
    QVERIFY(dlg.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Escape or the close box must not delete the window under its caller, which still steps it.
void TestWaitProgressDlg::userCloseOnlyHides()
{
    QPointer<CWaitProgressDlg> dlg = new CWaitProgressDlg(nullptr);
    dlg->m_progress.SetRange(0, 2);
    dlg->m_progress.SetStep(1);
    QTest::keyClick(dlg.data(), Qt::Key_Escape);
    QVERIFY(dlg->windowHandle());
    dlg->windowHandle()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!dlg.isNull());
    QVERIFY(!dlg->isVisible());
    dlg->m_progress.StepIt();
    QCOMPARE(dlg->m_progress.GetPos(), 1);
    dlg->DestroyWindow();
    QTRY_VERIFY(dlg.isNull());
}

// The service's window drives a dialog over its owner and takes it down once; a dialog gone with
// its parent leaves a window whose calls do nothing.
void TestWaitProgressDlg::serviceWindowsAreDialogs()
{
    QMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    std::unique_ptr<ProgressWindow> w = CWaitProgressDlg::Service().open(&main);
    QPointer<CWaitProgressDlg> dlg = main.findChild<CWaitProgressDlg*>();
    QVERIFY(dlg && dlg->isVisible());
    w->setRange(0, 4);
    w->setStep(2);
    w->stepIt();
    QCOMPARE(dlg->m_progress.GetPos(), 2);
    w->setPos(3);
    QCOMPARE(dlg->m_progress.GetPos(), 3);
    w->close();
    w.reset();
    QTRY_VERIFY(dlg.isNull());

    auto* parent = new QWidget;
    w = CWaitProgressDlg::Service().open(parent);
    delete parent;
    w->stepIt();
    w.reset();
}

QTEST_MAIN(TestWaitProgressDlg)
#include "tst_waitprogressdlg.moc"
