// The history combo box: reading and writing its .LST file (CP932, CR LF, most recent first),
// moving a repeated value up, the maximum, Ctrl+Delete, the typing gate and long lines.
#include "support/testfiles.h"
#include "shell/controls/historycombobox.h"

#include "framework/cp932.h"
#include "testenv.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace {



// Returns the entries in list order, including empty ones, so a comparison also covers the empty
// entry at the end of the list.
QStringList items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

// The tests look at two results that differ on purpose: the list in the control, which ends with
// an empty entry after loading, and the bytes of the file, where empty entries are not written.
class TestHistoryComboBox : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesOneEmptyEntry();
    void saveMovesValueToTop_data();
    void saveMovesValueToTop();
    void emptyLinesAndLineEnds();
    void longLinesComeInPieces();
    void maximumKeepsNewestEntries();
    void ctrlDeleteRemovesEntryUntilSaved();
    void typingGateAndFilter();
    void unwritableFileIsSkipped();
};

void TestHistoryComboBox::missingFileGivesOneEmptyEntry()
{
    TestEnv env;
    const QString file = env.path(QStringLiteral("KoujiMei.LST"));
    CHistoryComboBox combo;
    combo.Initialize(0x8000);
    combo.SetHistoryFile(file, -1);
    // Loading must not create the file; it leaves the one empty entry in the list. The save
    // further down writes the file for the first time, without a line for that entry.
    combo.LoadHistory();
    QCOMPARE(items(combo), QStringList{QString()});
    QVERIFY(!QFile::exists(file));

    combo.setEditText(QStringLiteral("国道１号線"));
    combo.SaveHistory();
    QCOMPARE(readAll(file), Cp932::fromUnicode(QStringLiteral("国道１号線")) + "\r\n");
    QCOMPARE(combo.currentText(), QStringLiteral("国道１号線"));
}

void TestHistoryComboBox::saveMovesValueToTop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QByteArray>("file");
    // The starting file holds A, B and C. "B" is moved and not doubled, so the list still has
    // three values before its empty entry.
    QTest::newRow("existing value moves up") << QStringLiteral("B")
        << QStringList{"B", "A", "C", ""} << QByteArray("B\r\nA\r\nC\r\n");
    // Values are compared with letter case, so "b" does not replace "B" and the list grows to four
    // values.
    QTest::newRow("other letter case is new") << QStringLiteral("b")
        << QStringList{"b", "A", "B", "C", ""} << QByteArray("b\r\nA\r\nB\r\nC\r\n");
    // An empty text is not put on top; the order and the file stay as they were.
    QTest::newRow("empty text rewrites the same") << QString()
        << QStringList{"A", "B", "C", ""} << QByteArray("A\r\nB\r\nC\r\n");
}

void TestHistoryComboBox::saveMovesValueToTop()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QFETCH(QByteArray, file);
    TestEnv env;
    const QString path = env.path(QStringLiteral("h.LST"));
    QVERIFY(writeAll(path, "A\r\nB\r\nC\r\n"));
    CHistoryComboBox combo;
    combo.Initialize(0x8000);
    combo.SetHistoryFile(path, -1);
    combo.LoadHistory();
    combo.setEditText(text);
    combo.SaveHistory();
    QCOMPARE(items(combo), list);
    QCOMPARE(readAll(path), file);
    // Saving reorders the list under the edit field, and the field must still show what was
    // entered.
    QCOMPARE(combo.currentText(), text);
}

void TestHistoryComboBox::emptyLinesAndLineEnds()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("h.LST"));
    // LF and CR LF ends alike; an empty line is an entry until the next save drops it.
    QVERIFY(writeAll(path, "A\n\r\nB\r\n" + Cp932::fromUnicode(QStringLiteral("ｶﾅ漢字"))));
    CHistoryComboBox combo;
    combo.SetHistoryFile(path, -1);
    combo.LoadHistory();
    // The last line has no line end and still counts as an entry. The empty string in the middle
    // comes from the file, the one at the end is added by loading.
    QCOMPARE(items(combo), (QStringList{"A", "", "B", QStringLiteral("ｶﾅ漢字"), ""}));
    combo.setEditText(QString());
    // With an empty field nothing new is added, so the save just rewrites the list: CR LF after
    // each value, the last one included, and no line for the empty entry.
    combo.SaveHistory();
    QCOMPARE(readAll(path), "A\r\nB\r\n" + Cp932::fromUnicode(QStringLiteral("ｶﾅ漢字")) + "\r\n");
}

