#pragma once

#include "core/foreground_platform.h"
#include "core/startup_registry.h"

#include <memory>
#include <string>

namespace quorvia {

// The real implementations for the system the program was built for. Only the shell makes them. What the
// user should know about following the window in front on this desktop (only X11 programs on some Wayland
// desktops, a compositor that does not answer) comes through the platform's watch_notices.
std::unique_ptr<ForegroundPlatform> make_foreground_platform();
std::unique_ptr<StartupRegistry> make_startup_registry();

// "windows" or "linux": which of the shortcuts bound to one system hold here.
const char* platform_name();

} // namespace quorvia
