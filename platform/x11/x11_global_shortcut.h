#pragma once

#include "core/global_shortcut.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace quorvia {

// A global shortcut on an X11 desktop: a passive grab of the key on the root window, through a connection of
// its own, once for each state of Num Lock and Caps Lock, so that the shortcut works whichever is on. Only
// that one key with those modifiers is grabbed: every other key goes where it went. A grab another client
// holds already makes the server refuse ours (BadAccess): the combination is taken elsewhere.
//
// Nothing waits for the server: the keyboard's layout is asked for, then the grabs are sent as checked
// requests followed by a question, and the answers are read in the event loop as they come.
class X11GlobalShortcut final : public GlobalShortcut {
public:
    // An empty display name means the one in DISPLAY.
    explicit X11GlobalShortcut(const std::string& display_name = {});
    ~X11GlobalShortcut() override;

    std::string why_not() const override;
    void bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) override;
    void unbind() override;
    void watch_presses(std::function<void()> pressed) override;

    // The X11 key symbol for a key of the notation ("K" is XK_k, "F12" XK_F12); nothing for a key without.
    static std::optional<std::uint32_t> keysym_of(const std::string& key);

private:
    // One request of the binding in progress, whose end is waited for in the event loop.
    enum class Step { none, mapping, grabs };

    void _on_readable();
    // Reads what the server sent: the answers to the binding in progress, and the presses.
    void _drain();
    void _take_mapping();
    void _take_grab_answers();
    void _finish(ShortcutBinding binding);
    void _ungrab(std::uint8_t keycode, std::uint16_t modifiers);
    std::vector<std::uint16_t> _variants(std::uint16_t modifiers) const;

    xcb_connection_t* _connection = nullptr;
    std::uint32_t _root = 0;
    std::unique_ptr<QSocketNotifier> _notifier;
    // Looks for answers that libxcb read from the socket while doing something else.
    QTimer _answers;
    std::function<void()> _pressed;

    Step _step = Step::none;
    KeyCombination _asked;
    std::function<void(ShortcutBinding)> _done;
    std::uint32_t _mapping_request = 0;
    std::vector<std::uint32_t> _grab_requests;
    std::uint32_t _grabs_checked = 0;
    // Counts the calls of bind, so that an answer meant for an earlier one is not given to a later one.
    std::uint64_t _bindings = 0;

    // What is grabbed now.
    std::uint8_t _keycode = 0;
    std::uint16_t _modifiers = 0;
    // The server's time of the bound key's last release.
    std::optional<std::uint32_t> _released_at;
};

} // namespace quorvia
