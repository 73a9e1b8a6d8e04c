#pragma once
// A seam for crash tests: the commands that write or delete files one after another (imports and
// moves of records, deletes of records, folder-list writes) count each step done here. A test
// installs a hook that ends the process at the Nth step, as a kill at that moment would; the
// program installs none. GUI thread only.
#include <functional>

namespace CommandSteps {

// Called with the number of the step just done (1, 2, ...); null in the program.
inline std::function<void(int step)> hook;
inline int count = 0;

inline void Done() {
    if (hook) hook(++count);
}

} // namespace CommandSteps
