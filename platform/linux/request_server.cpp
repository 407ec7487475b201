#include "platform/linux/request_server.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvia {

StreamLimits line_limits(std::size_t longest_line) {
    StreamLimits limits;
    limits.per_turn = 4 * longest_line;
    limits.max_buffered = longest_line;
    limits.per_second = 16 * longest_line;
    limits.max_outgoing = 4 * longest_line;
    return limits;
}

RequestServer::RequestServer(std::filesystem::path socket_path, Answerer answer, RequestServerLimits limits)
    : _path(std::move(socket_path)), _answer(std::move(answer)), _limits(limits),
      _accept_pause(std::make_unique<QTimer>()), _sweep(std::make_unique<QTimer>()),
      _socket_check(std::make_unique<QTimer>()) {
    _accept_pause->setSingleShot(true);
    _accept_pause->setInterval(_limits.accept_pause);
    QObject::connect(_accept_pause.get(), &QTimer::timeout, [this] {
        if (_notifier) {
            _notifier->setEnabled(true);
        }
    });
    _sweep->setInterval(std::max(_limits.request_time / 4, std::chrono::milliseconds(1)));
    QObject::connect(_sweep.get(), &QTimer::timeout, [this] { _drop_late_connections(); });
    _socket_check->setInterval(_limits.socket_check);
    QObject::connect(_socket_check.get(), &QTimer::timeout, [this] { _check_socket_file(); });
}

RequestServer::~RequestServer() {
    close();
}

bool RequestServer::listen() {
    close();
    if (!_bind()) {
        return false;
    }
    _socket_check->start();
    return true;
}

void RequestServer::close() {
    _socket_check->stop();
    _sweep->stop();
    _accept_pause->stop();
    _connections.clear();
    struct stat info {};
    const bool still_ours =
        _fd >= 0 && ::lstat(_path.c_str(), &info) == 0 && info.st_dev == _device && info.st_ino == _inode;
    _stop_listening();
    if (still_ours) {
        ::unlink(_path.c_str());
    }
}

bool RequestServer::_bind() {
    const std::string& path = _path.native();
    const auto socket = new_unix_socket(path);
    if (!socket) {
        return false;
    }
    const int fd = socket->fd;
    // Whatever has the name was left by a copy that ended or put there since: only the lock's holder
    // listens here.
    ::unlink(path.c_str());
    struct stat info {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&socket->address), sizeof socket->address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, static_cast<int>(_limits.max_connections)) != 0 ||
        ::lstat(path.c_str(), &info) != 0) {
        ::close(fd);
        return false;
    }
    _fd = fd;
    _device = info.st_dev;
    _inode = info.st_ino;
    _notifier = std::make_unique<QSocketNotifier>(_fd, QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, [this] { _on_acceptable(); });
    return true;
}

void RequestServer::_stop_listening() {
    retire_notifier(_notifier);
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

void RequestServer::_on_acceptable() {
    for (std::size_t accepted = 0; accepted < _limits.accepts_per_turn;) {
        const int fd = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            ++accepted;
            _add_connection(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // No descriptor or memory left for a connection: the queue stays readable, so asking again at
            // once would spin; connections that end meanwhile make room.
            _notifier->setEnabled(false);
            _accept_pause->start();
        }
        return;
    }
}

void RequestServer::_add_connection(int fd) {
    auto stream = std::make_unique<LocalStream>(line_limits(_limits.max_request));
    stream->adopt(fd);
    if (stream->peer_user() != ::geteuid()) {
        return; // only the user's own programs may ask anything of the program
    }
    if (_connections.size() >= _limits.max_connections) {
        _connections.pop_front();
    }
    const std::uint64_t id = _next_id++;
    LocalStream* connection = stream.get();
    _connections.push_back({id, std::chrono::steady_clock::now(), std::move(stream)});
    connection->read_in_event_loop(
        [this, id, connection](std::string_view arrived) -> std::optional<std::size_t> {
            const auto end = arrived.find('\n');
            if (end == std::string_view::npos) {
                return 0; // the stream's limit ends a line that never ends
            }
            connection->send(_answer(arrived.substr(0, end)) + "\n");
            _drop(id);
            return end + 1;
        },
        [this, id](StreamEnd) { _drop(id); });
    if (!_sweep->isActive()) {
        _sweep->start();
    }
}

void RequestServer::_drop(std::uint64_t id) {
    _connections.remove_if([id](const Connection& connection) { return connection.id == id; });
    if (_connections.empty()) {
        _sweep->stop();
    }
}

void RequestServer::_drop_late_connections() {
    const auto now = std::chrono::steady_clock::now();
    _connections.remove_if(
        [&](const Connection& connection) { return now - connection.opened >= _limits.request_time; });
    if (_connections.empty()) {
        _sweep->stop();
    }
}

void RequestServer::_check_socket_file() {
    struct stat info {};
    if (_fd >= 0 && ::lstat(_path.c_str(), &info) == 0 && info.st_dev == _device && info.st_ino == _inode) {
        return;
    }
    // Removed or replaced: a later start would find nobody. Listening again fails only while the folder
    // itself is gone; the next look tries again.
    _stop_listening();
    _bind();
}

} // namespace quorvia
