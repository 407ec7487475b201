#pragma once

#include "platform/instance_channel.h"
#include "platform/linux/lock_file.h"
#include "platform/linux/request_server.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QDeadlineTimer;

namespace quorvia {

// One copy at a time on Linux: `<name>.lock`, locked with flock, and `<name>.socket`, a Unix socket, both
// in a folder only the user can enter. Without such a folder there is no lock to take and nobody to ask.
class UnixInstanceChannel : public InstanceChannel {
public:
    UnixInstanceChannel(std::optional<std::filesystem::path> folder, const std::string& name,
                        RequestServerLimits limits = {});
    ~UnixInstanceChannel() override;

    Lock take_lock() override;
    bool serve(Answerer answer) override;
    std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds limit) override;
    void release() override;

    const std::optional<std::filesystem::path>& socket_path() const { return _socket_path; }

private:
    std::optional<std::string> _ask_once(const std::string& line, const QDeadlineTimer& deadline);

    std::optional<std::filesystem::path> _socket_path;
    std::unique_ptr<LockFile> _lock;
    RequestServerLimits _limits;
    std::unique_ptr<RequestServer> _server;
};

} // namespace quorvia
