#include "core/delay_timer.h"

#include <utility>

namespace quorvia {

QtDelayTimer::QtDelayTimer() {
    _timer.setSingleShot(true);
    // A coarse timer may come a twentieth of its length late or early; these waits are short and felt.
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        if (auto due = std::exchange(_due, nullptr)) {
            due();
        }
    });
}

void QtDelayTimer::start(std::chrono::milliseconds delay, std::function<void()> due) {
    _due = std::move(due);
    _timer.start(delay);
}

void QtDelayTimer::stop() {
    _timer.stop();
    _due = nullptr;
}

} // namespace quorvia
