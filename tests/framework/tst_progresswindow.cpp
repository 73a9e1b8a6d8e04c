// The progress service: with nothing installed its windows show nothing; an installed service opens
// every window until it is removed again. The window a command runs for is named around it.
#include "framework/progresswindow.h"
#include "framework/prompt.h"
#include "support/recordingprogress.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    void nothingInstalledShowsNothing();
    void installedServiceOpensTheWindows();
    void commandWindowScopesNest();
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

// Code below the windows names no window: the innermost scope's window is its owner and takes the
// focus back before a question; a window that goes during the command is named no longer.
void TestProgressWindow::commandWindowScopesNest()
{
    QCOMPARE(CommandWindow::current(), nullptr);
    CommandWindow::focus();  // nothing to focus: nothing happens
    QWidget top;
    auto* field = new QLineEdit(&top);
    auto* other = new QLineEdit(&top);
    top.show();
    QVERIFY(QTest::qWaitForWindowActive(&top));
    {
        CommandWindow outer(field);
        QCOMPARE(CommandWindow::current(), field);
        other->setFocus();
        CommandWindow::focus();
        QCOMPARE(QApplication::focusWidget(), field);
        {
            auto* gone = new QWidget(&top);
            CommandWindow inner(gone);
            QCOMPARE(CommandWindow::current(), gone);
            delete gone;
            QCOMPARE(CommandWindow::current(), nullptr);
        }
        QCOMPARE(CommandWindow::current(), field);
    }
    QCOMPARE(CommandWindow::current(), nullptr);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
