#pragma once
// Help from anywhere in the program: F1 in the main window is its accelerator; F1 in a dialog or any
// other window of the program, and the Help button of every wizard, ask the main window for help
// (command ID_HELP) in the same way, so that each opens the manual.
class CMainFrame;

namespace HelpRequests {

// Installs the F1 watch on the application and the wizards' Help button for frame's run.
void Install(CMainFrame* frame);

} // namespace HelpRequests
