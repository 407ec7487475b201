#pragma once

#include "core/global_shortcut.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_message_window.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace quorvia {

// A global shortcut through Windows' hot keys (RegisterHotKey, without repeats while the keys stay down),
// on a message-only window of the thread that makes it (the user-interface thread), whose message loop
// (Qt's) hands on the presses. Windows takes exactly the combination: every other key goes on to the
// window in front. The process that receives the hot key counts as the one the user last gave input to,
// which lets it bring a window of its own to the front.
class Win32HotKey final : public GlobalShortcut {
public:
    Win32HotKey();
    ~Win32HotKey() override;

    std::string why_not() const override;
    void bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) override;
    void unbind() override;
    void watch_presses(std::function<void()> pressed) override;

private:
    std::optional<LRESULT> _on_message(UINT message, WPARAM w_param);
    ShortcutBinding _register(const KeyCombination& keys);
    void _answer(std::function<void(ShortcutBinding)> done, ShortcutBinding binding);
    void _deliver_answer();

    win32::MessageWindow _window{
        [this](UINT message, WPARAM w_param, LPARAM) { return _on_message(message, w_param); }};
    bool _bound = false;
    std::function<void()> _pressed;
    // Answers of bind, given from the message loop in the order of the calls.
    std::deque<std::pair<std::function<void(ShortcutBinding)>, ShortcutBinding>> _answers;
};

} // namespace quorvia
