#include "platform/win32/win32_hot_key.h"

#include "platform/win32/win32_key_names.h"

namespace quorvia {
namespace {

constexpr wchar_t window_class[] = L"QuorviaHotKeyWindow";
// The program's one hot key on its window.
constexpr int hot_key_id = 1;
// An answer of bind waits in the queue.
constexpr UINT answer_message = WM_APP + 2;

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

Win32HotKey::Win32HotKey() {
    if (!register_window_class(&Win32HotKey::_on_message)) {
        return;
    }
    _window = CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

Win32HotKey::~Win32HotKey() {
    unbind();
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
        DestroyWindow(_window);
    }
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
    if (_window == nullptr || !key) {
        return ShortcutBinding::unavailable;
    }
    const UINT modifiers = win32::hot_key_modifiers(keys.modifiers) | MOD_NOREPEAT;
    if (RegisterHotKey(_window, hot_key_id, modifiers, *key)) {
        _bound = true;
        return ShortcutBinding::bound;
    }
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? ShortcutBinding::taken_elsewhere
                                                             : ShortcutBinding::unavailable;
}

void Win32HotKey::unbind() {
    if (_bound) {
        UnregisterHotKey(_window, hot_key_id);
        _bound = false;
    }
}

void Win32HotKey::watch_presses(std::function<void()> pressed) {
    _pressed = std::move(pressed);
}

void Win32HotKey::_answer(std::function<void(ShortcutBinding)> done, ShortcutBinding binding) {
    _answers.emplace_back(std::move(done), binding);
    // Without a window or room in the queue, the answer cannot wait for the loop: it is given now.
    if (_window == nullptr || !PostMessageW(_window, answer_message, 0, 0)) {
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

LRESULT CALLBACK Win32HotKey::_on_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    auto* self = reinterpret_cast<Win32HotKey*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, w_param, l_param);
    }
    if (message == answer_message) {
        self->_deliver_answer();
        return 0;
    }
    if (message == WM_HOTKEY && w_param == hot_key_id && self->_bound && self->_pressed) {
        // The receiver may stop or replace the watch from inside: it is called through a copy.
        const auto pressed = self->_pressed;
        pressed();
        return 0;
    }
    return DefWindowProcW(window, message, w_param, l_param);
}

} // namespace quorvia
