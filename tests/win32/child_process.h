#pragma once

#include "platform/win32/win32_api.h"

#include <string>

namespace quorvia::win32_test {

// A file in the folder of the test's executable, where the helper programs are built.
inline std::wstring beside_this_executable(const std::wstring& file_name) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'\\') + 1) + file_name;
}

// The first visible top-level window of a process (of that window class, when one is given); null while it
// has none.
inline HWND window_of(DWORD pid, const wchar_t* class_name = nullptr) {
    struct Search {
        DWORD pid;
        const wchar_t* class_name;
        HWND found;
    } search{pid, class_name, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t found_class[64] = {};
            GetClassNameW(window, found_class, 64);
            if (owner == wanted.pid && IsWindowVisible(window) &&
                (wanted.class_name == nullptr || std::wstring(found_class) == wanted.class_name)) {
                wanted.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A program started by the test; killed at the latest when the object goes, also when a test fails.
class ChildProcess {
public:
    explicit ChildProcess(const std::wstring& executable, const std::wstring& arguments = {}) {
        std::wstring command_line = L"\"" + executable + L"\"";
        if (!arguments.empty()) {
            command_line += L" " + arguments;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            _process = info.hProcess;
            _pid = info.dwProcessId;
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(); }

    bool started() const { return _process != nullptr; }
    DWORD pid() const { return _pid; }

    // Ends the program, waits until it is gone and lets go of it, so that its id names nothing.
    void kill() {
        if (_process == nullptr) {
            return;
        }
        TerminateProcess(_process, 0);
        WaitForSingleObject(_process, 10000);
        CloseHandle(_process);
        _process = nullptr;
    }

private:
    HANDLE _process = nullptr;
    DWORD _pid = 0;
};

} // namespace quorvia::win32_test
