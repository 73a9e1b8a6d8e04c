// The filtered input controls: the filter word against sample characters, CP932 byte limits for
// typed, composed and pasted text, the paste gate and the input-method modes.
#include "shell/controls/filtercombobox.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/filtertextedit.h"

#include "testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace {

// Delivers text the way an input method does, as one committed string without key events.
// sendEvent returns once the control has handled the event, so the caller can check the text on
// its next line.
void commit(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Sends the focus event straight to the control, which needs no visible or active window for it.
// The input-method test depends on this, because a mode given to SetInputMode takes effect on
// focus.
void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data, once per row, so the two names must be changed together. Tests that build controls start
// with their own TestEnv; its beep count runs on across the controls of that test, which is why
// the expected numbers grow from check to check.
class TestFilterEdit : public QObject {
    Q_OBJECT
private slots:
    void filterTable_data();
    void filterTable();
    void charactersBeyondOneByte_data();
    void charactersBeyondOneByte();
    void typedCharactersRefusedWithBeep();
    void byteLimitCountsCp932();
    void pasteFitsLimitAndGate();
    void programTextIsTakenAsIs();
    void imeModes();
    void multiLineCountsLineEndsAsTwoBytes();
    void comboFiltersItsEditPart();
};

void TestFilterEdit::filterTable_data()
{
    // The column types must match the types named in QFETCH, or the test aborts. This is why Row
    // keeps the filter as uint.
    QTest::addColumn<uint>("filter");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("admitted");

    struct Row { const char* name; uint filter; const char* extra; int code; bool admitted; };
    // Codes are single CP932 bytes, so 0xB1 is a half-width katakana. Control codes pass without a
    // filter bit of their own: backspace, Return, Ctrl+C and Ctrl+V under FILTER_DIGIT, tab even
    // under 0. 0x7F gets no such pass. The extra characters count only together with FILTER_EXTRA:
    // "extra unset" carries the same string as "extra minus" and is refused. FILTER_PATH admits
    // the colon, backslash, slash and bar that FILTER_FILENAME refuses, while the comma fails
    // under both.
    const Row rows[] = {
        {"digit 5", FILTER_DIGIT, "", '5', true},
        {"digit minus", FILTER_DIGIT, "", '-', false},
        {"digit stop", FILTER_DIGIT, "", '.', false},
        {"digit plus", FILTER_DIGIT, "", '+', false},
        {"digit space", FILTER_DIGIT, "", ' ', false},
        {"digit letter", FILTER_DIGIT, "", 'a', false},
        {"digit 0x7F", FILTER_DIGIT, "", 0x7F, false},
        {"digit backspace", FILTER_DIGIT, "", 0x08, true},
        {"digit return", FILTER_DIGIT, "", 0x0D, true},
        {"digit ctrl+c", FILTER_DIGIT, "", 0x03, true},
        {"digit ctrl+v", FILTER_DIGIT, "", 0x16, true},
        {"digit 0xB1", FILTER_DIGIT, "", 0xB1, false},
        {"alnum space", FILTER_DIGIT | FILTER_ALPHA, "", ' ', true},
        {"alnum Z", FILTER_DIGIT | FILTER_ALPHA, "", 'Z', true},
        {"alnum minus", FILTER_DIGIT | FILTER_ALPHA, "", '-', false},
        {"symbol !", FILTER_SYMBOL, "", '!', true},
        {"symbol /", FILTER_SYMBOL, "", '/', true},
        {"symbol :", FILTER_SYMBOL, "", ':', true},
        {"symbol @", FILTER_SYMBOL, "", '@', true},
        {"symbol }", FILTER_SYMBOL, "", '}', true},
        {"symbol ~", FILTER_SYMBOL, "", '~', false},
        {"symbol [", FILTER_SYMBOL, "", '[', false},
        {"symbol _", FILTER_SYMBOL, "", '_', false},
        {"symbol digit", FILTER_SYMBOL, "", '1', false},
        {"extra minus", FILTER_DIGIT | FILTER_EXTRA, "-.", '-', true},
        {"extra plus", FILTER_DIGIT | FILTER_EXTRA, "-.", '+', false},
        {"extra unset", FILTER_DIGIT, "-.", '-', false},
        {"filename a", FILTER_FILENAME, "", 'a', true},
        {"filename 0x8A", FILTER_FILENAME, "", 0x8A, true},
        {"filename backslash", FILTER_FILENAME, "", '\\', false},
        {"filename slash", FILTER_FILENAME, "", '/', false},
        {"filename comma", FILTER_FILENAME, "", ',', false},
        {"filename semicolon", FILTER_FILENAME, "", ';', false},
        {"filename bar", FILTER_FILENAME, "", '|', false},
        {"filename colon", FILTER_FILENAME, "", ':', false},
        {"filename dot", FILTER_FILENAME, "", '.', true},
        {"path colon", FILTER_PATH, "", ':', true},
        {"path backslash", FILTER_PATH, "", '\\', true},
        {"path slash", FILTER_PATH, "", '/', true},
        {"path bar", FILTER_PATH, "", '|', true},
        {"path comma", FILTER_PATH, "", ',', false},
        {"path star", FILTER_PATH, "", '*', false},
        {"path less", FILTER_PATH, "", '<', false},
        {"kana 0xB1", FILTER_KANA, "", 0xB1, true},
        {"kana 0xA1", FILTER_KANA, "", 0xA1, true},
        {"kana 0xDF", FILTER_KANA, "", 0xDF, true},
        {"kana 0xA0", FILTER_KANA, "", 0xA0, false},
        {"kana 0xE0", FILTER_KANA, "", 0xE0, false},
        {"any star", FILTER_ANY, "", '*', true},
        {"any 0x7F", FILTER_ANY, "", 0x7F, true},
        {"any 0xFF", FILTER_ANY, "", 0xFF, true},
        {"none a", 0, "", 'a', false},
        {"none tab", 0, "", '\t', true},
    };
    for (const Row& r : rows)
        QTest::newRow(r.name) << r.filter << QString::fromLatin1(r.extra) << r.code << r.admitted;
}

// Calls the predicate without any control, so a failing row points to the filter rules and not to
// event handling.
void TestFilterEdit::filterTable()
{
    QFETCH(uint, filter);
    QFETCH(QString, extra);
    QFETCH(int, code);
    QFETCH(bool, admitted);
    QCOMPARE(FilterAdmitsCode(filter, extra, code), admitted);
}

void TestFilterEdit::charactersBeyondOneByte_data()
{
    QTest::addColumn<uint>("filter");
    QTest::addColumn<QString>("ch");
    QTest::addColumn<bool>("admitted");
    // The cast fixes the streamed type to uint, as the column demands, whatever type the filter
    // constant has.
    QTest::newRow("kanji under filename") << uint(FILTER_FILENAME) << QStringLiteral("工") << true;
    // ソ is 0x835C: its second byte is the backslash's code, yet it is a character of a name.
    QTest::newRow("so under filename") << uint(FILTER_FILENAME) << QStringLiteral("ソ") << true;
    // 表 is 0x955C, another character whose second byte equals the backslash. Judging the bytes one
    // by one would misread it.
    QTest::newRow("kanji under path") << uint(FILTER_PATH) << QStringLiteral("表") << true;
    QTest::newRow("kanji under digit") << uint(FILTER_DIGIT) << QStringLiteral("工") << false;
    // The full-width digit takes two bytes in CP932 and is not one of the one-byte codes that
    // FILTER_DIGIT admits.
    QTest::newRow("full-width digit under digit") << uint(FILTER_DIGIT) << QStringLiteral("１") << false;
    // ｱ is U+FF71 in the string but the single byte 0xB1 in CP932, so it is judged by the one-byte
    // kana range 0xA1 to 0xDF.
    QTest::newRow("half-width kana under kana") << uint(FILTER_KANA) << QStringLiteral("ｱ") << true;
    QTest::newRow("half-width kana under alpha") << uint(FILTER_ALPHA) << QStringLiteral("ｱ") << false;
    // Even FILTER_ANY stops at the character set: the euro sign, the emoji and the hangul syllable
    // have no CP932 code, so no filter bit can let them in.
    QTest::newRow("euro sign under any") << uint(FILTER_ANY) << QStringLiteral("€") << false;
    QTest::newRow("emoji under any") << uint(FILTER_ANY) << QStringLiteral("😀") << false;
    QTest::newRow("hangul under filename") << uint(FILTER_FILENAME) << QStringLiteral("한") << false;
}

void TestFilterEdit::charactersBeyondOneByte()
{
    QFETCH(uint, filter);
    QFETCH(QString, ch);
    QFETCH(bool, admitted);
    // The character goes in as a string because the emoji fills two UTF-16 units and would not fit
    // one QChar.
    QCOMPARE(FilterAdmitsText(filter, QString(), ch), admitted);
}

void TestFilterEdit::typedCharactersRefusedWithBeep()
{
    TestEnv env;
    CFilterEdit edit;
    edit.SetInputMode(FILTER_DIGIT, QString(), 0);
    // keyClicks sends one key press per character, so each refusal beeps separately: "a", "-", "."
    // and the space make four, and 1, 2 and 3 remain.
    QTest::keyClicks(&edit, QStringLiteral("1a-2. 3"));
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QCOMPARE(env.prompt.beeps, 4);
    // Editing keys are no characters: backspace still works.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(env.prompt.beeps, 4);

    // Composed text passes the same filter.
    CFilterEdit name;
    name.SetInputMode(FILTER_FILENAME, QString(), IMEMODE_ON);
    // A refused character does not discard the whole commit: the slash drops out, the text around
    // it stays, and the count rises by one, from 4 to 5.
    commit(&name, QStringLiteral("工事/１"));
    QCOMPARE(name.text(), QStringLiteral("工事１"));
    QCOMPARE(env.prompt.beeps, 5);

    // A control that is never configured takes everything CP932 can hold.
    CFilterEdit plain;
    CFilterTextEdit text;
    QTest::keyClicks(&plain, QStringLiteral("a*/\\|"));
    QCOMPARE(plain.text(), QStringLiteral("a*/\\|"));
    // The beep count is not checked after this commit, so the next step compares against a count
    // read just before it.
    commit(&plain, QStringLiteral("€"));
    QCOMPARE(plain.text(), QStringLiteral("a*/\\|"));

    // A key whose text lies beyond 16 bits (a surrogate pair) is judged like any other.
    const int before = env.prompt.beeps;
    // The event is built by hand because keyClicks would split the pair into two presses of one
    // UTF-16 unit each. One beep per control, two in all, shows that the pair is refused as one
    // character.
    for (QWidget* w : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&text)}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("😀"));
        QApplication::sendEvent(w, &key);
    }
    QCOMPARE(plain.text(), QStringLiteral("a*/\\|"));
    QCOMPARE(text.toPlainText(), QString());
    QCOMPARE(env.prompt.beeps, before + 2);
}

