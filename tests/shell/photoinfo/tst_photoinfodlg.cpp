// The photo-information dialog and the bulk setting on records made by the test: the date's
// round trip, the date check, the histories (written only on OK, combos showing exactly the record's
// value), item 51 kept per record, reported write failures, the bulk pre-fill, the bulk write and
// its first failure, and an album-page window that keeps its shapes and the new items.
#include "shell/panesfixture.h"
#include "support/testfiles.h"

#include "shell/photoinfo/bulksetphotoinfodlg.h"
#include "shell/controls/filteredit.h"
#include "shell/controls/historycombobox.h"
#include "shell/common/importpictures.h"
#include "shell/photo/bitmapview.h"
#include "shell/photoinfo/photoinfocommand.h"
#include "shell/photoinfo/photoinfodlg.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"

#include "model/picturefixtures.h"

#include "framework/archive.h"
#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "testenv.h"

#include "drawing/stroke.h"
#include "framework/childframebase.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Field = PhotoInfoTexts::Field;

// A record made from a small JPEG with the given items set (type -> text).
QString makeRecord(TestEnv& env, const QString& name, const QHash<int, QString>& items = {})
{
    // All records of one test share this JPEG: the first call writes it and later calls find it. A
    // failure at any step returns an empty path, which the tests then use as the record's name.
    const QString jpeg = env.path(QStringLiteral("src.jpg"));
    if (!QFileInfo::exists(jpeg) && !Fixtures::writeSolidJpeg(jpeg, 16, 12)) return QString();
    const QString path = env.path(name);
    CDpxFile rec;
    if (!rec.Create(path, jpeg)) return QString();
    // The items go in through a second object that opens the finished file, so a test starts from
    // a record that was created, closed over and edited the way an existing one is.
    CDpxFile edit;
    if (!edit.Open(path)) return QString();
    for (auto it = items.begin(); it != items.end(); ++it) edit.SetTextItem(quint16(it.key()), it.value());
    // The result of Save is kept until after Close, so the file is closed on a failed save too.
    const bool ok = edit.Save();
    edit.Close();
    return ok ? path : QString();
}

QString itemOf(const QString& path, int type)
{
    CDpxFile rec;
    // The marker stays when the record cannot be read, so a failed read never passes for an empty
    // item.
    QString text = QStringLiteral("<none>");
    if (rec.ReadRecordOnly(path)) rec.GetTextItem(quint16(type), &text);
    return text;
}

// The stored bytes of a record's item (its whole drawing object).
QByteArray itemBytes(const QString& path, int type)
{
    // Writes the strokes of this type to memory through the archive and returns those bytes.
    // Comparing them before and after catches a change in any stored attribute, where itemOf would
    // see the text alone. An item the record lacks gives the bytes of an empty list, not the
    // marker for an unreadable record.
    CDpxFile rec;
    if (!rec.ReadRecordOnly(path)) return "<unreadable>";
    QList<CStroke*> one;
    for (CStroke* s : rec.m_pageStrokes)
        if (s->m_wType == type) one << s;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive ar(&buf, Archive::Store);
    ar.WriteList(one);
    ar.Flush();
    return buf.data();
}

// The record without the picture stored behind it: it can be read, but not written back.
void makeUnwritable(const QString& path)
{
    // The whole file is read before it is rewritten, and the stored picture's length is cut from
    // its end; everything before that stays byte for byte.
    const QByteArray all = readAll(path);
    writeAll(path, all.left(all.size() - CDpxFile::StoredPictureLength(path)));
}

// A template because the single and the bulk dialog use the same control ids. The ids do not run
// in date order: 1029 is the year, 1027 the month, 1028 the day. The casts are not checked, so the
// dialog must already have its edits.
template <class Dlg>
void setDate(Dlg& dlg, const QString& y, const QString& m, const QString& d)
{
    qobject_cast<CFilterEdit*>(dlg.GetDlgItem(1029))->setText(y);
    qobject_cast<CFilterEdit*>(dlg.GetDlgItem(1027))->setText(m);
    qobject_cast<CFilterEdit*>(dlg.GetDlgItem(1028))->setText(d);
}

