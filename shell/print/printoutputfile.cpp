/*
 * Runs the shared save window for a PDF output file and hands back the chosen path; a cancelled
 * window gives an empty string, which the caller has to test for.
 */
#include "shell/print/printoutputfile.h"

#include "shell/controls/dialogstart.h"
#include "shell/controls/filedialogex.h"

#include "framework/strings.h"

namespace {
enum { IDS_PRINT_TO_FILE = 9753 };
}

QString ChoosePrintOutputFile(QWidget* parent, const QString& current)
{
    CFileDialogEx dlg(false, QStringLiteral(".pdf"), current, OFN_HIDEREADONLY,
                      QStringLiteral("PDF ﾌｧｲﾙ (*.pdf)|*.pdf|All Files (*.*)|*.*||"), parent);
    dlg.m_strTitle = Strings::get(IDS_PRINT_TO_FILE);
    dlg.m_purpose = DialogPurpose::Outputs;
    return dlg.DoModal() == CFileDialogEx::IDOK ? dlg.GetPathName() : QString();
}
