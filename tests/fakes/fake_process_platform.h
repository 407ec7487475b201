#pragma once

#include "core/process_platform.h"

#include <map>

namespace quorvia {

// Processes that tests can name, counting the names asked for. A process without a name behaves like one
// that is gone or cannot be read.
class FakeProcessPlatform : public ProcessPlatform {
public:
    static constexpr ProcessId own_pid = 4242;

    std::map<ProcessId, std::string> names;
    std::map<ProcessId, std::uint64_t> start_times;
    int name_queries = 0;

    ProcessId own_process_id() override { return own_pid; }
    std::optional<std::string> process_executable_name(ProcessId pid) override {
        ++name_queries;
        const auto it = names.find(pid);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::uint64_t> process_start_time(ProcessId pid) override {
        const auto it = start_times.find(pid);
        return it == start_times.end() ? std::nullopt : std::optional(it->second);
    }
};

} // namespace quorvia
