#pragma once

#include "core/modifier_watch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;
class QSocketNotifier;

namespace quorvia {

// The modifier keys held on an X11 desktop, from the state events of the keyboard extension (XKB) on a
// connection of its own: the server tells every client the keyboard's state as it changes, whichever
// client has the focus, so nothing is grabbed and no key is delayed or taken from the application in
// front. It reads the keys held down (XKB's base modifiers: a latched or locked modifier is not held) with
// the standard mapping: Control is Ctrl, Shift is Maj, Mod1 is Alt, Mod4 is Win. State events tell nothing
// of the other keys, so it never reports one. On a Wayland desktop, Xwayland's server sees only the keys
// typed into X11 programs.
class X11ModifierWatch final : public ModifierWatch {
public:
    // An empty display name means the one in DISPLAY.
    explicit X11ModifierWatch(const std::string& display_name = {});
    ~X11ModifierWatch() override;

    bool sees_modifiers() const override;
    std::string why_not() const override;
    // Needs a Qt event loop: the connection is read at its socket's notices, never waited on.
    void watch(std::function<void(const ModifierEvent&)> event) override;

private:
    void _on_readable();
    // Each takes what it finds and tells whether it found anything.
    bool _read_replies();
    bool _read_events(bool read_socket);
    // The keys cannot be seen any more: says why, and that nothing is held.
    void _give_up(std::string why);
    void _take(std::uint8_t x11_modifiers);

    xcb_connection_t* _connection = nullptr;
    std::uint8_t _xkb_major_opcode = 0;
    std::uint8_t _xkb_first_event = 0;
    // The requests whose answers are still to come.
    std::optional<unsigned int> _use_extension;
    std::optional<unsigned int> _first_state;
    std::string _why_not;
    ModifierSet _held;
    std::function<void(const ModifierEvent&)> _event;
    std::unique_ptr<QSocketNotifier> _notifier;
};

} // namespace quorvia
