#pragma once

#include "platform/linux/local_stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// One connection to an i3-compatible IPC socket (sway's $SWAYSOCK): messages are framed as "i3-ipc", the
// payload's length and the message type (32 bits each, in the machine's byte order), then the JSON payload.
// Everything arrives in the event loop, through a LocalStream: a message whose header announces more than
// the largest payload accepted is refused before any of it is held, and a peer that breaks a limit or the
// protocol is dropped.
class I3IpcSocket {
public:
    static constexpr std::uint32_t run_command = 0;
    static constexpr std::uint32_t subscribe = 2;
    static constexpr std::uint32_t get_tree = 4;
    static constexpr std::uint32_t get_bar_config = 6;
    static constexpr std::uint32_t event_bit = 0x80000000u;
    static constexpr std::uint32_t workspace_event = event_bit | 0;
    static constexpr std::uint32_t window_event = event_bit | 3;
    static constexpr std::uint32_t barconfig_update_event = event_bit | 4;
    static constexpr std::uint32_t bar_state_update_event = event_bit | 0x14;

    // Given each whole message; false when the message has no place in the conversation (an answer to
    // nothing asked), which drops the peer. May close the socket.
    using MessageHandler = std::function<bool(std::uint32_t type, std::string_view payload)>;

    I3IpcSocket(StreamLimits limits, MessageHandler on_message, LocalStream::EndHandler on_end);

    // Connects without waiting and reads in the event loop from then on; false when nobody listens there.
    bool connect_to(const std::string& path);
    bool connected() const { return _stream.is_open(); }
    // False when the connection is closed or the peer does not take what is sent.
    bool send(std::uint32_t type, std::string_view payload = {});
    void close() { _stream.close(); }

    // Takes the whole message at the front of `arrived` (see LocalStream::Reader): its size, 0 while it is
    // incomplete, nothing when the bytes are no i3-ipc message or announce more than `max_payload`.
    static std::optional<std::size_t> take_message(std::string_view arrived, std::size_t max_payload,
                                                   const MessageHandler& on_message);

private:
    std::size_t _max_payload;
    MessageHandler _on_message;
    LocalStream::EndHandler _on_end;
    LocalStream _stream;
};

} // namespace quorvia
