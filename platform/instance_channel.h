#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// What lets one copy of the program run at a time: a lock that one process holds, given back by the
// system when that process ends however it ends, and a channel on which the holder answers later starts.
// A request and its answer are each one short line of text. On Linux a lock file and a Unix socket in a
// folder only the user can enter; on Windows a lock file in the user's profile and a named pipe.
class InstanceChannel {
public:
    enum class Lock { taken, held_elsewhere, unavailable };
    // Given a request line (without its line end), the answer line.
    using Answerer = std::function<std::string(std::string_view request)>;

    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    virtual ~InstanceChannel() = default;

    // Takes the lock unless a running copy holds it; `unavailable` when there is no private place for it.
    virtual Lock take_lock() = 0;
    // As the lock's holder: answers later starts in the event loop until release(); false when it cannot.
    virtual bool serve(Answerer answer) = 0;
    // As a later start: the holder's answer to `request`, or nothing when none came within `limit`.
    virtual std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds limit) = 0;
    // Stops answering and gives the lock back, removing the files made for both.
    virtual void release() = 0;
};

// The channel for `name` (what may run once, as a file name) on the system the program was built for.
std::unique_ptr<InstanceChannel> make_instance_channel(const std::string& name);

} // namespace quorvia
