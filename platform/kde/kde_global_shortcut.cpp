#include "platform/kde/kde_global_shortcut.h"

#include "platform/kde/kde_key_code.h"
#include "platform/wayland/common/bus_call.h"
#include "platform/wayland/common/bus_signal_listener.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QMetaType>
#include <QStringList>
#include <QTimer>

#include <array>

namespace quorvia {

// One key sequence as the service passes it: a structure of four key codes, unused ones 0.
struct KdeKeySequence {
    std::array<int, 4> keys{};
};

} // namespace quorvia

Q_DECLARE_METATYPE(quorvia::KdeKeySequence)

namespace quorvia {

// Found by the bus's (de)marshalling through the type's namespace.
QDBusArgument& operator<<(QDBusArgument& argument, const KdeKeySequence& sequence) {
    argument.beginStructure();
    argument.beginArray(QMetaType::fromType<int>());
    for (const int key : sequence.keys) {
        argument << key;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KdeKeySequence& sequence) {
    argument.beginStructure();
    argument.beginArray();
    std::size_t index = 0;
    while (!argument.atEnd()) {
        int key = 0;
        argument >> key;
        if (index < sequence.keys.size()) {
            sequence.keys[index] = key;
        }
        ++index;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

namespace {

// The service's flags: the action is there now, and the keys given replace those it kept.
constexpr uint set_present = 2;
constexpr uint no_autoloading = 4;

void register_types() {
    static const bool registered = [] {
        qDBusRegisterMetaType<KdeKeySequence>();
        qDBusRegisterMetaType<QList<KdeKeySequence>>();
        return true;
    }();
    (void)registered;
}

// The action's names: component and action, then how Plasma's settings show them.
QStringList action_id() {
    return {KdeGlobalShortcut::component, KdeGlobalShortcut::action, "Quorvia", "Rechercher un raccourci"};
}

// The first key the service answered with, 0 for none.
int first_key(const QDBusMessage& reply) {
    const auto arguments = reply.arguments();
    if (arguments.size() != 1 || arguments[0].userType() != qMetaTypeId<QDBusArgument>()) {
        return 0;
    }
    const auto sequences = qdbus_cast<QList<KdeKeySequence>>(arguments[0].value<QDBusArgument>());
    return sequences.isEmpty() ? 0 : sequences.front().keys[0];
}

} // namespace

KdeGlobalShortcut::KdeGlobalShortcut(QDBusConnection bus)
    : _bus(std::move(bus)), _listener(std::make_unique<BusSignalListener>(
                                [this](const QDBusMessage& message) { _pressed_signal(message); })) {
    register_types();
    // From any sender: naming the service would make Qt ask the bus for its owner and wait for the answer.
    _bus.connect(QString(), component_path, component_interface, "globalShortcutPressed", _listener.get(),
                 SLOT(received(QDBusMessage)));
}

KdeGlobalShortcut::~KdeGlobalShortcut() {
    if (_bound) {
        _bus.send(_call("setInactive", {action_id()}));
    }
}

std::string KdeGlobalShortcut::why_not() const {
    return {};
}

QDBusMessage KdeGlobalShortcut::_call(const char* method, const QVariantList& arguments) const {
    auto call = QDBusMessage::createMethodCall(service, path, interface_name, method);
    call.setArguments(arguments);
    return call;
}

void KdeGlobalShortcut::bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) {
    unbind();
    const std::uint64_t request = ++_request;
    const auto key = kde_key_code(keys);
    if (!key) {
        QTimer::singleShot(0, &_calls, [done = std::move(done)] {
            if (done) {
                done(ShortcutBinding::unavailable);
            }
        });
        return;
    }
    // The bus delivers one sender's calls in order: the action exists by the time its keys are asked for.
    _bus.send(_call("doRegister", {action_id()}));
    _registered = true;
    KdeKeySequence sequence;
    sequence.keys[0] = *key;
    const QList<KdeKeySequence> wanted{sequence};
    call_without_waiting(_bus,
                         _call("setShortcutKeys", {action_id(), QVariant::fromValue(wanted),
                                                   QVariant::fromValue(set_present | no_autoloading)}),
                         &_calls,
                         [this, request, key = *key, done = std::move(done)](const QDBusMessage& reply) {
                             _answered(request, key, reply, done);
                         });
}

void KdeGlobalShortcut::_answered(std::uint64_t request, int key, const QDBusMessage& reply,
                                  const std::function<void(ShortcutBinding)>& done) {
    if (request != _request) {
        return;
    }
    ShortcutBinding binding = ShortcutBinding::unavailable;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        binding = first_key(reply) == key ? ShortcutBinding::bound : ShortcutBinding::taken_elsewhere;
    }
    _bound = binding == ShortcutBinding::bound;
    if (done) {
        done(binding);
    }
}

void KdeGlobalShortcut::unbind() {
    ++_request;
    _bound = false;
    if (_registered) {
        // The action goes with its keys, which are free for others again.
        _bus.send(_call("unregister", {QString(component), QString(action)}));
        _registered = false;
    }
}

void KdeGlobalShortcut::watch_presses(std::function<void()> pressed) {
    _pressed = std::move(pressed);
}

void KdeGlobalShortcut::_pressed_signal(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    if (!_bound || !_pressed || arguments.size() < 2 || arguments[0].toString() != component ||
        arguments[1].toString() != action) {
        return;
    }
    // The receiver may stop or replace the watch from inside: it is called through a copy.
    const auto pressed = _pressed;
    pressed();
}

} // namespace quorvia
