#pragma once
// Runs a command that opens modal dialogs one after another and answers each with the next step
// of a script (take its picture, press a button), as a user at the screen would. The steps run
// from a timer inside the dialog's own event loop.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class ModalScript {
public:
    using Step = std::function<void(QWidget* dialog)>;

    // Runs command; every modal window it opens gets the next step. Steps left over are dropped; a
    // modal window without a step is rejected (closed) so that the command always returns.
    static void Run(const std::function<void()>& command, const QList<Step>& steps);
};