template <class Dlg>
QString textOf(Dlg& dlg, int id)
{
    // An editable combo is not itself a QLineEdit, so it falls through to the second cast. A
    // missing control gives null in both and ends at the marker text, which shows up in the failed
    // comparison.
    if (auto* e = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id))) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(dlg.GetDlgItem(id))) return c->currentText();
    return QStringLiteral("<no control>");
}

QStringList historyOf(const QString& file)
{
    // Reads the file with the combo's own parser. Callers take entries with value(), so a history
    // that is too short gives an empty string and a failed comparison instead of an assertion.
    return CHistoryComboBox::ParseHistory(readAll(ProgramFolder::filePath(file)));
}

// A test's surroundings with the program's default settings.
struct Env : TestEnv {
    // The TestEnv base is constructed first, so the settings are loaded with the test's
    // surroundings already in place.
    Env() { theApp.LoadSettings(); }
};

} // namespace

// Each test makes its own surroundings and records, so none relies on files left by another. The
// dialogs are driven without being shown: OnInitDialog fills the controls, the test edits them,
// and OnOK takes them over. CPhotoInfoCommand::s_runDialog is static, so a test that runs the
// command installs its own function first.
class TestPhotoInfoDlg : public QObject {
    Q_OBJECT
private slots:
    void dateRoundTrip_data();
    void dateRoundTrip();
    void dateChecked_data();
    void dateChecked();
    void historiesOnlyOnOk();
    void comboShowsTheRecordsValue();
    void severalRecordsKeepTheirOwnItem51();
    void failedWriteIsReported();
    void albumPageKeepsShapesAndNewItems();

    void bulkPrefill();
    void bulkDateOnlyClearsTheDate();
    void bulkChecksTheDateOnlyWhileTicked();
    void bulkStopsAtTheFirstFailure();
    void bulkWithoutRecords();
};

// Each row runs from the stored text through the three edits and back to the stored text. In the
// second row 2012, 02, 07 is typed and 2012.2.7 is expected, so the zeros have to go on the way
// from the edits to the record.
void TestPhotoInfoDlg::dateRoundTrip_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");  // year, month, day
    QTest::addColumn<QStringList>("typed");  // empty: as shown
    QTest::addColumn<QString>("saved");
    QTest::newRow("single dots") << "2012.12.7" << QStringList{"2012", "12", "7"} << QStringList{} << "2012.12.7";
    QTest::newRow("leading zeros go") << "" << QStringList{"", "", ""} << QStringList{"2012", "02", "07"} << "2012.2.7";
    QTest::newRow("empty year: empty date") << "2012.12.7" << QStringList{"2012", "12", "7"}
                                            << QStringList{"", "", ""} << "";
}

void TestPhotoInfoDlg::dateRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, typed);
    QFETCH(QString, saved);
    Env env;
    const QString path = makeRecord(env, QStringLiteral("p.dpx"), {{55, stored}, {51, QStringLiteral("R-0001")}});
    // Taken before the dialog touches the record, as the reference for the checks below.
    const QByteArray item51 = itemBytes(path, 51);
    const QByteArray before = readAll(path);

    CPhotoInfoDlg dlg;
    QVERIFY(dlg.LoadFromFile(path));
    QCOMPARE(readAll(path), before);  // reading changes nothing
    QCOMPARE(dlg.m_strItem51, QStringLiteral("R-0001"));
    dlg.OnInitDialog();
    QCOMPARE((QStringList{textOf(dlg, 1029), textOf(dlg, 1027), textOf(dlg, 1028)}), shown);
    // With no typed values the edits keep what the record gave them, so the row tests that loading
    // and saving alone leaves the date the same.
    if (!typed.isEmpty()) setDate(dlg, typed[0], typed[1], typed[2]);
    QVERIFY(dlg.OnOK());
    // OnOK only accepts the dialog's values; writing them to the record is this separate call,
    // which the command makes for each record.
    QVERIFY(dlg.SaveToFile(path));
    QCOMPARE(itemOf(path, 55), saved);
    // Compared as bytes, so item 51 must come through as the same drawing object and not just with
    // the same text.
    QCOMPARE(itemBytes(path, 51), item51);
}

