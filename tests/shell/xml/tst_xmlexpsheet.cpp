// The export wizard: its pages in order (the construction page only for the 2002 standard with
// construction information), the refusals of the folder and divide pages, the choices reaching
// the album only when Finish starts the export, and the last page's run with its end.
#include "shell/panesfixture.h"
#include "support/testfiles.h"

#include "shell/app/ruvo11app.h"

#include "shell/controls/filteredit.h"
#include "shell/controls/folderdialog.h"
#include "shell/common/resourceids.h"
#include "shell/xml/xmlexpsheet.h"

#include "framework/registrystore.h"
#include "framework/resourcefile.h"
#include "model/record/dpdfile.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "xmlstd/xmlalbumfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// An album window with the XML folder selected and a wizard on it, as the command builds it.
struct Wizard {
    // Declared before the sheet, so the album outlives the wizard that points to its document.
    AlbumWindow w;
    CXmlExpSheet sheet{QStringLiteral("Ruvo11")};
    QString out;

    // The XML folder is added and selected before the sheet gets the document, and the pages'
    // fields are filled before Start(). Standard 6, the DTD file and no split are the choices a
    // test gets unless it changes them.
    Wizard() {
        w.open();
        w.tree()->OnAddXmlFolder();
        w.select(QStringLiteral("XML"));
        sheet.m_pDoc = w.doc;
        sheet.m_standardPage.m_nStandard = 6;
        sheet.m_folderPage.m_bDtd = true;
        out = w.env.path(QStringLiteral("out"));
        QDir().mkpath(out);
        sheet.m_folderPage.m_strFolder = out;
        sheet.m_folderPage.m_strRemark = w.doc->m_strXmlMediaRemark;
        sheet.m_dividePage.m_nPreset = 0;
        sheet.Start();
    }
    int page() const { return sheet.GetActivePage()->GetId(); }
    // True means that the button was pressed, not that the page changed: a refused page also
    // answers true. Tests of a refusal therefore compare page() afterwards.
    bool next() { return sheet.PressButton(WizardSheet::ID_WIZNEXT); }
    bool back() { return sheet.PressButton(WizardSheet::ID_WIZBACK); }
    // The index is the standard's own number: index 1 checks IDC_FIRST + 1 and ends up as
    // m_nXmlStandard 1 in finishExports.
    void chooseStandard(int index) {
        sheet.m_standardPage.Radio(CXmlExpApplyStandard::IDC_FIRST + index)->setChecked(true);
    }
    // The cast is unchecked, so the id must belong to a CFilterEdit. The same holds for the two
    // helpers below.
    CFilterEdit* folderEdit() const {
        return static_cast<CFilterEdit*>(sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_FOLDER));
    }
    CFilterEdit* sizeEdit() const {
        return static_cast<CFilterEdit*>(sheet.m_dividePage.GetDlgItem(CXmlExpSelectDivide::IDC_SIZE));
    }
    QRadioButton* divideRadio() const {
        return static_cast<QRadioButton*>(sheet.m_dividePage.GetDlgItem(CXmlExpSelectDivide::IDC_DIVIDE));
    }
    QString log() const { return sheet.m_progressPage.Log(); }
};

// Values the construction page accepts, so that Next can leave it. Tests rely on two places: index
// 3 is the text shown in edit 1032, and index 14 is the eight-character code that
// constructionPageChecks shortens.
void fillKouji(CRuvo11Doc* doc) {
    const char* values[19] = {"2010", "A-1", "", "道路改良工事", "東京都", "2010", "4", "1", "2011", "3", "31",
                              "国土交通省", "", "", "12345678", "請負株式会社", "", "", ""};
    for (int i = 0; i < 19; ++i) doc->m_strXmlKoujiInfo[i] = QString::fromUtf8(values[i]);
}

