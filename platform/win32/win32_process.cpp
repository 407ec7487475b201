#include "platform/win32/win32_process.h"

namespace quorvia::win32 {

namespace {

// Paths on Windows are at most 32767 characters, whatever the long-path settings.
constexpr DWORD longest_path = 32768;

class ProcessHandleCloser {
public:
    explicit ProcessHandleCloser(HANDLE process) : _process(process) {}
    ProcessHandleCloser(const ProcessHandleCloser&) = delete;
    ProcessHandleCloser& operator=(const ProcessHandleCloser&) = delete;
    ~ProcessHandleCloser() { CloseHandle(_process); }

private:
    HANDLE _process;
};

} // namespace

std::optional<std::wstring> process_image_path(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
    const ProcessHandleCloser closer(process);
    // The process object outlives the process while anyone holds a handle to it; an exited process
    // has no executable any more.
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process, &exit_code) || exit_code != STILL_ACTIVE) {
        return std::nullopt;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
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
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
    const ProcessHandleCloser closer(process);
    DWORD exit_code = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetExitCodeProcess(process, &exit_code) || exit_code != STILL_ACTIVE ||
        !GetProcessTimes(process, &created, &exited, &kernel, &user)) {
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