// 2012 is divisible by 4 and not by 100, so February ends on the 29th: the 29th passes and the
// 30th does not. An entirely empty date is valid, but one with a gap in it is refused.
void TestPhotoInfoDlg::dateChecked_data()
{
    QTest::addColumn<QStringList>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("30 February") << QStringList{"2012", "2", "30"} << false;
    QTest::newRow("29 February of a leap year") << QStringList{"2012", "2", "29"} << true;
    QTest::newRow("all empty") << QStringList{"", "", ""} << true;
    QTest::newRow("month missing") << QStringList{"2012", "", "7"} << false;
}

void TestPhotoInfoDlg::dateChecked()
{
    QFETCH(QStringList, date);
    QFETCH(bool, accepted);
    Env env;
    CPhotoInfoDlg dlg;
    dlg.OnInitDialog();
    setDate(dlg, date[0], date[1], date[2]);
    // Gives the dialog a history entry to save; without it the check at the end for a missing
    // KOUSYU.LST would prove little.
    qobject_cast<QComboBox*>(dlg.GetDlgItem(1119))->setEditText(QStringLiteral("擁壁工"));
    QCOMPARE(dlg.OnOK(), accepted);
    // A dialog's result starts as Rejected, so a refused OK must leave it there and keep the
    // dialog open for a correction.
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(env.prompt.entries.isEmpty());
        return;
    }
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(2109)});
    QCOMPARE(env.prompt.entries[0].caption, Strings::get(2000));
    QCOMPARE(env.prompt.entries[0].icon, Prompt::Warning);
    // After the message the year has the focus with its text selected, so typing replaces it.
    // focusWidget() reports this for a dialog that is not shown as well.
    QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(1029));
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.GetDlgItem(1029))->selectedText(), date[0]);
    // A refused date saves no history.
    QVERIFY(!QFileInfo::exists(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST"))));
}

void TestPhotoInfoDlg::historiesOnlyOnOk()
{
    Env env;
    // The history file is stored in code page 932, one entry to a line.
    QVERIFY(writeAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST")), Cp932::fromUnicode(QStringLiteral("土工\r\n"))));
    const QByteArray old = readAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST")));
    {
        CPhotoInfoDlg dlg;
        dlg.OnInitDialog();
        qobject_cast<QComboBox*>(dlg.GetDlgItem(1119))->setEditText(QStringLiteral("擁壁工"));
        // The block ends before the file is compared, so the dialog's destructor is covered too:
        // neither cancelling nor closing down may write the edited text.
        dlg.reject();  // Cancel
    }
    QCOMPARE(readAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST"))), old);
    QVERIFY(!QFileInfo::exists(ProgramFolder::filePath(QStringLiteral("SOKUTEN.LST"))));

    CPhotoInfoDlg dlg;
    dlg.OnInitDialog();
    // The labels follow the photo-item captions.
    theApp.m_szPhotoItem[3] = QStringLiteral("工種名");
    // A second initialisation on the same dialog must pick up the changed caption. Label 1153 adds
    // a full-width colon to it, while label 1151 shows its caption bare.
    dlg.OnInitDialog();
    QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(1153))->text(), QStringLiteral("工種名："));
    QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(1151))->text(), theApp.m_szPhotoItem[1]);
    qobject_cast<QComboBox*>(dlg.GetDlgItem(1119))->setEditText(QStringLiteral("擁壁工"));
    QVERIFY(dlg.OnOK());
    // The newly entered text goes to the front and the older entry moves to second place.
    QCOMPARE(historyOf(QStringLiteral("KOUSYU.LST")).value(0), QStringLiteral("擁壁工"));
    QCOMPARE(historyOf(QStringLiteral("KOUSYU.LST")).value(1), QStringLiteral("土工"));
}

