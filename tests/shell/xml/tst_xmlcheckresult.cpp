// The XML information check of the album: the dialog of the issue and command 32892 with its
// report window, reused by a second run.
#include "xmlstd/xmlalbumfixture.h"

#include "shell/app/ruvo11app.h"
#include "shell/common/simplechildwnd.h"
#include "shell/xml/xmlcheckresultview.h"
#include "shell/xml/xmlcheckstandarddlg.h"

#include "framework/doctemplate.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using XmlFixture::Album;

// Qt Test runs each private slot as a test of its own, so the two share no members.
class TstXmlCheckResult : public QObject {
    Q_OBJECT
private slots:
    // Radio 1221 gives standard 4, while 1265 gives 0 in checkCommand, so the number is not simply
    // the offset of the id.
    void standardDialog() {
        TestEnv env;
        CXmlCheckStandardDlg dlg;
        dlg.OnInitDialog();
        QVERIFY(dlg.GetRadio(1223)->isChecked());
        dlg.GetRadio(1221)->setChecked(true);
        dlg.OnOK();
        QCOMPARE(dlg.m_nStandard, 4);
        CXmlCheckStandardDlg none;
        // The buttons are taken out of their exclusive group and none is clicked, which is the
        // state OnOK has to refuse with a message and without accepting the dialog.
        for (int id : {1265, 1219, 1220, 1221, 1222, 1223}) none.GetRadio(id)->setAutoExclusive(false);
        none.OnOK();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("要領基準が選択されていません。"));
        QCOMPARE(none.result(), 0);
    }

    // 32892: the issue chosen, the report in the album's report window; a second run reuses it.
    void checkCommand() {
        Album album;
        album.addRecord(album.xmlId, QStringLiteral("r.dpd"), XmlFixture::cleanPhotoInfo);
        // The document factory returns null because the report view joins the existing album
        // document. The template is local, so theApp must drop its pointer before the test
        // returns.
        DocTemplate tmpl(130, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                         [] { return new CXMLCheckResultView; });
        theApp.m_pXmlCheckTemplate = &tmpl;
        CXMLCheckResultView::Install();
        // The command blocks in a modal dialog, so the timer is queued first and fires inside that
        // dialog's event loop. Without it the call would wait for a user.
        auto run = [&](int radio) {
            QTimer::singleShot(0, [radio] {
                if (auto* dlg = qobject_cast<CXmlCheckStandardDlg*>(QApplication::activeModalWidget())) {
                    dlg->GetRadio(radio)->setChecked(true);
                    dlg->OnOK();
                }
            });
            QVERIFY(album.doc.OnCmdMsg(CRuvo11Doc::ID_XML_CHECK));
        };
        run(1223);
        QCOMPARE(album.doc.m_nXmlDtdVersion, 5);
        CXMLCheckResultView* view = nullptr;
        // Each pass overwrites view, so it ends null when no view of the album is a report.
        for (DocView* dv : album.doc.views())
            if ((view = dynamic_cast<CXMLCheckResultView*>(dv))) break;
        QVERIFY(view);
        QVERIFY(view->Report().startsWith(QStringLiteral("平成 22 年 9 月 デジタル写真管理情報基準の写真情報チェック\r\n")));
        QVERIFY(view->Report().endsWith(QStringLiteral("'\r\n  異常ありません。\r\n")));
        // QPlainTextEdit returns bare line feeds, while the report keeps CR LF.
        QCOMPARE(view->Edit()->toPlainText(), QString(view->Report()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(view->Edit()->isReadOnly());
        QCOMPARE(view->GetParentFrame()->windowTitle(), QStringLiteral("検査結果"));

        run(1265);
        QCOMPARE(album.doc.m_nXmlStandard, 0);
        QCOMPARE(album.doc.m_nXmlDtdVersion, 2);
        int views = 0;
        for (DocView* dv : album.doc.views()) views += dynamic_cast<CXMLCheckResultView*>(dv) ? 1 : 0;
        QCOMPARE(views, 1);
        // The pointer from the first run is read again: the same view now holds the new report,
        // and the single heading shows that the old text was replaced, not added to.
        QVERIFY(view->Report().startsWith(QStringLiteral("平成 14 年 7 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n")));
        QCOMPARE(view->Report().count(QStringLiteral("写真情報チェック")), 1);

        // Outside the XML folder the command is off.
        album.doc.m_bXmlFolder = false;
        CmdUI ui(CRuvo11Doc::ID_XML_CHECK);
        QVERIFY(album.doc.OnUpdateCmdUI(ui) && !ui.enabled);
        // The frame goes while the album and the template, both locals, still exist.
        delete view->GetParentFrame();
        theApp.m_pXmlCheckTemplate = nullptr;
    }
};

QTEST_MAIN(TstXmlCheckResult)
#include "tst_xmlcheckresult.moc"
