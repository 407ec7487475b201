#include "platform/linux/unix_instance_channel.h"

#include "platform/linux/instance_folder.h"
#include "platform/linux/local_stream.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <thread>

#include <unistd.h>

namespace quorvia {
namespace {

// Between two tries to reach a copy that is still starting, or that makes its socket again.
constexpr std::chrono::milliseconds retry_pause{50};

} // namespace

UnixInstanceChannel::UnixInstanceChannel(std::optional<std::filesystem::path> folder, const std::string& name,
                                         RequestServerLimits limits)
    : _limits(limits) {
    if (folder) {
        _socket_path = *folder / (name + ".socket");
        _lock = std::make_unique<LockFile>(*folder / (name + ".lock"));
    }
}

UnixInstanceChannel::~UnixInstanceChannel() {
    release();
}

InstanceChannel::Lock UnixInstanceChannel::take_lock() {
    if (!_lock) {
        return Lock::unavailable;
    }
    switch (_lock->take()) {
    case LockFile::Result::taken:
        return Lock::taken;
    case LockFile::Result::held_elsewhere:
        return Lock::held_elsewhere;
    case LockFile::Result::failed:
        break;
    }
    return Lock::unavailable;
}

bool UnixInstanceChannel::serve(Answerer answer) {
    if (!_socket_path) {
        return false;
    }
    _server = std::make_unique<RequestServer>(*_socket_path, std::move(answer), _limits);
    return _server->listen();
}

std::optional<std::string> UnixInstanceChannel::ask(std::string_view request,
                                                    std::chrono::milliseconds limit) {
    if (!_socket_path) {
        return std::nullopt;
    }
    const std::string line = std::string(request) + "\n";
    const QDeadlineTimer deadline(limit);
    for (;;) {
        if (auto answer = _ask_once(line, deadline)) {
            return answer;
        }
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (left <= std::chrono::milliseconds(0)) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::min(retry_pause, left));
    }
}

std::optional<std::string> UnixInstanceChannel::_ask_once(const std::string& line,
                                                          const QDeadlineTimer& deadline) {
    LocalStream stream(line_limits(_limits.max_request));
    // Only a copy of the user's own is told anything, wherever the socket may lead.
    if (!stream.connect_to(_socket_path->native()) || stream.peer_user() != ::geteuid() ||
        !stream.send(line)) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    QEventLoop loop;
    stream.read_in_event_loop(
        [&](std::string_view arrived) -> std::optional<std::size_t> {
            const auto end = arrived.find('\n');
            if (end == std::string_view::npos) {
                return 0;
            }
            answer = std::string(arrived.substr(0, end));
            loop.quit();
            return end + 1;
        },
        [&](StreamEnd) { loop.quit(); });
    // The copy that runs may still be starting: its event loop answers once it runs.
    QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 0), &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

void UnixInstanceChannel::release() {
    if (_server) {
        _server->close();
        _server.reset();
    }
    if (_lock) {
        _lock->release();
    }
}

std::unique_ptr<InstanceChannel> make_instance_channel(const std::string& name) {
    return std::make_unique<UnixInstanceChannel>(instance_folder(InstanceFolderSources::from_environment()),
                                                 name);
}

} // namespace quorvia
