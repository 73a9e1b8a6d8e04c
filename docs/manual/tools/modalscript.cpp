/*
 * Answers modal dialogs from a 5 ms timer while the command that opened them is still running.
 * Each tick passes over a window that was already answered and gives a new one the next step, or
 * closes it when the steps have run out.
 */
#include "modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

void ModalScript::Run(const std::function<void()>& command, const QList<Step>& steps) {
    QList<Step> queue = steps;
    // A QPointer turns null when its dialog is destroyed, so a later dialog at the same address is
    // not mistaken for one already answered.
    QList<QPointer<QWidget>> handled;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        for (const QPointer<QWidget>& h : handled)
            if (h == modal) return;  // still closing
        handled.append(modal);
        // Let the dialog finish showing (layouts, first paint) before it is pictured.
        QApplication::processEvents();
        if (queue.isEmpty()) {
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
            return;
        }
        const Step step = queue.takeFirst();
        step(modal);
    });
    timer.start();
    command();
    timer.stop();
}
