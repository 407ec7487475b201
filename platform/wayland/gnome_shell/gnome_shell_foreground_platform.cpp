#include "platform/wayland/gnome_shell/gnome_shell_foreground_platform.h"

#include "platform/wayland/common/bus_call.h"
#include "platform/wayland/common/bus_signal_listener.h"

#include <QDBusMessage>

namespace quorvia {

GnomeShellForegroundPlatform::GnomeShellForegroundPlatform(QDBusConnection bus)
    : _bus(std::move(bus)), _listener(std::make_unique<BusSignalListener>(
                                [this](const QDBusMessage& message) { _take(message); })),
      _watcher(service, _bus, QDBusServiceWatcher::WatchForOwnerChange) {
    _bus.connect(service, path, interface_name, "FocusChanged", _listener.get(),
                 SLOT(received(QDBusMessage)));
    QObject::connect(&_watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& new_owner) {
                         // Without the extension the X11 desktop of Xwayland is all there is to follow.
                         _present = false;
                         ++_asked;
                         report(std::nullopt);
                         set_x11_only(true);
                         if (!new_owner.isEmpty()) {
                             _ask();
                         }
                     });
    // Chosen because GNOME Shell is on the bus: the session's compositor, with or without the extension.
    compositor_answered();
    _ask();
}

GnomeShellForegroundPlatform::~GnomeShellForegroundPlatform() = default;

void GnomeShellForegroundPlatform::_ask() {
    const auto call = QDBusMessage::createMethodCall(service, path, interface_name, "GetFocus");
    const unsigned asked = ++_asked;
    call_without_waiting(_bus, call, &_calls, [this, asked](const QDBusMessage& reply) {
        // An answer to an earlier owner, or no answer at all, says nothing of the extension now.
        if (asked == _asked && reply.type() == QDBusMessage::ReplyMessage) {
            _take(reply);
        }
    });
}

void GnomeShellForegroundPlatform::_take(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    if (arguments.size() < 4) {
        return;
    }
    _present = true;
    set_x11_only(false);
    if (!arguments[0].toBool()) {
        report(std::nullopt);
        return;
    }
    ReportedWindow window;
    if (const auto pid = arguments[1].toLongLong(); pid > 0) {
        window.pid = pid;
    }
    window.app_id = arguments[2].toString().toStdString();
    window.key = arguments[3].toString().toStdString();
    report(window);
}

} // namespace quorvia