void TestPhotoInfoDlg::comboShowsTheRecordsValue()
{
    Env env;
    // The history entry begins with the record's whole text and is one character longer. A combo
    // that completed the text or picked the nearest entry would show 擁壁工, and saving would then
    // change the record.
    QVERIFY(writeAll(ProgramFolder::filePath(QStringLiteral("KOUSYU.LST")), Cp932::fromUnicode(QStringLiteral("擁壁工\r\n"))));
    const QString path = makeRecord(env, QStringLiteral("p.dpx"), {{57, QStringLiteral("擁壁")}});
    CPhotoInfoDlg dlg;
    QVERIFY(dlg.LoadFromFile(path));
    dlg.OnInitDialog();
    QCOMPARE(textOf(dlg, 1119), QStringLiteral("擁壁"));
    QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(1090));
}

void TestPhotoInfoDlg::severalRecordsKeepTheirOwnItem51()
{
    Env env;
    const QString a = makeRecord(env, QStringLiteral("a.dpx"), {{51, QStringLiteral("A-1")}, {61, QStringLiteral("No.1")}});
    const QString b = makeRecord(env, QStringLiteral("b.dpx"), {{51, QStringLiteral("B-2")}, {61, QStringLiteral("No.2")}});
    // Takes the place of the modal loop: it receives the dialog the command has filled, does what
    // a user would do, and returns the button's id. It has to call OnInitDialog itself before it
    // can reach the controls.
    CPhotoInfoCommand::s_runDialog = [](CPhotoInfoDlg& dlg) {
        dlg.OnInitDialog();
        qobject_cast<QComboBox*>(dlg.GetDlgItem(1119))->setEditText(QStringLiteral("土工"));
        return dlg.OnOK() ? int(CPhotoInfoDlg::IDOK) : int(CPhotoInfoDlg::IDCANCEL);
    };
    QVERIFY(CPhotoInfoCommand::Run(nullptr, {a, b}));
    QCOMPARE(itemOf(a, 51), QStringLiteral("A-1"));
    QCOMPARE(itemOf(b, 51), QStringLiteral("B-2"));
    // The dialog's values (the first record's) go into every record.
    QCOMPARE(itemOf(b, 57), QStringLiteral("土工"));
    // b was made with No.2, so this shows that untouched fields are overwritten as well; item 51
    // is the exception checked above.
    QCOMPARE(itemOf(b, 61), QStringLiteral("No.1"));
    QVERIFY(env.prompt.entries.isEmpty());
}

void TestPhotoInfoDlg::failedWriteIsReported()
{
    Env env;
    const QString a = makeRecord(env, QStringLiteral("a.dpx"));
    const QString b = makeRecord(env, QStringLiteral("b.dpx"));
    // b can still be read, so the failure comes when it is written, after a has had its turn.
    makeUnwritable(b);
    const QByteArray bBytes = readAll(b);
    CPhotoInfoCommand::s_runDialog = [](CPhotoInfoDlg& dlg) {
        dlg.OnInitDialog();
        return dlg.OnOK() ? int(CPhotoInfoDlg::IDOK) : int(CPhotoInfoDlg::IDCANCEL);
    };
    // Run returns true although b was not written: the return value tells that the dialog was
    // accepted, and the failure is reported by the message that names the record.
    QVERIFY(CPhotoInfoCommand::Run(nullptr, {a, b}));
    QCOMPARE(readAll(b), bBytes);
    QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(16004), {b})});
    // An unreadable first record ends the command with a message.
    env.prompt.clear();
    QVERIFY(writeAll(a, "damaged"));
    QVERIFY(!CPhotoInfoCommand::Run(nullptr, {a}));
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(16001)});
}

