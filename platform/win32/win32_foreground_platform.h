#pragma once

#include "core/foreground_platform.h"

#include <memory>

namespace quorvia {

namespace win32 {
class ForegroundHook;
}

// The foreground detector's view of Windows' windows: the Win32 foreground window, its owner's process id
// and the window that owns it, and the system's notice of a new foreground window.
class Win32ForegroundPlatform final : public ForegroundPlatform {
public:
    std::optional<WindowId> foreground_window() override;
    std::optional<ProcessId> window_process_id(WindowId window) override;
    std::optional<WindowId> window_transient_owner(WindowId window) override;
    std::vector<std::string> window_application_names(WindowId window) override;
    WindowIdentity window_identity(WindowId window) override;
    // The shell's desktop and task bars (explorer.exe's Progman, WorkerW, Shell_TrayWnd) in front.
    bool desktop_in_front(std::optional<WindowId> front) override;
    void watch_changes(std::function<void()> changed) override;
    bool give_keyboard_to(WindowId window) override;

    Win32ForegroundPlatform();
    ~Win32ForegroundPlatform() override;

private:
    std::unique_ptr<win32::ForegroundHook> _hook;
};

} // namespace quorvia
