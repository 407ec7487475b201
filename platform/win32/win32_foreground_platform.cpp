#include "platform/win32/win32_foreground_platform.h"

#include "platform/win32/win32_foreground.h"
#include "platform/win32/win32_foreground_hook.h"
#include "platform/win32/win32_keyboard_owner.h"
#include "platform/win32/win32_text.h"

#include <cstdint>

namespace quorvia {

namespace {

WindowId id_of(HWND window) {
    return WindowId{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window)),
                    WindowId::Kind::handle};
}

// Nothing for what is no window handle.
std::optional<HWND> handle_of(WindowId window) {
    if (window.kind != WindowId::Kind::handle) {
        return std::nullopt;
    }
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window.number));
}

} // namespace

std::optional<WindowId> Win32ForegroundPlatform::foreground_window() {
    const auto window = win32::foreground_window();
    if (!window) {
        return std::nullopt;
    }
    return id_of(*window);
}

std::optional<ProcessId> Win32ForegroundPlatform::window_process_id(WindowId window) {
    const auto handle = handle_of(window);
    const auto pid = handle ? win32::window_process_id(*handle) : std::nullopt;
    if (!pid) {
        return std::nullopt;
    }
    return static_cast<ProcessId>(*pid);
}

Win32ForegroundPlatform::Win32ForegroundPlatform() = default;
Win32ForegroundPlatform::~Win32ForegroundPlatform() = default;

std::optional<WindowId> Win32ForegroundPlatform::window_transient_owner(WindowId window) {
    const auto handle = handle_of(window);
    const auto owner = handle ? win32::owner_window(*handle) : std::nullopt;
    if (!owner) {
        return std::nullopt;
    }
    return id_of(*owner);
}

std::vector<std::string> Win32ForegroundPlatform::window_application_names(WindowId) {
    return {};
}

WindowIdentity Win32ForegroundPlatform::window_identity(WindowId window) {
    const auto handle = handle_of(window);
    if (!handle) {
        return {};
    }
    WindowIdentity identity;
    if (const std::wstring name = win32::window_class_name(*handle); !name.empty()) {
        identity.classes.push_back(win32::to_utf8(name));
    }
    identity.title = win32::to_utf8(win32::window_title(*handle));
    return identity;
}

bool Win32ForegroundPlatform::desktop_in_front(std::optional<WindowId> front) {
    return !front && win32::desktop_in_front();
}

void Win32ForegroundPlatform::watch_changes(std::function<void()> changed) {
    _hook.reset();
    if (changed) {
        _hook = std::make_unique<win32::ForegroundHook>(std::move(changed));
    }
}

// One of the program's own windows takes the keyboard (the search); another program's gets it back.
bool Win32ForegroundPlatform::give_keyboard_to(WindowId window) {
    const auto handle = handle_of(window);
    if (!handle) {
        return false;
    }
    if (win32::window_process_id(*handle) == GetCurrentProcessId()) {
        return win32::take_keyboard(*handle);
    }
    return win32::give_keyboard(*handle);
}

} // namespace quorvia
