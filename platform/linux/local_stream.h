#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <sys/un.h>

class QSocketNotifier;

namespace quorvia {

// A new stream socket that never blocks, and the Unix address of `path` for it to connect or bind to;
// nothing when the path is empty or too long for an address, or no socket can be had.
struct UnixSocket {
    int fd = -1;
    sockaddr_un address = {};
};
std::optional<UnixSocket> new_unix_socket(const std::string& path);
// Stops a notifier and deletes it once back in the event loop, as this may run inside its own signal.
void retire_notifier(std::unique_ptr<QSocketNotifier>& notifier);

// What one peer on a local socket may make the program read and hold. Every socket the program reads goes
// through a LocalStream with such limits, so that no peer, however fast or however large its messages, can
// keep the event loop from the user's input or make the program hold more than a few megabytes.
struct StreamLimits {
    // Bytes read in one turn of the event loop; what is left is read in the next turn.
    std::size_t per_turn = 256 * 1024;
    // Bytes held while a message is incomplete: the largest message a peer may send.
    std::size_t max_buffered = 1024 * 1024;
    // Bytes a peer may send within one second; more than that is a flood, not a conversation.
    std::size_t per_second = 8 * 1024 * 1024;
    // Bytes waiting to be sent when the peer does not read them.
    std::size_t max_outgoing = 256 * 1024;
};

// Why a connection ended.
enum class StreamEnd {
    closed,         // the peer closed it
    broken,         // an error on the socket
    too_much,       // the peer broke one of the limits
    not_understood, // the peer's bytes broke the protocol
};

// One connection on a local stream socket (a compositor's IPC, the running copy's channel), read in the
// event loop and never waited on: connecting does not wait for the peer, sending queues what the peer does
// not take at once, and what arrives is handed to a reader that frames it. A peer that breaks a limit or
// the protocol is dropped: the connection is closed and the memory it held is given back.
class LocalStream {
public:
    // Given what has arrived and not been taken yet, takes the whole messages at its front and returns how
    // many bytes they were (0 while the first one is incomplete); nothing when the bytes cannot belong to
    // the protocol, which drops the peer.
    using Reader = std::function<std::optional<std::size_t>(std::string_view arrived)>;
    // Told once, when the connection ends for whatever reason but a close() of the program's own.
    using EndHandler = std::function<void(StreamEnd)>;
    // Given a peer's whole answer, ended by the peer closing the connection.
    using AnswerHandler = std::function<void(std::string_view answer)>;

    explicit LocalStream(StreamLimits limits = {});
    ~LocalStream();
    LocalStream(const LocalStream&) = delete;
    LocalStream& operator=(const LocalStream&) = delete;

    // Connects to the socket at `path` without waiting: nobody listening, or a listener whose queue is
    // full, fails at once.
    bool connect_to(const std::string& path);
    // Takes over a connected socket, such as one a listening socket accepted.
    void adopt(int fd);
    bool is_open() const { return _fd >= 0; }
    // The user the process at the other end runs as, as the system tells it; nothing when closed.
    std::optional<uid_t> peer_user() const;

    // Sends the bytes, or queues what the peer does not take at once; false when the connection is closed
    // or more than max_outgoing bytes would be waiting.
    bool send(std::string_view bytes);
    // From now on, what arrives is read in the event loop and handed to `reader`. Either handler may
    // destroy this object.
    void read_in_event_loop(Reader reader, EndHandler ended);
    // For a peer that answers one question and then closes the connection, which ends its answer: once it
    // has closed, what it sent is handed whole to `answered`. An answer above max_buffered, or a connection
    // that breaks first, ends through `ended` instead. Either handler may destroy this object.
    void read_one_answer(AnswerHandler answered, EndHandler ended);
    // Closes the connection and gives back its buffers; the end handler is not told.
    void close();

private:
    void _on_readable();
    void _on_writable();
    // Hands what arrived to the reader; false when the connection has ended meanwhile.
    bool _deliver();
    void _end(StreamEnd why);
    void _finish_answer();
    bool _counts_as_flood(std::size_t got);

    StreamLimits _limits;
    int _fd = -1;
    std::unique_ptr<QSocketNotifier> _read_notifier;
    std::unique_ptr<QSocketNotifier> _write_notifier;
    Reader _reader;
    EndHandler _ended;
    AnswerHandler _answered;
    std::string _arrived;
    std::string _outgoing;
    std::chrono::steady_clock::time_point _second_started;
    std::size_t _bytes_this_second = 0;
    // Gone with this object, so that a handler that destroyed it is noticed.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvia
