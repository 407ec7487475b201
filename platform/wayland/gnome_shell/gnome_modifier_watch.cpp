#include "platform/wayland/gnome_shell/gnome_modifier_watch.h"

#include "platform/wayland/common/bus_call.h"
#include "platform/wayland/common/bus_signal_listener.h"
#include "platform/wayland/gnome_shell/gnome_shell_foreground_platform.h"

#include <QDBusMessage>

namespace quorvia {

namespace {

constexpr std::uint32_t shift_mask = 1u << 0;
constexpr std::uint32_t control_mask = 1u << 2;
constexpr std::uint32_t mod1_mask = 1u << 3;
constexpr std::uint32_t mod4_mask = 1u << 6;
constexpr std::uint32_t super_mask = 1u << 26;

// The mask of a reply or a signal: (b watching, u mask).
bool take_arguments(const QDBusMessage& message, bool& watching, std::uint32_t& mask) {
    const auto arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].userType() != QMetaType::Bool ||
        arguments[1].userType() != QMetaType::UInt) {
        return false;
    }
    watching = arguments[0].toBool();
    mask = arguments[1].toUInt();
    return true;
}

} // namespace

ModifierSet modifiers_in_clutter_mask(std::uint32_t mask) {
    ModifierSet held;
    if (mask & control_mask) {
        held |= ModifierKey::ctrl;
    }
    if (mask & shift_mask) {
        held |= ModifierKey::maj;
    }
    if (mask & mod1_mask) {
        held |= ModifierKey::alt;
    }
    if (mask & (mod4_mask | super_mask)) {
        held |= ModifierKey::win;
    }
    return held;
}

GnomeModifierWatch::GnomeModifierWatch(QDBusConnection bus)
    : _bus(std::move(bus)), _listener(std::make_unique<BusSignalListener>([this](const QDBusMessage& message) {
          bool watching = false;
          std::uint32_t mask = 0;
          if (_extension != Extension::outdated && take_arguments(message, watching, mask)) {
              _take(watching, mask);
          }
      })),
      _watcher(GnomeShellForegroundPlatform::service, _bus, QDBusServiceWatcher::WatchForOwnerChange) {
    // Only the owner of the extension's name is listened to.
    _bus.connect(GnomeShellForegroundPlatform::service, GnomeShellForegroundPlatform::path,
                 GnomeShellForegroundPlatform::interface_name, "ModifiersChanged", _listener.get(),
                 SLOT(received(QDBusMessage)));
    QObject::connect(&_watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& new_owner) {
                         // A new extension has heard of nobody: it is asked again.
                         ++_asked;
                         _extension = Extension::absent;
                         _held = {};
                         _publish();
                         if (!new_owner.isEmpty()) {
                             _ask();
                         }
                     });
    _ask();
}

GnomeModifierWatch::~GnomeModifierWatch() = default;

bool GnomeModifierWatch::sees_modifiers() const {
    return _extension == Extension::watching;
}

std::string GnomeModifierWatch::why_not() const {
    switch (_extension) {
    case Extension::absent:
        return "Activez l'extension GNOME Shell de Quorvia pour que Quorvia voie les touches de modification.";
    case Extension::outdated:
        return "L'extension GNOME Shell de Quorvia installée ne transmet pas les touches de modification : "
               "installez celle de cette version de Quorvia, puis reconnectez-vous.";
    case Extension::option_off:
        return "L'option « Transmettre les touches de modification » de l'extension GNOME Shell de Quorvia "
               "est désactivée.";
    case Extension::watching:
        break;
    }
    return {};
}

void GnomeModifierWatch::watch(std::function<void(const ModifierEvent&)> event) {
    const bool asks = static_cast<bool>(event);
    const bool asked = _changes.watched();
    _changes.set_watcher(std::move(event));
    if (asks != asked) {
        _ask();
    }
}

void GnomeModifierWatch::_ask() {
    auto call = QDBusMessage::createMethodCall(GnomeShellForegroundPlatform::service,
                                               GnomeShellForegroundPlatform::path,
                                               GnomeShellForegroundPlatform::interface_name, "WatchModifiers");
    call.setArguments({_changes.watched()});
    const unsigned asked = ++_asked;
    call_without_waiting(_bus, call, &_calls, [this, asked](const QDBusMessage& reply) {
        // An answer to an earlier question, or to an earlier owner, says nothing of now.
        if (asked != _asked) {
            return;
        }
        bool watching = false;
        std::uint32_t mask = 0;
        if (reply.type() == QDBusMessage::ReplyMessage && take_arguments(reply, watching, mask)) {
            _take(watching, mask);
            return;
        }
        // An extension that answers but knows no such method is one of an earlier version.
        _extension = nobody_answered(reply) ? Extension::absent : Extension::outdated;
        _held = {};
        _publish();
    });
}

void GnomeModifierWatch::_take(bool watching, std::uint32_t mask) {
    _extension = watching ? Extension::watching : Extension::option_off;
    _held = watching ? modifiers_in_clutter_mask(mask) : ModifierSet();
    _publish();
}

void GnomeModifierWatch::_publish() {
    _changes.publish(sees_modifiers(), _held);
}

} // namespace quorvia
