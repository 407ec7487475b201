#include "platform/x11/x11_window_reader.h"

#include "core/text.h"
#include "platform/x11/xcb_property_reply.h"

#include <xcb/res.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <utility>

namespace quorvia {

namespace {

// Bounds for walking the window tree from the input focus: frames are a few levels deep.
constexpr int max_tree_depth = 32;
constexpr std::size_t max_windows_searched = 1024;
// _NET_SUPPORTED lists every hint the window manager knows, a few hundred at most.
constexpr std::uint32_t max_supported_atoms = 4096;

bool contains(const std::vector<std::uint32_t>& items, std::uint32_t item) {
    return item != XCB_ATOM_NONE && std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

X11WindowReader::X11WindowReader(xcb_connection_t* connection, xcb_window_t root)
    : _connection(connection), _root(root) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        _host_name = host;
    }
    xcb_prefetch_extension_data(_connection, &xcb_res_id);
    const std::pair<const char*, xcb_atom_t Atoms::*> names[] = {
        {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
        {"_NET_SUPPORTED", &Atoms::net_supported},
        {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
        {"_NET_WM_WINDOW_TYPE", &Atoms::net_wm_window_type},
        {"_NET_WM_WINDOW_TYPE_DOCK", &Atoms::net_wm_window_type_dock},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &Atoms::net_wm_window_type_desktop},
        {"_NET_WM_PID", &Atoms::net_wm_pid},
        {"WM_STATE", &Atoms::wm_state},
        {"_NET_WM_NAME", &Atoms::net_wm_name},
        {"UTF8_STRING", &Atoms::utf8_string},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [name, member] : names) {
        cookies.push_back(
            xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    }
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const auto reply = take_xcb_reply(xcb_intern_atom_reply(_connection, cookies[i], nullptr));
        _atoms.*names[i].second = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(_connection, &xcb_res_id);
    if (extension && extension->present) {
        // Client ids, and with them the owner's pid, came with version 1.2.
        const auto version = take_xcb_reply(
            xcb_res_query_version_reply(_connection, xcb_res_query_version(_connection, 1, 2), nullptr));
        _has_resource_extension = version && (version->server_major > 1 ||
                                              (version->server_major == 1 && version->server_minor >= 2));
    }
}

std::optional<X11WindowReader::WmSupport> X11WindowReader::wm_support() {
    if (!_atoms.net_active_window || !_atoms.net_supporting_wm_check || !_atoms.net_supported) {
        return WmSupport{};
    }
    const auto check_cookie =
        XcbPropertyReply::request(_connection, _root, _atoms.net_supporting_wm_check, XCB_ATOM_WINDOW, 1);
    const auto supported_cookie = XcbPropertyReply::request(_connection, _root, _atoms.net_supported,
                                                            XCB_ATOM_ATOM, max_supported_atoms);
    const auto check = XcbPropertyReply::receive(_connection, check_cookie, XCB_ATOM_WINDOW, 32);
    const auto supported = XcbPropertyReply::receive(_connection, supported_cookie, XCB_ATOM_ATOM, 32);
    if (check.failed || supported.failed) {
        return std::nullopt;
    }
    if (check.items.empty() || check.items[0] == XCB_WINDOW_NONE) {
        return WmSupport{};
    }
    const xcb_window_t manager = check.items[0];
    // Watched before it is read, so that a window manager that ends afterwards is noticed.
    set_event_mask(manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    const auto own = XcbPropertyReply::receive(
        _connection,
        XcbPropertyReply::request(_connection, manager, _atoms.net_supporting_wm_check, XCB_ATOM_WINDOW, 1),
        XCB_ATOM_WINDOW, 32);
    if (xcb_connection_has_error(_connection)) {
        return std::nullopt;
    }
    // A check window that is gone, or that does not name itself, is left over from a window manager that
    // has ended.
    if (own.failed || own.items.empty() || own.items[0] != manager) {
        return WmSupport{};
    }
    return WmSupport{contains(supported.items, _atoms.net_active_window), manager};
}

void X11WindowReader::set_event_mask(xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(_connection, window, XCB_CW_EVENT_MASK, &mask);
}

std::optional<X11WindowReader::WindowLookup> X11WindowReader::active_window() {
    const auto active = XcbPropertyReply::receive(
        _connection,
        XcbPropertyReply::request(_connection, _root, _atoms.net_active_window, XCB_ATOM_WINDOW, 1),
        XCB_ATOM_WINDOW, 32);
    if (active.failed) {
        return WindowLookup{true, std::nullopt};
    }
    if (active.items.empty()) {
        return std::nullopt;
    }
    if (active.items[0] == XCB_WINDOW_NONE) {
        return WindowLookup{false, std::nullopt};
    }
    return _unless_panel(active.items[0]);
}

X11WindowReader::WindowLookup X11WindowReader::focused_client(bool window_manager_runs) {
    const auto focus =
        take_xcb_reply(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    if (!focus) {
        return {true, std::nullopt};
    }
    const xcb_window_t focused = focus->focus;
    if (focused == XCB_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT || focused == _root) {
        return {false, std::nullopt};
    }
    // The focus may be on the client window, inside it, or on the frame the window manager put around it.
    if (const auto client = _client_below({focused})) {
        return _unless_panel(*client);
    }
    xcb_window_t top_level = focused;
    for (int depth = 0; depth < max_tree_depth; ++depth) {
        const auto tree = take_xcb_reply(
            xcb_query_tree_reply(_connection, xcb_query_tree(_connection, top_level), nullptr));
        if (!tree) {
            return {true, std::nullopt};
        }
        if (tree->parent == XCB_WINDOW_NONE) {
            // The root of another screen.
            return {false, std::nullopt};
        }
        if (tree->parent == tree->root) {
            break;
        }
        top_level = tree->parent;
        if (_client_below({top_level}, 0)) {
            return _unless_panel(top_level);
        }
    }
    // Reached the window manager's frame: the client is somewhere inside it.
    if (top_level != focused) {
        if (const auto client = _client_below({top_level})) {
            return _unless_panel(*client);
        }
    }
    // No window carries WM_STATE, which only a window manager sets: without one, the application's own
    // top-level window is the one that holds the focus. With one, that window is the manager's own.
    if (window_manager_runs) {
        return {false, std::nullopt};
    }
    return _unless_panel(top_level);
}

std::optional<xcb_window_t> X11WindowReader::_client_below(std::vector<xcb_window_t> windows, int depth) {
    std::size_t searched = 0;
    for (int level = 0; !windows.empty() && level <= depth; ++level) {
        std::vector<xcb_get_property_cookie_t> states;
        for (const xcb_window_t window : windows) {
            states.push_back(
                XcbPropertyReply::request(_connection, window, _atoms.wm_state, _atoms.wm_state, 2));
        }
        std::optional<xcb_window_t> found;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto state = XcbPropertyReply::receive(_connection, states[i], _atoms.wm_state, 32);
            if (!found && !state.items.empty()) {
                found = windows[i];
            }
        }
        searched += windows.size();
        if (found || level == depth || searched >= max_windows_searched) {
            return found;
        }
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const xcb_window_t window : windows) {
            trees.push_back(xcb_query_tree(_connection, window));
        }
        std::vector<xcb_window_t> children;
        for (const auto cookie : trees) {
            const auto tree = take_xcb_reply(xcb_query_tree_reply(_connection, cookie, nullptr));
            if (tree) {
                const xcb_window_t* first = xcb_query_tree_children(tree.get());
                children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
            }
        }
        windows = std::move(children);
    }
    return std::nullopt;
}

X11WindowReader::WindowLookup X11WindowReader::_unless_panel(xcb_window_t window) {
    const auto types = XcbPropertyReply::receive(
        _connection,
        XcbPropertyReply::request(_connection, window, _atoms.net_wm_window_type, XCB_ATOM_ATOM, 32),
        XCB_ATOM_ATOM, 32);
    if (types.failed) {
        return {true, std::nullopt};
    }
    if (contains(types.items, _atoms.net_wm_window_type_dock) ||
        contains(types.items, _atoms.net_wm_window_type_desktop)) {
        return {false, std::nullopt};
    }
    return {false, window};
}

X11WindowReader::WindowLookup X11WindowReader::transient_for(xcb_window_t window) {
    const auto reply = XcbPropertyReply::receive(
        _connection,
        XcbPropertyReply::request(_connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1),
        XCB_ATOM_WINDOW, 32);
    if (reply.failed) {
        return {true, std::nullopt};
    }
    if (reply.items.empty() || reply.items[0] == XCB_WINDOW_NONE || reply.items[0] == _root ||
        reply.items[0] == window) {
        return {false, std::nullopt};
    }
    return {false, reply.items[0]};
}

std::optional<std::vector<std::string>> X11WindowReader::class_names(xcb_window_t window) {
    // Two strings, each ended by a NUL; a few hundred bytes at most in practice.
    const auto reply = XcbPropertyReply::receive(
        _connection, XcbPropertyReply::request(_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256),
        XCB_ATOM_STRING, 8);
    if (reply.failed) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < reply.text.size() && names.size() < 2) {
        std::size_t end = reply.text.find('\0', start);
        if (end == std::string::npos) {
            end = reply.text.size();
        }
        if (end > start) {
            names.push_back(reply.text.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::optional<std::string> X11WindowReader::title(xcb_window_t window) {
    // A title of a few hundred characters is cut; what a module's file compares is the title's end, which
    // the program writes after a short document name.
    constexpr std::uint32_t max_items = 1024;
    // Of any type: programs and tools (xdotool) write UTF-8 as STRING too.
    const auto net_cookie =
        XcbPropertyReply::request(_connection, window, _atoms.net_wm_name, XCB_ATOM_ANY, max_items);
    const auto old_cookie =
        XcbPropertyReply::request(_connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, max_items);
    const auto net = XcbPropertyReply::receive(_connection, net_cookie, XCB_ATOM_ANY, 8);
    const auto old = XcbPropertyReply::receive(_connection, old_cookie, XCB_ATOM_ANY, 8);
    if (net.failed || old.failed) {
        return std::nullopt;
    }
    if (!net.text.empty() && is_valid_utf8(net.text)) {
        return net.text;
    }
    if (is_valid_utf8(old.text)) {
        return old.text;
    }
    // WM_NAME of type STRING is Latin-1; text that is not UTF-8 is taken for it.
    std::string utf8;
    for (const char byte : old.text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            utf8 += byte;
        } else {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::optional<std::int64_t> X11WindowReader::owner(xcb_window_t window) {
    const auto machine_cookie =
        XcbPropertyReply::request(_connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_ANY, 64);
    xcb_res_query_client_ids_cookie_t resource_cookie{};
    if (_has_resource_extension) {
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        resource_cookie = xcb_res_query_client_ids(_connection, 1, &spec);
    }
    xcb_get_property_cookie_t pid_cookie{};
    if (_atoms.net_wm_pid) {
        pid_cookie = XcbPropertyReply::request(_connection, window, _atoms.net_wm_pid, XCB_ATOM_CARDINAL, 1);
    }

    const auto machine = XcbPropertyReply::receive(_connection, machine_cookie, XCB_ATOM_ANY, 8);
    std::int64_t from_server = 0;
    if (_has_resource_extension) {
        xcb_generic_error_t* error = nullptr;
        const auto ids = take_xcb_reply(xcb_res_query_client_ids_reply(_connection, resource_cookie, &error));
        const auto error_holder = take_xcb_reply(error);
        if (ids) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                    xcb_res_client_id_value_value_length(it.data) >= 1) {
                    from_server = *xcb_res_client_id_value_value(it.data);
                }
            }
        }
    }
    XcbPropertyReply from_window;
    if (_atoms.net_wm_pid) {
        from_window = XcbPropertyReply::receive(_connection, pid_cookie, XCB_ATOM_CARDINAL, 32);
    }

    if (machine.failed) {
        return std::nullopt;
    }
    // A client of another machine may show its windows here; its pid means nothing on this one.
    if (!_is_this_host(machine.text)) {
        return std::nullopt;
    }
    if (from_server > 0) {
        return from_server;
    }
    if (!from_window.items.empty() && from_window.items[0] > 0) {
        return static_cast<std::int64_t>(from_window.items[0]);
    }
    return std::nullopt;
}

bool X11WindowReader::_is_this_host(std::string machine) const {
    while (!machine.empty() && machine.back() == '\0') {
        machine.pop_back();
    }
    if (machine.empty() || _host_name.empty()) {
        return true;
    }
    machine = ascii_lower(machine);
    const std::string host = ascii_lower(_host_name);
    // One side may be fully qualified and the other not.
    return machine == host || machine == "localhost" || machine.starts_with(host + '.') ||
           host.starts_with(machine + '.');
}

} // namespace quorvia
