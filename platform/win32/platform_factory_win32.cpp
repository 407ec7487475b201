#include "platform/platform_factory.h"

#include "core/environment.h"
#include "platform/backend_choice.h"
#include "platform/null_foreground_platform.h"
#include "platform/win32/win32_foreground_platform.h"
#include "platform/win32/win32_hot_key.h"
#include "platform/win32/win32_menu_reader.h"
#include "platform/win32/win32_modifier_watch.h"
#include "platform/win32/win32_process_platform.h"
#include "platform/win32/win32_startup_registry.h"

#include <array>

namespace quorvia {

namespace {

enum class WindowsBackend { windows, none };

// The values of QUORVIA_BACKEND on Windows.
constexpr std::array<BackendName<WindowsBackend>, 2> windows_backend_names{{
    {"windows", WindowsBackend::windows},
    {"none", WindowsBackend::none},
}};

BackendChoice<WindowsBackend> forced_backend() {
    return backend_choice(environment_text(backend_variable), windows_backend_names);
}

} // namespace

std::unique_ptr<ForegroundPlatform> make_foreground_platform() {
    if (forced_backend().forced == WindowsBackend::none) {
        return std::make_unique<NullForegroundPlatform>();
    }
    return std::make_unique<Win32ForegroundPlatform>();
}

std::unique_ptr<ProcessPlatform> make_process_platform() {
    return std::make_unique<Win32ProcessPlatform>();
}

std::unique_ptr<StartupRegistry> make_startup_registry() {
    return std::make_unique<Win32StartupRegistry>();
}

std::unique_ptr<ModifierWatch> make_modifier_watch() {
    return std::make_unique<Win32ModifierWatch>();
}

OverlayHandling overlay_handling() {
    return OverlayHandling::window_manager;
}

std::unique_ptr<GlobalShortcut> make_global_shortcut() {
    return std::make_unique<Win32HotKey>();
}

std::optional<std::string> forced_backend_problem() {
    return forced_backend().problem;
}

const char* platform_name() {
    return "windows";
}

std::unique_ptr<MenuReader> make_menu_reader() {
    return std::make_unique<Win32MenuReader>();
}

} // namespace quorvia
