#include "platform/win32/win32_pipe_server.h"

#include "platform/win32/win32_user_security.h"

#include <algorithm>
#include <array>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace quorvia::win32 {
namespace {

// The message-only window receives nothing but this: requests are waiting.
constexpr UINT request_message = WM_APP + 2;
constexpr DWORD pipe_buffer = 1024;
// How long the pipe's thread rests when the system gave it no instance for the next client.
constexpr DWORD instance_retry_ms = 500;

HANDLE make_instance(const std::wstring& name, UserOnlyAccess& access, bool first, std::size_t connections) {
    if (access.attributes() == nullptr) {
        return INVALID_HANDLE_VALUE; // never a pipe that others could open
    }
    const DWORD open_mode =
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : DWORD{0});
    // Each connection has an instance, and one more waits for the next client.
    const auto instances =
        static_cast<DWORD>(std::min<std::size_t>(connections + 1, PIPE_UNLIMITED_INSTANCES - 1));
    return CreateNamedPipeW(name.c_str(), open_mode,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                            instances, pipe_buffer, pipe_buffer, 0, access.attributes());
}

// One instance of the pipe: it waits for a client, reads one request line, writes its answer and stays open
// until the client has read it and closed its end. Every operation is overlapped and ends by setting the
// instance's event; while the answer is being made nothing is under way and the event is reset.
class Connection {
public:
    enum class State { waiting_for_client, reading, answering, writing, closing, done };

