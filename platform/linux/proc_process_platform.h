#pragma once

#include "core/process_platform.h"

namespace quorvia {

// Processes on Linux, as /proc shows them: the executable's name is the basename of /proc/PID/exe as the
// kernel gives it (native bytes; /proc/PID/comm is cut short), without the mark of an executable replaced
// since the process started.
class ProcProcessPlatform final : public ProcessPlatform {
public:
    ProcessId own_process_id() override;
    std::optional<std::string> process_executable_name(ProcessId pid) override;
    // The start time in clock ticks after boot, the 22nd field of /proc/PID/stat.
    std::optional<std::uint64_t> process_start_time(ProcessId pid) override;
};

} // namespace quorvia
