#include "platform/win32/win32_process.h"

namespace quorvia::win32 {

namespace {

// Paths on Windows are at most 32767 characters, whatever the long-path settings.
constexpr DWORD longest_path = 32768;

// A process that still runs, opened for questions about it and closed with the object; null otherwise. The
// process object outlives the process while anyone holds a handle to it: an exited process has no
// executable and no run any more.
class RunningProcess {
public:
    explicit RunningProcess(DWORD pid)
        : _process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        DWORD exit_code = 0;
        if (_process != nullptr && (!GetExitCodeProcess(_process, &exit_code) || exit_code != STILL_ACTIVE)) {
            CloseHandle(_process);
            _process = nullptr;
        }
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    ~RunningProcess() {
        if (_process != nullptr) {
            CloseHandle(_process);
        }
    }

    HANDLE handle() const { return _process; }

private:
    HANDLE _process;
};

} // namespace

std::optional<std::wstring> process_image_path(DWORD pid) {
    const RunningProcess process(pid);
    if (process.handle() == nullptr) {
        return std::nullopt;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process.handle(), 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= longest_path) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::optional<std::uint64_t> process_creation_time(DWORD pid) {
    const RunningProcess process(pid);
    FILETIME created{}, exited{}, kernel{}, user{};
    if (process.handle() == nullptr ||
        !GetProcessTimes(process.handle(), &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::optional<std::wstring> process_executable_name(DWORD pid) {
    auto path = process_image_path(pid);
    if (!path) {
        return std::nullopt;
    }
    const auto separator = path->find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? *path : path->substr(separator + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

DWORD current_process_id() {
    return GetCurrentProcessId();
}

} // namespace quorvia::win32
