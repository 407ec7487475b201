#pragma once

#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace quorvia {

// Receives one D-Bus signal, such as those of the project's GNOME Shell extension (D-Bus signals reach
// only slots of a QObject).
class BusSignalListener : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QDBusMessage&)>;
    explicit BusSignalListener(Handler handler) : _handler(std::move(handler)) {}

public Q_SLOTS:
    void received(const QDBusMessage& message) { _handler(message); }

private:
    Handler _handler;
};

} // namespace quorvia
