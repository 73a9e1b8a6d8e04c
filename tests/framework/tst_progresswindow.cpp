// The progress service: with nothing installed its windows show nothing; an installed service opens
// every window until it is removed again.
#include "framework/progresswindow.h"
#include "support/recordingprogress.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    void nothingInstalledShowsNothing();
    void installedServiceOpensTheWindows();
};

void TestProgressWindow::nothingInstalledShowsNothing()
{
    QCOMPARE(ProgressService::installed(), nullptr);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const QWidgetList before = QApplication::topLevelWidgets();
    for (QWidget* o : {static_cast<QWidget*>(nullptr), &owner}) {
        std::unique_ptr<ProgressWindow> w = ProgressService::instance().open(o);
        QVERIFY(w);
        w->setRange(0, 3);
        w->setStep(1);
        w->stepIt();
        w->setPos(2);
        w->close();
        w->stepIt();  // after close: nothing
    }
    QCOMPARE(QApplication::topLevelWidgets(), before);
}

void TestProgressWindow::installedServiceOpensTheWindows()
{
    {
        RecordingProgress recording;
        QCOMPARE(ProgressService::installed(), &recording);
        QCOMPARE(&ProgressService::instance(), static_cast<ProgressService*>(&recording));
        std::unique_ptr<ProgressWindow> closed = ProgressService::instance().open(nullptr);
        std::unique_ptr<ProgressWindow> ended = ProgressService::instance().open(nullptr);
        QCOMPARE(recording.standing, 2);
        closed->close();
        closed->close();
        QCOMPARE(recording.standing, 1);
        ended.reset();  // ending the object takes its window down too
        QCOMPARE(recording.standing, 0);
        QCOMPARE(recording.opened, 2);
    }
    QCOMPARE(ProgressService::installed(), nullptr);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
