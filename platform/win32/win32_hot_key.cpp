#include "platform/win32/win32_hot_key.h"

#include "platform/win32/win32_key_names.h"

namespace quorvia {
namespace {

// The program's one hot key on its window.
constexpr int hot_key_id = 1;
// An answer of bind waits in the queue.
constexpr UINT answer_message = WM_APP + 2;

} // namespace

Win32HotKey::Win32HotKey() = default;

Win32HotKey::~Win32HotKey() {
    unbind();
}

std::string Win32HotKey::why_not() const {
    return {};
}

void Win32HotKey::bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) {
    unbind();
    const ShortcutBinding binding = _register(keys);
    if (done) {
        _answer(std::move(done), binding);
    }
}

ShortcutBinding Win32HotKey::_register(const KeyCombination& keys) {
    const auto key = win32::virtual_key(keys.key);
    if (_window.handle() == nullptr || !key) {
        return ShortcutBinding::unavailable;
    }
    const UINT modifiers = win32::hot_key_modifiers(keys.modifiers) | MOD_NOREPEAT;
    if (RegisterHotKey(_window.handle(), hot_key_id, modifiers, *key)) {
        _bound = true;
        return ShortcutBinding::bound;
    }
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? ShortcutBinding::taken_elsewhere
                                                             : ShortcutBinding::unavailable;
}

void Win32HotKey::unbind() {
    if (_bound) {
        UnregisterHotKey(_window.handle(), hot_key_id);
        _bound = false;
    }
}

void Win32HotKey::watch_presses(std::function<void()> pressed) {
    _pressed = std::move(pressed);
}

void Win32HotKey::_answer(std::function<void(ShortcutBinding)> done, ShortcutBinding binding) {
    _answers.emplace_back(std::move(done), binding);
    // Without a window or room in the queue, the answer cannot wait for the loop: it is given now.
    if (_window.handle() == nullptr || !PostMessageW(_window.handle(), answer_message, 0, 0)) {
        _deliver_answer();
    }
}

void Win32HotKey::_deliver_answer() {
    if (_answers.empty()) {
        return;
    }
    auto [done, binding] = std::move(_answers.front());
    _answers.pop_front();
    done(binding);
}

std::optional<LRESULT> Win32HotKey::_on_message(UINT message, WPARAM w_param) {
    if (message == answer_message) {
        _deliver_answer();
        return 0;
    }
    if (message == WM_HOTKEY && w_param == hot_key_id && _bound && _pressed) {
        // The receiver may stop or replace the watch from inside: it is called through a copy.
        const auto pressed = _pressed;
        pressed();
        return 0;
    }
    return std::nullopt;
}

} // namespace quorvia
