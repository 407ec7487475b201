#include "platform/win32/win32_modifier_watch.h"

#include "platform/win32/win32_keyboard_hook.h"

namespace quorvia {
namespace {

constexpr wchar_t window_class[] = L"QuorviaModifierWatchWindow";
// The message-only window receives nothing but these.
constexpr UINT hook_message = WM_APP + 1;

bool register_window_class(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW info{};
    if (GetClassInfoW(instance, window_class, &info)) {
        return true;
    }
    info.lpfnWndProc = procedure;
    info.hInstance = instance;
    info.lpszClassName = window_class;
    return RegisterClassW(&info) != 0;
}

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
    if (!register_window_class(&Win32ModifierWatch::_on_message)) {
        _refused = GetLastError();
        return;
    }
    _window = CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (_window == nullptr) {
        _refused = GetLastError();
        return;
    }
    SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    _hook = std::make_unique<win32::KeyboardHook>(_window, hook_message, _key_state);
    _refused = _hook->installed() ? 0 : (_hook->error() != 0 ? _hook->error() : ERROR_TIMEOUT);
}

void Win32ModifierWatch::_stop() {
    // The hook's thread ends first, so that nothing is posted to a window that is gone.
    _hook.reset();
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
        DestroyWindow(_window);
        _window = nullptr;
    }
    _event = nullptr;
}

LRESULT CALLBACK Win32ModifierWatch::_on_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    auto* self = reinterpret_cast<Win32ModifierWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != hook_message || self == nullptr || !self->_event) {
        return DefWindowProcW(window, message, w_param, l_param);
    }
    ModifierEvent event;
    event.kind = l_param == win32::KeyboardHook::other_key_pressed ? ModifierEvent::Kind::other_key_pressed
                                                                   : ModifierEvent::Kind::modifiers_changed;
    event.held = ModifierSet::from_bits(static_cast<unsigned>(w_param));
    // The receiver may stop or replace the watch from inside: it is called through a copy.
    const auto receiver = self->_event;
    receiver(event);
    return 0;
}

} // namespace quorvia
