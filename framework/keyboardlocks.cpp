/*
 * Answers which lock keys are on, asking an installed provider first and the X11 indicators
 * otherwise. Without a provider, a build without XKB or a session that is not X11 gives no state
 * at all.
 */
#include "keyboardlocks.h"

#include <QGuiApplication>

#ifdef RUVO_HAVE_XKB
#include <X11/XKBlib.h>
#endif

namespace KeyboardLocks {

namespace {

std::function<std::optional<State>()>& provider() {
    static std::function<std::optional<State>()> p;
    return p;
}

#ifdef RUVO_HAVE_XKB
// One indicator by its XKB name; false when the keyboard has no such indicator.
bool indicatorOn(Display* display, const char* name) {
    // True looks up an existing atom without creating one. An unknown name gives None, so that
    // lock reads as off, not as unknown.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}

std::optional<State> queryX11() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    State s;
    s.kana = indicatorOn(display, "Kana");
    s.caps = indicatorOn(display, "Caps Lock");
    s.num = indicatorOn(display, "Num Lock");
    s.scroll = indicatorOn(display, "Scroll Lock");
    return s;
}
#endif

} // namespace

std::optional<State> query() {
    // An installed provider has the last word: its empty answer is returned as it is, without
    // asking the platform.
    if (provider()) return provider()();
#ifdef RUVO_HAVE_XKB
    return queryX11();
#else
    return std::nullopt;
#endif
}

void setProvider(std::function<std::optional<State>()> p) { provider() = std::move(p); }

} // namespace KeyboardLocks
