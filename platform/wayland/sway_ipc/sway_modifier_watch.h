#pragma once

#include "core/modifier_watch.h"
#include "platform/wayland/common/modifier_changes.h"
#include "platform/wayland/common/fresh_answer.h"
#include "platform/wayland/common/reconnect_schedule.h"
#include "platform/wayland/sway_ipc/i3_ipc_socket.h"

#include <QTimer>

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvia {

// The modifier keys held on sway, as the hidden bars of data/sway/quorvia-modifiers.conf tell them: sway
// sends a bar_state_update event when a bar's modifier is pressed and when it is released, whatever window
// has the focus (native or Xwayland), without taking the key from it. One connection to $SWAYSOCK
// subscribes to those events and to barconfig_update (sent when sway reloads its configuration), and asks
// get_bar_config which bars exist: the modifiers are seen while at least one of the program's bars does.
// Sway tells no other key, so only changes of the modifiers are reported.
//
// Nothing is waited for. A peer that does not answer in time, floods, sends a message above the limits or
// anything outside the conversation is dropped, and connected to again later, less often while it keeps
// failing; meanwhile nothing is held.
class SwayModifierWatch final : public ModifierWatch {
public:
    // Limits chosen against sway's own messages: the README's Platforms section says why.
    static constexpr std::size_t max_payload = 64 * 1024;
    static constexpr int answer_timeout_ms = 5000;

    // `bars_file`: where the configuration lines to include are, for the sentence that asks for them.
    SwayModifierWatch(std::string socket_path, std::filesystem::path bars_file);

    bool sees_modifiers() const override;
    std::string why_not() const override;
    // Also told, with the modifiers held, when sees_modifiers() changes.
    void watch(std::function<void(const ModifierEvent&)> event) override;

private:
    void _connect();
    void _drop();
    bool _on_message(std::uint32_t type, std::string_view payload);
    bool _take_bar_ids(std::string_view payload);
    bool _take_state(std::string_view payload);
    bool _send_bar_question();
    void _watch_answers();
    // Tells the watcher when what it can know changed.
    void _publish();

    std::string _path;
    std::filesystem::path _bars_file;
    I3IpcSocket _socket;
    QTimer _answer_clock;
    ReconnectSchedule _reconnect;
    FreshAnswer _bar_ids;
    bool _subscribe_asked = false;
    bool _subscribed = false;
    // The program's bars sway has, and the modifiers of those shown by their modifier now.
    ModifierSet _bars;
    ModifierSet _held;
    ModifierChanges _changes;
};

} // namespace quorvia
