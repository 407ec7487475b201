#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// The questions asked of the X server to find the window in front and its owner. Every answer comes from
// the server; keeping answers between polls is the caller's business.
class X11WindowReader {
public:
    // One step of finding the window in front: the server did not answer (nothing of it may be kept), or the
    // window found, no value meaning that no window is in front.
    struct WindowLookup {
        bool failed = false;
        std::optional<xcb_window_t> window;
    };
    // Whether the window manager publishes _NET_ACTIVE_WINDOW, and the window by which it shows it runs.
    struct WmSupport {
        bool active_window = false;
        xcb_window_t check_window = XCB_WINDOW_NONE;
    };

    struct Atoms {
        xcb_atom_t net_active_window = XCB_ATOM_NONE;
        xcb_atom_t net_supported = XCB_ATOM_NONE;
        xcb_atom_t net_supporting_wm_check = XCB_ATOM_NONE;
        xcb_atom_t net_wm_window_type = XCB_ATOM_NONE;
        xcb_atom_t net_wm_window_type_dock = XCB_ATOM_NONE;
        xcb_atom_t net_wm_window_type_desktop = XCB_ATOM_NONE;
        xcb_atom_t net_wm_pid = XCB_ATOM_NONE;
        xcb_atom_t wm_state = XCB_ATOM_NONE;
        xcb_atom_t net_wm_name = XCB_ATOM_NONE;
        xcb_atom_t utf8_string = XCB_ATOM_NONE;
    };

    // Interns the atoms and asks which version of the X-Resource extension the server has.
    X11WindowReader(xcb_connection_t* connection, xcb_window_t root);

    const Atoms& atoms() const { return _atoms; }

    // Nothing when the server did not answer. Asks for the destruction of the check window to be reported.
    std::optional<WmSupport> wm_support();
    // Nothing when the root has no usable _NET_ACTIVE_WINDOW.
    std::optional<WindowLookup> active_window();
    // The client window that has the input focus, or that the focus is inside of; when no window manager
    // runs, the top-level window that holds the focus.
    WindowLookup focused_client(bool window_manager_runs);
    // The window this one is a dialog of (WM_TRANSIENT_FOR); no window when it is no dialog of another.
    WindowLookup transient_for(xcb_window_t window);
    // The two names of WM_CLASS, instance then class (such as "script-fu", "Gimp-2.10"); nothing when the
    // server did not answer, an empty list when the window has none.
    std::optional<std::vector<std::string>> class_names(xcb_window_t window);
    // The window's title in UTF-8 (_NET_WM_NAME, else WM_NAME); nothing when the server did not answer,
    // empty when the window has none.
    std::optional<std::string> title(xcb_window_t window);
    // The local process that owns the window; nothing when it cannot be told or lives on another host.
    std::optional<std::int64_t> owner(xcb_window_t window);

    void set_event_mask(xcb_window_t window, std::uint32_t mask);

private:
    // The first of the windows, or of their descendants down to `depth` levels, that carries WM_STATE.
    std::optional<xcb_window_t> _client_below(std::vector<xcb_window_t> windows, int depth = 8);
    // The window, unless it is a panel or the desktop.
    WindowLookup _unless_panel(xcb_window_t window);
    bool _is_this_host(std::string machine) const;

    xcb_connection_t* _connection;
    xcb_window_t _root;
    Atoms _atoms;
    bool _has_resource_extension = false;
    std::string _host_name;
};

} // namespace quorvia