    Connection(HANDLE pipe, std::uint64_t id, std::size_t longest_line)
        : _pipe(pipe), _id(id), _longest_line(longest_line) {
        _overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (_overlapped.hEvent == nullptr) {
            _state = State::done;
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        // The system may still write into the buffers of an operation under way until it is cancelled.
        if (_pending) {
            CancelIoEx(_pipe, &_overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(_pipe, &_overlapped, &ignored, TRUE);
        }
        CloseHandle(_pipe);
        if (_overlapped.hEvent != nullptr) {
            CloseHandle(_overlapped.hEvent);
        }
    }

    std::uint64_t id() const { return _id; }
    State state() const { return _state; }
    HANDLE event() const { return _overlapped.hEvent; }
    ULONGLONG connected_at() const { return _connected_at; }
    bool ready() const {
        return _state != State::done && WaitForSingleObject(_overlapped.hEvent, 0) == WAIT_OBJECT_0;
    }

    void wait_for_client() {
        if (_state == State::done) {
            return;
        }
        ResetEvent(_overlapped.hEvent);
        if (ConnectNamedPipe(_pipe, &_overlapped) || GetLastError() == ERROR_IO_PENDING) {
            _pending = true;
        } else if (GetLastError() == ERROR_PIPE_CONNECTED) {
            SetEvent(_overlapped.hEvent); // came between the instance's making and the wait
        } else {
            _state = State::done;
        }
    }

    // Moves on once the operation under way has ended; the request line when it is complete.
    std::optional<std::string> step() {
        DWORD transferred = 0;
        bool ended_well = true;
        if (_pending) {
            _pending = false;
            ended_well = GetOverlappedResult(_pipe, &_overlapped, &transferred, FALSE);
        }
        if (!ended_well) {
            _state = State::done;
            return std::nullopt;
        }
        switch (_state) {
        case State::waiting_for_client:
            _connected_at = GetTickCount64();
            _state = State::reading;
            _read();
            break;
        case State::reading:
            return _received(transferred);
        case State::writing:
            // Anything the client sends after its answer, or its end, ends the connection.
            _state = State::closing;
            _read();
            break;
        case State::answering:
        case State::closing:
        case State::done:
            _state = State::done;
            break;
        }
        return std::nullopt;
    }

    void answer(const std::string& text) {
        if (_state != State::answering) {
            return;
        }
        _outgoing = text + "\n";
        _state = State::writing;
        ResetEvent(_overlapped.hEvent);
        _begun(
            WriteFile(_pipe, _outgoing.data(), static_cast<DWORD>(_outgoing.size()), nullptr, &_overlapped));
    }

private:
    std::optional<std::string> _received(DWORD transferred) {
        _line.append(_buffer.data(), transferred);
        if (const auto end = _line.find('\n'); end != std::string::npos) {
            std::string request = _line.substr(0, end);
            if (!request.empty() && request.back() == '\r') {
                request.pop_back();
            }
            _state = State::answering;
            ResetEvent(_overlapped.hEvent);
            return request;
        }
        _read();
        return std::nullopt;
    }

    // Never more than a line and its line end: a longer request is closed unanswered.
    void _read() {
        const std::size_t room =
            std::min(_buffer.size(), _longest_line + 2 - std::min(_line.size(), _longest_line + 2));
        if (room == 0) {
            _state = State::done;
            return;
        }
        ResetEvent(_overlapped.hEvent);
        _begun(ReadFile(_pipe, _buffer.data(), static_cast<DWORD>(room), nullptr, &_overlapped));
    }

    void _begun(BOOL started) {
        if (started || GetLastError() == ERROR_IO_PENDING) {
            _pending = true;
        } else {
            _state = State::done;
        }
    }

    const HANDLE _pipe;
    const std::uint64_t _id;
    const std::size_t _longest_line;
    OVERLAPPED _overlapped{};
    bool _pending = false;
    State _state = State::waiting_for_client;
    ULONGLONG _connected_at = 0;
    std::array<char, 512> _buffer{};
    std::string _line;
    std::string _outgoing;
};

} // namespace

PipeServer::PipeServer(std::wstring pipe_name, Answerer answer, PipeServerLimits limits)
    : _name(std::move(pipe_name)), _answer(std::move(answer)), _limits(limits) {}

PipeServer::~PipeServer() {
    close();
}

bool PipeServer::listen() {
    close();
    UserOnlyAccess access;
    const HANDLE first = make_instance(_name, access, true, _limits.max_connections);
    if (first == INVALID_HANDLE_VALUE) {
        return false;
    }
    _window = std::make_unique<MessageWindow>(
        [this](UINT message, WPARAM, LPARAM) { return _on_message(message); });
    _stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _answered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (_window->handle() == nullptr || _stop == nullptr || _answered == nullptr) {
        CloseHandle(first);
        close();
        return false;
    }
    _thread = std::thread([this, first] { _serve(first); });
    return true;
}

void PipeServer::close() {
    if (_thread.joinable()) {
        SetEvent(_stop);
        _thread.join();
    }
    _window.reset();
    for (HANDLE* event : {&_stop, &_answered}) {
        if (*event != nullptr) {
            CloseHandle(*event);
            *event = nullptr;
        }
    }
    _requests.clear();
    _answers.clear();
}

std::optional<LRESULT> PipeServer::_on_message(UINT message) {
    if (message != request_message) {
        return std::nullopt;
    }
    _answer_waiting();
    return 0;
}

void PipeServer::_answer_waiting() {
    std::deque<Line> requests;
    {
        const std::lock_guard lock(_mutex);
        requests.swap(_requests);
    }
    for (Line& request : requests) {
        std::string answer = _answer(request.text);
        const std::lock_guard lock(_mutex);
        _answers.push_back({request.connection, std::move(answer)});
    }
    if (!requests.empty()) {
        SetEvent(_answered);
    }
}

void PipeServer::_hand_over(Line request) {
    {
        const std::lock_guard lock(_mutex);
        _requests.push_back(std::move(request));
    }
    PostMessageW(_window->handle(), request_message, 0, 0);
}

std::deque<PipeServer::Line> PipeServer::_take_answers() {
    std::deque<Line> answers;
    const std::lock_guard lock(_mutex);
    answers.swap(_answers);
    return answers;
}

void PipeServer::_serve(HANDLE first) {
    UserOnlyAccess access;
    std::uint64_t next_id = 0;
    // Oldest first; each has a client.
    std::list<std::unique_ptr<Connection>> connections;
    std::unique_ptr<Connection> waiting;
    HANDLE next = first;
    for (;;) {
        if (!waiting) {
            if (next == INVALID_HANDLE_VALUE) {
                next = make_instance(_name, access, false, _limits.max_connections);
            }
            if (next != INVALID_HANDLE_VALUE) {
                waiting = std::make_unique<Connection>(next, next_id++, _limits.max_request);
                next = INVALID_HANDLE_VALUE;
                waiting->wait_for_client();
                if (waiting->state() == Connection::State::done) {
                    waiting.reset();
                }
            }
        }
        std::vector<HANDLE> events{_stop, _answered};
        DWORD time_out = waiting ? INFINITE : instance_retry_ms;
        if (waiting) {
            events.push_back(waiting->event());
        }
        const ULONGLONG now = GetTickCount64();
        const auto request_time = static_cast<ULONGLONG>(_limits.request_time.count());
        for (const auto& connection : connections) {
            events.push_back(connection->event());
            const ULONGLONG end = connection->connected_at() + request_time;
            time_out = std::min<DWORD>(time_out, end > now ? static_cast<DWORD>(end - now) : 0);
        }
        const DWORD woken =
            WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, time_out);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) {
            break;
        }
        for (Line& answer : _take_answers()) {
            for (const auto& connection : connections) {
                if (connection->id() == answer.connection) {
                    connection->answer(answer.text);
                }
            }
        }
        if (waiting && waiting->ready()) {
            waiting->step();
            if (waiting->state() == Connection::State::reading) {
                if (connections.size() >= _limits.max_connections) {
                    connections.pop_front();
                }
                connections.push_back(std::move(waiting));
            } else if (waiting->state() == Connection::State::done) {
                waiting.reset();
            }
        }
        // Every instance whose operation ended, not only the first the wait named, so that none waits behind
        // a busy one.
        for (const auto& connection : connections) {
            if (connection->ready()) {
                if (auto request = connection->step()) {
                    _hand_over({connection->id(), std::move(*request)});
                }
            }
        }
        const ULONGLONG later = GetTickCount64();
        connections.remove_if([&](const std::unique_ptr<Connection>& connection) {
            return connection->state() == Connection::State::done ||
                   later - connection->connected_at() >= request_time;
        });
    }
    connections.clear();
    waiting.reset();
    if (next != INVALID_HANDLE_VALUE) {
        CloseHandle(next);
    }
}

} // namespace quorvia::win32
