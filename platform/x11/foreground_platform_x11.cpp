#include "platform/foreground_platform.h"

#include "platform/x11/x11_foreground_platform.h"

namespace quorvia {

std::unique_ptr<ForegroundPlatform> make_foreground_platform() {
    return std::make_unique<X11ForegroundPlatform>();
}

} // namespace quorvia
