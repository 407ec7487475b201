#include "platform/platform_factory.h"

#include "platform/win32/win32_foreground_platform.h"
#include "platform/win32/win32_startup_registry.h"

namespace quorvia {

std::unique_ptr<ForegroundPlatform> make_foreground_platform() {
    return std::make_unique<Win32ForegroundPlatform>();
}

std::unique_ptr<StartupRegistry> make_startup_registry() {
    return std::make_unique<Win32StartupRegistry>();
}

const char* platform_name() {
    return "windows";
}

} // namespace quorvia
