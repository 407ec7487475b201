#include "platform/wayland/sway_ipc/i3_ipc_socket.h"

#include <algorithm>
#include <cstring>

namespace quorvia {

namespace {

constexpr std::string_view magic = "i3-ipc";
constexpr std::size_t header_size = magic.size() + 8;

} // namespace

I3IpcSocket::I3IpcSocket(StreamLimits limits, MessageHandler on_message, LocalStream::EndHandler on_end)
    : _max_payload(limits.max_buffered > header_size ? limits.max_buffered - header_size : 0),
      _on_message(std::move(on_message)), _on_end(std::move(on_end)), _stream(limits) {}

bool I3IpcSocket::connect_to(const std::string& path) {
    if (!_stream.connect_to(path)) {
        return false;
    }
    _stream.read_in_event_loop(
        [this](std::string_view arrived) { return take_message(arrived, _max_payload, _on_message); },
        [this](StreamEnd why) { _on_end(why); });
    return true;
}

bool I3IpcSocket::send(std::uint32_t type, std::string_view payload) {
    std::string message(magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    message.append(payload);
    return _stream.send(message);
}

std::optional<std::size_t> I3IpcSocket::take_message(std::string_view arrived, std::size_t max_payload,
                                                     const MessageHandler& on_message) {
    // A peer out of step shows at its first bytes: nothing after them could be framed again.
    if (arrived.substr(0, magic.size()) != magic.substr(0, std::min(arrived.size(), magic.size()))) {
        return std::nullopt;
    }
    if (arrived.size() < header_size) {
        return 0;
    }
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::memcpy(&length, arrived.data() + magic.size(), sizeof length);
    std::memcpy(&type, arrived.data() + magic.size() + 4, sizeof type);
    if (length > max_payload) {
        return std::nullopt;
    }
    if (arrived.size() - header_size < length) {
        return 0;
    }
    if (!on_message(type, arrived.substr(header_size, length))) {
        return std::nullopt;
    }
    return header_size + length;
}

} // namespace quorvia
