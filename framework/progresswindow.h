#pragma once
// The window that long work on the GUI thread shows while it goes through a known number of items
// (an import, the rebuild, the list mend of an album's open, a print's page breaks). Code below the
// windows opens it through the progress service, as it asks the user through the prompt service:
// the program installs its window at start-up, tests install one that records what is shown.
// Without one installed, the service's windows show nothing.
#include <memory>

class QWidget;

// One window, shown as it is opened. Ending the object takes the window down as close() does.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;

    // The range of the bar; the position goes to lower.
    virtual void setRange(int lower, int upper) = 0;
    virtual void setStep(int step) = 0;
    // Advances the position by the step (past the end it starts over) and repaints.
    virtual void stepIt() = 0;
    // Sets the position (within the range) and repaints.
    virtual void setPos(int pos) = 0;
    // Takes the window down; the calls after it do nothing.
    virtual void close() = 0;
};

class ProgressService {
public:
    virtual ~ProgressService() = default;

    // Shows a new window, centred over owner's window (nullptr: over the main window).
    virtual std::unique_ptr<ProgressWindow> open(QWidget* owner) = 0;

    // The service in force: the one installed, else one whose windows show nothing.
    static ProgressService& instance();
    // Installs s (not owned); nullptr removes it. Returns the previous one.
    static ProgressService* install(ProgressService* s);
    // The service installed, or nullptr.
    static ProgressService* installed();
};