void TestFilterEdit::byteLimitCountsCp932()
{
    TestEnv env;
    CFilterEdit edit;
    edit.LimitText(12);
    // Eight kana of two bytes make 16 bytes against a limit of 12, so six fit. The two that are
    // cut off cause one beep for the commit, not one each.
    commit(&edit, QStringLiteral("あいうえおかきく"));
    QCOMPARE(edit.text(), QStringLiteral("あいうえおか"));
    QCOMPARE(env.prompt.beeps, 1);
    // All 12 bytes are in use, so even a one-byte character is refused.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("あいうえおか"));
    QCOMPARE(env.prompt.beeps, 2);

    // Replacing a selection frees its bytes first.
    edit.setSelection(0, 1);
    // Removing the selected あ brings the text from 12 bytes to 10, and "a" and "b" fill it up to
    // 12 again. Without counting the selection as free, both keys would be refused.
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("abいうえおか"));

    CFilterEdit ascii;
    ascii.LimitText(4);
    QTest::keyClicks(&ascii, QStringLiteral("abcdef"));
    QCOMPARE(ascii.text(), QStringLiteral("abcd"));
    // Half-width katakana take one byte each.
    CFilterEdit kana;
    kana.LimitText(3);
    // Four kana are four bytes here, one over the limit. Counted as two bytes each, only one would
    // fit.
    commit(&kana, QStringLiteral("ｱｲｳｴ"));
    QCOMPARE(kana.text(), QStringLiteral("ｱｲｳ"));
}

