#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// What the foreground detector asks of the window system. Nothing here throws: "not available" is an
// empty optional or an empty list.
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
    // The executable file name of a process, with its suffix, in the system's own bytes (on Linux not
    // necessarily UTF-8; on Windows UTF-8); nothing when it cannot be read.
    virtual std::optional<std::string> process_executable_name(ProcessId pid) = 0;
    // The program's own process id.
    virtual ProcessId own_process_id() = 0;
    // The window this one is a dialog of (WM_TRANSIENT_FOR on X11, the owner window on Windows).
    virtual std::optional<WindowId> window_transient_owner(WindowId window) = 0;
    // Other names the window system gives the window's application, most specific first (on Wayland the
    // app_id and what follows from it); empty when it gives none.
    virtual std::vector<std::string> window_application_names(WindowId window) = 0;
    // Calls `changed` on the user-interface thread as soon as the window in front may have changed. A
    // window system that sends no such notice never calls it.
    virtual void watch_changes(std::function<void()> changed) = 0;
    // Calls `notice` on the user-interface thread with a sentence for the user (UTF-8) each time the window
    // system finds out something they should know of what can be followed (only X11 programs on this
    // desktop, a compositor that does not answer); what it knew before is said at once. One that never
    // has anything to say never calls it.
    virtual void watch_notices(std::function<void(const std::string& sentence)> notice) { (void)notice; }
};

} // namespace quorvia
