#pragma once

#include "core/process_platform.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// A window as the window system names it: by its own handle (an X11 window, a Windows HWND), or by the
// number of a compositor's report of the focused window. A window system that follows a compositor and the
// X11 desktop beside it tells the two kinds apart by their kind, never by their numbers.
struct WindowId {
    enum class Kind : std::uint8_t { handle, report };

    std::uint64_t number = 0;
    Kind kind = Kind::handle;

    friend auto operator<=>(const WindowId&, const WindowId&) = default;
};

// What a window says of itself besides its owner: its classes (X11 WM_CLASS instance and class, a Wayland
// app_id, a Windows window class) and its title, in UTF-8. Shortcut files for one module of a program
// (Writer, Calc) are chosen by them.
struct WindowIdentity {
    std::vector<std::string> classes;
    std::string title;

    bool operator==(const WindowIdentity&) const = default;
};

// What the foreground detector asks of the window system: one implementation per way of following the
// window in front (X11, a Wayland compositor, Windows). Nothing here throws: "not available" is an empty
// optional or an empty list.
class ForegroundPlatform {
public:
    ForegroundPlatform() = default;
    ForegroundPlatform(const ForegroundPlatform&) = delete;
    ForegroundPlatform& operator=(const ForegroundPlatform&) = delete;
    virtual ~ForegroundPlatform() = default;

    // The window in front; nothing when no window is, or when it is the desktop or a panel.
    virtual std::optional<WindowId> foreground_window() = 0;
    // The id of the local process that owns the window; nothing when no owner can be found.
    virtual std::optional<ProcessId> window_process_id(WindowId window) = 0;
    // The window this one is a dialog of (WM_TRANSIENT_FOR on X11, the owner window on Windows).
    virtual std::optional<WindowId> window_transient_owner(WindowId window) = 0;
    // Other names the window system gives the window's application, most specific first (on Wayland the
    // app_id and what follows from it); empty when it gives none.
    virtual std::vector<std::string> window_application_names(WindowId window) = 0;
    // The window's classes and title; empty when the window system gives none.
    virtual WindowIdentity window_identity(WindowId window) {
        (void)window;
        return {};
    }
    // Whether `front`, what foreground_window() has just answered, is the desktop itself: its background,
    // a panel or the taskbar, the shell, or no window at all where that means the desktop. False when
    // nothing can be told.
    virtual bool desktop_in_front(std::optional<WindowId> front) {
        (void)front;
        return false;
    }
    // Calls `changed` on the user-interface thread as soon as the window in front may have changed. A
    // window system that sends no such notice never calls it.
    virtual void watch_changes(std::function<void()> changed) = 0;
    // Calls `notice` on the user-interface thread with a sentence for the user (UTF-8) each time the window
    // system finds out something they should know of what can be followed (only X11 programs on this
    // desktop, a compositor that does not answer); what it knew before is said at once. One that never
    // has anything to say never calls it.
    virtual void watch_notices(std::function<void(const std::string& sentence)> notice) { (void)notice; }
    // Gives the keyboard to `window` (one this window system reported in front), as when the user comes
    // back to it: how the search hands the keyboard back to the window that had it. False when this window
    // system has no way to, or the window is gone. Never waits for an answer.
    virtual bool give_keyboard_to(WindowId window) {
        (void)window;
        return false;
    }
};

} // namespace quorvia
