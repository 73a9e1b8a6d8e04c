#pragma once
// The file window of the print dialog's "…" beside the output file: the program's own save window
// (typed folder paths open that folder, names the file system cannot keep are refused), for a PDF
// file. It opens at the folder of the file the dialog names, else where the last output file was
// chosen, and keeps the folder of its choice as the outputs' last folder. It asks nothing about a
// file that is there already: the print dialog asks that as it closes.
#include <QString>

class QWidget;

// The file chosen over parent, starting from current; empty for Cancel.
QString ChoosePrintOutputFile(QWidget* parent, const QString& current);