void TestFilterEdit::pasteFitsLimitAndGate()
{
    TestEnv env;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("ああああ€あああ\nnext line"));

    CFilterEdit edit;
    edit.SetInputMode(FILTER_DIGIT, QString(), 0, true);
    edit.LimitText(12);
    edit.setText(QStringLiteral("ab"));
    edit.setCursorPosition(2);
    // "ab" uses 2 of 12 bytes, which leaves room for five two-byte kana: four before the euro sign
    // and one after it. The limit is reached before the line break. The dropped sign and the cut
    // share a single beep.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is not filtered, but it fits the limit and drops what CP932 cannot hold.
    QCOMPARE(edit.text(), QStringLiteral("abあああああ"));
    QCOMPARE(env.prompt.beeps, 1);

    CFilterEdit gated;
    gated.SetInputMode(FILTER_ANY, QString(), 0, false);
    // FILTER_ANY and no limit leave the closed gate as the sole reason for the empty field. The
    // shortcut and Paste() are tried one after the other, since both have to respect it.
    QTest::keyClick(&gated, Qt::Key_V, Qt::ControlModifier);
    gated.Paste();
    QCOMPARE(gated.text(), QString());
    QCOMPARE(env.prompt.beeps, 1);  // a refused paste is silent

    clip->setText(QStringLiteral("C:\\x;y"));
    CFilterEdit free;
    free.SetInputMode(FILTER_DIGIT, QString(), 0, true);
    free.Paste();
    QCOMPARE(free.text(), QStringLiteral("C:\\x;y"));
}

