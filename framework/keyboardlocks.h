#pragma once
// The state of the keyboard's lock keys (kana, caps, num, scroll) where the platform tells it: on
// X11 through the XKB indicators. Elsewhere (Wayland, offscreen) the state is unknown.
#include <functional>
#include <optional>

namespace KeyboardLocks {

struct State {
    bool kana = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool operator==(const State&) const = default;
};

// The present state, or nothing when the platform does not tell it.
std::optional<State> query();

// Tests answer in place of the platform; an empty function restores it.
void setProvider(std::function<std::optional<State>()> provider);

} // namespace KeyboardLocks
