#include "platform/linux/atspi/atspi_bus.h"

#include "platform/wayland/common/bus_call.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <atomic>
#include <thread>

namespace quorvia {

AtSpiBus::AtSpiBus(std::optional<QDBusConnection> session) : _session(std::move(session)) {}

QDBusConnection& AtSpiBus::_session_bus() {
    if (!_session) {
        _session = QDBusConnection::sessionBus();
    }
    return *_session;
}

AtSpiBus::~AtSpiBus() = default;

void AtSpiBus::with_bus(Ready ready) {
    if (_bus && _bus->isConnected()) {
        ready(_bus);
        return;
    }
    _waiting.push_back(std::move(ready));
    if (!_connecting) {
        _connect();
    }
}

namespace {

QDBusMessage status_call(const QString& method) {
    auto call =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), method);
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    return call;
}

} // namespace

void AtSpiBus::ask_enabled(std::function<void(bool on)> answer) {
    call_without_waiting(_session_bus(), status_call(QStringLiteral("Get")), &_calls,
                         [answer = std::move(answer)](const QDBusMessage& reply) {
                             bool on = false;
                             if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                                 on = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
                             }
                             answer(on);
                         });
}

void AtSpiBus::enable(std::function<void(bool turned_on)> done) {
    auto call = status_call(QStringLiteral("Set"));
    call << QVariant::fromValue(QDBusVariant(true));
    call_without_waiting(_session_bus(), call, &_calls, [done = std::move(done)](const QDBusMessage& reply) {
        done(reply.type() == QDBusMessage::ReplyMessage);
    });
}

void AtSpiBus::_connect() {
    _connecting = true;
    _bus.reset();
    const auto call =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    call_without_waiting(_session_bus(), call, &_calls, [this](const QDBusMessage& reply) {
        const QString address = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                    ? reply.arguments().constFirst().toString()
                                    : QString();
        if (address.isEmpty()) {
            _connected(std::nullopt);
            return;
        }
        static std::atomic<int> connections = 0;
        const QString name = QStringLiteral("quorvia-a11y-%1").arg(++connections);
        std::thread([address, name, poster = _connections.poster(), this] {
            QDBusConnection bus = QDBusConnection::connectToBus(address, name);
            poster.post([bus, this] { _connected(bus.isConnected() ? std::optional(bus) : std::nullopt); });
        }).detach();
    });
}

void AtSpiBus::_connected(std::optional<QDBusConnection> bus) {
    _connecting = false;
    _bus = std::move(bus);
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& ready : waiting) {
        ready(_bus);
    }
}

} // namespace quorvia
