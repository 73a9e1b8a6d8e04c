// The wizard frame: the answers of the page handlers (0 the neighbour, -1 stay, a page id), the
// buttons a page offers, a Finish that keeps the sheet open, and the close that a working page
// turns off.
#include "framework/wizardsheet.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QtTest>

namespace {

struct Page : WizardPage {
    Page(int id, int next = 0, int back = 0) : WizardPage(id, QStringLiteral("page %1").arg(id)), nextAnswer(next), backAnswer(back) {}
    int nextAnswer, backAnswer;
    bool keep = false;      // OnKillActive refuses
    bool finishes = true;   // OnWizardFinish ends the sheet
    unsigned buttons = WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_NEXT;
    int inits = 0, activations = 0;
    bool OnInitDialog() override { ++inits; return true; }
    bool OnSetActive() override { ++activations; GetSheet()->SetWizardButtons(buttons); return true; }
    bool OnKillActive() override { return !keep; }
    int OnWizardNext() override { return nextAnswer; }
    int OnWizardBack() override { return backAnswer; }
    bool OnWizardFinish() override { return finishes; }
};

} // namespace

class TstWizardSheet : public QObject {
    Q_OBJECT
private slots:
    void navigation() {
        WizardSheet sheet(QStringLiteral("Ruvo11"));
        Page a(100, 300), b(200, 0, 100), c(300, 0, 200);
        for (Page* p : {&a, &b, &c}) sheet.AddPage(p);
        c.buttons = WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_FINISH;
        sheet.Start();
        QCOMPARE(sheet.GetActivePage(), &a);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Ruvo11"));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));   // a answers page 300: b is skipped
        QCOMPARE(sheet.GetActivePage(), &c);
        QCOMPARE(b.inits, 0);
        QVERIFY(!sheet.GetButton(WizardSheet::ID_WIZNEXT)->isVisibleTo(&sheet));  // Finish in its place
        QVERIFY(sheet.GetButton(WizardSheet::ID_WIZFINISH)->isVisibleTo(&sheet));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));   // c answers 0: the page before, b
        QCOMPARE(sheet.GetActivePage(), &b);
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));   // b answers page 100
        QCOMPARE(sheet.GetActivePage(), &a);
        QCOMPARE(a.inits, 1);
        QCOMPARE(a.activations, 2);

        a.nextAnswer = -1;                                      // stay
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &a);
        a.nextAnswer = 0;
        a.keep = true;                                          // the page refuses to be left
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &a);
        a.keep = false;
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &b);
        a.buttons = WizardSheet::PSWIZB_NEXT;
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));
        QVERIFY(!sheet.PressButton(WizardSheet::ID_WIZBACK));   // disabled on a
    }

    // A Finish that keeps the sheet open; while the close is off neither the window's close nor
    // Escape ends it; once Cancel is hidden the window's close presses Finish.
    void finishAndClose() {
        WizardSheet sheet(QStringLiteral("Ruvo11"));
        Page a(100);
        a.buttons = WizardSheet::PSWIZB_FINISH;
        a.finishes = false;
        sheet.AddPage(&a);
        sheet.Start();
        sheet.show();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QVERIFY(sheet.isVisible());

        sheet.SetCloseEnabled(false);
        sheet.GetButton(WizardSheet::IDCANCEL)->hide();
        QCloseEvent close;
        QCoreApplication::sendEvent(&sheet, &close);
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(sheet.isVisible());

        sheet.SetCloseEnabled(true);
        a.finishes = true;
        QCloseEvent again;
        QCoreApplication::sendEvent(&sheet, &again);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    // Enter presses the offered one of Next and Finish; Cancel rejects.
    void keys() {
        WizardSheet sheet(QStringLiteral("Ruvo11"));
        Page a(100), b(200);
        b.buttons = WizardSheet::PSWIZB_BACK | WizardSheet::PSWIZB_DISABLEDFINISH;
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.Start();
        sheet.show();
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(sheet.GetActivePage(), &b);
        QTest::keyClick(&sheet, Qt::Key_Return);  // Finish disabled: nothing
        QVERIFY(sheet.isVisible());
        QVERIFY(sheet.PressButton(WizardSheet::IDCANCEL));
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstWizardSheet)
#include "tst_wizardsheet.moc"
