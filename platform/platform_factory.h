#pragma once

#include "core/foreground_platform.h"
#include "core/global_shortcut.h"
#include "core/modifier_watch.h"
#include "core/process_platform.h"
#include "core/startup_registry.h"

#include <memory>
#include <optional>
#include <string>

namespace quorvia {

// The real implementations for the system the program was built for. Only the shell makes them. What the
// user should know about following the window in front on this desktop (only X11 programs on some Wayland
// desktops, a compositor that does not answer) comes through the platform's watch_notices.
std::unique_ptr<ForegroundPlatform> make_foreground_platform();
std::unique_ptr<ProcessPlatform> make_process_platform();
std::unique_ptr<StartupRegistry> make_startup_registry();
// The route that sees the held modifier keys on this desktop, or one that sees nothing.
std::unique_ptr<ModifierWatch> make_modifier_watch();
// The route that binds the search's global shortcut on this desktop, or one that binds nothing and says
// why (the desktop's own key bindings can run `quorvia --search`).
std::unique_ptr<GlobalShortcut> make_global_shortcut();

// Why the back-end that QUORVIA_BACKEND names is not followed (a value the program does not know), in a
// sentence for standard error (UTF-8); nothing when the variable is unset or names a back-end. The program
// then chooses as if it were unset.
std::optional<std::string> forced_backend_problem();

// "windows" or "linux": which of the shortcuts bound to one system hold here.
const char* platform_name();

} // namespace quorvia
