// The prompt service: the scripted prompt of the tests records every message and answers from its
// queue; the shortcuts use the program's caption and their icons and buttons.
#include "framework/prompt.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QtTest>

// Drives the message box service through the ScriptedPrompt reached as env->prompt, built anew
// with its TestEnv for each test. A question goes from a static shortcut, or from message() on the
// current instance, to that object, which records an entry and gives back the next queued answer,
// or the default button once the queue is empty. Entries, queue and counters live in the fixture,
// so a test must queue its answers before it asks. The last test calls a GuiPrompt directly
// instead, to see what it answers where no window can be shown.
class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each row of a data-driven test too, which is why
    // shortcuts() can expect exactly one entry in every row.
    void init() { env = std::make_unique<TestEnv>(); }
    // Without this reset the next init would build its TestEnv while the old one still lived,
    // since make_unique finishes before the assignment drops the old object.
    void cleanup() { env.reset(); }

    void recordsMessage() {
        ScriptedPrompt& p = env->prompt;
        QCOMPARE(&Prompt::instance(), static_cast<Prompt*>(&p));
        const Prompt::Answer a = Prompt::instance().message(nullptr, QStringLiteral("本文"), QStringLiteral("題"),
                                                            Prompt::Information, Prompt::OkCancel);
        QCOMPARE(a, Prompt::IdOk);  // empty queue: the default (first) button
        QCOMPARE(p.entries.size(), 1);
        QCOMPARE(p.entries[0].text, QStringLiteral("本文"));
        QCOMPARE(p.entries[0].caption, QStringLiteral("題"));
        QCOMPARE(p.entries[0].icon, Prompt::Information);
        QCOMPARE(p.entries[0].buttons, Prompt::OkCancel);
        QCOMPARE(p.lastText(), QStringLiteral("本文"));
        QCOMPARE(p.texts(), QStringList{QStringLiteral("本文")});
    }

    void answersFromQueue() {
        ScriptedPrompt& p = env->prompt;
        // Answers leave the queue in the order they came: No, then Cancel. The third question
        // finds none and gets the first button, Yes.
        p.answer(Prompt::IdNo);
        p.answer(Prompt::IdCancel);
        QCOMPARE(Prompt::askYesNoCancel(QStringLiteral("1")), Prompt::IdNo);
        QCOMPARE(Prompt::askYesNoCancel(QStringLiteral("2")), Prompt::IdCancel);
        QCOMPARE(Prompt::askYesNoCancel(QStringLiteral("3")), Prompt::IdYes);  // queue empty again
        QCOMPARE(p.texts(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void defaultButton_data() {
        // The enums travel as int, so they need no metatype declaration; the test casts the
        // buttons back.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << int(Prompt::Ok) << 0 << int(Prompt::IdOk);
        // The default button is an index from 0, so 1 in Yes/No means the second button, No.
        QTest::newRow("yes/no second") << int(Prompt::YesNo) << 1 << int(Prompt::IdNo);
        QTest::newRow("yes/no/cancel third") << int(Prompt::YesNoCancel) << 2 << int(Prompt::IdCancel);
        QTest::newRow("retry/cancel") << int(Prompt::RetryCancel) << 0 << int(Prompt::IdRetry);
        // Index 7 lies past the three buttons; the answer falls back to the first one, Abort.
        QTest::newRow("abort/retry/ignore out of range") << int(Prompt::AbortRetryIgnore) << 7 << int(Prompt::IdAbort);
    }
    void defaultButton() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        QCOMPARE(int(Prompt::instance().message(nullptr, QStringLiteral("t"), QStringLiteral("c"), Prompt::Question,
                                                Prompt::Buttons(buttons), defaultButton)),
                 answer);
    }

    void shortcuts_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::newRow("warn") << QStringLiteral("warn") << int(Prompt::Warning) << int(Prompt::Ok);
        QTest::newRow("info") << QStringLiteral("info") << int(Prompt::Information) << int(Prompt::Ok);
        QTest::newRow("error") << QStringLiteral("error") << int(Prompt::Error) << int(Prompt::Ok);
        QTest::newRow("askYesNo") << QStringLiteral("askYesNo") << int(Prompt::Question) << int(Prompt::YesNo);
        QTest::newRow("askOkCancel") << QStringLiteral("askOkCancel") << int(Prompt::Question) << int(Prompt::OkCancel);
        QTest::newRow("askYesNoCancel") << QStringLiteral("askYesNoCancel") << int(Prompt::Question)
                                        << int(Prompt::YesNoCancel);
    }
    void shortcuts() {
        QFETCH(QString, which);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        const QString text = QStringLiteral("ロックファイルの削除に失敗しました。");
        // The last else takes any other name, so a new row needs a branch of its own before it or
        // it would test askYesNoCancel.
        if (which == u"warn") Prompt::warn(text);
        else if (which == u"info") Prompt::info(text);
        else if (which == u"error") Prompt::error(text);
        else if (which == u"askYesNo") Prompt::askYesNo(text);
        else if (which == u"askOkCancel") Prompt::askOkCancel(text);
        else Prompt::askYesNoCancel(text);
        QCOMPARE(env->prompt.entries.size(), 1);
        const ScriptedPrompt::Entry& e = env->prompt.entries[0];
        QCOMPARE(e.text, text);
        QCOMPARE(e.caption, Strings::get(2000));
        // The line before ties the caption to string 2000; this one fixes the text of that string
        // as well.
        QCOMPARE(e.caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"));
        QCOMPARE(int(e.icon), icon);
        QCOMPARE(int(e.buttons), buttons);
    }

    void askResults() {
        env->prompt.answer(Prompt::IdYes);
        env->prompt.answer(Prompt::IdNo);
        env->prompt.answer(Prompt::IdOk);
        env->prompt.answer(Prompt::IdCancel);
        // Yes and Ok make a shortcut return true, No and Cancel false; the four questions use up
        // the four answers in order.
        QVERIFY(Prompt::askYesNo(QStringLiteral("a")));
        QVERIFY(!Prompt::askYesNo(QStringLiteral("b")));
        QVERIFY(Prompt::askOkCancel(QStringLiteral("c")));
        QVERIFY(!Prompt::askOkCancel(QStringLiteral("d")));
    }

    void beepAndWaitCursor() {
        Prompt::Beep();
        Prompt::Beep();
        QCOMPARE(env->prompt.beeps, 2);
        {
            WaitCursor outer;
            WaitCursor inner;
            // waitDepth counts the cursors alive now, 2 here and 0 after the block, while
            // waitCursors keeps the total ever started.
            QCOMPARE(env->prompt.waitDepth, 2);
        }
        QCOMPARE(env->prompt.waitDepth, 0);
        QCOMPARE(env->prompt.waitCursors, 2);
    }

    void installRestoresPrevious() {
        {
            // Construction makes nested the current prompt and its destructor brings the fixture's
            // back, so the warning below must reach nested alone.
            ScriptedPrompt nested;
            QCOMPARE(&Prompt::instance(), static_cast<Prompt*>(&nested));
            Prompt::warn(QStringLiteral("inner"));
            QCOMPARE(nested.entries.size(), 1);
        }
        QCOMPARE(&Prompt::instance(), static_cast<Prompt*>(&env->prompt));
        QVERIFY(env->prompt.entries.isEmpty());
    }

    // Without a QApplication (or off the GUI thread) the program's implementation shows nothing
    // and answers as the refusing button.
    void guiPromptWithoutWidgetsRefuses_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << int(Prompt::Ok) << int(Prompt::IdOk);
        QTest::newRow("yes/no") << int(Prompt::YesNo) << int(Prompt::IdNo);
        // The refusing button depends on the set: Cancel where there is one, otherwise No, and Ok
        // when it stands alone.
        QTest::newRow("yes/no/cancel") << int(Prompt::YesNoCancel) << int(Prompt::IdCancel);
        QTest::newRow("ok/cancel") << int(Prompt::OkCancel) << int(Prompt::IdCancel);
    }
    void guiPromptWithoutWidgetsRefuses() {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        // Asked directly, not through Prompt::instance(), which would lead to the scripted prompt
        // of the fixture.
        GuiPrompt gui;
        QCOMPARE(int(gui.message(nullptr, QStringLiteral("t"), QStringLiteral("c"), Prompt::Warning,
                                 Prompt::Buttons(buttons))),
                 answer);
    }

private:
    std::unique_ptr<TestEnv> env;
};

// This main creates a QCoreApplication and no QApplication, the condition
// guiPromptWithoutWidgetsRefuses depends on; with QTEST_MAIN that case would no longer be tested.
QTEST_GUILESS_MAIN(TestPrompt)
#include "tst_prompt.moc"
