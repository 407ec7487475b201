#pragma once

#include "platform/instance_channel.h"
#include "platform/win32/win32_lock_file.h"
#include "platform/win32/win32_pipe_server.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quorvia {

// One copy at a time on Windows: a lock file in a folder of the user's (the profile) and a named pipe open
// to the user alone, on which the holder answers later starts; a later start tells its request only to a
// pipe served by a process of the same user.
class Win32InstanceChannel : public InstanceChannel {
public:
    // Without a folder there is no lock and no channel.
    Win32InstanceChannel(std::optional<std::filesystem::path> folder, const std::string& name,
                         win32::PipeServerLimits limits = {});
    ~Win32InstanceChannel() override;

    Lock take_lock() override;
    bool serve(Answerer answer) override;
    std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds limit) override;
    void release() override;

private:
    std::optional<std::string> _ask_once(const std::string& line, ULONGLONG deadline);

    const win32::PipeServerLimits _limits;
    std::wstring _pipe_name;
    std::unique_ptr<win32::LockFile> _lock;
    std::unique_ptr<win32::PipeServer> _server;
};

} // namespace quorvia