void TestHistoryComboBox::longLinesComeInPieces()
{
    // A line is cut after 1023 bytes, so 1500 bytes give pieces of 1023 and 477. ParseHistory does
    // not add the empty entry that LoadHistory puts at the end.
    const QStringList ascii = CHistoryComboBox::ParseHistory(QByteArray(1500, 'x') + "\r\nY\r\n");
    QCOMPARE(ascii.size(), 3);
    QCOMPARE(ascii.at(0).size(), 1023);
    QCOMPARE(ascii.at(1).size(), 477);
    QCOMPARE(ascii.at(2), QStringLiteral("Y"));

    // A piece never ends between the two bytes of a character.
    const QByteArray wide = "aa" + Cp932::fromUnicode(QString(600, u'あ'));
    // The line has 2 + 600 × 2 = 1202 bytes. After "aa" and 510 kana the piece holds 1022 bytes;
    // byte 1023 would be the first half of the next kana, so the piece ends one byte short and 90
    // kana remain.
    const QStringList pieces = CHistoryComboBox::ParseHistory(wide);
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces.at(0), QStringLiteral("aa") + QString(510, u'あ'));
    QCOMPARE(pieces.at(1), QString(90, u'あ'));
}

void TestHistoryComboBox::maximumKeepsNewestEntries()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("h.LST"));
    QVERIFY(writeAll(path, "A\r\nB\r\nC\r\nD\r\n"));
    CHistoryComboBox combo;
    combo.SetHistoryFile(path, 3);
    combo.LoadHistory();
    // The maximum of 3 already applies on loading and cuts D, the oldest. The empty entry does not
    // count towards it.
    QCOMPARE(items(combo), (QStringList{"A", "B", "C", ""}));
    // D is no longer in the list, so it enters as a new value and pushes C out.
    combo.setEditText(QStringLiteral("D"));
    combo.SaveHistory();
    QCOMPARE(items(combo), (QStringList{"D", "A", "B", ""}));
    QCOMPARE(readAll(path), QByteArray("D\r\nA\r\nB\r\n"));
}

void TestHistoryComboBox::ctrlDeleteRemovesEntryUntilSaved()
{
    TestEnv env;
    const QString path = env.path(QStringLiteral("h.LST"));
    QVERIFY(writeAll(path, "A\r\nB\r\nC\r\n"));
    CHistoryComboBox combo;
    combo.Initialize(0x8000);
    combo.SetHistoryFile(path, -1);
    combo.LoadHistory();
    // Selecting the entry puts "B" into the edit field, whose text decides which entry Ctrl+Delete
    // removes.
    combo.setCurrentIndex(1);
    combo.lineEdit()->selectAll();
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(items(combo), (QStringList{"A", "C", ""}));
    QCOMPARE(combo.m_edit->m_strDeleteText, QStringLiteral("B"));
    QCOMPARE(combo.currentText(), QString());
    // The file changes only with the next save (the dialog's OK).
    QCOMPARE(readAll(path), QByteArray("A\r\nB\r\nC\r\n"));
    // The field is empty after the removal, so this save adds nothing and B does not come back.
    combo.SaveHistory();
    QCOMPARE(readAll(path), QByteArray("A\r\nC\r\n"));

    // In an empty field Ctrl+Delete removes the empty entry.
    combo.LoadHistory();
    combo.setEditText(QString());
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(items(combo), (QStringList{"A", "C"}));
}

void TestHistoryComboBox::typingGateAndFilter()
{
    TestEnv env;
    int gate = 0;
    CHistoryComboBox combo;
    // The combo box keeps the pointer and reads the gate as input arrives, so setting it to 1
    // below works without another Initialize. The variable must outlive the combo box, which
    // declaring it first ensures.
    combo.Initialize(0x0001, QString(), &gate);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("12"));
    // Composed text does not arrive as key presses, so the gate has to be tested for it
    // separately.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("34"));
    QApplication::sendEvent(combo.lineEdit(), &composed);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(env.prompt.beeps, 0);  // the closed gate drops keys and composed text silently
    gate = 1;
    // With the gate open the filter takes over: "a" is refused with a beep, unlike the silent drop
    // before.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("1a2"));
    QCOMPARE(combo.currentText(), QStringLiteral("12"));
    QCOMPARE(env.prompt.beeps, 1);

    // The edit part leaves the input method alone, whatever the field holds.
    QVERIFY(combo.lineEdit()->inputMethodQuery(Qt::ImEnabled).toBool());
}

void TestHistoryComboBox::unwritableFileIsSkipped()
{
    TestEnv env;
    CHistoryComboBox combo;
    // The folder does not exist, so the file can be neither read nor created. The list is updated
    // all the same, and no message is shown.
    combo.SetHistoryFile(env.path(QStringLiteral("missing/h.LST")), -1);
    combo.LoadHistory();
    combo.setEditText(QStringLiteral("A"));
    combo.SaveHistory();
    QCOMPARE(items(combo), (QStringList{"A", ""}));
    QVERIFY(env.prompt.entries.isEmpty());

    // A combo whose list was never loaded still saves its text.
    const QString path = env.path(QStringLiteral("h.LST"));
    CHistoryComboBox fresh;
    fresh.SetHistoryFile(path, -1);
    fresh.setEditText(QStringLiteral("B"));
    // Saving does not depend on an earlier LoadHistory; the text of the field alone gives a file
    // of one line.
    fresh.SaveHistory();
    QCOMPARE(readAll(path), QByteArray("B\r\n"));
}

QTEST_MAIN(TestHistoryComboBox)
#include "tst_historycombobox.moc"
