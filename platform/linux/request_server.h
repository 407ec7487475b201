#pragma once

#include "platform/linux/local_stream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace quorvia {

// What later starts may make the running copy hold, however many of them and however they behave.
struct RequestServerLimits {
    // Connections open at once; one more closes the oldest, so that idle ones cannot keep a request out.
    std::size_t max_connections = 16;
    // Connections taken from the listening queue in one turn of the event loop.
    std::size_t accepts_per_turn = 16;
    // The longest request line, without its line end.
    std::size_t max_request = 256;
    // How long a connection may take to send its request.
    std::chrono::milliseconds request_time{2000};
    // How long accepting rests when the system has no descriptor left for a new connection.
    std::chrono::milliseconds accept_pause{500};
    // How often the socket file is looked at, to listen again when it was removed or replaced.
    std::chrono::milliseconds socket_check{2000};
};

// What a peer of a one-line conversation may send or be sent: one line of at most `longest_line` bytes,
// and little beside.
StreamLimits line_limits(std::size_t longest_line);

// A listening Unix socket that answers one request line per connection, in the event loop: each
// connection is read through a LocalStream with tiny limits, answered and closed; one of another user, or
// one that breaks a limit, is closed unanswered.
class RequestServer {
public:
    using Answerer = std::function<std::string(std::string_view request)>;

    RequestServer(std::filesystem::path socket_path, Answerer answer, RequestServerLimits limits = {});
    ~RequestServer();
    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

    // Makes the socket file (replacing whatever has its name) and listens on it.
    bool listen();
    // Stops listening, closes every connection and removes the socket file if it is still this one's.
    void close();
    std::size_t open_connections() const { return _connections.size(); }

private:
    struct Connection {
        std::uint64_t id;
        std::chrono::steady_clock::time_point opened;
        std::unique_ptr<LocalStream> stream;
    };

    bool _bind();
    void _stop_listening();
    void _on_acceptable();
    void _add_connection(int fd);
    void _drop(std::uint64_t id);
    void _drop_late_connections();
    void _check_socket_file();

    std::filesystem::path _path;
    Answerer _answer;
    RequestServerLimits _limits;
    int _fd = -1;
    dev_t _device = 0;
    ino_t _inode = 0;
    std::unique_ptr<QSocketNotifier> _notifier;
    std::unique_ptr<QTimer> _accept_pause;
    std::unique_ptr<QTimer> _sweep;
    std::unique_ptr<QTimer> _socket_check;
    std::list<Connection> _connections;
    std::uint64_t _next_id = 0;
};

} // namespace quorvia