void TestPhotoInfoDlg::albumPageKeepsShapesAndNewItems()
{
    // The list pane writes a record whose album page is open with a new, unsaved shape: the window
    // saves first and reads the new items afterwards, so its next save keeps both.
    AlbumWindow w;
    // AlbumWindow is used here in place of Env, so the settings Env would load are loaded by hand.
    theApp.LoadSettings();
    theApp.InitDrawingDefaults();
    w.open();
    w.select(QStringLiteral("工程1"));
    const QString jpeg = w.env.path(QStringLiteral("p1.jpg"));
    QVERIFY(Fixtures::writeSolidJpeg(jpeg, 16, 12));
    ImportPicturesIntoAlbum(w.doc, {jpeg}, nullptr);
    w.list()->GetListCtrl()->setRowSelected(0);
    const QString record = w.list()->SelectedRecordPaths().value(0);
    QVERIFY(record.endsWith(QStringLiteral("/p1.dpx")));
    // The document factory returns null because the page is opened on the album's existing
    // document, handed to CreateNewFrame below.
    DocTemplate tmpl{IDR_BITMAPTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                     [] { return new CBitmapView; }};
    // Names the record the page is to show, so it is set before the frame and its view are
    // created.
    w.doc->m_szItemPath = record;
    ChildFrameBase* page = tmpl.CreateNewFrame(w.doc);
    tmpl.InitialUpdateFrame(page, w.doc, true);
    auto* view = qobject_cast<CBitmapView*>(page->GetActiveView());
    QVERIFY(view);
    view->editor().SetTool(ID_TOOL_RECT);
    // A drag of 400 units each way draws one rectangle; y is negative going down the page.
    view->editor().OnLButtonDown({500, -500});
    view->editor().OnMouseMove({900, -900});
    view->editor().OnLButtonUp({900, -900});
    // Confirms the starting point: without an unsaved shape the rest would not test the save that
    // must come before the items are written.
    QVERIFY(view->editor().m_bModified);

    CmdUI ui(ID_PHOTO_INFO);
    QVERIFY(w.list()->OnUpdateCmdUI(ui));
    QVERIFY(ui.enabled);
    CPhotoInfoCommand::s_runDialog = [](CPhotoInfoDlg& dlg) {
        dlg.OnInitDialog();
        qobject_cast<QComboBox*>(dlg.GetDlgItem(1123))->setEditText(QStringLiteral("No.7"));
        return dlg.OnOK() ? int(CPhotoInfoDlg::IDOK) : int(CPhotoInfoDlg::IDCANCEL);
    };
    QVERIFY(w.list()->OnCmdMsg(ID_PHOTO_INFO));
    QString text;
    QVERIFY(view->GetItemText(61, &text));
    QCOMPARE(text, QStringLiteral("No.7"));
    // The shape was saved by the command itself, not by the SaveDrawing call that follows.
    QVERIFY(!view->editor().m_bModified);
    // Saves again from the view's own strokes. Had the view kept its old items, this would put the
    // old text back over No.7.
    view->SaveDrawing();
    QCOMPARE(itemOf(record, 61), QStringLiteral("No.7"));
    CDpxFile rec;
    QVERIFY(rec.ReadRecordOnly(record));
    int shapes = 0;
    // The text items have types from 51 up, so lower types are drawn shapes; each comparison adds
    // 0 or 1.
    for (const CStroke* s : rec.m_pageStrokes) shapes += s->m_wType < 51;
    QCOMPARE(shapes, 1);
    // The page works on w's document, so it is deleted while w still exists.
    delete page;
}

