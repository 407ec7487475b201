#pragma once

#include "platform/wayland/common/fresh_answer.h"
#include "platform/wayland/common/reconnect_schedule.h"
#include "platform/wayland/common/reported_focus.h"
#include "platform/wayland/sway_ipc/i3_ipc_socket.h"

#include <QTimer>

#include <string>
#include <string_view>

namespace quorvia {

// The focused window on sway (and other compositors speaking i3's IPC on $SWAYSOCK): the focused node of
// get_tree, kept up to date by the window and workspace events of a subscription. A focus event carries the
// container, so it is taken as it is; other events (a window closed, a move to an empty workspace) ask for
// the tree again. Nothing is waited for: the subscription and the first tree are asked for at once and
// taken when they come, the X11 desktop being followed until then.
//
// A peer that does not answer in time, floods, sends a message above the limits or anything outside the
// conversation is dropped; the connections are made again later, less often while it keeps failing.
class SwayForegroundPlatform : public ReportedFocus {
public:
    // Limits chosen against sway's own answers: the README's Platforms section says why.
    static constexpr std::size_t max_payload = 8u << 20;
    static constexpr int answer_timeout_ms = 5000;

    explicit SwayForegroundPlatform(std::string socket_path);

    // "[con_id=…] focus", sent on the connection of the questions; its answer is taken when it comes.
    bool focus_window(const std::string& key) override;
    // "[id=…] focus": sway's criterion for an Xwayland window's X11 id.
    bool focus_x11_window(std::uint32_t window) override;

private:
    void _connect();
    bool _run_command(const std::string& command);
    // Closes both connections, follows X11 meanwhile and tries again later; the end of a compositor that
    // never answered.
    void _drop();
    bool _on_command_message(std::uint32_t type, std::string_view payload);
    bool _on_event(std::uint32_t type, std::string_view payload);
    // Sends get_tree; false when it could not be sent.
    bool _send_tree_request();
    void _take_tree(std::string_view payload);
    // Runs the answer clock while a question is open.
    void _watch_answers();

    std::string _path;
    I3IpcSocket _commands;
    I3IpcSocket _events;
    QTimer _answer_clock;
    ReconnectSchedule _reconnect;
    FreshAnswer _tree;
    bool _subscribe_asked = false;
    bool _subscribed = false;
    // Commands sent whose answers have not come yet.
    std::size_t _commands_unanswered = 0;
};

} // namespace quorvia