// A record in the shown XML folder, made from a JPEG, with no shooting date; its path.
QString addUndatedRecord(CRuvo11Doc* doc, const QString& work, const QString& name) {
    // The list is that of the folder now shown, so the XML folder must be selected. Any failure on
    // the way gives an empty path, which the caller has to check.
    CRuvoFileInfoDoc* list = doc->m_pCurFileInfoDoc;
    const QString jpeg = work + u'/' + name + QStringLiteral(".jpg");
    // The order matters: the JPEG must exist before AddFile can make a record of it, and the list
    // is saved before the record itself is opened and changed.
    if (!list || !writeAll(jpeg, XmlFixture::jpegBytes(1)) || !list->AddFile(jpeg, name) ||
        !list->OnSaveDocument(list->GetPathName()))
        return {};
    const QString path = list->GetFolder() + name;
    CDpdFile rec;
    if (!rec.LoadWithImages(path)) return {};
    // The shooting date takes three attributes, 13 to 15, and all of them are emptied.
    for (int i = 13; i <= 15; ++i) rec.m_strAttr[i].clear();
    const bool saved = rec.SaveWithImages();
    rec.Close();
    return saved ? path : QString();
}

} // namespace

class TstXmlExpSheet : public QObject {
    Q_OBJECT
private slots:
    // Four pages for every standard but index 1, five with it; Back from the folder page returns
    // to the standard page, or to the construction page.
    void pagesInOrder() {
        // This wizard keeps standard 6, so the construction page must not appear in either
        // direction.
        Wizard z;
        QCOMPARE(z.page(), int(CXmlExpApplyStandard::IDD));
        QVERIFY(z.sheet.m_standardPage.Radio(1223)->isChecked());  // the 2010 standard first
        // isVisibleTo() tells whether the button would show along with the sheet, so the answer
        // does not depend on the sheet being on the screen.
        QVERIFY(!z.sheet.GetButton(WizardSheet::IDHELP)->isVisibleTo(&z.sheet));
        QVERIFY(!z.sheet.GetButton(WizardSheet::ID_WIZBACK)->isEnabled());
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectFolder::IDD));
        QVERIFY(z.back());
        QCOMPARE(z.page(), int(CXmlExpApplyStandard::IDD));
        QVERIFY(z.next());
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectDivide::IDD));
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpProgress::IDD));
        QCOMPARE(z.sheet.GetButton(WizardSheet::ID_WIZFINISH)->text(), QStringLiteral("XML出力"));

        // Index 1: the construction page between them.
        Wizard y;
        // The wizard has already started here, yet edit 1032 shows this text below: the page takes
        // the construction information from the album after Start(), not during it.
        fillKouji(y.w.doc);
        y.chooseStandard(1);
        QVERIFY(y.next());
        QCOMPARE(y.page(), int(CXmlExpKoujiInfo::IDD));
        QCOMPARE(y.sheet.m_koujiPage.GetEdit(1032)->text(), QStringLiteral("道路改良工事"));
        QVERIFY(y.next());
        QCOMPARE(y.page(), int(CXmlExpSelectFolder::IDD));
        // The remark edit belongs to this standard; under standard 6 it is hidden, as
        // folderPageRemarkAndBrowse checks.
        QVERIFY(y.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_REMARK)->isVisibleTo(&y.sheet));
        // The file name in the label follows the standard: PHOTO02.DTD for index 1, whereas
        // standard 6 works with PHOTO05.DTD.
        QCOMPARE(static_cast<QCheckBox*>(y.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_DTD))->text(),
                 QStringLiteral("保存先に、写真属性情報ファイル(PHOTO02.DTD)を含める"));
        QVERIFY(y.back());
        QCOMPARE(y.page(), int(CXmlExpKoujiInfo::IDD));
    }

    // The construction page checks with its own lengths: a five-digit 発注者コード stays refused.
    void constructionPageChecks() {
        Wizard z;
        fillKouji(z.w.doc);
        // Only this value is spoiled, so the message can come from no other field. The first Next
        // below leaves the standard page; the second is the one refused.
        z.w.doc->m_strXmlKoujiInfo[14] = QStringLiteral("12345");
        z.chooseStandard(1);
        QVERIFY(z.next());
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpKoujiInfo::IDD));
        QCOMPARE(z.w.env.prompt.lastText(), QStringLiteral("発注者コードは、半角英数字で、8文字で設定してください。"));
        QCOMPARE(z.w.env.prompt.entries.last().caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));
    }

    // The output folder is known only once a Wizard exists, so the rows hold marks such as <out>
    // that the test replaces with real paths.
    void folderPageRefusals_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "XML情報を保存するフォルダが指定されていません。";
        QTest::newRow("relative") << "out" << "XML情報を保存するフォルダは、フルパスで指定してください。";
        QTest::newRow("holds PHOTO") << "<out>" << "フォルダ <out> 内には、すでに Photo フォルダが存在します。\n別のフォルダを指定してください。";
        // 240 letters stay below the usual limit of 255 bytes for one name, so it is the whole
        // path that is too long.
        QTest::newRow("too long") << "<long>" << "XML情報を保存するフォルダのパスが長すぎます。\n短いパスのフォルダを指定してください。";
        // 86 characters of three UTF-8 bytes each make 258 bytes, over the 255 that one file name
        // may take, although the character count looks harmless.
        QTest::newRow("name too long") << "<wide>" << "ファイル名が長すぎるため、処理できません。";  // 86 x 3 bytes
    }
    void folderPageRefusals() {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        Wizard z;
        // Made for every row, but it matters only where the folder is the output folder itself.
        // The long and wide rows name folders below it, which hold no such entry.
        QDir().mkpath(z.out + QStringLiteral("/photo"));  // any letter case
        folder.replace(QStringLiteral("<out>"), z.out).replace(QStringLiteral("<long>"), z.out + u'/' + QString(240, u'x'));
        folder.replace(QStringLiteral("<wide>"), z.out + u'/' + QString(86, u'納'));
        message.replace(QStringLiteral("<out>"), z.out);
        QVERIFY(z.next());
        z.folderEdit()->setText(folder);
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectFolder::IDD));
        QCOMPARE(z.w.env.prompt.lastText(), message);
    }

    // The remark is checked even while its edit is hidden; a folder taken from the folder window
    // goes into the edit whole; the XML folder's path must exist (2129).
    void folderPageRemarkAndBrowse() {
        Wizard z;
        // The page has not been shown yet, so it still picks up this value. The full-width digit
        // in it is what gets refused.
        z.sheet.m_folderPage.m_strRemark = QStringLiteral("第１巻");
        QVERIFY(z.next());
        QVERIFY(!z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_REMARK)->isVisibleTo(&z.sheet));
        QVERIFY(z.next());
        QCOMPARE(z.w.env.prompt.lastText(), QStringLiteral("'媒体情報予備' に、全角文字の英数字を入力することはできません。"));
        // The remark is made valid again, otherwise the last Next would stop at it and never reach
        // the check of the XML folder.
        static_cast<QLineEdit*>(z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_REMARK))->setText(QString());

        const QString chosen = z.w.env.path(QStringLiteral("deliveries/") + QString(140, u'd'));
        QDir().mkpath(chosen);
        // The hook stands in for the folder window and answers only to the export's caption;
        // another caption gets an empty string. It holds a reference to a local, so it is removed
        // right after use.
        CFolderDialog::setHook([&](const CFolderDialog& dlg) {
            return dlg.m_szCaption == u"XML情報のエクスポート" ? chosen : QString();
        });
        z.sheet.m_folderPage.OnBrowse();
        CFolderDialog::setHook({});
        QCOMPARE(z.folderEdit()->text(), chosen);  // longer than the 128 characters typing allows
        QVERIFY(!static_cast<QLineEdit*>(z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_FREE))->text().isEmpty());

        // With this category the album finds no path for the XML folder. The folder and the remark
        // are valid by now, so this is the check that stops the page.
        z.w.doc->m_nCurCategory = 0x4321;
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectFolder::IDD));
        QCOMPARE(z.w.env.prompt.lastText(), QStringLiteral("選択されているXMLフォルダの取得に失敗しました。"));
    }

    void divideSizes_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        // The accepted range is 1 to 2048, both ends included: 0 and 2049 lie just outside. An
        // empty message marks a row that must pass.
        QTest::newRow("empty") << "" << "分割するサイズを指定してください。";
        QTest::newRow("0") << "0" << "0 M バイト以下のサイズを指定することはできません。";
        QTest::newRow("2049") << "2049" << "2048 M バイトを超えるサイズを指定することはできません。";
        QTest::newRow("2048") << "2048" << "";
        QTest::newRow("1") << "1" << "";
    }
    void divideSizes() {
        QFETCH(QString, size);
        QFETCH(QString, message);
        Wizard z;
        QVERIFY(z.next() && z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectDivide::IDD));
        QVERIFY(!z.sizeEdit()->isEnabled());
        // click() also sends clicked(), which setChecked() would not. The size edit must be
        // enabled afterwards.
        z.divideRadio()->click();
        QVERIFY(z.sizeEdit()->isEnabled());
        z.sizeEdit()->setText(size);
        QVERIFY(z.next());
        // An accepted size moves on to the progress page, and since no prompt was shown the last
        // text is empty, like the row's message.
        QCOMPARE(z.page(), message.isEmpty() ? int(CXmlExpProgress::IDD) : int(CXmlExpSelectDivide::IDD));
        QCOMPARE(z.w.env.prompt.lastText(), message);
    }

    // Presets write their megabytes; "ユーザー指定" keeps what was typed; a split refuses a folder
    // that already holds DISK1.
    void presetsAndDiskOne() {
        Wizard z;
        QVERIFY(z.next() && z.next());
        z.divideRadio()->click();
        auto* presets = static_cast<QComboBox*>(z.sheet.m_dividePage.GetDlgItem(CXmlExpSelectDivide::IDC_PRESET));
        QCOMPARE(presets->count(), 7);
        QCOMPARE(presets->itemText(6), QStringLiteral("MO(1.3GB)推奨値"));
        // setCurrentIndex() does not send the activated() signal of a user's choice, so the
        // handler is called directly after it.
        presets->setCurrentIndex(6);
        z.sheet.m_dividePage.OnSelChangePreset();
        // The edit gets 1280 for the entry labelled 1.3GB: the number is the preset's own and is
        // not worked out from the label.
        QCOMPARE(z.sizeEdit()->text(), QStringLiteral("1280"));
        // Typed over the preset's 1280. Entry 0 must leave 700 alone and bring back neither 1280
        // nor an empty edit.
        z.sizeEdit()->setText(QStringLiteral("700"));
        presets->setCurrentIndex(0);
        z.sheet.m_dividePage.OnSelChangePreset();
        QCOMPARE(z.sizeEdit()->text(), QStringLiteral("700"));

        // Made only now, with a valid size of 700 in the edit, so the existing folder is the one
        // reason left to refuse.
        QDir().mkpath(z.out + QStringLiteral("/DISK1"));
        QVERIFY(z.next());
        QCOMPARE(z.page(), int(CXmlExpSelectDivide::IDD));
        QCOMPARE(z.w.env.prompt.lastText(),
                 QStringLiteral("フォルダ %1 内には、すでに DISK1 フォルダが存在します。\n分割保存を行うときは、別のフォルダを指定してください。").arg(z.out));
    }

    // Cancel after every page was filled changes nothing in the album or the settings.
    void cancelChangesNothing() {
        Wizard z;
        fillKouji(z.w.doc);
        // Cleared after the setup, which itself touches the album, so that a set flag at the end
        // could come only from the wizard.
        z.w.doc->SetModifiedFlag(false);
        z.chooseStandard(1);
        QVERIFY(z.next());
        z.sheet.m_koujiPage.GetEdit(1032)->setText(QStringLiteral("別の工事"));
        QVERIFY(z.next());
        // Standard 1 is chosen, so this edit is in use and its text would reach the album if
        // Cancel let it through.
        static_cast<QLineEdit*>(z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_REMARK))->setText(QStringLiteral("remark"));
        // The box starts checked from the fixture, so one click turns the DTD file off.
        static_cast<QCheckBox*>(z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_DTD))->click();
        QVERIFY(z.next() && z.next());
        QCOMPARE(z.page(), int(CXmlExpProgress::IDD));
        QVERIFY(z.sheet.PressButton(WizardSheet::IDCANCEL));
        // Each value is still the one from before the wizard: the pages keep their edits to
        // themselves until Finish.
        QCOMPARE(z.w.doc->m_nXmlStandard, 6);
        QCOMPARE(z.w.doc->m_strXmlMediaRemark, QString());
        QCOMPARE(z.w.doc->m_strXmlKoujiInfo[3], QStringLiteral("道路改良工事"));
        QVERIFY(!z.w.doc->IsModified());
        // The setting must be absent, not merely empty: string() returns an optional without a
        // value.
        QVERIFY(!RegistryStore::instance().string(QString(), QStringLiteral("XmlExportFolder")));
    }

    // Finish: the summary, then the choices reach the album and the setting, the export runs, and
    // the button reads 閉じる and closes the wizard.
    void finishExports() {
        Wizard z;
        fillKouji(z.w.doc);
        z.w.doc->SetModifiedFlag(false);
        z.chooseStandard(1);
        QVERIFY(z.next());
        z.sheet.m_koujiPage.GetEdit(1032)->setText(QStringLiteral("別の工事"));
        QVERIFY(z.next());
        static_cast<QLineEdit*>(z.sheet.m_folderPage.GetDlgItem(CXmlExpSelectFolder::IDC_REMARK))->setText(QStringLiteral("VOL-1"));
        QVERIFY(z.next() && z.next());
        // The summary is built from the pages, not from the album, which still holds standard 6
        // and no remark at this point.
        QCOMPARE(z.log(), QStringLiteral("XMLの出力形式: デジタル写真のみ納品 - 平成 14 年 7 月 国土交通省 デジタル写真管理情報基準(案)\r\n"
                                         "XMLファイルの出力先: %1\r\n"
                                         "PHOTO02.DTD: 作成する\r\n"
                                         "媒体情報予備: VOL-1\r\n"
                                         "分割保存: 分割しない\r\n").arg(z.out));
        QCOMPARE(z.w.doc->m_nXmlStandard, 6);  // not yet

        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        // The export has run to its end by the time PressButton returns, so the log and the files
        // can be read without waiting.
        QVERIFY(z.log().endsWith(QStringLiteral("XMLの出力は、正常終了しました。\r\n")));
        QCOMPARE(z.w.doc->m_nXmlStandard, 1);
        // Standard 1 sets DTD version 2, which matches the PHOTO02.DTD written below.
        QCOMPARE(z.w.doc->m_nXmlDtdVersion, 2);
        QCOMPARE(z.w.doc->m_strXmlMediaRemark, QStringLiteral("VOL-1"));
        QCOMPARE(z.w.doc->m_strXmlKoujiInfo[3], QStringLiteral("別の工事"));
        QVERIFY(z.w.doc->IsModified());
        // value_or() turns a missing setting into an empty string, so a failure shows up as a
        // plain difference of texts.
        QCOMPARE(RegistryStore::instance().string(QString(), QStringLiteral("XmlExportFolder")).value_or(QString()), z.out);
        QVERIFY(QFileInfo::exists(z.out + QStringLiteral("/PHOTO/PHOTO.XML")));
        // The DTD is compared byte for byte with the program's own resource, so it must be copied
        // without any conversion.
        QCOMPARE(readAll(z.out + QStringLiteral("/PHOTO/PHOTO02.DTD")), Resources::load(QStringLiteral("DTD"), 263));

        // The same button serves twice: the first press starts the export, the next one closes the
        // wizard. Back and Cancel are hidden in between, so closing is all that is left.
        QPushButton* finish = z.sheet.GetButton(WizardSheet::ID_WIZFINISH);
        QCOMPARE(finish->text(), QStringLiteral("閉じる"));
        QVERIFY(finish->isEnabled());
        QVERIFY(!z.sheet.GetButton(WizardSheet::ID_WIZBACK)->isVisibleTo(&z.sheet));
        QVERIFY(!z.sheet.GetButton(WizardSheet::IDCANCEL)->isVisibleTo(&z.sheet));
        QVERIFY(z.sheet.IsCloseEnabled());
        QVERIFY(!z.sheet.m_progressPage.GetDlgItem(CXmlExpProgress::IDC_OVERALL_BAR)->isVisibleTo(&z.sheet));
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QCOMPARE(z.sheet.result(), int(QDialog::Accepted));
    }

    // Before anything is written, Finish names what the published DTD would refuse: a folder
    // without photos, then photos without a shooting date. No keeps the page as it was, nothing
    // written; Yes exports.
    void finishNamesWhatTheDtdRefuses() {
        Wizard z;
        QVERIFY(z.next() && z.next() && z.next());
        QCOMPARE(z.page(), int(CXmlExpProgress::IDD));
        // Kept to show that a No adds not a single line to the log.
        const QString summary = z.log();
        // The answer is queued before the press because the question comes up while PressButton is
        // still running.
        z.w.env.prompt.answer(Prompt::IdNo);
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QCOMPARE(z.w.env.prompt.texts(),
                 QStringList{QStringLiteral("選択したフォルダには写真情報ファイルがありません。写真情報のないPHOTO.XMLは、"
                                            "PHOTO05.DTDに適合しません。\n\nこのまま出力しますか？")});
        QCOMPARE(z.w.env.prompt.entries[0].buttons, Prompt::YesNo);
        QCOMPARE(z.log(), summary);
        QVERIFY(!QFileInfo::exists(z.out + QStringLiteral("/PHOTO")));
        QVERIFY(z.sheet.GetButton(WizardSheet::ID_WIZBACK)->isVisibleTo(&z.sheet));
        // Back at Idle, the page lets Finish be pressed again, which the rest of the test depends
        // on.
        QCOMPARE(z.sheet.m_progressPage.m_nRunState, int(CXmlExpProgress::Idle));

        // Added while the wizard stays on its last page: each press of Finish looks at the folder
        // as it is then, so the question changes from no photos to no dates.
        const QString a = addUndatedRecord(z.w.doc, z.w.env.work(), QStringLiteral("a.dpd"));
        const QString b = addUndatedRecord(z.w.doc, z.w.env.work(), QStringLiteral("b.dpd"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // The first question is dropped from the record, so that texts() below holds the second
        // one alone.
        z.w.env.prompt.clear();
        z.w.env.prompt.answer(Prompt::IdNo);
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        // Both paths appear in one question, one to a line, in the order the records were added.
        QCOMPARE(z.w.env.prompt.texts(),
                 QStringList{QStringLiteral("次の写真情報ファイルには撮影年月日が入力されていないため、PHOTO.XMLはPHOTO05.DTDに"
                                            "適合しません。\n%1\n%2\n\nこのまま出力しますか？").arg(a, b)});
        QVERIFY(!QFileInfo::exists(z.out + QStringLiteral("/PHOTO")));

        z.w.env.prompt.answer(Prompt::IdYes);
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QVERIFY(z.log().endsWith(QStringLiteral("XMLの出力は、正常終了しました。\r\n")));
        // The exported photos are numbered, so the second record's picture is P0000002.JPG, and
        // its presence shows that both were written.
        QVERIFY(QFileInfo::exists(z.out + QStringLiteral("/PHOTO/PIC/P0000002.JPG")));
    }

    // A failed export ends with "XMLの出力は中断されました。" and "閉じる", which closes the wizard.
    void failedExportEnds() {
        Wizard z;
        // A plain file takes the name of the output folder. The folder page lets the path through,
        // and the failure shows only when the export tries to create the folder.
        const QString blocked = z.w.env.path(QStringLiteral("blocked"));
        QVERIFY(writeAll(blocked, "a file where the folder goes"));
        QVERIFY(z.next());
        z.folderEdit()->setText(blocked);
        QVERIFY(z.next() && z.next());
        QCOMPARE(z.page(), int(CXmlExpProgress::IDD));
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        QCOMPARE(z.w.env.prompt.lastText(), QStringLiteral("XML出力先のフォルダの作成に失敗しました。"));
        // The log ends with the reason first and the closing line after it, and the reason is the
        // same text as in the prompt.
        QVERIFY(z.log().endsWith(QStringLiteral("XML出力先のフォルダの作成に失敗しました。\r\nXMLの出力は中断されました。\r\n")));
        QCOMPARE(z.sheet.GetButton(WizardSheet::ID_WIZFINISH)->text(), QStringLiteral("閉じる"));
        QVERIFY(z.sheet.PressButton(WizardSheet::ID_WIZFINISH));
        // The wizard ends as Accepted even after a failed export, so this result does not tell
        // whether files were written.
        QCOMPARE(z.sheet.result(), int(QDialog::Accepted));
    }

    // "XMLフォルダの追加" from either pane; command 32893 is the album's, enabled only while the XML
    // folder is selected.
    void commandFollowsTheXmlFolder() {
        // Puts the wizard behind the command; without a runner the command stays grey, as the end
        // of the test shows.
        CXmlExpSheet::Install();
        AlbumWindow w;
        w.open();
        CmdUI ui(CRuvo11Doc::ID_XML_EXPORT);
        // The update is answered with true even while the command is off: the album handles it and
        // greys it. A new CmdUI is made for each question, so no earlier state is carried over.
        QVERIFY(w.doc->OnUpdateCmdUI(ui) && !ui.enabled);
        // The other pane is made active first, so the routing has to start from there.
        w.frame->splitter()->SetActivePane(0, 1);
        auto addEnabled = [&] {
            CmdUI add(ID_XML_ADD_FOLDER);
            bool handled = false;
            return w.frame->RouteUpdate(add, &handled) && add.enabled;
        };
        QVERIFY(addEnabled());
        QVERIFY(w.frame->RouteCommand(ID_XML_ADD_FOLDER));
        QVERIFY(w.doc->m_bHasXmlFolder);
        // The album takes one XML folder, so adding is off once it has it.
        QVERIFY(!addEnabled());
        w.select(QStringLiteral("XML"));
        CmdUI xml(CRuvo11Doc::ID_XML_EXPORT);
        QVERIFY(w.doc->OnUpdateCmdUI(xml) && xml.enabled);
        // The XML folder is still selected, so the missing runner alone turns the command off. The
        // pointer is static and stays null after this test.
        CRuvo11Doc::s_runXmlExport = nullptr;
        CmdUI none(CRuvo11Doc::ID_XML_EXPORT);
        QVERIFY(w.doc->OnUpdateCmdUI(none) && !none.enabled);
    }

    // The folder the wizard starts with: the setting, else XmlSave in the base folder.
    void initialFolder() {
        TestEnv env;
        // The base folder carries its closing slash, and XmlSave is joined to it without a second
        // one.
        theApp.m_strBaseFolder = env.path(QStringLiteral("albums/"));
        QCOMPARE(CXmlExpSheet::InitialFolder(), env.path(QStringLiteral("albums/XmlSave")));
        // The setting wins over the base folder and is returned as it stands. It is stored only
        // after the default was checked, since it would hide it.
        RegistryStore::instance().setString(QString(), QStringLiteral("XmlExportFolder"), QStringLiteral("/media/usb"));
        QCOMPARE(CXmlExpSheet::InitialFolder(), QStringLiteral("/media/usb"));
    }
};

// The test class lives in this .cpp, so its moc code is included right below.
QTEST_MAIN(TstXmlExpSheet)
#include "tst_xmlexpsheet.moc"
