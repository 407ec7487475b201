#include "platform/win32/win32_process_platform.h"

#include "platform/win32/win32_process.h"
#include "platform/win32/win32_text.h"

namespace quorvia {

ProcessId Win32ProcessPlatform::own_process_id() {
    return static_cast<ProcessId>(win32::current_process_id());
}

namespace {

// Process ids on Windows are 32-bit; anything else cannot name a process.
bool names_a_process(ProcessId pid) {
    return pid >= 0 && pid <= static_cast<ProcessId>(MAXDWORD);
}

} // namespace

std::optional<std::uint64_t> Win32ProcessPlatform::process_start_time(ProcessId pid) {
    return names_a_process(pid) ? win32::process_creation_time(static_cast<DWORD>(pid)) : std::nullopt;
}

std::optional<std::string> Win32ProcessPlatform::process_executable_name(ProcessId pid) {
    if (!names_a_process(pid)) {
        return std::nullopt;
    }
    const auto name = win32::process_executable_name(static_cast<DWORD>(pid));
    if (!name) {
        return std::nullopt;
    }
    auto text = win32::to_utf8(*name);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace quorvia
