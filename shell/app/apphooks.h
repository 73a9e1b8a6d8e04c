#pragma once
// The application's hooks: the entry points that another folder leaves empty until the application
// fills them, and that leave a menu item, a button or a wizard page doing nothing while they are
// empty (the album's ｵﾌﾟｼｮﾝ, the slide show, the XML windows, the new-album dialog, the main frame's
// last command target, its menus, help, ...).
//
// This table is the one place they are installed: the application object, its start-up and the main
// frame install them by walking it (InstallAppHooks), each at its time, and nothing else in shell/app/
// sets a hook (its test reads the sources for that). The application's test empties every hook of the
// table and checks that start-up fills each again, so a hook added here is tested by that alone.
#include <vector>

class CMainFrame;
class CRuvo11App;

enum class AppHookTime {
    // As the application object is made, and again at start-up: its own members, and slots made on
    // their first use (a function's static), which may be filled before main.
    Made,
    // At start-up (InitInstance): statics of other files, which may be made after theApp and would
    // empty a hook filled before them.
    StartUp,
    // As the application makes its main frame (CreateMainFrame).
    MainFrame,
    // As a main frame is made (CMainFrame::Create): the services it gives the program.
    FrameMade,
};

struct AppHook {
    const char* name;
    AppHookTime time;
    // A member of the application object (installed for every such object; the rest only for theApp:
    // an object made beside it, a test's, fills no hook of the program).
    bool member;
    void (*install)(CRuvo11App& app, CMainFrame* frame);
    bool (*isSet)();  // for theApp and the main frame it made
    void (*clear)();
};

const std::vector<AppHook>& AppHooks();
// Installs the hooks of time for app (and frame, for the main frame's).
void InstallAppHooks(AppHookTime time, CRuvo11App& app, CMainFrame* frame = nullptr);
