#include "platform/platform_factory.h"

#include "platform/wayland/session_foreground_platform.h"
#include "platform/xdg/xdg_startup_registry.h"

namespace quorvia {

std::unique_ptr<ForegroundPlatform> make_foreground_platform() {
    return std::make_unique<SessionForegroundPlatform>(SessionOffer::from_environment());
}

std::unique_ptr<StartupRegistry> make_startup_registry() {
    return std::make_unique<XdgStartupRegistry>();
}

const char* platform_name() {
    return "linux";
}

} // namespace quorvia
