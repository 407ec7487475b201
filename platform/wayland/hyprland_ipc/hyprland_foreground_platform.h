#pragma once

#include "platform/linux/local_stream.h"
#include "platform/wayland/common/fresh_answer.h"
#include "platform/wayland/common/reconnect_schedule.h"
#include "platform/wayland/common/reported_focus.h"

#include <QTimer>

#include <string>
#include <string_view>

namespace quorvia {

// The active window on Hyprland. Its event socket (.socket2.sock) announces every change of the active
// window ("activewindowv2>>ADDRESS"), and its request socket (.socket.sock) answers "j/activewindow" with the
// window's pid and class. Hyprland serves one request at a time and waits for a client that keeps its
// connection open, so each question has a connection of its own, closed by Hyprland once answered. Nothing
// is waited for: the X11 desktop is followed until the first answer comes.
//
// An event line or an answer above the limits, a flood, an answer that is no window or that does not come
// in time drop the peer; the event socket is connected again later, less often while it keeps failing.
class HyprlandForegroundPlatform : public ReportedFocus {
public:
    // Limits chosen against Hyprland's own events and answers: the README's Platforms section says why.
    static constexpr std::size_t max_line = 1u << 20;
    static constexpr std::size_t max_answer = 1u << 20;
    static constexpr int answer_timeout_ms = 5000;

    // The folder holding the two sockets: $XDG_RUNTIME_DIR/hypr/$HYPRLAND_INSTANCE_SIGNATURE.
    explicit HyprlandForegroundPlatform(std::string socket_folder);

private:
    void _connect();
    void _drop();
    std::optional<std::size_t> _take_events(std::string_view arrived);
    // Sends j/activewindow on a connection of its own; false when it could not be sent.
    bool _send_question();
    void _on_answer(std::string_view answer);
    // Whether the answer was a window, or that no window is active.
    bool _take_active_window(std::string_view answer);

    std::string _request_path;
    std::string _event_path;
    LocalStream _events;
    LocalStream _request;
    QTimer _answer_clock;
    ReconnectSchedule _reconnect;
    FreshAnswer _active_window;
};

} // namespace quorvia
