#pragma once

#include "core/thread_answers.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace quorvia {

// The accessibility bus of the session (AT-SPI), reached without waiting: its address is asked of
// org.a11y.Bus on the session bus, and the connection is made on a thread of its own, since connecting
// waits for the bus daemon's welcome.
class AtSpiBus {
public:
    using Ready = std::function<void(std::optional<QDBusConnection>)>;

    // Without a connection given, the session bus is reached at the first question, not before: connecting
    // to it waits for its daemon, which no start of the program should.
    explicit AtSpiBus(std::optional<QDBusConnection> session = std::nullopt);
    ~AtSpiBus();
    AtSpiBus(const AtSpiBus&) = delete;
    AtSpiBus& operator=(const AtSpiBus&) = delete;

    // Calls `ready` in the event loop with the accessibility bus, or with nothing when the session has none.
    void with_bus(Ready ready);

    // The session's org.a11y.Status IsEnabled, and turning it on: nothing is changed beyond the session.
    void ask_enabled(std::function<void(bool on)> answer);
    void enable(std::function<void(bool turned_on)> done);

private:
    void _connect();
    void _connected(std::optional<QDBusConnection> bus);
    QDBusConnection& _session_bus();

    std::optional<QDBusConnection> _session;
    std::optional<QDBusConnection> _bus;
    bool _connecting = false;
    std::vector<Ready> _waiting;
    QObject _calls;
    // Where the connecting thread hands the bus back, or nothing once this is gone.
    ThreadAnswers _connections;
};

} // namespace quorvia
