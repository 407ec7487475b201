#include "platform/wayland/common/reconnect_schedule.h"

#include <algorithm>

namespace quorvia {

ReconnectSchedule::ReconnectSchedule(std::function<void()> reconnect) : _reconnect(std::move(reconnect)) {
    _retry.setSingleShot(true);
    QObject::connect(&_retry, &QTimer::timeout, [this] { _reconnect(); });
    _lasted.setSingleShot(true);
    _lasted.setInterval(lasting);
    QObject::connect(&_lasted, &QTimer::timeout, [this] { _delay = first_delay; });
}

void ReconnectSchedule::connection_dropped() {
    _lasted.stop();
    _retry.start(_delay);
    _delay = std::min(_delay * 2, longest_delay);
}

void ReconnectSchedule::connection_answered() {
    if (!_lasted.isActive()) {
        _lasted.start();
    }
}

} // namespace quorvia
