#include "platform/win32/win32_modifier_watch.h"

#include "platform/win32/win32_keyboard_hook.h"

namespace quorvia {
namespace {

// The message-only window receives nothing but these.
constexpr UINT hook_message = WM_APP + 1;

} // namespace

Win32ModifierWatch::Win32ModifierWatch(win32::HeldKeys::KeyStateReader key_state) : _key_state(key_state) {}

Win32ModifierWatch::~Win32ModifierWatch() {
    _stop();
}

bool Win32ModifierWatch::sees_modifiers() const {
    return _refused == 0;
}

std::string Win32ModifierWatch::why_not() const {
    if (_refused == 0) {
        return {};
    }
    return "Windows refuse de laisser voir les touches de modification (erreur " + std::to_string(_refused) +
           ")";
}

void Win32ModifierWatch::watch(std::function<void(const ModifierEvent&)> event) {
    _stop();
    if (!event) {
        return;
    }
    _event = std::move(event);
    _window = std::make_unique<win32::MessageWindow>([this](UINT message, WPARAM w_param, LPARAM l_param) {
        return _on_message(message, w_param, l_param);
    });
    if (_window->handle() == nullptr) {
        _refused = _window->error();
        _window.reset();
        return;
    }
    _hook = std::make_unique<win32::KeyboardHook>(_window->handle(), hook_message, _key_state);
    _refused = _hook->installed() ? 0 : (_hook->error() != 0 ? _hook->error() : ERROR_TIMEOUT);
}

void Win32ModifierWatch::_stop() {
    // The hook's thread ends first, so that nothing is posted to a window that is gone.
    _hook.reset();
    _window.reset();
    _event = nullptr;
}

std::optional<LRESULT> Win32ModifierWatch::_on_message(UINT message, WPARAM w_param, LPARAM l_param) {
    if (message != hook_message || !_event) {
        return std::nullopt;
    }
    ModifierEvent event;
    event.kind = l_param == win32::KeyboardHook::other_key_pressed ? ModifierEvent::Kind::other_key_pressed
                                                                   : ModifierEvent::Kind::modifiers_changed;
    event.held = ModifierSet::from_bits(static_cast<unsigned>(w_param));
    // The receiver may stop or replace the watch from inside: it is called through a copy.
    const auto receiver = _event;
    receiver(event);
    return 0;
}

} // namespace quorvia
