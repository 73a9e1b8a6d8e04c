#pragma once
// The one print-job loop of the program and what it prints on. A view prints through its print
// hooks (View::OnPreparePrinting ... OnEndPrinting); this loop calls them in the order the views
// expect, page by page, on the application's printer: a CUPS printer, or a PDF file when the print
// dialog's file output was chosen (which works without any printer). The preview window calls the
// same hooks for the one page it shows.
//
// Page geometry: the drawing rectangle is the printable area of the page (its top-left corner is
// the drawing origin); a PDF file has the whole sheet. Sizes in 0.001 inch are millimetres x 1000 /
// 25.4, truncated (A4: 8267 x 11692).
#include "printinfo.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;
class View;

namespace PrintJob {

// The printer every job prints on. The application installs its own (the paper it sets goes to
// it); without one, a printer owned here is used.
QPrinter* printer();
void installPrinter(std::function<QPrinter*()> provider);

// The print dialog of a job (the framework's print preparation): runs over parent on printer with
// info's page range; on OK the chosen pages are stored in info. False when cancelled. Tests install
// a scripted runner; nullptr restores the program's QPrintDialog.
using DialogRunner = std::function<bool(QWidget* parent, QPrinter* printer, CPrintInfo* info)>;
void installDialog(DialogRunner runner);
bool runDialog(QWidget* parent, QPrinter* printer, CPrintInfo* info);

// The file window the print dialog's "…" beside the output file opens: it runs over parent (the
// print dialog), starting from the file the line names, and gives the file chosen, or an empty
// string for Cancel. The program installs its own file window; without one, Qt's opens.
using OutputFileChooser = std::function<QString(QWidget* parent, const QString& current)>;
void installOutputFileChooser(OutputFileChooser chooser);
bool hasOutputFileChooser();

// Whether printer writes a PDF file (then it prints the whole sheet).
bool printsToFile(const QPrinter* printer);
// The drawing rectangle of printer's page in 0.001 inch: (0, 0, W, -H).
PrintRect drawRectFor(const QPrinter* printer);
// The printable area within the sheet, in millimetres (the whole sheet for a PDF file).
QRectF printableAreaMM(const QPrinter* printer);
// Size of the sheet in millimetres, orientation applied.
QRectF sheetMM(const QPrinter* printer);

// Sets the painter's mapping to 0.001 inch with y pointing up, the drawing origin at the device's
// own origin (the printable area's corner on a printer, the page image's corner in the preview)
// at the device's resolution.
void SetMapModeHiEnglish(QPainter* painter);

// Runs the pages of view's job on printer (the job has been prepared: OnPreparePrinting has run and
// answered true): begin, then for each page from the first chosen page while the page is in range
// and the view lets it go on: prepare, print; then end. A progress window with 中止 lets the user
// stop between pages. Returns the number of pages printed, or -1 when the printer could not start
// (reported).
int Print(View* view, QPrinter* printer, CPrintInfo* info, QWidget* owner = nullptr);

// Whether a progress window is shown while printing (tests switch it off).
void setShowProgress(bool show);

} // namespace PrintJob
