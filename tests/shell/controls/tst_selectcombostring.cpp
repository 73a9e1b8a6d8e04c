// Selecting a combo box's entry by its text.
#include "shell/controls/selectcombostring.h"

#include <QComboBox>
#include <QtTest>

class TestSelectComboString : public QObject {
    Q_OBJECT
private slots:
    void exactTextOrEditText();
};

void TestSelectComboString::exactTextOrEditText()
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("工事A"), QStringLiteral("工事AB"), QStringLiteral("abc")});
    // "工事A" at index 0 is the beginning of the wanted text, so index 1 shows that the whole text
    // is compared.
    QVERIFY(SelectComboString(&combo, QStringLiteral("工事AB")));
    QCOMPARE(combo.currentIndex(), 1);
    QVERIFY(!SelectComboString(&combo, QStringLiteral("ABC")));   // case matters
    // Without a match the text goes into the edit field, and the list keeps its three entries.
    QCOMPARE(combo.currentText(), QStringLiteral("ABC"));
    QCOMPARE(combo.count(), 3);
}

QTEST_MAIN(TestSelectComboString)
#include "tst_selectcombostring.moc"
