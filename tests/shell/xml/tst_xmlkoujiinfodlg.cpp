// The XML construction-information dialog of the album window: what it shows, the fields' modes
// and limits, a refusal that selects the field and stores nothing, OK storing every field at once
// (the album then modified), Cancel changing nothing, and command 32891 opening it.
#include "shell/panesfixture.h"

#include "shell/controls/filteredit.h"
#include "shell/xml/xmlkoujiinfodlg.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace {

void fillValid(CRuvo11Doc* doc) {
    const char* values[19] = {"2010", "A-1", "", "道路改良工事", "東京都", "2010", "4", "1", "2011", "3", "31",
                              "国土交通省", "", "", "12345678", "請負株式会社", "", "施工内容１", ""};
    for (int i = 0; i < 19; ++i) doc->m_strXmlKoujiInfo[i] = QString::fromUtf8(values[i]);
}

// The dialog on doc as the command opens it, shown and active when asked (focus is tested).
std::unique_ptr<CXmlKoujiInfoDlg> openDialog(CRuvo11Doc* doc, bool show = false) {
    auto dlg = std::make_unique<CXmlKoujiInfoDlg>();
    dlg->m_pDoc = doc;
    dlg->OnInitDialog();
    if (show) {
        dlg->show();
        if (!QTest::qWaitForWindowActive(dlg.get())) return nullptr;
    }
    return dlg;
}

} // namespace

class TstXmlKoujiInfoDlg : public QObject {
    Q_OBJECT
private slots:
    void showsTheAlbumsStrings() {
        AlbumWindow w;
        fillValid(w.doc);
        auto open = openDialog(w.doc);
        CXmlKoujiInfoDlg& dlg = *open;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("XML工事情報編集"));
        QCOMPARE(dlg.GetEdit(1169)->text(), QStringLiteral("2010"));
        QCOMPARE(dlg.GetEdit(1173)->text(), QStringLiteral("04"));
        QCOMPARE(dlg.GetEdit(1177)->text(), QStringLiteral("31"));
        QCOMPARE(dlg.GetEdit(1032)->text(), QStringLiteral("道路改良工事"));
        QCOMPARE(dlg.GetEdit(1169)->m_dwFilter, quint32(FILTER_DIGIT));
        QCOMPARE(dlg.GetEdit(1169)->GetLimitText(), 4);
        QCOMPARE(dlg.GetEdit(1032)->m_dwFilter, quint32(FILTER_ANY));
        QCOMPARE(dlg.GetEdit(1032)->GetLimitText(), 254);
        QCOMPARE(dlg.GetEdit(1174)->alignment() & Qt::AlignRight, Qt::AlignRight);
    }

    // A new album: empty years and 00 months; OK refuses at once on the empty start year (focus
    // only), captioned with the application title, and the dialog stays.
    void newAlbumRefusesAtTheStartDate() {
        AlbumWindow w;
        auto open = openDialog(w.doc, true);
        QVERIFY(open);
        CXmlKoujiInfoDlg& dlg = *open;
        QCOMPARE(dlg.GetEdit(1172)->text(), QString());
        QCOMPARE(dlg.GetEdit(1173)->text(), QStringLiteral("00"));
        w.doc->SetModifiedFlag(false);
        dlg.OnOK();
        QVERIFY(dlg.isVisible());
        QCOMPARE(w.env.prompt.entries.size(), 1);
        QCOMPARE(w.env.prompt.entries[0].text,
                 QStringLiteral("工期開始日の入力が不適切です。\nYYYY-MM-DDの形式で、正しい日付を入力し直してください。"));
        QCOMPARE(w.env.prompt.entries[0].caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));
        QCOMPARE(QApplication::focusWidget(), dlg.GetEdit(1172));
        QVERIFY(!w.doc->IsModified());
    }

    // A refused field stores nothing, also of the fields before it; the refused field is selected.
    void refusalStoresNothing() {
        AlbumWindow w;
        fillValid(w.doc);
        w.doc->SetModifiedFlag(false);
        auto open = openDialog(w.doc, true);
        QVERIFY(open);
        CXmlKoujiInfoDlg& dlg = *open;
        dlg.GetEdit(1169)->setText(QStringLiteral("2012"));
        dlg.GetEdit(1170)->setText(QStringLiteral("B-2"));
        dlg.GetEdit(1032)->setText(QStringLiteral("第１工事"));
        dlg.OnOK();
        QCOMPARE(w.env.prompt.lastText(), QStringLiteral("'工事名称' に、全角文字の英数字を入力することはできません。"));
        QCOMPARE(QApplication::focusWidget(), dlg.GetEdit(1032));
        QCOMPARE(dlg.GetEdit(1032)->selectedText(), QStringLiteral("第１工事"));
        QCOMPARE(w.doc->m_strXmlKoujiInfo[0], QStringLiteral("2010"));
        QCOMPARE(w.doc->m_strXmlKoujiInfo[1], QStringLiteral("A-1"));
        QVERIFY(!w.doc->IsModified());
    }

    // OK stores every field (dates as "%d", 発注者コード shorter than eight taken) and marks the album
    // modified; OK without a change leaves it unmodified; Cancel changes nothing.
    void okStoresAndMarks() {
        AlbumWindow w;
        fillValid(w.doc);
        w.doc->SetModifiedFlag(false);
        {
            auto dlg = openDialog(w.doc);
            dlg->OnOK();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QVERIFY(!w.doc->IsModified());
        }
        {
            auto open = openDialog(w.doc);
            CXmlKoujiInfoDlg& dlg = *open;
            dlg.GetEdit(1176)->setText(QStringLiteral("05"));
            dlg.GetEdit(1181)->setText(QStringLiteral("12345"));
            dlg.GetEdit(1048)->setText(QStringLiteral("備考"));
            dlg.OnOK();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(w.doc->m_strXmlKoujiInfo[9], QStringLiteral("5"));
            QCOMPARE(w.doc->m_strXmlKoujiInfo[14], QStringLiteral("12345"));
            QCOMPARE(w.doc->m_strXmlKoujiInfo[18], QStringLiteral("備考"));
            QCOMPARE(w.doc->m_strXmlKoujiInfo[17], QStringLiteral("施工内容１"));
            QVERIFY(w.doc->IsModified());
        }
        w.doc->SetModifiedFlag(false);
        auto dlg = openDialog(w.doc);
        dlg->GetEdit(1032)->setText(QStringLiteral("別の工事"));
        dlg->reject();
        QCOMPARE(w.doc->m_strXmlKoujiInfo[3], QStringLiteral("道路改良工事"));
        QVERIFY(!w.doc->IsModified());
    }

    // Command 32891 of the album window opens the dialog on the window's album once installed.
    void commandOpensTheDialog() {
        CXmlKoujiInfoDlg::Install();
        AlbumWindow w;
        w.open();
        w.tree()->OnAddXmlFolder();
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* dlg = qobject_cast<CXmlKoujiInfoDlg*>(QApplication::activeModalWidget())) {
                shown = dlg->GetEdit(1032)->text();
                dlg->reject();
            }
        });
        w.doc->m_strXmlKoujiInfo[3] = QStringLiteral("工事");
        QVERIFY(w.frame->RouteCommand(CChildFrame::ID_XML_KOUJI_INFO));
        QCOMPARE(shown, QStringLiteral("工事"));
        CChildFrame::s_editXmlKoujiInfo = nullptr;
    }
};

QTEST_MAIN(TstXmlKoujiInfoDlg)
#include "tst_xmlkoujiinfodlg.moc"
