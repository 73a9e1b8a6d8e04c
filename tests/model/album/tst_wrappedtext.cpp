// The album document's wrapped text, with fixed text metrics (every font 125 units high, every CP932
// byte 100 units wide), recorded on a device where one drawing unit is one pixel.
#include "model/text/drawhelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textmeasure.h"

#include "framework/fontfaces.h"
#include "framework/paintmap.h"
#include "framework/recordingdevice.h"

#include <QPainter>
#include <QtTest>

using Item = RecordingDevice::Item;

namespace {

const TextMeasure::Fixed kMetrics{125, 0, 100};

// Draws text into the rectangle (left 100, top -200, the given width) and returns the text items.
QList<Item> drawWrapped(const QString& text, int width)
{
    RecordingDevice dev(QSize(40000, 40000), 1000);
    QPainter p(&dev);
    PaintMap(1000, 1000).apply(&p);
    p.setFont(FontFaces::pointFont(90, QStringLiteral("ＭＳ ゴシック"), 1000.0));
    const EdgeRect rect(100, -200, 100 + width, -1000);
    CRuvo11Doc::DrawWrappedText(&p, text, &rect);
    p.end();
    return dev.items(Item::Text);
}

QString repeated(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

class TstWrappedText : public QObject {
    Q_OBJECT
private slots:
    void init() { TextMeasure::setFixed(&kMetrics); }
    void cleanup() { TextMeasure::setFixed(nullptr); }

    void lines_data();
    void lines();
    void linesStandOneLineHeightApart();
    void longTextRunsBelowTheRectangle();
    void measuredWithoutFixedMetrics();
};

void TstWrappedText::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("expected");
    const QString kan = QStringLiteral("漢");
    QTest::newRow("CR LF ends a line") << QStringLiteral("ab\r\ncd") << 1000 << QStringList{"ab", "cd"};
    QTest::newRow("empty line keeps its place") << QStringLiteral("ab\r\n\r\ncd") << 1000 << QStringList{"ab", "", "cd"};
    QTest::newRow("trailing CR draws nothing more") << QStringLiteral("ab\r") << 1000 << QStringList{"ab"};
    QTest::newRow("breaks before the character that passes the width")
        << QStringLiteral("abcdef") << 450 << QStringList{"abcd", "ef"};
    QTest::newRow("over-wide character stands alone") << QStringLiteral("漢a") << 50 << QStringList{"漢", "a"};
    QTest::newRow("double-byte pair taken off whole") << QStringLiteral("a漢") << 250 << QStringList{"a", "漢"};
    QTest::newRow("empty text") << QString() << 1000 << QStringList{};
    // 1023 bytes: a double-byte character that would reach byte 1024 starts the next line whole.
    QTest::newRow("1023-byte cut after a single byte")
        << (QStringLiteral("a") + repeated(kan, 600)) << 1000000
        << QStringList{QStringLiteral("a") + repeated(kan, 511), repeated(kan, 89)};
    QTest::newRow("1023-byte cut never splits a pair")
        << (QStringLiteral("aa") + repeated(kan, 600)) << 1000000
        << QStringList{QStringLiteral("aa") + repeated(kan, 510), repeated(kan, 90)};
}

void TstWrappedText::lines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, expected);
    const TextMeasure measure(90, QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(CRuvo11Doc::WrapTextLines(text, width, measure), expected);
}

void TstWrappedText::linesStandOneLineHeightApart()
{
    const QList<Item> texts = drawWrapped(QStringLiteral("ab\r\n\r\ncd"), 1000);
    QCOMPARE(texts.size(), 2);  // the empty line draws nothing but keeps its place
    QCOMPARE(texts[0].text, QStringLiteral("ab"));
    QCOMPARE(texts[0].topLeft, QPointF(100, 200));
    QCOMPARE(texts[1].text, QStringLiteral("cd"));
    QCOMPARE(texts[1].topLeft, QPointF(100, 200 + 2 * 125));
}

void TstWrappedText::longTextRunsBelowTheRectangle()
{
    // 3000 characters without a break: 10 to a line of 1000 units, 300 lines, far below the
    // rectangle's bottom (800 units below its top): nothing is clipped.
    const QList<Item> texts = drawWrapped(QString(3000, u'a'), 1000);
    QCOMPARE(texts.size(), 300);
    QCOMPARE(texts.last().text, QString(10, u'a'));
    QCOMPARE(texts.last().topLeft, QPointF(100, 200 + 299 * 125));
    QVERIFY(!texts.last().clipped);
}

void TstWrappedText::measuredWithoutFixedMetrics()
{
    // Real fonts: a line never passes the width once it holds two characters, and the measure is the
    // same whatever resolution the painter's font was made for.
    TextMeasure::setFixed(nullptr);
    const TextMeasure measure(90, QStringLiteral("ＭＳ ゴシック"));
    const QStringList lines = CRuvo11Doc::WrapTextLines(QString(200, u'W'), 2000, measure);
    QVERIFY(lines.size() > 1);
    for (const QString& l : lines) QVERIFY(l.size() == 1 || measure.width(l) <= 2000);
    QVERIFY(measure.lineHeight() > 0);

    for (double ppi : {96.0, 600.0}) {
        RecordingDevice dev(QSize(100, 100), int(ppi));
        QPainter p(&dev);
        PaintMap(ppi, ppi).apply(&p);
        p.setFont(FontFaces::pointFont(90, QStringLiteral("ＭＳ ゴシック"), ppi));
        const TextMeasure onDevice = TextMeasure::ofPainter(&p);
        QCOMPARE(onDevice.lineHeight(), measure.lineHeight());
        QCOMPARE(onDevice.width(QStringLiteral("測点 No.12")), measure.width(QStringLiteral("測点 No.12")));
        p.end();
    }
}

QTEST_MAIN(TstWrappedText)
#include "tst_wrappedtext.moc"
