#pragma once

// A stand-in for sway's IPC socket, for the tests of the routes that speak to it.

#include "platform/wayland/sway_ipc/i3_ipc_socket.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sway_stand_in {

constexpr int wait_limit_ms = 10000;

inline std::string message(std::uint32_t type, const std::string& payload) {
    std::string bytes = "i3-ipc";
    const auto length = static_cast<std::uint32_t>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes + payload;
}

inline std::string state(const char* id, bool visible) {
    return message(quorvia::I3IpcSocket::bar_state_update_event,
                   std::string(R"({"id":")") + id + R"(","visible_by_modifier":)" + (visible ? "true" : "false") +
                       "}");
}

// Sway's socket: one connection, whose requests are read as they come.
struct StandIn {
    QTemporaryDir folder;
    std::string path;
    int listening = -1;
    int peer = -1;
    std::string arrived;

    StandIn() : path(folder.filePath("sway-ipc.sock").toStdString()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listening, 4) != 0) {
            ::close(listening);
            listening = -1;
        }
    }
    ~StandIn() {
        ::close(peer);
        ::close(listening);
    }
    bool accept() {
        peer = ::accept(listening, nullptr, nullptr);
        return peer >= 0;
    }
    bool send(const std::string& bytes) const {
        return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The next request the route sent (type and payload), waited for within the test's limit while the
    // route's event loop runs; nothing when none came.
    std::optional<std::pair<std::uint32_t, std::string>> request() {
        for (int waited = 0; waited < wait_limit_ms; waited += 10) {
            if (arrived.size() >= 14) {
                std::uint32_t length = 0;
                std::uint32_t type = 0;
                std::memcpy(&length, arrived.data() + 6, 4);
                std::memcpy(&type, arrived.data() + 10, 4);
                if (arrived.size() >= 14 + length) {
                    std::pair<std::uint32_t, std::string> request{type, arrived.substr(14, length)};
                    arrived.erase(0, 14 + length);
                    return request;
                }
            }
            char bytes[4096];
            const auto got = ::recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) {
                arrived.append(bytes, std::size_t(got));
                continue;
            }
            QTest::qWait(10);
        }
        return std::nullopt;
    }
};

} // namespace sway_stand_in