void TestPhotoInfoDlg::bulkPrefill()
{
    Env env;
    CBulkSetPhotoInfoDlg dlg;
    // The three records agree on item 57, differ on item 61 (No.1 to No.3) and all have an empty
    // date, one case each for the pre-fill.
    for (int i = 1; i <= 3; ++i)
        dlg.m_pathList << makeRecord(env, QStringLiteral("r%1.dpx").arg(i),
                                     {{57, QStringLiteral("土工")}, {61, QStringLiteral("No.%1").arg(i)}, {55, QString()}});
    QVERIFY(dlg.OnInitDialog());
    QVERIFY(dlg.checkBox(PhotoInfoTexts::Kousyu)->isChecked());
    QCOMPARE(textOf(dlg, 1119), QStringLiteral("土工"));
    QVERIFY(dlg.GetDlgItem(1119)->isEnabled());
    QVERIFY(!dlg.checkBox(PhotoInfoTexts::Sokuten)->isChecked());
    QCOMPARE(textOf(dlg, 1123), QString());
    QVERIFY(!dlg.GetDlgItem(1123)->isEnabled());
    // Equal and empty in all: shown and ticked too.
    QVERIFY(dlg.checkBox(PhotoInfoTexts::Date)->isChecked());
    QVERIFY(dlg.okButton()->isEnabled());
    QCOMPARE(dlg.checkBox(PhotoInfoTexts::Kousyu)->text(), theApp.m_szPhotoItem[3] + QStringLiteral("："));

    // Records that differ everywhere: nothing ticked, 一括設定 waits for a box.
    CBulkSetPhotoInfoDlg differ;
    // The first record has 土工, No.1 and otherwise empty items, so the second record's values
    // differ from it in each field, the date included.
    differ.m_pathList << dlg.m_pathList[0]
                      << makeRecord(env, QStringLiteral("x.dpx"), {{53, "x"}, {54, "x"}, {55, "2013.1.1"}, {56, "x"}, {57, "x"},
                                                                   {58, "x"}, {59, "x"}, {60, "x"}, {61, "x"}, {62, "x"},
                                                                   {63, "x"}, {64, "x"}, {69, "x"}, {70, "x"}});
    QVERIFY(differ.OnInitDialog());
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) QVERIFY(!differ.checkBox(Field(f))->isChecked());
    QVERIFY(!differ.okButton()->isEnabled());
    // Ticking one box is enough to enable both the OK button and that field's own edit.
    differ.checkBox(PhotoInfoTexts::Title)->setChecked(true);
    QVERIFY(differ.okButton()->isEnabled());
    QVERIFY(differ.GetDlgItem(1099)->isEnabled());
}

void TestPhotoInfoDlg::bulkDateOnlyClearsTheDate()
{
    Env env;
    CBulkSetPhotoInfoDlg dlg;
    for (int i = 1; i <= 3; ++i)
        dlg.m_pathList << makeRecord(env, QStringLiteral("r%1.dpx").arg(i),
                                     {{55, QStringLiteral("2012.12.%1").arg(i)}, {61, QStringLiteral("No.%1").arg(i)}});
    // Fourteen items from each of three records, 42 entries in a fixed order; the loop after the
    // write collects them in the same order, so the two lists can be compared directly.
    QList<QByteArray> others;
    for (const QString& p : dlg.m_pathList)
        for (int t : {51, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 69, 70}) others << itemBytes(p, t);
    QVERIFY(dlg.OnInitDialog());
    // Sets each box explicitly: the items that are empty in all three records come up ticked,
    // while the date, which differs, does not.
    for (int f = 0; f < PhotoInfoTexts::FieldCount; ++f) dlg.checkBox(Field(f))->setChecked(f == PhotoInfoTexts::Date);
    // An empty date passes the check, and since its box is ticked it is written as an empty text
    // over 2012.12.1 to 2012.12.3.
    setDate(dlg, QString(), QString(), QString());
    QVERIFY(dlg.OnOK());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QList<QByteArray> after;
    for (const QString& p : dlg.m_pathList) {
        QCOMPARE(itemOf(p, 55), QString());
        for (int t : {51, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 69, 70}) after << itemBytes(p, t);
    }
    QCOMPARE(after, others);
}

