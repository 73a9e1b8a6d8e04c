#pragma once
// The one way the program asks and tells the user: message boxes, beeps and the wait cursor.
// The program installs the QMessageBox implementation; tests install a scripted one that records
// every message and answers from a queue. Model code never shows a QMessageBox itself.
#include <QString>

class QWidget;

class Prompt {
public:
    enum Icon { NoIcon, Information, Warning, Question, Error };
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    // Answers keep the values of the classic message-box results.
    enum Answer { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

    virtual ~Prompt() = default;

    // Shows a message box and returns the button chosen. defaultButton 0 means the first button.
    virtual Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                           Buttons buttons, int defaultButton = 0) = 0;
    virtual void beep() = 0;
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;

    // The service in force. Before any install it is the GUI implementation.
    static Prompt& instance();
    // Installs p (not owned); nullptr restores the GUI implementation. Returns the previous one.
    static Prompt* install(Prompt* p);

    // Shortcuts with the program's caption (string 2000).
    static Answer warn(const QString& text, QWidget* owner = nullptr);          // warning, OK
    static Answer info(const QString& text, QWidget* owner = nullptr);          // information, OK
    static Answer error(const QString& text, QWidget* owner = nullptr);         // error (stop), OK
    static bool askYesNo(const QString& text, QWidget* owner = nullptr);        // question, Yes/No -> Yes?
    static bool askOkCancel(const QString& text, QWidget* owner = nullptr);     // question, OK/Cancel -> OK?
    static Answer askYesNoCancel(const QString& text, QWidget* owner = nullptr);
    static void Beep() { instance().beep(); }
};

// The window a command runs for, named by the window code around a call into the code below the
// windows, which then asks and shows progress without naming a window of its own: messages and
// progress windows opened without an owner are centred over it, and focus() gives it the keyboard
// focus (before a question, so that the user's answer returns there). Scopes nest; the innermost
// holds. A window that goes during the command is simply no longer named.
class CommandWindow {
public:
    explicit CommandWindow(QWidget* window);
    ~CommandWindow();
    CommandWindow(const CommandWindow&) = delete;
    CommandWindow& operator=(const CommandWindow&) = delete;
    // The window of the innermost scope, or nullptr.
    static QWidget* current();
    // Gives the current command window the keyboard focus (nothing without one).
    static void focus();

    struct Data;

private:
    Data* m_previous;
};

// Shows the wait cursor for its lifetime.
class WaitCursor {
public:
    WaitCursor() { Prompt::instance().beginWaitCursor(); }
    ~WaitCursor() { Prompt::instance().endWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The program's implementation over QMessageBox. Called off the GUI thread it shows nothing and
// answers as Cancel (or No): no window is ever touched from a worker.
class GuiPrompt : public Prompt {
public:
    Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                   Buttons buttons, int defaultButton = 0) override;
    void beep() override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
};

// For a program that nobody is there to answer (ended by SIGTERM or SIGINT): every message goes to
// standard error as "caption: text" and is answered with its default button, as Enter would.
class StderrPrompt : public Prompt {
public:
    Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                   Buttons buttons, int defaultButton = 0) override;
    void beep() override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};
