#include "platform/linux/proc_process_platform.h"

#include "core/file_system.h"

#include <charconv>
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

std::optional<std::uint64_t> ProcProcessPlatform::process_start_time(ProcessId pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    // A few hundred bytes; the command name in parentheses may hold spaces and parentheses itself.
    const FileContent stat = read_regular_file("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat.bytes) {
        return std::nullopt;
    }
    const std::string_view text(*stat.bytes);
    const auto close = text.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // After the name: the state is field 3, the start time field 22.
    std::size_t pos = close + 1;
    for (int field = 3; field < 22; ++field) {
        pos = text.find(' ', pos + 1);
        if (pos == std::string_view::npos) {
            return std::nullopt;
        }
    }
    std::uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data() + pos + 1, text.data() + text.size(), ticks);
    if (error != std::errc() || end == text.data() + pos + 1) {
        return std::nullopt;
    }
    return ticks;
}

} // namespace quorvia
