#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace quorvia {

// When to connect to a compositor again after its connection was dropped: soon after a first drop, then
// less and less often while the compositor keeps failing (a peer that floods, or breaks the protocol,
// at every connection costs little), and soon again once a connection has lasted a while.
class ReconnectSchedule {
public:
    static constexpr std::chrono::milliseconds first_delay{1000};
    static constexpr std::chrono::milliseconds longest_delay{64000};
    // How long a connection lasts before the compositor counts as well again.
    static constexpr std::chrono::milliseconds lasting{60000};

    explicit ReconnectSchedule(std::function<void()> reconnect);

    // Calls the reconnection after the current delay, and lengthens the delay for the next drop.
    void connection_dropped();
    // A connection is up and answering: if it lasts, the delay goes back to its start.
    void connection_answered();

private:
    std::function<void()> _reconnect;
    std::chrono::milliseconds _delay = first_delay;
    QTimer _retry;
    QTimer _lasted;
};

} // namespace quorvia
