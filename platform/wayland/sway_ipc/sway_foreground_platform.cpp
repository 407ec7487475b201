#include "platform/wayland/sway_ipc/sway_foreground_platform.h"

#include "core/json_document.h"

namespace quorvia {

namespace {

// The command connection carries only answers to what was asked, one tree at a time; events come as fast
// as the user works, a workspace event carrying both workspaces' trees.
constexpr StreamLimits command_limits{256 * 1024, SwayForegroundPlatform::max_payload + 14, 32u << 20,
                                      64 * 1024};
constexpr StreamLimits event_limits{256 * 1024, SwayForegroundPlatform::max_payload + 14, 16u << 20,
                                    64 * 1024};

// The answer's object, or an empty one when it is none.
Json json_object(std::string_view payload) {
    auto document = parse_json_document(payload);
    return document && document->is_object() ? std::move(*document) : Json::object();
}

// The node marked focused (sway marks exactly one: a window, or a workspace when it holds none).
const Json* focused_node(const Json& node, int depth = 0) {
    if (json_true(node, "focused")) {
        return &node;
    }
    if (depth > 64) {
        return nullptr;
    }
    for (const auto* list : {"nodes", "floating_nodes"}) {
        const Json* children = json_member(node, list);
        if (!children || !children->is_array()) {
            continue;
        }
        for (const auto& child : *children) {
            if (const Json* found = focused_node(child, depth + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

// A window container, or nothing for a workspace, an output or the root.
std::optional<ReportedWindow> window_of(const Json* node) {
    const auto type = node ? json_text(*node, "type") : std::string();
    if (type != "con" && type != "floating_con") {
        return std::nullopt;
    }
    const auto pid = json_integer(*node, "pid");
    auto app_id = json_text(*node, "app_id");
    if (app_id.empty()) {
        const Json* properties = json_member(*node, "window_properties");
        app_id = properties ? json_text(*properties, "class") : std::string();
    }
    const Json* nodes = json_member(*node, "nodes");
    if (pid <= 0 && app_id.empty() && nodes && nodes->is_array() && !nodes->empty()) {
        return std::nullopt; // a split container focused as a whole holds no single application
    }
    ReportedWindow window;
    window.key = std::to_string(json_integer(*node, "id"));
    if (pid > 0) {
        window.pid = pid;
    }
    window.app_id = app_id;
    return window;
}

} // namespace

SwayForegroundPlatform::SwayForegroundPlatform(std::string socket_path)
    : _path(std::move(socket_path)),
      _commands(
          command_limits,
          [this](std::uint32_t type, std::string_view payload) { return _on_command_message(type, payload); },
          [this](StreamEnd) { _drop(); }),
      _events(
          event_limits,
          [this](std::uint32_t type, std::string_view payload) { return _on_event(type, payload); },
          [this](StreamEnd) { _drop(); }),
      _reconnect([this] { _connect(); }), _tree([this] { return _send_tree_request(); }) {
    _answer_clock.setSingleShot(true);
    _answer_clock.setInterval(answer_timeout_ms);
    QObject::connect(&_answer_clock, &QTimer::timeout, [this] { _drop(); });
    _connect();
}

void SwayForegroundPlatform::_connect() {
    _subscribe_asked = _subscribed = false;
    _commands_unanswered = 0;
    _tree.forget();
    if (!_commands.connect_to(_path) || !_events.connect_to(_path) ||
        !_events.send(I3IpcSocket::subscribe, R"(["window","workspace"])")) {
        _drop();
        return;
    }
    _subscribe_asked = true;
    _tree.ask();
    _watch_answers();
}

void SwayForegroundPlatform::_drop() {
    _commands.close();
    _events.close();
    _answer_clock.stop();
    _subscribe_asked = _subscribed = false;
    _tree.forget();
    set_x11_only(true);
    if (!has_answered()) {
        compositor_silent();
        return;
    }
    _reconnect.connection_dropped();
}

void SwayForegroundPlatform::_watch_answers() {
    if (_subscribe_asked || _tree.waiting()) {
        _answer_clock.start();
    } else {
        _answer_clock.stop();
    }
}

bool SwayForegroundPlatform::focus_window(const std::string& key) {
    // The key is a container id as sway wrote it: digits only, so that nothing else reaches the command.
    if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    std::string command = "[con_id=";
    command += key;
    command += "] focus";
    return _run_command(command);
}

bool SwayForegroundPlatform::focus_x11_window(std::uint32_t window) {
    std::string command = "[id=";
    command += std::to_string(window);
    command += "] focus";
    return _run_command(command);
}

bool SwayForegroundPlatform::_run_command(const std::string& command) {
    if (!_commands.connected() || !_commands.send(I3IpcSocket::run_command, command)) {
        return false;
    }
    ++_commands_unanswered;
    return true;
}

bool SwayForegroundPlatform::_on_command_message(std::uint32_t type, std::string_view payload) {
    if (type == I3IpcSocket::run_command && _commands_unanswered > 0) {
        --_commands_unanswered;
        return true;
    }
    if (type != I3IpcSocket::get_tree || !_tree.waiting()) {
        return false; // nothing else was asked on this connection
    }
    if (_tree.answered()) {
        _take_tree(payload);
    }
    _watch_answers();
    return true;
}

bool SwayForegroundPlatform::_on_event(std::uint32_t type, std::string_view payload) {
    if (type == I3IpcSocket::subscribe) {
        if (!_subscribe_asked || !json_true(json_object(payload), "success")) {
            return false;
        }
        _subscribe_asked = false;
        _subscribed = true;
        compositor_answered();
        _reconnect.connection_answered();
        _watch_answers();
        return true;
    }
    if (!(type & I3IpcSocket::event_bit) || !_subscribed) {
        return false;
    }
    _tree.changed();
    if (type == I3IpcSocket::window_event) {
        const auto event = json_object(payload);
        const auto change = json_text(event, "change");
        if (change == "focus") {
            report(window_of(json_member(event, "container")));
            return true;
        }
        if (change == "title" || change == "mark" || change == "urgent") {
            return true;
        }
    } else if (type != I3IpcSocket::workspace_event) {
        return true;
    }
    _tree.ask();
    _watch_answers();
    return true;
}

bool SwayForegroundPlatform::_send_tree_request() {
    if (!_commands.connected()) {
        return false;
    }
    if (!_commands.send(I3IpcSocket::get_tree)) {
        _drop();
        return false;
    }
    return true;
}

void SwayForegroundPlatform::_take_tree(std::string_view payload) {
    const auto tree = json_object(payload);
    if (tree.empty()) {
        return;
    }
    report(window_of(focused_node(tree)));
    set_x11_only(false);
}

} // namespace quorvia
