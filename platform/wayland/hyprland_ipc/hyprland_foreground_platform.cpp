#include "platform/wayland/hyprland_ipc/hyprland_foreground_platform.h"

#include "core/json_document.h"

namespace quorvia {

namespace {

constexpr std::string_view active_window_request = "j/activewindow";
constexpr StreamLimits event_limits{256 * 1024, HyprlandForegroundPlatform::max_line, 8u << 20, 4096};
constexpr StreamLimits answer_limits{256 * 1024, HyprlandForegroundPlatform::max_answer, 8u << 20, 4096};

bool announces_focus_change(std::string_view line) {
    const auto end = line.find(">>");
    const std::string_view event = end == std::string_view::npos ? line : line.substr(0, end);
    return event == "activewindowv2" || event == "activewindow" || event == "closewindow" ||
           event == "workspace" || event == "workspacev2" || event == "focusedmon";
}

} // namespace

HyprlandForegroundPlatform::HyprlandForegroundPlatform(std::string socket_folder)
    : _request_path(socket_folder + "/.socket.sock"), _event_path(socket_folder + "/.socket2.sock"),
      _events(event_limits), _request(answer_limits), _reconnect([this] { _connect(); }),
      _active_window([this] { return _send_question(); }) {
    _answer_clock.setSingleShot(true);
    _answer_clock.setInterval(answer_timeout_ms);
    QObject::connect(&_answer_clock, &QTimer::timeout, [this] { _drop(); });
    _connect();
}

void HyprlandForegroundPlatform::_connect() {
    if (!_events.connect_to(_event_path)) {
        _drop();
        return;
    }
    _events.read_in_event_loop([this](std::string_view arrived) { return _take_events(arrived); },
                               [this](StreamEnd) { _drop(); });
    _active_window.forget();
    _active_window.ask();
}

void HyprlandForegroundPlatform::_drop() {
    _events.close();
    _request.close();
    _answer_clock.stop();
    _active_window.forget();
    set_x11_only(true);
    if (!has_answered()) {
        compositor_silent();
        return;
    }
    _reconnect.connection_dropped();
}

std::optional<std::size_t> HyprlandForegroundPlatform::_take_events(std::string_view arrived) {
    // Every whole line at once: one question covers them all.
    std::size_t taken = 0;
    bool focus_may_have_changed = false;
    for (auto end = arrived.find('\n'); end != std::string_view::npos; end = arrived.find('\n', taken)) {
        focus_may_have_changed =
            announces_focus_change(arrived.substr(taken, end - taken)) || focus_may_have_changed;
        taken = end + 1;
    }
    if (focus_may_have_changed) {
        _active_window.ask();
    }
    return taken;
}

bool HyprlandForegroundPlatform::_send_question() {
    if (!_request.connect_to(_request_path) || !_request.send(active_window_request)) {
        _drop();
        return false;
    }
    _answer_clock.start();
    _request.read_one_answer([this](std::string_view answer) { _on_answer(answer); },
                             [this](StreamEnd) { _drop(); });
    return true;
}

void HyprlandForegroundPlatform::_on_answer(std::string_view answer) {
    _answer_clock.stop();
    if (!_active_window.answered()) {
        return;
    }
    if (!_take_active_window(answer)) {
        _drop();
        return;
    }
    compositor_answered();
    _reconnect.connection_answered();
    set_x11_only(false);
}

bool HyprlandForegroundPlatform::_take_active_window(std::string_view answer) {
    const auto document = parse_json_document(answer);
    if (!document || !document->is_object()) {
        return false;
    }
    const Json& window = *document;
    const auto address = json_text(window, "address");
    if (address.empty()) {
        report(std::nullopt); // "{}": no window is active
        return true;
    }
    ReportedWindow reported;
    reported.key = address;
    if (const auto pid = json_integer(window, "pid"); pid > 0) {
        reported.pid = pid;
    }
    reported.app_id = json_text(window, "class");
    if (reported.app_id.empty()) {
        reported.app_id = json_text(window, "initialClass");
    }
    reported.title = json_text(window, "title");
    report(reported);
    return true;
}

} // namespace quorvia
