/*
 * Runs the XML information check and shows its report while it grows. OnXmlCheck asks for the
 * standard, stores the choice in the document, finds or makes the report window and starts
 * CheckXmlInfo, which reads the choice back from the document. The checker calls back with paths
 * for the caption and with blocks of text for append, which keeps them unchanged in m_strReport
 * and shows them in the edit. Install has to run first, since the document class reaches
 * OnXmlCheck through a static pointer.
 */
#include "xmlcheckresultview.h"

#include "xmlcheckstandarddlg.h"

#include "shell/common/appshell.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlcheckreport.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

CXMLCheckResultView::CXMLCheckResultView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only text on white, not on the grey of a disabled field.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(palette);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
}

CXMLCheckResultView::~CXMLCheckResultView() = default;

// Gives null for a document of another type; CheckXmlInfo then returns without touching the
// report.
CRuvo11Doc* CXMLCheckResultView::GetDocument() const { return dynamic_cast<CRuvo11Doc*>(View::GetDocument()); }

void CXMLCheckResultView::OnInitialUpdate() {
    View::OnInitialUpdate();
    setWindowTitle(QStringLiteral("検査結果"));
    if (ChildFrameBase* frame = GetParentFrame()) {
        frame->setAddsDocTitle(false);
        frame->OnUpdateFrameTitle();
    }
    m_edit->setReadOnly(true);
}

void CXMLCheckResultView::append(const QString& text) {
    m_strReport += text;
    // Shown with plain line ends; each block is added to what is shown, never the whole text again.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Inserting through a document cursor works although the edit is read-only, as that setting
    // stops only the user's typing.
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
}

void CXMLCheckResultView::CheckXmlInfo() {
    CRuvo11Doc* doc = GetDocument();
    if (!doc) return;
    ChildFrameBase* frame = GetParentFrame();
    // The caption is kept because the path callback overwrites it during the check; it is put back
    // at the end.
    const QString title = frame ? frame->windowTitle() : QString();
    m_strReport.clear();
    m_edit->clear();
    m_nDtdVersion = doc->m_nXmlDtdVersion;
    append(XmlCheckReport::Header(doc->m_nXmlStandard));
    // repaint() draws at once, where update() would wait for the event loop, so the header is
    // visible before the first record is read.
    m_edit->viewport()->repaint();
    // No events are handled while the check runs: the window is painted here, at most every 50 ms
    // and once at the end.
    QElapsedTimer sincePaint;
    sincePaint.start();
    XmlCheckReport::CheckFolder(
        *doc, doc->m_nCurCategory, m_nDtdVersion, doc->m_nXmlStandard,
        [frame](const QString& path) {
            if (frame) frame->setWindowTitle(FormatText(QStringLiteral("'%s' を読込み中..."), {path}));
        },
        [this, frame, &sincePaint](const QString& block) {
            append(block);
            // A block that comes too early is already in the text and appears with the next
            // painting. With blocks at 10, 30 and 60 ms, only the third paints, and it shows all
            // three.
            if (sincePaint.elapsed() < 50) return;
            sincePaint.restart();
            if (frame) frame->repaint();
            m_edit->viewport()->repaint();
        });
    if (frame) frame->setWindowTitle(title);
    m_edit->viewport()->repaint();
}

void CXMLCheckResultView::OnXmlCheck(CRuvo11Doc* doc) {
    if (!doc) return;
    CXmlCheckStandardDlg dlg;
    if (dlg.DoModal() != CXmlCheckStandardDlg::IDOK) return;
    // Both values go into the document before a window is looked for, because CheckXmlInfo takes
    // them from there, whether the window is new or reused.
    doc->m_nXmlDtdVersion = XmlCheckReport::DtdVersion(dlg.m_nStandard);
    doc->m_nXmlStandard = dlg.m_nStandard;

    CXMLCheckResultView* view = nullptr;
    // A failed cast sets view back to null, so after the loop it is either the open report view or
    // null.
    for (DocView* dv : doc->views())
        if ((view = dynamic_cast<CXMLCheckResultView*>(dv))) break;
    if (view) {
        if (ChildFrameBase* frame = view->GetParentFrame()) {
            if (QMdiArea* area = DocTemplate::mdiArea()) area->setActiveSubWindow(frame);
            frame->show();
        }
    } else {
        DocTemplate* tmpl = AppShell().m_pXmlCheckTemplate;
        ChildFrameBase* frame = tmpl ? tmpl->CreateNewFrame(doc) : nullptr;
        if (!frame) return;
        tmpl->InitialUpdateFrame(frame, doc, true);
        view = qobject_cast<CXMLCheckResultView*>(frame->GetActiveView());
        if (!view) return;
    }
    view->CheckXmlInfo();
}

void CXMLCheckResultView::Install() { CRuvo11Doc::s_runXmlCheck = &CXMLCheckResultView::OnXmlCheck; }
