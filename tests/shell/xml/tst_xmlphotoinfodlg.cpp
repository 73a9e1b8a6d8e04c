// The XML photo-information dialogs: the photo's dialog (what it shows, its refusals, what OK
// stores and keeps), the reference-figure dialog and the bulk setting.
#include "xmlstd/xmlalbumfixture.h"

#include "shell/common/bulksettinghook.h"
#include "shell/controls/filtercombobox.h"
#include "shell/controls/filteredit.h"
#include "shell/xml/bulksetxmlinfodlg.h"
#include "shell/xml/xmladdedinfodlg.h"
#include "shell/xml/xmlphotoinfodlg.h"
#include "shell/xml/xmlphotoinfoform.h"

#include "framework/strings.h"
#include "xmlstd/xmlphotoinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using XmlFixture::Album;

namespace {

// Clean information, with texts the dialogs do not show in the elements they keep.
void clean(CDpdFile& r) {
    XmlFixture::cleanPhotoInfo(r);
    for (int i : {0, 12, 16, 17, 23}) r.m_strAttr[i] = QStringLiteral("keep%1").arg(i);
    r.m_addedInfo[0].m_strTitle = QStringLiteral("平面図");
}

QString readRecordText(const QString& path, int attr) {
    CDpdFile rec;
    rec.ReadInfo(path);
    return rec.m_strAttr[attr];
}

struct PhotoDialog {
    CXmlPhotoInfoDlg dlg;
    explicit PhotoDialog(const QString& path) {
        dlg.m_strDpdPath = path;
        dlg.OnInitDialog();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
    CXmlPhotoInfoForm& form() { return *dlg.Form(); }
    void set(int id, const QString& text) {
        if (CFilterEdit* e = form().Edit(id)) e->setText(text);
        else form().Combo(id)->setEditText(text);
    }
};

// A record with a photo and reference figure 1.
QString makeRecord(Album& album, const QString& name = QStringLiteral("r.dpd")) {
    return album.addRecord(album.xmlId, name, clean, {{1, XmlFixture::jpegBytes(9)}});
}

} // namespace

class TstXmlPhotoInfoDlg : public QObject {
    Q_OBJECT
private slots:
    void showsTheRecord() {
        Album album;
        const QString path = album.addRecord(album.xmlId, QStringLiteral("r.dpd"), [](CDpdFile& r) {
            clean(r);
            r.m_strAttr[3] = QStringLiteral("出来形管理");
            r.m_strAttrEx[1] = QStringLiteral("撮影予備3");
        });
        PhotoDialog d(path);
        CXmlPhotoInfoForm& f = d.form();
        QCOMPARE(d.dlg.windowTitle(), QStringLiteral("XML写真情報編集"));
        QCOMPARE(f.Edit(1216)->text(), QStringLiteral(".JPG"));
        QCOMPARE(f.Edit(1210)->text(), QStringLiteral("image/jpeg"));
        QVERIFY(f.Edit(1216)->isReadOnly() && f.Edit(1210)->isReadOnly());
        QCOMPARE(f.Combo(1184)->currentText(), QStringLiteral("出来形管理"));
        QCOMPARE(f.Combo(1183)->count(), 7);
        QCOMPARE(f.Edit(1027)->text(), QStringLiteral("04"));
        QCOMPARE(f.Edit(1205)->text(), QStringLiteral("撮影予備3"));
        QVERIFY(f.Edit(1195)->isVisible() && !f.Edit(1204)->isVisible() && !f.Edit(1205)->isVisible());
        QCOMPARE(f.Edit(1029)->m_dwFilter, quint32(FILTER_DIGIT));
        QCOMPARE(f.Edit(1029)->GetLimitText(), 4);
        QCOMPARE(f.Edit(1208)->GetLimitText(), 250);
        QCOMPARE(f.Combo(1183)->GetLimitText(), 16);
        QCOMPARE(f.Edit(1190)->GetLimitText(), 254);
        QCOMPARE(f.Edit(1187)->toolTip(), Strings::get(2600));
        QCOMPARE(f.Check(1262)->toolTip(), Strings::get(2603));

        // A selector shows its edit; the texts of all three stay.
        f.Edit(1204)->setText(QStringLiteral("二"));
        f.SelectReserve(1206, 2);
        QVERIFY(f.Edit(1205)->isVisible() && !f.Edit(1195)->isVisible());
        QCOMPARE(f.Edit(1204)->text(), QStringLiteral("二"));

        // The list of 写真区分 opens with what is typed first, also when it is empty.
        f.Combo(1184)->setEditText(QString());
        f.Combo(1184)->showPopup();
        QCOMPARE(f.Combo(1184)->count(), 11);
        QCOMPARE(f.Combo(1184)->itemText(0), QString());
        QCOMPARE(f.Combo(1184)->itemText(1), QStringLiteral("着手前及び完成写真"));
        f.Combo(1184)->hidePopup();
    }

