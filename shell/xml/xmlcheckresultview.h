#pragma once
// CXMLCheckResultView: the report window of the XML information check (command 32892 of the album,
// template 130 in a CSimpleChildWnd). A read-only text on white, captioned "検査結果"; while a check
// runs the caption names the record being read and the report grows record by record. Running the
// check again reuses the open window and rebuilds its report.
#include "framework/view.h"

#include <QString>

class CRuvo11Doc;
class QPlainTextEdit;

class CXMLCheckResultView : public View {
    Q_OBJECT
public:
    CXMLCheckResultView();
    ~CXMLCheckResultView() override;

    CRuvo11Doc* GetDocument() const;
    void OnInitialUpdate() override;

    // Builds the whole report for the document's current standard and current category.
    void CheckXmlInfo();

    // The report as written (CR LF line ends) and the text shown.
    QString Report() const { return m_strReport; }
    QPlainTextEdit* Edit() const { return m_edit; }

    // The command: the standard dialog, then the report in the album's report window (made from
    // AppShell().m_pXmlCheckTemplate when none is open).
    static void OnXmlCheck(CRuvo11Doc* doc);
    // Connects command 32892 of every album to OnXmlCheck.
    static void Install();

    int m_nDtdVersion = 0;

private:
    void append(const QString& text);

    QPlainTextEdit* m_edit;
    QString m_strReport;
};
