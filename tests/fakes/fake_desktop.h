#pragma once

#include "fake_foreground_platform.h"
#include "fake_process_platform.h"

#include <string>

namespace quorvia {

// A desktop that tests arrange: its windows and its processes.
struct FakeDesktop {
    FakeForegroundPlatform windows;
    FakeProcessPlatform processes;

    // Puts a new window of the process `pid`, called `name`, in front and returns it.
    WindowId bring_to_front(ProcessId pid, const std::string& name) {
        processes.names[pid] = name;
        return windows.bring_to_front(pid);
    }
};

} // namespace quorvia
