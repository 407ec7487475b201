#pragma once

#include "core/delay_timer.h"

#include <chrono>
#include <utility>

namespace quorvia {

// A wait whose time passes only when the test says so.
class FakeDelayTimer : public DelayTimer {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> due) override {
        _due = std::move(due);
        _left = delay;
        ++starts;
    }
    void stop() override { _due = nullptr; }

    bool running() const { return static_cast<bool>(_due); }
    // What is left of the wait running.
    std::chrono::milliseconds left() const { return _left; }
    // Lets `time` pass: the wait running is due when its time is up.
    void advance(std::chrono::milliseconds time) {
        if (!_due) {
            return;
        }
        if (time < _left) {
            _left -= time;
            return;
        }
        _left = {};
        auto due = std::exchange(_due, nullptr);
        due();
    }

    int starts = 0;

private:
    std::function<void()> _due;
    std::chrono::milliseconds _left{};
};

} // namespace quorvia
