#pragma once

#include "core/foreground_platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;
class QSocketNotifier;

namespace quorvia {

class X11WindowReader;

// The window in front and its owner on an X11 desktop, through a connection of its own to the X server.
// Without a display, or once the connection has broken, it finds no window and no owner.
//
// An idle poll costs no round trip: the root window's property changes are watched, so the window in front
// is read again only after _NET_ACTIVE_WINDOW (or the window manager) has changed, and the owner of a window
// and whose dialog it is only when the window changes or is destroyed. The same
// property changes, read from the connection as soon as they arrive, are the notice that the front changed.
// A watched window's WM_TRANSIENT_FOR, WM_CLASS or _NET_WM_PID that changes is forgotten and read again,
// and the change is a notice too: a program may set them after its window was first seen.
// The names of a window's WM_CLASS are the names the window system gives its application: a program run by
// an interpreter (python3) or a helper of another program's family is known by them.
// A query that failed is never reused.
class X11ForegroundPlatform : public ForegroundPlatform {
public:
    // An empty display name means the one in DISPLAY.
    explicit X11ForegroundPlatform(const std::string& display_name = {});
    ~X11ForegroundPlatform() override;

    std::optional<WindowId> foreground_window() override;
    std::optional<ProcessId> window_process_id(WindowId window) override;
    std::optional<WindowId> window_transient_owner(WindowId window) override;
    std::vector<std::string> window_application_names(WindowId window) override;
    // Needs a Qt event loop: the connection is watched with a socket notifier.
    void watch_changes(std::function<void()> changed) override;
    // Asks the window manager to activate the window, as a pager does, and sets the input focus on it at
    // once, which also reaches a window no manager focuses.
    bool give_keyboard_to(WindowId window) override;

private:
    using Window = std::uint32_t;

    // What is known of one window the detector asked about; the window is watched for its destruction,
    // since the server may give its id to a window of another client afterwards.
    struct Watched {
        Window window = 0;
        std::optional<ProcessId> pid;
        bool transient_known = false;
        std::optional<Window> transient_for;
        std::optional<std::vector<std::string>> class_names;
    };

    bool _connected();
    // Takes in the events the server sent; true when the window in front may have changed. While the event
    // loop watches the socket, a poll takes only those libxcb has already read: anything newer makes the
    // socket readable and is read at that notice, so an idle poll costs no system call.
    bool _drain_events();
    bool _drain_events(bool read_socket);
    void _on_readable();
    // The slot of a window: the window in front and the one it is a dialog of are asked about at every
    // poll, so two slots hold both.
    Watched& _watch(Window window);
    void _forget(Watched& watched);
    // Forgets what was read of a watched window's property that changed; true when something was.
    bool _forget_property(Window window, std::uint32_t property);
    // The X11 window `window` names; nothing for the root, for no window, and for what is not a handle.
    std::optional<Window> _handle(WindowId window) const;

    xcb_connection_t* _connection = nullptr;
    Window _root = 0;
    std::unique_ptr<X11WindowReader> _reader;
    std::unique_ptr<QSocketNotifier> _notifier;
    std::function<void()> _changed;

    // Whether the window manager publishes _NET_ACTIVE_WINDOW, as last checked; checked again when the
    // root's EWMH properties change or the manager's check window is destroyed.
    std::optional<bool> _wm_publishes_active_window;
    Window _wm_check_window = 0;

    // The last answer read from _NET_ACTIVE_WINDOW, kept until the root reports a change of it.
    bool _front_known = false;
    std::optional<Window> _front;

    std::array<Watched, 2> _watched;
    std::size_t _last_used = 0;
};

} // namespace quorvia