void TestPhotoInfoDlg::bulkChecksTheDateOnlyWhileTicked()
{
    Env env;
    CBulkSetPhotoInfoDlg dlg;
    for (int i = 1; i <= 2; ++i)
        dlg.m_pathList << makeRecord(env, QStringLiteral("r%1.dpx").arg(i), {{55, QStringLiteral("2012.2.30")}});
    QVERIFY(dlg.OnInitDialog());
    QVERIFY(dlg.checkBox(PhotoInfoTexts::Date)->isChecked());
    // Ticked, the common invalid date is refused.
    QVERIFY(!dlg.OnOK());
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(2109)});
    // Unticked it is not written, so not checked either.
    dlg.checkBox(PhotoInfoTexts::Date)->setChecked(false);
    dlg.checkBox(PhotoInfoTexts::Kousyu)->setChecked(true);
    qobject_cast<QComboBox*>(dlg.GetDlgItem(1119))->setEditText(QStringLiteral("土工"));
    QVERIFY(dlg.OnOK());
    for (const QString& p : dlg.m_pathList) {
        QCOMPARE(itemOf(p, 57), QStringLiteral("土工"));
        // The invalid date is still in the records: an unticked field is left exactly as it was.
        QCOMPARE(itemOf(p, 55), QStringLiteral("2012.2.30"));
    }
    QCOMPARE(historyOf(QStringLiteral("KOUSYU.LST")).value(0), QStringLiteral("土工"));
}

void TestPhotoInfoDlg::bulkStopsAtTheFirstFailure()
{
    Env env;
    CBulkSetPhotoInfoDlg dlg;
    for (int i = 1; i <= 3; ++i) dlg.m_pathList << makeRecord(env, QStringLiteral("r%1.dpx").arg(i));
    QVERIFY(dlg.OnInitDialog());
    // Done after OnInitDialog, so the dialog was filled from three intact records and the failure
    // falls in the writing.
    makeUnwritable(dlg.m_pathList[1]);
    const QByteArray second = readAll(dlg.m_pathList[1]), third = readAll(dlg.m_pathList[2]);
    dlg.checkBox(PhotoInfoTexts::Title)->setChecked(true);
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(1099))->setText(QStringLiteral("完成"));
    // OK still closes the dialog as accepted when a write fails. The first record keeps its new
    // title, the second is unchanged, and the third is never reached.
    QVERIFY(dlg.OnOK());
    QCOMPARE(itemOf(dlg.m_pathList[0], 69), QStringLiteral("完成"));
    QCOMPARE(readAll(dlg.m_pathList[1]), second);
    QCOMPARE(readAll(dlg.m_pathList[2]), third);
    QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(16003), {dlg.m_pathList[1]})});
    QCOMPARE(env.prompt.entries[0].icon, Prompt::Warning);

    // A record that cannot be opened at all: the open message, nothing after it.
    env.prompt.clear();
    // Too damaged to open, unlike the shortened record above, so the message is 16002 for opening
    // instead of 16003 for writing.
    QVERIFY(writeAll(dlg.m_pathList[1], "gone"));
    QVERIFY(!dlg.ApplyToFiles());
    QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(16002), {dlg.m_pathList[1]})});
    QCOMPARE(readAll(dlg.m_pathList[2]), third);
}

void TestPhotoInfoDlg::bulkWithoutRecords()
{
    Env env;
    {
        CBulkSetPhotoInfoDlg dlg;
        // DoModal has to return by itself here; if it showed the dialog, the test would wait for a
        // user.
        QCOMPARE(dlg.DoModal(), int(CBulkSetPhotoInfoDlg::IDCANCEL));
        QCOMPARE(env.prompt.texts(), QStringList{Strings::get(16000)});
        QVERIFY(!dlg.okButton()->isEnabled());
    }
    env.prompt.clear();
    CBulkSetPhotoInfoDlg dlg;
    // One unreadable record among good ones is enough to call the whole dialog off, since the
    // common values cannot be worked out without it.
    dlg.m_pathList << makeRecord(env, QStringLiteral("a.dpx")) << env.path(QStringLiteral("missing.dpx"));
    QCOMPARE(dlg.DoModal(), int(CBulkSetPhotoInfoDlg::IDCANCEL));
    QCOMPARE(env.prompt.texts(), QStringList{Strings::get(16001)});
}

QTEST_MAIN(TestPhotoInfoDlg)
#include "tst_photoinfodlg.moc"
