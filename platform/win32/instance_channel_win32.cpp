#include "core/environment.h"
#include "platform/win32/win32_instance_channel.h"

namespace quorvia {

// The lock lives in the user's profile, a folder of the user's alone.
std::unique_ptr<InstanceChannel> make_instance_channel(const std::string& name) {
    return std::make_unique<Win32InstanceChannel>(environment_path("USERPROFILE"), name);
}

} // namespace quorvia
