// The warning shown before an album whose lock file exists is opened: its texts, its layout at the
// default font, its default button and its answers.
#include "shell/album/lockfileerrordlg.h"

#include "testenv.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestLockFileErrorDlg : public QObject {
    Q_OBJECT
private slots:
    void textsButtonsAndAnswers();
};

void TestLockFileErrorDlg::textsButtonsAndAnswers() {
    TestEnv env;
    CLockFileErrorDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("ロックファイルエラー"));
    QStringList texts;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("　このアルバムは、他コンピュータで現在使用されています。")));
    QVERIFY(texts.contains(QStringLiteral("　複数のコンピュータから同時に同じアルバムに対して作業を行うと、"
                                          "アルバムファイルが壊れる可能性があります。")));
    QVERIFY(texts.contains(QStringLiteral("　現在、同じアルバムを編集している他のコンピュータがないか確認してください。")));
    QCOMPARE(dlg.keepClosedButton()->text(), QStringLiteral("他のコンピュータで作業中なので開かない"));
    QCOMPARE(dlg.openButton()->text(), QStringLiteral("同じアルバムを編集している他のコンピュータがないので開く"));
    QVERIFY(dlg.keepClosedButton()->isDefault());

    // Laid out whole at the default font: the paragraphs have the height their lines need and
    // stand one below the other, and each button's text keeps a margin to the button's edges.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QList<QRect> paragraphs;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;   // the icon
        QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->text()));
        for (const QRect& other : paragraphs) QVERIFY2(!other.intersects(l->geometry()), qPrintable(l->text()));
        paragraphs << l->geometry();
    }
    QCOMPARE(paragraphs.size(), 3);
    for (const QPushButton* b : {dlg.keepClosedButton(), dlg.openButton()}) {
        const int em = b->fontMetrics().horizontalAdvance(QChar(0x3042));
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 2 * em, qPrintable(b->text()));
        QVERIFY(dlg.rect().contains(b->geometry()));
    }
    dlg.hide();

    // Escape cancels; the open button answers OK; the dialog beeps as it opens.
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    QCOMPARE(dlg.DoModal(), Prompt::IdCancel);
    QCOMPARE(env.prompt.beeps, 1);
    QTimer::singleShot(0, &dlg, [&] { dlg.openButton()->click(); });
    QCOMPARE(dlg.DoModal(), Prompt::IdOk);
}

QTEST_MAIN(TestLockFileErrorDlg)
#include "tst_lockfileerrordlg.moc"
