// The import wizard driven as a user drives it: the file page, the album page that creates the
// album, and the progress page medium after medium; the command's preset path.
#include "support/deliveryfixture.h"
#include "support/diskalbum.h"
#include "support/testenv.h"

#include "framework/doctemplate.h"
#include "framework/registrystore.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/albumnames.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/historycombobox.h"
#include "shell/app/ruvo11app.h"
#include "shell/xml/xmlimpsheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// theApp started as far as albums need it, in the test's folders; ended with the test.
struct App {
    // Being a member, this exists before the constructor body uses it and is destroyed after the
    // destructor body has run, so the albums are closed while the test's folders can still be
    // used.
    TestEnv env;
    // The base folder is set before the calls that follow and ends in a slash. Albums the wizard
    // makes land below it: an album 拒否 becomes 拒否.dpa there, with its own folder Photo/拒否.
    App() {
        theApp.m_strBaseFolder = env.work() + u'/';
        theApp.LoadXmlTagTables();
        theApp.RegisterTemplates();
        theApp.CreateMainFrame(false);
    }
    // theApp and the document manager outlive a single test. Closing the documents here, before
    // theApp ends, keeps an album of one test from being found open by the next.
    ~App() {
        DocManager::instance().CloseAllDocuments();
        theApp.ExitInstance();
    }
    // The wizard started on a delivery of one photo written as o says into "D/PHOTO", and taken on
    // to its album page.
    bool openAlbumPage(const Delivery::Options& o, CXmlImpSheet& sheet) {
        // Returns false when the delivery cannot be written or Next cannot be pressed. A true
        // result tells only that the button was pressed, since a page that refuses its input also
        // answers true; callers learn the rest from the album page's own fields.
        const QString folder = env.path(QStringLiteral("D/PHOTO"));
        if (!Delivery::writeDelivery(folder, o, {Delivery::Photo{}})) return false;
        sheet.m_strPath = folder + QStringLiteral("/PHOTO.XML");
        sheet.Start();
        return sheet.PressButton(WizardSheet::ID_WIZNEXT);
    }
};

// Three photos of the 2010 issue on media 1, 2 and 3 (or without their メディア番号).
QList<Delivery::Photo> threePhotos() {
    // Photo i is number i, lies on medium i and is named with one digit in the last place, so i =
    // 3 gives P0000003.JPG. The pattern keeps its length only up to 9.
    QList<Delivery::Photo> photos;
    for (int i = 1; i <= 3; ++i) {
        Delivery::Photo p;
        p.serial = QString::number(i);
        p.file = QStringLiteral("P000000%1.JPG").arg(i);
        p.media = QString::number(i);
        photos << p;
    }
    return photos;
}

// One medium per photo in DISK1, DISK2, ... of the test's folder, each with the same PHOTO.XML; the
// PHOTO.XML paths, empty when one could not be written.
QStringList writeMedia(TestEnv& env, const QList<Delivery::Photo>& photos) {
    // The XML is made once from the whole list, while each folder gets just its own picture. With
    // three photos, DISK2 holds a PHOTO.XML that names all three and the picture P0000002.JPG
    // alone, so reading a medium has to pick out its own records.
    const QByteArray xml = Delivery::photoXml(Delivery::Options{}, photos);
    QStringList paths;
    for (int m = 1; m <= photos.size(); ++m) {
        const QString folder = env.path(QStringLiteral("DISK%1/PHOTO").arg(m));
        // An empty list stands for failure, which is why callers compare the size with the number
        // of photos before they index into it.
        if (!Delivery::writeDelivery(folder, xml, {photos[m - 1]})) return {};
        paths << folder + QStringLiteral("/PHOTO.XML");
    }
    return paths;
}

// Starts the wizard on the PHOTO.XML at path and goes on to the progress page with a new album
// of that name; false when a page stays.
bool toProgressPage(CXmlImpSheet& sheet, const QString& path, const QString& album) {
    // The path goes in before Start, which copies it into the file page's field. The first Next
    // leads from the file page to the album page.
    sheet.m_strPath = path;
    sheet.Start();
    if (!sheet.PressButton(WizardSheet::ID_WIZNEXT)) return false;
    // Replaces whatever name the album page was filled with. The cast is unchecked, so 1004 has to
    // remain the combo box that holds the album's name.
    static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(album);
    // The active page is compared as well because a refused name still lets the press succeed and
    // merely leaves the album page in front. The order matters: the page is looked at after the
    // press.
    return sheet.PressButton(WizardSheet::ID_WIZNEXT) && sheet.GetActivePage() == &sheet.m_pageProgress;
}

