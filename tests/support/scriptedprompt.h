#pragma once
// A prompt service for tests: records every message, beep and wait cursor, and answers from a queue.
#include "framework/prompt.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

class ScriptedPrompt : public Prompt {
public:
    struct Entry {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };

    // Installs itself for its lifetime.
    ScriptedPrompt() { m_previous = Prompt::install(this); }
    ~ScriptedPrompt() override { Prompt::install(m_previous); }

    // Queues the answer to the next message. With the queue empty, a message is answered with its
    // default (first) button, as pressing Enter would.
    void answer(Answer a) { m_answers.enqueue(a); }

    Answer message(QWidget*, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                   int defaultButton = 0) override;
    void beep() override { ++beeps; }
    void beginWaitCursor() override { ++waitDepth; ++waitCursors; }
    void endWaitCursor() override { --waitDepth; }

    QStringList texts() const;
    QString lastText() const { return entries.isEmpty() ? QString() : entries.last().text; }
    void clear() { entries.clear(); beeps = 0; m_answers.clear(); }

    // Called with each message as it is shown, before it is answered: what stands on the screen
    // then can be checked there.
    std::function<void(const Entry&)> onMessage;

    QList<Entry> entries;
    int beeps = 0;
    int waitCursors = 0;
    int waitDepth = 0;

private:
    Prompt* m_previous = nullptr;
    QQueue<Answer> m_answers;
};
