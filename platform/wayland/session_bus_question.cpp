#include "platform/wayland/session_bus_question.h"

#include "platform/wayland/common/bus_call.h"
#include "platform/wayland/gnome_shell/gnome_shell_foreground_platform.h"
#include "platform/wayland/kwin/kwin_foreground_platform.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quorvia {

SessionBusQuestion::SessionBusQuestion(std::function<void(const Answer&)> answered)
    : _answered(std::move(answered)) {
    _ask(KWinForegroundPlatform::kwin_service, &Answer::kwin);
    _ask("org.gnome.Shell", &Answer::gnome_shell);
    _ask(GnomeShellForegroundPlatform::service, &Answer::focus_extension);
}

void SessionBusQuestion::_ask(const char* name, bool Answer::*field) {
    auto call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", "NameHasOwner");
    call.setArguments({QString::fromLatin1(name)});
    ++_waiting;
    call_without_waiting(QDBusConnection::sessionBus(), call, &_calls,
                         [this, field](const QDBusMessage& reply) {
                             _answer.*field = reply.type() == QDBusMessage::ReplyMessage &&
                                              reply.arguments().value(0).toBool();
                             if (--_waiting == 0) {
                                 _answered(_answer);
                             }
                         });
}

} // namespace quorvia
