/*
 * Sends every question and notice to one Prompt: the installed one, or a built-in GuiPrompt when
 * there is none. The static shortcuts add the caption and icon and call message() on it. GuiPrompt
 * turns the button set into a QMessageBox and the click back into an Answer, placing the box over
 * the innermost CommandWindow when no owner is given. The installed pointer is atomic, as any
 * thread may ask; the CommandWindow chain is a plain pointer for the GUI thread.
 */
#include "prompt.h"
#include "strings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace {
std::atomic<Prompt*> g_installed{nullptr};

bool onGuiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The answer when no box can be shown or none of its buttons was chosen: the one that declines,
// except for Ok, which has no other. OkCancel, YesNoCancel and RetryCancel share the default case,
// as each has a Cancel.
Prompt::Answer refusedAnswer(Prompt::Buttons b) {
    switch (b) {
    case Prompt::YesNo: return Prompt::IdNo;
    case Prompt::Ok: return Prompt::IdOk;
    case Prompt::AbortRetryIgnore: return Prompt::IdAbort;
    default: return Prompt::IdCancel;
    }
}
} // namespace

struct CommandWindow::Data {
    // Goes null when the widget is destroyed, so current() then gives nullptr and not a dangling
    // pointer.
    QPointer<QWidget> window;
};

namespace {
// Commands run on the GUI thread, one scope inside another.
CommandWindow::Data* g_commandWindow = nullptr;
} // namespace

// The outer scope is saved before the body replaces it, and the destructor puts it back. Scopes
// must therefore end in the reverse order of their making, as locals do.
CommandWindow::CommandWindow(QWidget* window) : m_previous(g_commandWindow) {
    g_commandWindow = new Data{window};
}

CommandWindow::~CommandWindow() {
    delete g_commandWindow;
    g_commandWindow = m_previous;
}

QWidget* CommandWindow::current() { return g_commandWindow ? g_commandWindow->window.data() : nullptr; }

void CommandWindow::focus() {
    if (QWidget* w = current(); w && onGuiThread()) w->setFocus();
}

Prompt& Prompt::instance() {
    static GuiPrompt gui;
    Prompt* p = g_installed.load();
    return p ? *p : gui;
}

Prompt* Prompt::install(Prompt* p) { return g_installed.exchange(p); }

Prompt::Answer Prompt::warn(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Warning, Ok);
}
Prompt::Answer Prompt::info(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Information, Ok);
}
Prompt::Answer Prompt::error(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Error, Ok);
}
// Anything but Yes counts as no, including the answer given when no box could be shown.
bool Prompt::askYesNo(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Question, YesNo) == IdYes;
}
bool Prompt::askOkCancel(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Question, OkCancel) == IdOk;
}
Prompt::Answer Prompt::askYesNoCancel(const QString& text, QWidget* owner) {
    return instance().message(owner, text, AppCaption(), Question, YesNoCancel);
}

Prompt::Answer GuiPrompt::message(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                                  Buttons buttons, int defaultButton) {
    // Widgets need a QApplication and its thread. Testing this first also keeps workers from
    // reading the CommandWindow chain below.
    if (!onGuiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return refusedAnswer(buttons);
    QMessageBox box(owner ? owner : CommandWindow::current());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Information: box.setIcon(QMessageBox::Information); break;
    case Warning: box.setIcon(QMessageBox::Warning); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Error: box.setIcon(QMessageBox::Critical); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton qt; Answer id; };
    QList<B> list;
    switch (buttons) {
    case Ok: list = {{QMessageBox::Ok, IdOk}}; break;
    case OkCancel: list = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
    case YesNo: list = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
    case YesNoCancel: list = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}}; break;
    case RetryCancel: list = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}}; break;
    case AbortRetryIgnore: list = {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : list) set |= b.qt;
    box.setStandardButtons(set);
    // An index into list, counted from 0: for YesNoCancel, 1 is No, while 3 is out of range and
    // falls back to Yes.
    const int def = (defaultButton >= 0 && defaultButton < list.size()) ? defaultButton : 0;
    box.setDefaultButton(list[def].qt);
    // Keep the cursor normal while the user answers, as a wait cursor would hide the box's purpose.
    const bool hadOverride = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack, so the arrow is pushed only over an existing one and popped
    // after exec(), which brings the wait cursor back.
    if (hadOverride) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    if (hadOverride) QApplication::restoreOverrideCursor();
    for (const B& b : list)
        if (b.qt == r) return b.id;
    return refusedAnswer(buttons);
}

Prompt::Answer StderrPrompt::message(QWidget*, const QString& text, const QString& caption, Icon, Buttons buttons,
                                     int defaultButton) {
    QString line = text;
    // The CR LF pair goes first, so that it becomes one space and not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(line));
    std::fflush(stderr);
    // Indexed by the value of Buttons, so the rows must keep the order of that enum: RetryCancel
    // is 4 and picks {IdRetry, IdCancel}. Within a row the order matches GuiPrompt's, so a default
    // index means the same button in both.
    static const QList<Answer> answers[] = {
        {IdOk}, {IdOk, IdCancel}, {IdYes, IdNo}, {IdYes, IdNo, IdCancel}, {IdRetry, IdCancel},
        {IdAbort, IdRetry, IdIgnore}};
    const QList<Answer>& list = answers[buttons];
    return list[defaultButton >= 0 && defaultButton < list.size() ? defaultButton : 0];
}

void GuiPrompt::beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void GuiPrompt::beginWaitCursor() {
    if (onGuiThread() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void GuiPrompt::endWaitCursor() {
    if (onGuiThread() && qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
