#include "platform/win32/win32_keyboard_hook.h"

#include <system_error>

namespace quorvia::win32 {
namespace {

// The system's callback carries no pointer of ours; each hook runs on a thread of its own.
thread_local KeyboardHook* running_hook = nullptr;

// How often the key state is compared while a modifier is believed held, counted from the last key.
constexpr ULONGLONG check_interval_ms = 500;
// How long the maker waits for the system to take or refuse the hook; it starts at once.
constexpr DWORD start_limit_ms = 5000;

} // namespace

KeyboardHook::KeyboardHook(HWND target, UINT message, HeldKeys::KeyStateReader key_state)
    : _target(target), _message(message), _key_state(key_state) {
    _started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (_started == nullptr || _stop == nullptr) {
        _error = GetLastError();
        return;
    }
    try {
        _thread = std::thread([this] { _run(); });
    } catch (const std::system_error& error) {
        _error = static_cast<DWORD>(error.code().value());
        return;
    }
    WaitForSingleObject(_started, start_limit_ms);
}

KeyboardHook::~KeyboardHook() {
    if (_thread.joinable()) {
        SetEvent(_stop);
        _thread.join();
    }
    for (HANDLE event : {_started, _stop}) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
}

void KeyboardHook::_run() {
    running_hook = this;
    // The thread's message queue, which the system's calls of the hook go through.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // Keys go on only once the hook has answered: it must never wait behind the rest of the program.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook::_on_key, GetModuleHandleW(nullptr), 0);
    if (hook == nullptr) {
        _error = GetLastError();
        SetEvent(_started);
        return;
    }
    _installed = true;
    // Modifiers already held when the hook starts are held, as the system says.
    _last_look = GetTickCount64();
    if (_keys.take_pressed(_key_state)) {
        _post(modifiers_changed);
    }
    SetEvent(_started);

    bool running = true;
    while (running) {
        DWORD timeout = INFINITE;
        if (_keys.any()) {
            const ULONGLONG now = GetTickCount64();
            const ULONGLONG due = _last_look + check_interval_ms;
            timeout = due > now ? static_cast<DWORD>(due - now) : 0;
        }
        // The hook is called from inside this wait, and from PeekMessage below.
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &_stop, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) {
            break;
        }
        if (woken == WAIT_TIMEOUT) {
            _check_releases();
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                running = false;
                break;
            }
            DispatchMessageW(&message);
        }
    }
    UnhookWindowsHookEx(hook);
    running_hook = nullptr;
}

LRESULT CALLBACK KeyboardHook::_on_key(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && running_hook != nullptr && data != 0) {
        running_hook->_seen(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data));
    }
    return CallNextHookEx(nullptr, code, message, data);
}

void KeyboardHook::_seen(WPARAM message, const KBDLLHOOKSTRUCT& key) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool extended = (key.flags & LLKHF_EXTENDED) != 0;
    _last_look = GetTickCount64();
    switch (_keys.key(key.vkCode, key.scanCode, extended, down)) {
    case HeldKeys::Change::modifiers:
        _post(modifiers_changed);
        break;
    case HeldKeys::Change::other_key:
        _post(other_key_pressed);
        break;
    case HeldKeys::Change::none:
        break;
    }
}

void KeyboardHook::_check_releases() {
    _last_look = GetTickCount64();
    if (_keys.forget_released(_key_state)) {
        _post(modifiers_changed);
    }
}

void KeyboardHook::_post(Kind kind) {
    // A full queue loses the change; the next one carries the whole state again.
    PostMessageW(_target, _message, _keys.held().bits(), kind);
}

} // namespace quorvia::win32
