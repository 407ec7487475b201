#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

using ProcessId = std::int64_t;

// What the foreground detector asks of the system about processes: one implementation per system, whatever
// follows its windows. Nothing here throws: "not available" is an empty optional.
class ProcessPlatform {
public:
    ProcessPlatform() = default;
    ProcessPlatform(const ProcessPlatform&) = delete;
    ProcessPlatform& operator=(const ProcessPlatform&) = delete;
    virtual ~ProcessPlatform() = default;

    // The program's own process id.
    virtual ProcessId own_process_id() = 0;
    // The executable file name of a process, with its suffix, in the system's own bytes (on Linux not
    // necessarily UTF-8; on Windows UTF-8); nothing when the process is gone, cannot be read or the id
    // names no process.
    virtual std::optional<std::string> process_executable_name(ProcessId pid) = 0;
    // When a process started, in the system's own unit: with its id, it tells one run of a program from a
    // later process given the same id. Nothing when it cannot be told.
    virtual std::optional<std::uint64_t> process_start_time(ProcessId pid) {
        static_cast<void>(pid);
        return std::nullopt;
    }
};

} // namespace quorvia
