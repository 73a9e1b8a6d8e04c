/*
 * Records each message and answers it at once, from the queued answers or else with the default
 * button.
 */
#include "scriptedprompt.h"

Prompt::Answer ScriptedPrompt::message(QWidget*, const QString& text, const QString& caption, Icon icon,
                                       Buttons buttons, int defaultButton) {
    entries.append({text, caption, icon, buttons});
    if (onMessage) onMessage(entries.last());
    if (!m_answers.isEmpty()) return m_answers.dequeue();
    static const QList<QList<Answer>> order = {
        {IdOk}, {IdOk, IdCancel}, {IdYes, IdNo}, {IdYes, IdNo, IdCancel}, {IdRetry, IdCancel},
        {IdAbort, IdRetry, IdIgnore}};
    const QList<Answer>& b = order[int(buttons)];
    // The row is picked by the numeric value of buttons; {IdYes, IdNo} with defaultButton 1 gives
    // IdNo, and an index outside the row gives its first answer.
    return b[(defaultButton >= 0 && defaultButton < b.size()) ? defaultButton : 0];
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const Entry& e : entries) out << e.text;
    return out;
}
