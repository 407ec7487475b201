#include "platform/wayland/common/bus_call.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QObject>

namespace quorvia {

void call_without_waiting(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
                          std::function<void(const QDBusMessage& reply)> answered, int timeout_ms) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeout_ms), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answered = std::move(answered)] {
                         watcher->deleteLater();
                         answered(watcher->reply());
                     });
}

bool nobody_answered(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) {
        return false;
    }
    const auto error = QDBusError(reply).type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut ||
           error == QDBusError::ServiceUnknown || error == QDBusError::Disconnected ||
           error == QDBusError::NoServer;
}

} // namespace quorvia
