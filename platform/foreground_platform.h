#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorvia {

// What the foreground detector asks of the window system. Nothing here throws: "not available" is an
// empty optional.
class ForegroundPlatform {
public:
    using WindowId = std::uint64_t;
    using ProcessId = std::int64_t;

    ForegroundPlatform() = default;
    ForegroundPlatform(const ForegroundPlatform&) = delete;
    ForegroundPlatform& operator=(const ForegroundPlatform&) = delete;
    virtual ~ForegroundPlatform() = default;

    // The window in front; nothing when no window is, or when it is the desktop or a panel.
    virtual std::optional<WindowId> foreground_window() = 0;
    // The id of the local process that owns the window; nothing when no owner can be found.
    virtual std::optional<ProcessId> window_process_id(WindowId window) = 0;
    // The executable file name (UTF-8, with its suffix) of a process; nothing when it cannot be read.
    virtual std::optional<std::string> process_executable_name(ProcessId pid) = 0;
    // The program's own process id.
    virtual ProcessId own_process_id() = 0;
};

// The implementation for the system the program was built for.
std::unique_ptr<ForegroundPlatform> make_foreground_platform();

} // namespace quorvia
