#pragma once

#include "core/process_platform.h"

namespace quorvia {

// Processes on Windows: the executable's file name from QueryFullProcessImageNameW, handed on as UTF-8.
class Win32ProcessPlatform final : public ProcessPlatform {
public:
    ProcessId own_process_id() override;
    std::optional<std::string> process_executable_name(ProcessId pid) override;
    std::optional<std::uint64_t> process_start_time(ProcessId pid) override;
};

} // namespace quorvia