    void refusals_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("selector");  // "id=entry" shown after the refusal
        const QString date = QStringLiteral("撮影年月日の入力が不適切です。\nYYYY.MM.DDの形式で、正しい日付を入力し直してください。");
        QTest::newRow("empty major class") << QList<int>{1183} << QStringList{""}
                                           << "写真-大分類が設定されていません。" << 1183 << "";
        QTest::newRow("major class of 9 full-width") << QList<int>{1183} << QStringList{"工事工事工事工事工"}
                                                     << "写真-大分類は、全角文字で、8文字までしか入力できません。" << 1183 << "";
        QTest::newRow("2010.2.29") << QList<int>{1029, 1027, 1028} << QStringList{"2010", "2", "29"} << date << 1029 << "";
        QTest::newRow("1900.2.29") << QList<int>{1029, 1027, 1028} << QStringList{"1900", "2", "29"} << date << 1029 << "";
        QTest::newRow("year 0") << QList<int>{1029} << QStringList{"0"} << date << 1029 << "";
        QTest::newRow("no year") << QList<int>{1029} << QStringList{""} << date << 1029 << "";
        QTest::newRow("reserve without value") << QList<int>{1196, 1201} << QStringList{"", "値"}
                                               << "施工管理値に、値が設定されていないときには、施工管理値予備に値を設定する必要はありません。"
                                               << 1201 << "1203=1";
        QTest::newRow("full-width digit in reserve 3") << QList<int>{1200} << QStringList{"１"}
                                                       << "'工種区分予備' に、全角文字の英数字を入力することはできません。" << 1200
                                                       << "1185=2";
        QTest::newRow("title of 128") << QList<int>{1189} << QStringList{QString(128, u'題')}
                                      << "写真タイトルは、全角／半角英数文字で、127文字までしか入力できません。" << 1189 << "";
    }
    // A refusal names the field, focuses it (showing a reserve's edit) and writes nothing.
    void refusals() {
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(QString, selector);
        Album album;
        const QString path = makeRecord(album);
        const QByteArray before = readAll(path);
        PhotoDialog d(path);
        for (int i = 0; i < ids.size(); ++i) d.set(ids[i], texts[i]);
        d.dlg.OnOK();
        QCOMPARE(album.env.prompt.lastText(), message);
        QCOMPARE(album.env.prompt.entries.last().caption, Strings::get(2000));
        QVERIFY(d.dlg.isVisible());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused == d.form().Control(focus) || (focused && focused->parentWidget() == d.form().Control(focus)));
        if (!selector.isEmpty()) {
            const QStringList s = selector.split(u'=');
            QCOMPARE(d.form().Combo(s[0].toInt())->currentIndex(), s[1].toInt());
            QVERIFY(d.form().Control(focus)->isVisible());
        }
        QCOMPARE(readAll(path), before);
    }

    // OK stores what is shown (dates as numbers), keeps what the dialog does not show and the
    // stored pictures, and accepts leap days and short years.
    void okStores() {
        Album album;
        const QString path = makeRecord(album);
        const QByteArray photo = Album::storedPicture(path, 0), figure = Album::storedPicture(path, 1);
        for (const auto& [y, m, dd, stored] :
             {std::tuple{"2012", "2", "29", QStringList{"2012", "2", "29"}}, {"2000", "02", "29", {"2000", "2", "29"}},
              {"12", "04", "05", {"12", "4", "5"}}, {"", "", "", {"", "", ""}}}) {
            PhotoDialog d(path);
            d.set(1029, y);
            d.set(1027, m);
            d.set(1028, dd);
            d.set(1202, "予備3");
            d.set(1196, "1.5");
            d.form().Check(1261)->setChecked(true);
            d.form().Check(1262)->setChecked(false);
            d.dlg.OnOK();
            QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
            CDpdFile rec;
            QVERIFY(rec.ReadInfo(path));
            QCOMPARE(QStringList({rec.m_strAttr[13], rec.m_strAttr[14], rec.m_strAttr[15]}), stored);
            QCOMPARE(rec.m_strAttrEx[3], QStringLiteral("予備3"));
            QCOMPARE(rec.m_bRepresentative, 1);
            QCOMPARE(rec.m_bSubmission, 0);
            for (int i : {0, 12, 16, 17, 23}) QCOMPARE(rec.m_strAttr[i], QStringLiteral("keep%1").arg(i));
            QCOMPARE(rec.m_addedInfo[0].m_strTitle, QStringLiteral("平面図"));
        }
        QCOMPARE(Album::storedPicture(path, 0), photo);
        QCOMPARE(Album::storedPicture(path, 1), figure);
        QVERIFY(album.env.prompt.entries.isEmpty());
    }

    // A record that cannot be read: the dialog does not open; a damaged one at OK: nothing written.
    void unreadableRecords() {
        Album album;
        const QString path = makeRecord(album);
        CXmlPhotoInfoDlg missing;
        missing.m_strDpdPath = album.env.path(QStringLiteral("none.dpd"));
        QCOMPARE(missing.DoModal(), int(CXmlPhotoInfoDlg::IDCANCEL));
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("XML写真情報を開けませんでした。"));

        PhotoDialog d(path);
        QByteArray damaged = readAll(path);
        damaged.truncate(damaged.size() / 3);
        QVERIFY(writeAll(path, damaged));
        album.env.prompt.clear();
        d.dlg.OnOK();
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("XML写真情報を開けませんでした。"));
        QVERIFY(d.dlg.isVisible());
        QCOMPARE(readAll(path), damaged);
    }

    // ---- the reference-figure dialog ----

    void addedInfo() {
        Album album;
        const QString path = album.addRecord(album.xmlId, QStringLiteral("r.dpd"), [](CDpdFile& r) {
            clean(r);
            r.m_addedInfo[0].m_strMime.clear();
        }, {{1, XmlFixture::jpegBytes(9)}});
        CXmlAddedInfoDlg dlg;
        dlg.m_strPath = path;
        dlg.m_nIndex = 0;
        QVERIFY(dlg.OnInitDialog());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.GetEdit(1209)->text(), QStringLiteral("image/jpeg"));
        QCOMPARE(dlg.GetEdit(1217)->text(), QStringLiteral(".JPG"));
        QCOMPARE(dlg.GetEdit(1213)->toolTip(), Strings::get(2601));

        dlg.GetEdit(1211)->clear();
        dlg.OnOK();
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("参考図タイトルが、入力されていません。"));
        QCOMPARE(QApplication::focusWidget(), dlg.GetEdit(1211));

        dlg.GetEdit(1211)->setText(QString(127, u'図'));
        dlg.GetEdit(1215)->setText(QStringLiteral("ｱ"));
        dlg.OnOK();
        QCOMPARE(album.env.prompt.lastText(),
                 QStringLiteral("'付加情報予備' に、半角カナ文字など、機種に依存する半角文字を入力することはできません。"));
        QCOMPARE(dlg.Selector()->currentIndex(), 2);
        QVERIFY(dlg.GetEdit(1215)->isVisible() && !dlg.GetEdit(1213)->isVisible());

        dlg.GetEdit(1215)->setText(QStringLiteral("三"));
        dlg.OnOK();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        CDpdFile rec;
        QVERIFY(rec.ReadInfo(path));
        QCOMPARE(rec.m_addedInfo[0].m_strTitle, QString(127, u'図'));
        QCOMPARE(rec.m_addedInfo[0].m_strMime, QStringLiteral("image/jpeg"));
        QCOMPARE(rec.m_addedInfo[0].m_strReserve3, QStringLiteral("三"));
        QCOMPARE(rec.m_addedInfo[0].m_strExt, QStringLiteral(".JPG"));
        QCOMPARE(rec.m_strAttr[7], QStringLiteral("床掘り"));
    }

    void addedInfoWithoutFigure() {
        Album album;
        const QString path = makeRecord(album);
        const QByteArray before = readAll(path);
        CXmlAddedInfoDlg dlg;
        dlg.m_strPath = path;
        dlg.m_nIndex = 3;
        QVERIFY(dlg.OnInitDialog());
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("参考図ファイルが、選択されていません。"));
        QVERIFY(!dlg.OkButton()->isEnabled() && !dlg.GetEdit(1211)->isEnabled());
        dlg.OnOK();
        QCOMPARE(album.env.prompt.lastText(),
                 QStringLiteral("参考図ファイルが、選択されていないため、XML付加情報の保存を行うことはできません。"));
        QCOMPARE(readAll(path), before);
    }

    // ---- the bulk setting ----

    // The fields all records share start checked and filled; the others empty and disabled.
    void bulkPrefill() {
        Album album;
        const QString a = album.addRecord(album.xmlId, QStringLiteral("a.dpd"), clean);
        const QString b = album.addRecord(album.subId, QStringLiteral("b.dpd"), [](CDpdFile& r) {
            clean(r);
            r.m_strAttr[7] = QStringLiteral("埋戻し");
        });
        CBulkSetXmlInfoDlg dlg;
        dlg.m_pathList = {a, b};
        QVERIFY(dlg.OnInitDialog());
        CXmlPhotoInfoForm& f = *dlg.Form();
        for (const XmlPhotoField& field : g_xmlPhotoFields)
            QCOMPARE(f.Check(field.box)->isChecked(), field.box != 1271);
        QCOMPARE(f.Edit(1189)->text(), QString());
        QVERIFY(!f.Edit(1189)->isEnabled() && f.Edit(1119)->isEnabled());
        QCOMPARE(f.Combo(1183)->currentText(), QStringLiteral("工事"));
        QCOMPARE(f.Edit(1027)->text(), QStringLiteral("04"));
        QCOMPARE(f.Edit(1216)->text(), QStringLiteral(".JPG"));

        for (const XmlPhotoField& field : g_xmlPhotoFields) {
            f.Check(field.box)->setChecked(false);
            dlg.OnFieldBox(field.box);
        }
        QVERIFY(!dlg.OkButton()->isEnabled());
        f.Check(1281)->setChecked(true);
        dlg.OnFieldBox(1281);
        QVERIFY(dlg.OkButton()->isEnabled());

        // The tree's 一括設定 in the XML folder reaches the dialog through its hook; a folder without
        // records says so and nothing opens.
        CBulkSetXmlInfoDlg::Install();
        QVERIFY(bool(BulkSettingHook::xmlInfo()));
        album.env.prompt.clear();
        BulkSettingHook::xmlInfo()(nullptr, {});
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("XML写真情報が選択されていません。"));
        BulkSettingHook::xmlInfo() = nullptr;
    }

    void bulkChecksAndWrites() {
        Album album;
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << album.addRecord(album.xmlId, QStringLiteral("r%1.dpd").arg(i), [i](CDpdFile& r) {
                clean(r);
                r.m_strAttr[7] = QStringLiteral("題%1").arg(i);
                r.m_bSubmission = i == 1 ? 1 : 0;
            });
        auto open = [&] {
            auto dlg = std::make_unique<CBulkSetXmlInfoDlg>();
            dlg->m_pathList = paths;
            dlg->OnInitDialog();
            return dlg;
        };
        {
            // Both flags' boxes: 代表写真 without 提出頻度写真 is refused (2153).
            auto dlg = open();
            CXmlPhotoInfoForm& f = *dlg->Form();
            f.Check(1282)->setChecked(true);
            dlg->OnFieldBox(1282);
            f.Check(1281)->setChecked(true);
            f.Check(1261)->setChecked(true);
            dlg->OnOK();
            QCOMPARE(album.env.prompt.lastText(), Strings::get(2153));
            QCOMPARE(dlg->result(), 0);
        }
        {
            // 代表写真 alone, empty dates, a typed "04" kept, a reserve of 施工管理値 without one.
            auto dlg = open();
            CXmlPhotoInfoForm& f = *dlg->Form();
            f.Check(1281)->setChecked(true);
            f.Check(1261)->setChecked(true);
            for (int id : {1029, 1027, 1028}) f.Edit(id)->clear();
            f.Check(1277)->setChecked(true);
            dlg->OnFieldBox(1277);
            f.Edit(1197)->setText(QStringLiteral("予備"));
            f.Check(1276)->setChecked(false);
            dlg->OnFieldBox(1276);
            f.Combo(1184)->setEditText(QStringLiteral("04"));
            album.env.prompt.clear();
            dlg->OnOK();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QVERIFY(dlg->ApplyToFiles());
            QVERIFY(album.env.prompt.entries.isEmpty());
            for (int i = 0; i < 3; ++i) {
                CDpdFile rec;
                QVERIFY(rec.ReadInfo(paths[i]));
                QCOMPARE(rec.m_bRepresentative, 1);
                QCOMPARE(rec.m_bSubmission, i == 1 ? 1 : 0);
                QCOMPARE(rec.m_strAttr[13], QString());
                QCOMPARE(rec.m_strAttr[20], QStringLiteral("予備"));
                QCOMPARE(rec.m_strAttr[3], QStringLiteral("04"));
                QCOMPARE(rec.m_strAttr[7], QStringLiteral("題%1").arg(i));  // unchecked: kept
            }
        }
        for (const bool deleted : {true, false}) {
            // The second record gone or damaged after the dialog started: the first is changed,
            // the message names the second, the third is untouched.
            auto dlg = open();
            CXmlPhotoInfoForm& f = *dlg->Form();
            f.Check(1273)->setChecked(true);
            dlg->OnFieldBox(1273);
            f.Check(1281)->setChecked(false);  // the copied record makes both flags' boxes start checked
            f.Edit(1191)->setText(deleted ? QStringLiteral("一丁目") : QStringLiteral("二丁目"));
            if (deleted) QFile::remove(paths[1]);
            else QVERIFY(writeAll(paths[1], readAll(paths[1]).left(200)));
            album.env.prompt.clear();
            dlg->OnOK();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QVERIFY(!dlg->ApplyToFiles());
            QCOMPARE(album.env.prompt.lastText(),
                     QStringLiteral("一括設定処理中にエラーが発生しました(ﾌｧｲﾙ: '%1'のｵｰﾌﾟﾝに失敗)").arg(paths[1]));
            QCOMPARE(readRecordText(paths[0], 11), f.Edit(1191)->text());
            QCOMPARE(readRecordText(paths[2], 11), QString());
            if (deleted) QVERIFY(writeAll(paths[1], readAll(paths[0])));
        }
    }
};

QTEST_MAIN(TstXmlPhotoInfoDlg)
#include "tst_xmlphotoinfodlg.moc"
