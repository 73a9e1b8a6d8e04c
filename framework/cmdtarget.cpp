/*
 * Finds handlers by command id, looking first in a hash of single ids and then through the ranges
 * in the order they were added, so a single id takes precedence over a range that contains it.
 */
#include "cmdtarget.h"

bool CommandTarget::OnCmdMsg(int id) {
    auto it = m_commands.constFind(id);
    if (it != m_commands.constEnd()) {
        // Copy: the handler may destroy this target (closing a window).
        auto handler = it.value();
        handler();
        return true;
    }
    // Both ends are inclusive and the first matching range wins; its handler receives the id, so
    // one handler can serve 10 to 20 and still tell 12 from 13.
    for (const Range& r : m_ranges) {
        if (id >= r.first && id <= r.last) {
            auto handler = r.handler;
            handler(id);
            return true;
        }
    }
    return false;
}

bool CommandTarget::OnUpdateCmdUI(CmdUI& ui) {
    auto it = m_updates.constFind(ui.id);
    if (it != m_updates.constEnd()) {
        it.value()(ui);
        return true;
    }
    for (const URange& r : m_updateRanges) {
        if (ui.id >= r.first && ui.id <= r.last) {
            r.handler(ui);
            return true;
        }
    }
    return false;
}

// Searches the same tables as OnCmdMsg but runs nothing; update handlers do not count.
bool CommandTarget::HasCommand(int id) const {
    if (m_commands.contains(id)) return true;
    for (const Range& r : m_ranges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

// Adding an id again replaces its handler, whereas an overlapping range added later stays behind
// the earlier one.
void CommandTarget::addCommand(int id, std::function<void()> handler) { m_commands.insert(id, std::move(handler)); }
void CommandTarget::addCommandRange(int first, int last, std::function<void(int)> handler) {
    m_ranges.append({first, last, std::move(handler)});
}
void CommandTarget::addUpdate(int id, std::function<void(CmdUI&)> handler) { m_updates.insert(id, std::move(handler)); }
void CommandTarget::addUpdateRange(int first, int last, std::function<void(CmdUI&)> handler) {
    m_updateRanges.append({first, last, std::move(handler)});
}