// The Finish button serves several steps and its caption tells which one is next: XML読込み reads a
// medium, 次の媒体 goes on to the next one, 閉じる ends the wizard. The tests use the caption as the
// wizard's state.
QString buttonText(WizardSheet& s, int id) { return s.GetButton(id)->text(); }
// isVisibleTo asks whether the button would show if the sheet did, so the answer holds for a sheet
// that is not on the screen, where isVisible would be false for every button.
bool shown(WizardSheet& s, int id) { return s.GetButton(id)->isVisibleTo(&s); }

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot with a _data partner once per
// row. Every slot that makes a sheet declares its App first, so the sheet is destroyed before App
// closes the documents and ends theApp. Later checks lean on earlier ones: a failed QVERIFY or
// QCOMPARE leaves the slot, so a null document or a short list is not used after it.
class TestXmlImportWizard : public QObject {
    Q_OBJECT
private slots:
    // Walks through a whole delivery. The album page is passed once, then the wizard alternates
    // between the progress page and the file page until the last medium, with the same Finish
    // button first reading a medium and then moving on.
    void importsThreeMedia() {
        App app;
        const QStringList paths = writeMedia(app.env, threePhotos());
        QCOMPARE(paths.size(), 3);
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        // Start takes the path from the sheet, so it has to be set before; the field's text below
        // shows that it arrived.
        sheet.m_strPath = paths[0];
        sheet.Start();
        auto* path = static_cast<QLineEdit*>(sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_PATH));
        QCOMPARE(path->text(), paths[0]);
        QVERIFY(!shown(sheet, WizardSheet::IDHELP));
        QVERIFY(!sheet.GetButton(WizardSheet::ID_WIZBACK)->isEnabled());
        // Emptying and refilling the field tests that Next follows the text as it changes, not
        // just the state the page started with.
        path->clear();
        QVERIFY(!sheet.GetButton(WizardSheet::ID_WIZNEXT)->isEnabled());  // Next only with a path
        path->setText(paths[0]);
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageAlbum);
        // An accepted path is stored under the name that InitialPath reads, so the next wizard
        // starts from it. A refused one is not stored, which filePageRefusals checks.
        QCOMPARE(RegistryStore::instance().string(QString(), QStringLiteral("XmlImportFile")).value_or(QString()), paths[0]);

        // The album page: a name, then the album.
        static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(QStringLiteral("三枚"));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageProgress);
        QVERIFY(sheet.m_pNewDoc);
        QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), QStringLiteral("XML読込み"));
        // The count of media is not known yet: an empty bar, not a busy indicator.
        auto* mediaBar = static_cast<QProgressBar*>(sheet.m_pageProgress.GetDlgItem(CXmlImpProgress::IDC_MEDIA_BAR));
        // A QProgressBar whose minimum and maximum are both 0 draws a busy indicator, so a maximum
        // above 0 is needed even while the real count is unknown.
        QVERIFY(mediaBar->maximum() > 0);
        QCOMPARE(mediaBar->value(), 0);

        // Captions after media 1, 2 and 3, looked up by m - 1. The last one differs because there
        // is no further medium to ask for.
        const QString expected[3] = {QStringLiteral("次の媒体"), QStringLiteral("次の媒体"), QStringLiteral("閉じる")};
        auto* count = static_cast<QLabel*>(sheet.m_pageProgress.GetDlgItem(CXmlImpProgress::IDC_MEDIA_COUNT));
        // For m = 1 the first press reads DISK1 and the label becomes 1/3; the second press opens
        // the file page for medium 2, paths[1] is entered, and Next returns straight to the
        // progress page. The 3 in the label comes from the media numbers in the XML, known once
        // the first medium is read.
        for (int m = 1; m <= 3; ++m) {
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
            QCOMPARE(count->text(), QStringLiteral("%1/3").arg(m));
            QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), expected[m - 1]);
            QVERIFY(sheet.m_pageProgress.Log().endsWith(QStringLiteral("XMLの読み出しは、正常終了しました。\r\n")));
            QVERIFY(shown(sheet, WizardSheet::IDCANCEL));
            QVERIFY(!shown(sheet, WizardSheet::ID_WIZBACK));
            // After the last medium the same button closes the wizard, so the steps that lead to
            // another file must not run.
            if (m == 3) break;
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));  // the next medium's file
            QCOMPARE(sheet.GetActivePage(), &sheet.m_pageFile);
            QCOMPARE(sheet.m_nMedium, m + 1);
            QVERIFY(static_cast<QLabel*>(sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_EXPLANATION))
                        ->text()
                        .startsWith(QStringLiteral("%1 枚目の媒体のPHOTO.XMLファイルのパスを設定してください。").arg(m + 1)));
            // The list counts from 0 and the media from 1, so paths[m] is the file of medium m +
            // 1. The field fetched at the start is still valid, as the sheet keeps one file page
            // throughout.
            path->setText(paths[m]);
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
            QCOMPARE(sheet.GetActivePage(), &sheet.m_pageProgress);  // the album exists: no album page
        }
        // This press is the 閉じる left over from the break above; it ends the sheet as accepted, not
        // cancelled.
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        CRuvoFileInfoDoc* list = sheet.m_pNewDoc->m_pCurFileInfoDoc;
        QVERIFY(list);
        // Three records, not nine: each of the three readings sees all three photos in the XML but
        // adds just the one on its medium.
        QCOMPARE(list->m_itemList.size(), 3);
        // An empty list means that no message box came up during the whole run.
        QCOMPARE(app.env.prompt.texts(), QStringList());
    }

    // The PHOTO.XML of another medium named for medium 2: its picture is not found, and Back offers
    // the file page again for the same medium.
    void anotherMediumNamedCanBeReadAgain() {
        // Two media are enough: medium 1 is read correctly, then its file is given again where
        // that of medium 2 is wanted.
        App app;
        const QStringList paths = writeMedia(app.env, threePhotos().mid(0, 2));
        QCOMPARE(paths.size(), 2);
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = paths[0];
        sheet.Start();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(QStringLiteral("二枚"));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QVERIFY(!shown(sheet, WizardSheet::ID_WIZBACK));
        // The file page still holds the first path, and the test leaves it there on purpose. The
        // wizard now counts medium 2 but reads from DISK1.
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));  // 次の媒体: the first medium's file again
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        // The XML is the same on both media, so the record for photo 2 is found, but its picture
        // is looked for in DISK1/PHOTO/PIC, where only P0000001.JPG lies.
        QVERIFY(sheet.m_pageProgress.Log().contains(
            QStringLiteral("写真ファイル 'P0000002.JPG' が、PICフォルダ '%1' に存在しません。")
                .arg(app.env.path(QStringLiteral("DISK1/PHOTO/PIC")))));
        // Still one record: photo 1 is not added a second time, though its picture is in the
        // folder that was read, and photo 2 is not added without its picture.
        QCOMPARE(sheet.m_pNewDoc->m_pCurFileInfoDoc->m_itemList.size(), 1);
        QVERIFY(shown(sheet, WizardSheet::ID_WIZBACK));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageFile);
        // Going back does not advance or reset the medium, so the right file can be given for the
        // same number.
        QCOMPARE(sheet.m_nMedium, 2);
        static_cast<QLineEdit*>(sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_PATH))->setText(paths[1]);
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QVERIFY(!shown(sheet, WizardSheet::ID_WIZBACK));
        // The repeated reading adds the missing photo, taking the list from one record to two.
        QCOMPARE(sheet.m_pNewDoc->m_pCurFileInfoDoc->m_itemList.size(), 2);
        QCOMPARE(app.env.prompt.texts(), QStringList());
    }

    // Covers a delivery whose photo carries no media number, which leaves the wizard unable to
    // tell how many media there are.
    void mediaCountUnknown() {
        App app;
        Delivery::Photo p;
        // The text to remove has to match the fixture's output exactly, line end included. If the
        // fixture wrote it differently nothing would be removed, and the check for 1/? would fail.
        const QString xml = Delivery::photoXmlText(Delivery::Options{}, {p}).remove(QStringLiteral("<メディア番号>1</メディア番号>\r\n"));
        const QString folder = app.env.path(QStringLiteral("D/PHOTO"));
        // The XML was edited as text, so it is encoded to code page 932 here; the file page
        // accepts Shift_JIS and refuses UTF-8.
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), {p}));
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = folder + QStringLiteral("/PHOTO.XML");
        sheet.Start();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(QStringLiteral("不明"));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QCOMPARE(static_cast<QLabel*>(sheet.m_pageProgress.GetDlgItem(CXmlImpProgress::IDC_MEDIA_COUNT))->text(), QStringLiteral("1/?"));
        // With the count unknown the wizard offers to close and does not ask for a next medium.
        QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), QStringLiteral("閉じる"));
    }

    // An element the format does not know is put at the end of the photo's record. The reading
    // stops there, with one message and with Back offered for another try.
    void failedMediumOffersBack() {
        App app;
        Delivery::Options o;
        o.version = 3;
        const QString xml = Delivery::photoXmlText(o, {Delivery::Photo{}})
                                .replace(QStringLiteral("</写真ファイル情報>"), QStringLiteral("<不明>x</不明></写真ファイル情報>"));
        const QString folder = app.env.path(QStringLiteral("D/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), {Delivery::Photo{}}));
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = folder + QStringLiteral("/PHOTO.XML");
        sheet.Start();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(QStringLiteral("失敗"));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QVERIFY(sheet.m_pageProgress.Log().endsWith(QStringLiteral("XMLの読み出しは中断されました。\r\n")));
        QCOMPARE(app.env.prompt.texts().size(), 1);
        // Only the start is compared, since the detail in the brackets depends on where the
        // reading stopped. The size was checked first because first() needs a list that is not
        // empty.
        QVERIFY(app.env.prompt.texts().first().startsWith(QStringLiteral("XMLの書式が、不正です。(")));
        QVERIFY(shown(sheet, WizardSheet::ID_WIZBACK));
        QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), QStringLiteral("閉じる"));
        // The photo read before the stop stays in the album.
        QCOMPARE(sheet.m_pNewDoc->m_pCurFileInfoDoc->m_itemList.size(), 1);
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageFile);
        QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), QStringLiteral("完了"));  // its own caption back
    }

    // A medium read to its end without everything in it says so on its last line, and the log
    // names what was left out.
    void notEverythingReadSaysSo() {
        // The missing file here is a reference figure, not the photo, so the reading goes on to
        // its end: no Back-and-retry case, but a last line of its own.
        App app;
        Delivery::Photo p;
        p.figures = {Delivery::Figure{}};
        const QString folder = app.env.path(QStringLiteral("D/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Delivery::Options{}, {p}));
        // The figure is deleted after the delivery was written, so the XML still names it.
        // Checking the result of remove proves that the file had been there under this name.
        QVERIFY(QFile::remove(folder + QStringLiteral("/DRA/D0000001.JPG")));
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        QVERIFY(toProgressPage(sheet, folder + QStringLiteral("/PHOTO.XML"), QStringLiteral("欠け")));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
        const QString log = sheet.m_pageProgress.Log();
        // QVERIFY2 prints the whole log when the text is not found, which a plain QVERIFY would
        // not.
        QVERIFY2(log.contains(QStringLiteral("参考図ファイル 'D0000001.JPG' は、読み込みませんでした。(写真ファイル名: 'P0000001.JPG')\r\n")),
                 qPrintable(log));
        QVERIFY2(log.endsWith(QStringLiteral("XMLの読み出しは、一部を読み込めずに終了しました。\r\n")), qPrintable(log));
        QCOMPARE(buttonText(sheet, WizardSheet::ID_WIZFINISH), QStringLiteral("閉じる"));
        QCOMPARE(sheet.m_pNewDoc->m_pCurFileInfoDoc->m_itemList.size(), 1);  // the photo itself is there
    }

    // An album the wizard made stays only when something was imported into it: one into which a
    // refused delivery put nothing goes with its files when the wizard ends.
    void albumWithNothingImportedGoes_data() {
        // Each row pairs a way of ending the wizard with whether the album survives. The columns
        // are fetched by name and type below, so both have to agree.
        QTest::addColumn<QString>("from");  // a change of the delivery's text ...
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("read");     // the medium is read before the wizard ends
        QTest::addColumn<bool>("userFile"); // a file of the user's lies in the album's folder meanwhile
        QTest::addColumn<bool>("kept");
        // The unknown element sits in 基礎情報, so the reading stops before it has added a photo and
        // the album goes. The third row puts the same element at the end of the photo's record
        // instead: by then one photo is in, and the album stays.
        QTest::newRow("stopped before its first photo") << QStringLiteral("</基礎情報>") << QStringLiteral("<不明>x</不明></基礎情報>")
                                                        << true << false << false;
        QTest::newRow("cancelled before reading") << QString() << QString() << false << false << false;
        QTest::newRow("stopped after a photo") << QStringLiteral("</写真ファイル情報>")
                                               << QStringLiteral("<不明>x</不明></写真ファイル情報>") << true << false << true;
        // Nothing is imported here either, yet the album stays, because removing its folder would
        // take the user's file with it.
        QTest::newRow("a file of the user's in its folder") << QString() << QString() << false << true << true;
    }
    void albumWithNothingImportedGoes() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, read);
        QFETCH(bool, userFile);
        QFETCH(bool, kept);
        App app;
        // In the rows where both texts are empty, replace changes nothing and the delivery stays
        // as the fixture made it.
        const QString xml = Delivery::photoXmlText(Delivery::Options{}, {Delivery::Photo{}}).replace(from, to);
        const QString folder = app.env.path(QStringLiteral("D/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), {Delivery::Photo{}}));
        // A neighbouring folder under Photo with a file in it. It has to come through every row
        // untouched, showing that the clean-up keeps to the new album's own folder.
        QVERIFY(QDir().mkpath(app.env.path(QStringLiteral("Photo/他"))));
        QVERIFY(writeAll(app.env.path(QStringLiteral("Photo/他/keep.txt")), "another album's"));
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        // Even the deliveries with the unknown element get this far: that fault shows up when the
        // medium is read, not on the file page.
        QVERIFY(toProgressPage(sheet, folder + QStringLiteral("/PHOTO.XML"), QStringLiteral("拒否")));
        const QString album = app.env.path(QStringLiteral("拒否.dpa"));
        // The album is on disk and among the recent files before the wizard ends. Without these
        // two checks, the rows that expect it to be gone could pass though it was never made.
        QVERIFY(QFileInfo(album).isFile());
        QVERIFY(DocManager::instance().recentFiles().files().contains(album));
        const QString userPath = app.env.path(QStringLiteral("Photo/拒否/メモ.txt"));
        // Written at this point because the wizard has just made the album's folder.
        if (userFile) QVERIFY(writeAll(userPath, "the user's"));
        if (read) {
            // The first press reads and is stopped, the second closes. The other branch cancels
            // without reading, so both ways out of the wizard are covered.
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));
            QVERIFY(sheet.m_pageProgress.Log().endsWith(QStringLiteral("XMLの読み出しは中断されました。\r\n")));
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZFINISH));  // 閉じる
        } else {
            QVERIFY(sheet.PressButton(WizardSheet::IDCANCEL));
        }
        // The file, its folder, the open document, the recent files entry and the sheet's pointer
        // have to agree: either all five are there or none is. An entry left behind would lead to
        // an album that no longer exists.
        QCOMPARE(QFileInfo(album).isFile(), kept);
        QCOMPARE(QFileInfo(app.env.path(QStringLiteral("Photo/拒否"))).isDir(), kept);
        QCOMPARE(DocManager::instance().FindOpenDocument(album) != nullptr, kept);
        QCOMPARE(DocManager::instance().recentFiles().files().contains(album), kept);
        QCOMPARE(bool(sheet.m_pNewDoc), kept);
        QCOMPARE(readAll(app.env.path(QStringLiteral("Photo/他/keep.txt"))), QByteArray("another album's"));
        if (userFile) QCOMPARE(readAll(userPath), QByteArray("the user's"));
    }

    void albumPageRefusesNames_data() {
        // The rows cover a forbidden character, a name already taken and no name at all, each with
        // the one message it must bring.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("工事名称に次の文字は利用できません。\n          : * ? \" < > | \\ /");
        QTest::newRow("existing album") << QStringLiteral("既存")
                                        << QStringLiteral("既に同じ名前の工事名称が存在するか、システム予約されている名前です。名前を変更して再入力してください。");
        QTest::newRow("empty") << QString() << QStringLiteral("工事名称を入力してください。");
    }
    void albumPageRefusesNames() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        App app;
        // An empty file is enough to take the name 既存: the refusal goes by the file's existence,
        // not by its content.
        writeAll(app.env.path(QStringLiteral("既存.dpa")), QByteArray());
        const QString folder = app.env.path(QStringLiteral("D/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Delivery::Options{}, {Delivery::Photo{}}));
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = folder + QStringLiteral("/PHOTO.XML");
        sheet.Start();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004))->setCurrentText(name);
        // The press succeeds although the name is refused, so the refusal is read from the active
        // page, the message and the missing document.
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageAlbum);
        QCOMPARE(app.env.prompt.texts(), QStringList{message});
        QVERIFY(!sheet.m_pNewDoc);
    }

    // The 工事名称 of a delivery names the new album's file: 84 full-width characters make a file
    // name of 256 bytes, which the file system does not keep. It is refused before anything is
    // written, the page keeping the text; 83 make the album.
    // The album page takes the name the album file gives back, and refuses one it cannot.
    void albumPageNameKeptInCp932() {
        // ¥ is refused. The wave dash 〜 (U+301C) is taken but turns into ～ (U+FF5E), the character
        // code page 932 gives back for it, so the file and the folder carry the second form. Each
        // name gets an App and a sheet of its own, as both are made inside the loop.
        for (const QString& typed : {QStringLiteral("橋梁¥"), QStringLiteral("橋梁〜補修")}) {
            App app;
            Delivery::Options o;
            o.version = 2;
            CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
            QVERIFY(app.openAlbumPage(o, sheet));
            auto* name = static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004));
            name->setEditText(typed);
            QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
            if (typed.endsWith(u'¥')) {
                QCOMPARE(app.env.prompt.texts(), QStringList{AlbumNames::RefusalMessage(U'¥')});
                QCOMPARE(sheet.GetActivePage(), &sheet.m_pageAlbum);
                // The refused text stays in the field as typed, so that the user can correct it.
                QCOMPARE(name->currentText(), typed);
                QVERIFY(!sheet.m_pNewDoc);
                continue;
            }
            QVERIFY(sheet.m_pNewDoc);
            const QString album = app.env.path(QStringLiteral("橋梁～補修.dpa"));
            QCOMPARE(sheet.m_pNewDoc->GetPathName(), album);
            QVERIFY(QFileInfo(app.env.path(QStringLiteral("Photo/橋梁～補修"))).isDir());
            QCOMPARE(DiskAlbum::Faults(album), QStringList());
        }
    }

    void albumPageRefusesNamesTooLong_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("made");
        // A full-width character takes 3 bytes in UTF-8 and the ending .dpa takes 4: 84 * 3 + 4 =
        // 256, one above the usual limit of 255 bytes, while 83 * 3 + 4 = 253 fits.
        QTest::newRow("84") << 84 << false;
        QTest::newRow("83") << 83 << true;
    }
    void albumPageRefusesNamesTooLong() {
        QFETCH(int, length);
        QFETCH(bool, made);
        App app;
        Delivery::Options o;
        // A version 2 delivery fills the album page, so the long name arrives from the XML without
        // being typed; the comparison below makes sure it was not cut on the way.
        o.version = 2;
        o.kouji.name = QString(length, u'橋');
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        QVERIFY(app.openAlbumPage(o, sheet));
        auto* name = static_cast<CHistoryComboBox*>(sheet.m_pageAlbum.GetDlgItem(1004));
        QCOMPARE(name->currentText(), o.kouji.name);
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        const QString album = app.env.path(o.kouji.name + QStringLiteral(".dpa"));
        if (made) {
            QVERIFY2(app.env.prompt.entries.isEmpty(), qPrintable(app.env.prompt.lastText()));
            QVERIFY(sheet.m_pNewDoc);
            QCOMPARE(sheet.m_pNewDoc->GetPathName(), album);
            QVERIFY(QFileInfo(album).isFile());
            QVERIFY(QFileInfo(app.env.path(QStringLiteral("Photo/")) + o.kouji.name).isDir());
            return;
        }
        QCOMPARE(app.env.prompt.texts(), QStringList{QStringLiteral("ファイル名が長すぎるため、処理できません。")});
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageAlbum);
        QCOMPARE(name->currentText(), o.kouji.name);
        QVERIFY(!sheet.m_pNewDoc);
        // The delivery's folder D is the sole entry, so the refusal came before an album file or a
        // Photo folder was made.
        QCOMPARE(QDir(app.env.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("D")});
    }

    void version2FillsTheAlbumPageAndBackLeadsToTheFilePage() {
        App app;
        Delivery::Options o;
        o.version = 2;
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        QVERIFY(app.openAlbumPage(o, sheet));
        // The page mixes combo boxes and line edits. qobject_cast gives null for a widget that is
        // no combo box, and whatever remains is taken for a line edit, so other kinds, such as the
        // label 1155, have to be read separately.
        auto text = [&](int id) {
            QWidget* w = sheet.m_pageAlbum.GetDlgItem(id);
            if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
            return static_cast<QLineEdit*>(w)->text();
        };
        QCOMPARE(text(1000), QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
        QCOMPARE(text(1004), QStringLiteral("橋梁補修工事"));
        QCOMPARE(text(1029), QStringLiteral("2010"));
        QCOMPARE(text(1007), QStringLiteral("04"));
        QCOMPARE(text(1112), QStringLiteral("山田建設"));
        QCOMPARE(static_cast<QLabel*>(sheet.m_pageAlbum.GetDlgItem(1155))->text(), QStringLiteral("工事名称："));
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        // The texts of controls 1004 and 1112 end up at indexes 3 and 15 of the album's
        // information, while the title from control 1000 has a member of its own.
        QCOMPARE(sheet.m_pNewDoc->m_strKoujiInfo[3], QStringLiteral("橋梁補修工事"));
        QCOMPARE(sheet.m_pNewDoc->m_strKoujiInfo[15], QStringLiteral("山田建設"));
        QCOMPARE(sheet.m_pNewDoc->m_strAlbumTitle, QStringLiteral("工事用ｱﾙﾊﾞﾑ"));
        // The album now exists, so Back skips the album page and goes to the file page, even
        // though no medium has been read yet.
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZBACK));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageFile);
    }

    void filePageRefusals_data() {
        QTest::addColumn<QByteArray>("bytes");   // empty: no file
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("missing") << QByteArray()
                                 << QStringList{QStringLiteral("指定されたファイルは、存在しないか、または、読み出しアクセスできません。")};
        QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><photodata DTD_version=\"05\"></photodata>")
                               << QStringList{QStringLiteral("PHOTO.XMLの文字コード（UTF-8）には対応していません。\nShift_JISで記述されたPHOTO.XMLを指定してください。")};
        // The encoding is accepted here, so the check gets as far as the version. Its failure
        // brings two messages, and the list comparison fixes their order as well as their number.
        QTest::newRow("no photodata") << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n")
                                      << QStringList{QStringLiteral("DTDのバージョンの取得に失敗しました。"),
                                                     QStringLiteral("PHOTO.XMLの書式が不正です。")};
    }
    void filePageRefusals() {
        QFETCH(QByteArray, bytes);
        App app;
        const QString path = app.env.path(QStringLiteral("PHOTO.XML"));
        if (!bytes.isEmpty()) writeAll(path, bytes);
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = path;
        sheet.Start();
        QVERIFY(sheet.PressButton(WizardSheet::ID_WIZNEXT));
        QCOMPARE(sheet.GetActivePage(), &sheet.m_pageFile);
        // QTEST compares with the row's column directly, so messages needs no QFETCH.
        QTEST(app.env.prompt.texts(), "messages");
        // The controls are back.
        QVERIFY(sheet.GetButton(WizardSheet::ID_WIZNEXT)->isEnabled());
        QVERIFY(sheet.GetButton(WizardSheet::IDCANCEL)->isEnabled());
        QVERIFY(sheet.IsCloseEnabled());
        // A refused path is not remembered, so the next wizard does not start from a file that
        // cannot be read.
        QVERIFY(!RegistryStore::instance().string(QString(), QStringLiteral("XmlImportFile")));
    }

    // The explanation reads in the size of the page's other texts, in its own face.
    void explanationInThePagesSize() {
        App app;
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = app.env.path(QStringLiteral("x/PHOTO.XML"));
        sheet.Start();
        QWidget* explanation = sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_EXPLANATION);
        QWidget* path = sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_PATH);
        // QFontInfo gives the size actually used. QFont::pixelSize would be -1 for a font set in
        // points, and the two fonts could not be compared.
        QCOMPARE(QFontInfo(explanation->font()).pixelSize(), QFontInfo(path->font()).pixelSize());
    }

    void browseOffersPhotoXml() {
        App app;
        CXmlImpSheet sheet(QStringLiteral("Ruvo11"));
        sheet.m_strPath = app.env.path(QStringLiteral("x/PHOTO.XML"));
        sheet.Start();
        QString filter, ext;
        quint32 flags = 0;
        // The hook answers in place of the file dialog and notes how the dialog was set up. It
        // holds references to the local variables, so it is taken out again before they go out of
        // scope.
        CFileDialogEx::setHook([&](const CFileDialogEx& d) {
            filter = d.m_strFilter;
            ext = d.m_strDefExt;
            flags = d.m_dwFlags;
            return QStringList{QStringLiteral("/media/cd/PHOTO/photo.xml")};
        });
        sheet.m_pageFile.OnBrowse();
        CFileDialogEx::setHook(nullptr);
        // The filter is a pair of shown text and pattern separated by a bar, with two bars closing
        // the list.
        QCOMPARE(filter, QStringLiteral("写真情報管理ﾌｧｲﾙ (PHOTO.XML)|PHOTO.XML||"));
        QCOMPARE(ext, QStringLiteral(".XML"));
        QCOMPARE(flags, quint32(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
        // The chosen path goes into the field unchanged, lower-case name included, and the file
        // need not exist for that.
        QCOMPARE(static_cast<QLineEdit*>(sheet.m_pageFile.GetDlgItem(CXmlImpSelectFile::IDC_PATH))->text(),
                 QStringLiteral("/media/cd/PHOTO/photo.xml"));
    }

    void initialPath_data() {
        QTest::addColumn<QString>("stored");  // null: no setting
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("setting") << QStringLiteral("/d/PHOTO.XML") << QStringLiteral("/b/") << QStringLiteral("/d/PHOTO.XML");
        // This row and the next expect the same result: the slash is added only where the base
        // folder lacks one, so /b/ and /b both give /b/PHOTO.XML.
        QTest::newRow("base with /") << QString() << QStringLiteral("/b/") << QStringLiteral("/b/PHOTO.XML");
        QTest::newRow("base without /") << QString() << QStringLiteral("/b") << QStringLiteral("/b/PHOTO.XML");
    }
    void initialPath() {
        QFETCH(QString, stored);
        QFETCH(QString, base);
        TestEnv env;
        // A null text leaves the setting unwritten, so InitialPath has to fall back on the base
        // folder. The first row has both, and the setting wins.
        if (!stored.isNull()) RegistryStore::instance().setString(QString(), QStringLiteral("XmlImportFile"), stored);
        theApp.m_strBaseFolder = base;
        QTEST(CXmlImpSheet::InitialPath(), "expected");
    }
};

// The tests build widgets, so the main function made here has to create a QApplication. The class
// with Q_OBJECT is declared in a source file, which is why its moc output is included after it.
QTEST_MAIN(TestXmlImportWizard)
#include "tst_xmlimportwizard.moc"