void TestFilterEdit::programTextIsTakenAsIs()
{
    TestEnv env;
    CFilterEdit edit;
    edit.SetInputMode(FILTER_DIGIT, QString(), 0);
    edit.LimitText(4);
    // The text breaks both settings: letters under FILTER_DIGIT, and 4 + 5 × 2 = 14 bytes against
    // a limit of 4. setText must neither filter nor cut it, or stored values would change when
    // shown.
    edit.setText(QStringLiteral("abc-あいうえお"));
    QCOMPARE(edit.text(), QStringLiteral("abc-あいうえお"));
    // Deleting from an over-long text works; adding to it does not.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("abc-あいうえ"));
    // The digit passes the filter, but the text still holds 12 bytes, so the limit refuses it.
    QTest::keyClicks(&edit, QStringLiteral("1"));
    QCOMPARE(edit.text(), QStringLiteral("abc-あいうえ"));
}

void TestFilterEdit::imeModes()
{
    TestEnv env;
    CFilterEdit digits;
    digits.SetInputMode(FILTER_DIGIT, QString(), 0);
    // The checks below hold after focus has arrived; SetInputMode alone does not switch the
    // attribute.
    focusIn(&digits);
    QVERIFY(!digits.testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(digits.inputMethodQuery(Qt::ImEnabled).toBool(), false);
    QVERIFY(digits.inputMethodHints() & Qt::ImhLatinOnly);

    CFilterEdit japanese;
    japanese.SetInputMode(FILTER_ANY, QString(), 9);
    focusIn(&japanese);
    QVERIFY(japanese.testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(japanese.inputMethodQuery(Qt::ImPreferredLanguage).toString(), QStringLiteral("ja_JP"));
    QVERIFY(!(japanese.inputMethodHints() & Qt::ImhLatinOnly));

    CFilterEdit noConvert;
    // The two mode bits combine: the second one adds the hint against predictive text.
    noConvert.SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | IMEMODE_NOCONVERT);
    focusIn(&noConvert);
    QVERIFY(noConvert.inputMethodHints() & Qt::ImhNoPredictiveText);

    // The mode is a setting of the field: switching it applies from the next focus.
    japanese.SetInputMode(FILTER_ANY, QString(), 0);
    // Still enabled although the new mode is 0; the focus event that follows brings the change in.
    QVERIFY(japanese.testAttribute(Qt::WA_InputMethodEnabled));
    focusIn(&japanese);
    QVERIFY(!japanese.testAttribute(Qt::WA_InputMethodEnabled));
}

void TestFilterEdit::multiLineCountsLineEndsAsTwoBytes()
{
    TestEnv env;
    CFilterTextEdit text;
    text.LimitText(5);
    QTest::keyClicks(&text, QStringLiteral("ab"));
    QTest::keyClick(&text, Qt::Key_Return);
    // "ab" takes 2 bytes, the line end 2 and "c" 1, which fills the limit of 5, so "d" is refused
    // with the one beep. The document itself stores a single line feed; crlfText gives the form
    // that the limit counts.
    QTest::keyClicks(&text, QStringLiteral("cd"));
    QCOMPARE(text.toPlainText(), QStringLiteral("ab\nc"));
    QCOMPARE(text.crlfText(), QStringLiteral("ab\r\nc"));
    QCOMPARE(env.prompt.beeps, 1);

    text.setCrlfText(QStringLiteral("x\r\ny"));
    QCOMPARE(text.toPlainText(), QStringLiteral("x\ny"));

    QGuiApplication::clipboard()->setText(QStringLiteral("1\r\n2345"));
    CFilterTextEdit pasted;
    pasted.LimitText(5);
    // "1" and its line end use 3 of the 5 bytes, so "23" still fits and "45" is cut.
    pasted.paste();
    QCOMPARE(pasted.crlfText(), QStringLiteral("1\r\n23"));
    CFilterTextEdit gated;
    gated.SetInputMode(FILTER_ANY, QString(), 0, false);
    gated.paste();
    QCOMPARE(gated.toPlainText(), QString());
}

void TestFilterEdit::comboFiltersItsEditPart()
{
    TestEnv env;
    CFilterComboBox combo;
    combo.setEditable(true);
    combo.SetInputMode(FILTER_DIGIT, QString(), 0);
    combo.LimitText(3);
    // An editable QComboBox normally creates a plain QLineEdit, which would apply no filter.
    QVERIFY(qobject_cast<CFilterEdit*>(combo.lineEdit()));
    // "x" and "-" fail the filter and "4" fails the limit of three bytes, hence three beeps.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("1x2-34"));
    QCOMPARE(combo.currentText(), QStringLiteral("123"));
    QCOMPARE(env.prompt.beeps, 3);

    CFilterComboBox list;
    list.addItems({QStringLiteral("1"), QStringLiteral("a")});
    list.SetInputMode(FILTER_DIGIT, QString(), 0);
    // Without an edit part, a typed letter would make the combo box search its list and select
    // "a". The filter refuses the key first, so the first entry stays current and the count goes
    // to 4.
    QTest::keyClicks(&list, QStringLiteral("a"));
    QCOMPARE(list.currentIndex(), 0);
    QCOMPARE(env.prompt.beeps, 4);
}

// Creates the QApplication that the controls and the clipboard need before any test runs.
QTEST_MAIN(TestFilterEdit)
#include "tst_filteredit.moc"
