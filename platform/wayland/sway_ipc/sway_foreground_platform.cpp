#include "platform/wayland/sway_ipc/sway_foreground_platform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvia {

namespace {

// The command connection carries only answers to what was asked, one tree at a time; events come as fast
// as the user works, a workspace event carrying both workspaces' trees.
constexpr StreamLimits command_limits{256 * 1024, SwayForegroundPlatform::max_payload + 14, 32u << 20,
                                      64 * 1024};
constexpr StreamLimits event_limits{256 * 1024, SwayForegroundPlatform::max_payload + 14, 16u << 20,
                                    64 * 1024};

QJsonObject json_object(std::string_view payload) {
    return QJsonDocument::fromJson(
               QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())))
        .object();
}

// The node marked focused (sway marks exactly one: a window, or a workspace when it holds none).
QJsonObject focused_node(const QJsonObject& node, int depth = 0) {
    if (node.value("focused").toBool()) {
        return node;
    }
    if (depth > 64) {
        return {};
    }
    for (const auto* list : {"nodes", "floating_nodes"}) {
        for (const auto& child : node.value(list).toArray()) {
            if (auto found = focused_node(child.toObject(), depth + 1); !found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

// A window container, or nothing for a workspace, an output or the root.
std::optional<ReportedWindow> window_of(const QJsonObject& node) {
    const auto type = node.value("type").toString();
    if (type != "con" && type != "floating_con") {
        return std::nullopt;
    }
    const auto pid = node.value("pid").toVariant().toLongLong();
    auto app_id = node.value("app_id").toString();
    if (app_id.isEmpty()) {
        app_id = node.value("window_properties").toObject().value("class").toString();
    }
    if (pid <= 0 && app_id.isEmpty() && node.value("nodes").toArray().size() > 0) {
        return std::nullopt; // a split container focused as a whole holds no single application
    }
    ReportedWindow window;
    window.key = QString::number(node.value("id").toVariant().toLongLong()).toStdString();
    if (pid > 0) {
        window.pid = pid;
    }
    window.app_id = app_id.toStdString();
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

bool SwayForegroundPlatform::_on_command_message(std::uint32_t type, std::string_view payload) {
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
        if (!_subscribe_asked || !json_object(payload).value("success").toBool()) {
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
        const auto change = event.value("change").toString();
        if (change == "focus") {
            report(window_of(event.value("container").toObject()));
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
    if (tree.isEmpty()) {
        return;
    }
    report(window_of(focused_node(tree)));
    set_x11_only(false);
}

} // namespace quorvia
