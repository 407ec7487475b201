#include "platform/win32/win32_instance_channel.h"

#include "platform/win32/win32_user_security.h"

#include <algorithm>
#include <array>

namespace quorvia {
namespace {

// Between two tries to reach a copy that is still starting.
constexpr ULONGLONG retry_pause_ms = 50;

ULONGLONG left_until(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return deadline > now ? deadline - now : 0;
}

// Whether the process serving the pipe runs as this process's user.
bool served_by_same_user(HANDLE pipe) {
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe, &server)) {
        return false;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server);
    if (process == nullptr) {
        return false;
    }
    auto theirs = win32::process_user(process);
    CloseHandle(process);
    auto ours = win32::process_user();
    return !ours.empty() && theirs.size() == ours.size() && EqualSid(theirs.data(), ours.data());
}

// An overlapped operation on `pipe`, waited for until `deadline`, cancelled past it.
class PipeOperation {
public:
    explicit PipeOperation(HANDLE pipe) : _pipe(pipe) {
        _overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    PipeOperation(const PipeOperation&) = delete;
    PipeOperation& operator=(const PipeOperation&) = delete;
    ~PipeOperation() {
        if (_overlapped.hEvent != nullptr) {
            CloseHandle(_overlapped.hEvent);
        }
    }

    // The bytes moved, or nothing when the operation failed or did not end in time.
    std::optional<DWORD> finish(BOOL started, ULONGLONG deadline) {
        if (!started && GetLastError() != ERROR_IO_PENDING) {
            return std::nullopt;
        }
        DWORD moved = 0;
        if (WaitForSingleObject(_overlapped.hEvent, static_cast<DWORD>(left_until(deadline))) !=
            WAIT_OBJECT_0) {
            CancelIoEx(_pipe, &_overlapped);
            GetOverlappedResult(_pipe, &_overlapped, &moved, TRUE);
            return std::nullopt;
        }
        if (!GetOverlappedResult(_pipe, &_overlapped, &moved, FALSE)) {
            return std::nullopt;
        }
        return moved;
    }
    OVERLAPPED* overlapped() {
        ResetEvent(_overlapped.hEvent);
        return &_overlapped;
    }
    bool usable() const { return _overlapped.hEvent != nullptr; }

private:
    HANDLE _pipe;
    OVERLAPPED _overlapped{};
};

} // namespace

Win32InstanceChannel::Win32InstanceChannel(std::optional<std::filesystem::path> folder,
                                           const std::string& name, win32::PipeServerLimits limits)
    : _limits(limits) {
    if (folder && folder->is_absolute()) {
        _lock = std::make_unique<win32::LockFile>((*folder / (name + ".lock")).wstring());
        _pipe_name = L"\\\\.\\pipe\\" + std::wstring(name.begin(), name.end());
    }
}

Win32InstanceChannel::~Win32InstanceChannel() {
    release();
}

InstanceChannel::Lock Win32InstanceChannel::take_lock() {
    if (!_lock) {
        return Lock::unavailable;
    }
    switch (_lock->take()) {
    case win32::LockFile::Result::taken:
        return Lock::taken;
    case win32::LockFile::Result::held_elsewhere:
        return Lock::held_elsewhere;
    case win32::LockFile::Result::failed:
        break;
    }
    return Lock::unavailable;
}

bool Win32InstanceChannel::serve(Answerer answer) {
    if (_pipe_name.empty()) {
        return false;
    }
    _server = std::make_unique<win32::PipeServer>(_pipe_name, std::move(answer), _limits);
    return _server->listen();
}

std::optional<std::string> Win32InstanceChannel::ask(std::string_view request,
                                                     std::chrono::milliseconds limit) {
    if (_pipe_name.empty()) {
        return std::nullopt;
    }
    const std::string line = std::string(request) + "\n";
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(limit.count(), 0));
    for (;;) {
        if (auto answer = _ask_once(line, deadline)) {
            return answer;
        }
        const ULONGLONG left = left_until(deadline);
        if (left == 0) {
            return std::nullopt;
        }
        // The copy that runs may still be starting, or all its instances taken: wait for one to be free.
        if (!WaitNamedPipeW(_pipe_name.c_str(), static_cast<DWORD>(std::min(left, retry_pause_ms)))) {
            Sleep(static_cast<DWORD>(std::min(left_until(deadline), retry_pause_ms)));
        }
    }
}

std::optional<std::string> Win32InstanceChannel::_ask_once(const std::string& line, ULONGLONG deadline) {
    const HANDLE pipe =
        CreateFileW(_pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    PipeOperation operation(pipe);
    // Only a copy of the user's own is told anything, whoever made a pipe of that name.
    if (operation.usable() && served_by_same_user(pipe) &&
        operation.finish(
            WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), nullptr, operation.overlapped()),
            deadline) == static_cast<DWORD>(line.size())) {
        std::string received;
        std::array<char, 128> buffer{};
        while (received.size() <= _limits.max_request) {
            const auto got = operation.finish(ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       nullptr, operation.overlapped()),
                                              deadline);
            if (!got || *got == 0) {
                break;
            }
            received.append(buffer.data(), *got);
            if (const auto end = received.find('\n'); end != std::string::npos) {
                answer = received.substr(0, end);
                break;
            }
        }
    }
    CloseHandle(pipe);
    return answer;
}

void Win32InstanceChannel::release() {
    if (_server) {
        _server->close();
        _server.reset();
    }
    if (_lock) {
        _lock->release();
    }
}

} // namespace quorvia
