#pragma once
// Commands by numeric id: every menu and tool-bar command carries the program's command id. A target
// registers handlers for the ids it answers and update handlers that set the command's state.
#include <QHash>
#include <QString>
#include <functional>

// The state an update handler sets for one command (enabled, check mark, radio mark, text).
struct CmdUI {
    explicit CmdUI(int commandId) : id(commandId) {}
    void Enable(bool on = true) { enabled = on; enableSet = true; }
    void SetCheck(int state = 1) { check = state; }        // 0 off, 1 on, 2 indeterminate
    void SetRadio(bool on = true) { check = on ? 1 : 0; radio = true; }
    void SetText(const QString& t) { text = t; textSet = true; }

    int id;
    bool enabled = true;
    bool enableSet = false;
    int check = -1;  // -1 untouched
    bool radio = false;
    QString text;
    bool textSet = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Runs the handler of id; true when this target handles it.
    virtual bool OnCmdMsg(int id);
    // Runs the update handler of id; true when this target has one (the state is then decided).
    virtual bool OnUpdateCmdUI(CmdUI& ui);
    // True when this target has a handler for id (commands nobody handles are disabled).
    virtual bool HasCommand(int id) const;

protected:
    void addCommand(int id, std::function<void()> handler);
    void addCommandRange(int first, int last, std::function<void(int)> handler);
    void addUpdate(int id, std::function<void(CmdUI&)> handler);
    void addUpdateRange(int first, int last, std::function<void(CmdUI&)> handler);

private:
    struct Range { int first, last; std::function<void(int)> handler; };
    struct URange { int first, last; std::function<void(CmdUI&)> handler; };
    QHash<int, std::function<void()>> m_commands;
    QHash<int, std::function<void(CmdUI&)>> m_updates;
    QList<Range> m_ranges;
    QList<URange> m_updateRanges;
};
