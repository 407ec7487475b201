#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace quorvia {

// A wait of a given length in the event loop, which tests replace with a clock of their own.
class DelayTimer {
public:
    DelayTimer() = default;
    DelayTimer(const DelayTimer&) = delete;
    DelayTimer& operator=(const DelayTimer&) = delete;
    virtual ~DelayTimer() = default;

    // Calls `due` once, `delay` from now; a wait already running is given up.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> due) = 0;
    // Gives up the wait running, if any.
    virtual void stop() = 0;
};

// The wait of the event loop, on the user-interface thread.
class QtDelayTimer final : public DelayTimer {
public:
    QtDelayTimer();

    void start(std::chrono::milliseconds delay, std::function<void()> due) override;
    void stop() override;

private:
    QTimer _timer;
    std::function<void()> _due;
};

} // namespace quorvia
