#include "platform/linux/local_stream.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvia {

namespace {

constexpr std::size_t chunk = 64 * 1024;
// A buffer that held a large message is given back once it is empty again.
constexpr std::size_t kept_capacity = 64 * 1024;

void release(std::string& buffer) {
    std::string().swap(buffer);
}

} // namespace

std::optional<UnixSocket> new_unix_socket(const std::string& path) {
    UnixSocket socket;
    socket.address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof socket.address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(socket.address.sun_path, path.data(), path.size());
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket.fd < 0) {
        return std::nullopt;
    }
    return socket;
}

void retire_notifier(std::unique_ptr<QSocketNotifier>& notifier) {
    if (notifier) {
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }
}

LocalStream::LocalStream(StreamLimits limits) : _limits(limits) {}

LocalStream::~LocalStream() {
    close();
}

bool LocalStream::connect_to(const std::string& path) {
    close();
    const auto socket = new_unix_socket(path);
    if (!socket) {
        return false;
    }
    const int fd = socket->fd;
    // A local connect either succeeds at once or fails at once (EAGAIN when the listener's queue is full).
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&socket->address), sizeof socket->address) != 0) {
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

void LocalStream::adopt(int fd) {
    close();
    _fd = fd;
}

std::optional<uid_t> LocalStream::peer_user() const {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (_fd < 0 || ::getsockopt(_fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return std::nullopt;
    }
    return peer.uid;
}

bool LocalStream::send(std::string_view bytes) {
    if (_fd < 0) {
        return false;
    }
    if (_outgoing.empty()) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            close();
            return false;
        }
    }
    if (bytes.empty()) {
        return true;
    }
    if (_outgoing.size() + bytes.size() > _limits.max_outgoing) {
        return false;
    }
    _outgoing.append(bytes);
    if (!_write_notifier) {
        _write_notifier = std::make_unique<QSocketNotifier>(_fd, QSocketNotifier::Write);
        QObject::connect(_write_notifier.get(), &QSocketNotifier::activated, [this] { _on_writable(); });
    }
    _write_notifier->setEnabled(true);
    return true;
}

void LocalStream::read_in_event_loop(Reader reader, EndHandler ended) {
    _reader = std::move(reader);
    _ended = std::move(ended);
    _answered = nullptr;
    if (_fd < 0 || _read_notifier) {
        return;
    }
    _second_started = std::chrono::steady_clock::now();
    _bytes_this_second = 0;
    _read_notifier = std::make_unique<QSocketNotifier>(_fd, QSocketNotifier::Read);
    QObject::connect(_read_notifier.get(), &QSocketNotifier::activated, [this] { _on_readable(); });
}

void LocalStream::read_one_answer(AnswerHandler answered, EndHandler ended) {
    // Nothing is whole before the end: what arrives is only held, up to max_buffered.
    read_in_event_loop([](std::string_view) -> std::optional<std::size_t> { return 0; }, std::move(ended));
    _answered = std::move(answered);
}

void LocalStream::close() {
    retire_notifier(_read_notifier);
    retire_notifier(_write_notifier);
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    release(_arrived);
    release(_outgoing);
}

void LocalStream::_on_writable() {
    while (!_outgoing.empty()) {
        const ssize_t sent = ::send(_fd, _outgoing.data(), _outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            _outgoing.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        _end(StreamEnd::broken);
        return;
    }
    release(_outgoing);
    _write_notifier->setEnabled(false);
}

bool LocalStream::_counts_as_flood(std::size_t got) {
    const auto now = std::chrono::steady_clock::now();
    if (now - _second_started >= std::chrono::seconds(1)) {
        _second_started = now;
        _bytes_this_second = 0;
    }
    _bytes_this_second += got;
    return _bytes_this_second > _limits.per_second;
}

void LocalStream::_on_readable() {
    std::size_t read_this_turn = 0;
    // Level-triggered: whatever is left after this turn's share wakes the loop again at its next turn.
    while (read_this_turn < _limits.per_turn) {
        const std::size_t room = std::min(chunk, _limits.per_turn - read_this_turn);
        const std::size_t held = _arrived.size();
        _arrived.resize(held + room);
        const ssize_t got = ::recv(_fd, _arrived.data() + held, room, MSG_DONTWAIT);
        _arrived.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) {
            if (_answered) {
                _finish_answer();
                return;
            }
            // What came before the end is still delivered.
            if (_deliver()) {
                _end(StreamEnd::closed);
            }
            return;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            _end(StreamEnd::broken);
            return;
        }
        read_this_turn += static_cast<std::size_t>(got);
        if (_counts_as_flood(static_cast<std::size_t>(got))) {
            _end(StreamEnd::too_much);
            return;
        }
        if (!_deliver()) {
            return;
        }
    }
}

bool LocalStream::_deliver() {
    std::size_t taken = 0;
    const std::weak_ptr<bool> alive = _alive;
    while (taken < _arrived.size() && _reader) {
        // A copy: the reader may destroy this object, and with it the function being called.
        const Reader reader = _reader;
        const auto took = reader(std::string_view(_arrived).substr(taken));
        if (alive.expired()) {
            return false;
        }
        if (_fd < 0) {
            return false; // closed by the reader
        }
        if (!took) {
            _end(StreamEnd::not_understood);
            return false;
        }
        if (*took == 0) {
            break;
        }
        taken += std::min(*took, _arrived.size() - taken);
    }
    _arrived.erase(0, taken);
    if (_arrived.size() > _limits.max_buffered) {
        _end(StreamEnd::too_much);
        return false;
    }
    if (_arrived.empty() && _arrived.capacity() > kept_capacity) {
        release(_arrived);
    }
    return true;
}

void LocalStream::_finish_answer() {
    const AnswerHandler answered = std::move(_answered);
    _answered = nullptr;
    _ended = nullptr;
    const std::string answer = std::move(_arrived);
    close();
    answered(answer);
}

void LocalStream::_end(StreamEnd why) {
    const EndHandler ended = std::move(_ended);
    _ended = nullptr;
    close();
    if (ended) {
        ended(why);
    }
}

} // namespace quorvia
