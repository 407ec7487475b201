#include "platform/linux/proc_process_platform.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace quorvia {

ProcessId ProcProcessPlatform::own_process_id() {
    return getpid();
}

std::optional<std::string> ProcProcessPlatform::process_executable_name(ProcessId pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) {
        return std::nullopt;
    }
    std::string path = target.native();
    // The kernel marks an executable that was deleted or replaced since the process started.
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted)) {
        path.resize(path.size() - deleted.size());
    }
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

} // namespace quorvia
