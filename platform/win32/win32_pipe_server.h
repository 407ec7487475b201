#pragma once

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_message_window.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quorvia::win32 {

// What later starts may make the running copy hold, however many of them and however they behave.
struct PipeServerLimits {
    // Connections open at once; one more closes the oldest, so that idle ones cannot keep a request out.
    std::size_t max_connections = 16;
    // The longest request line, without its line end.
    std::size_t max_request = 256;
    // How long a connection may take to send its request and read its answer.
    std::chrono::milliseconds request_time{2000};
};

// A named pipe open to the current user alone (and to no other machine) that answers one request line per
// connection. Its instances are served with overlapped I/O on a thread of its own, which holds at most a
// line of each connection and closes unanswered one that sends more, takes too long, or is the oldest of one
// too many. Each request line reaches the thread that called listen() as a message to a message-only window
// of that thread, which the thread's message loop (Qt's) hands on; the answer goes back to the pipe's thread.
class PipeServer {
public:
    using Answerer = std::function<std::string(std::string_view request)>;

    PipeServer(std::wstring pipe_name, Answerer answer, PipeServerLimits limits = {});
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    ~PipeServer();

    // Makes the pipe and starts serving it; false when the system refused, or when another process already
    // serves that name.
    bool listen();
    // Closes every connection and the pipe; returns once its thread has ended.
    void close();

private:
    struct Line {
        std::uint64_t connection;
        std::string text;
    };

    std::optional<LRESULT> _on_message(UINT message);
    void _answer_waiting();
    void _serve(HANDLE first);

    // Both called on the pipe's thread.
    void _hand_over(Line request);
    std::deque<Line> _take_answers();

    const std::wstring _name;
    const Answerer _answer;
    const PipeServerLimits _limits;
    std::unique_ptr<MessageWindow> _window;
    HANDLE _stop = nullptr;
    HANDLE _answered = nullptr;
    std::mutex _mutex;
    std::deque<Line> _requests;
    std::deque<Line> _answers;
    std::thread _thread;
};

} // namespace quorvia::win32
