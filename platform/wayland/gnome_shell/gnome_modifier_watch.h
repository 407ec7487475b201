#pragma once

#include "core/modifier_watch.h"
#include "platform/wayland/common/modifier_changes.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

#include <cstdint>
#include <memory>

class QDBusMessage;

namespace quorvia {

class BusSignalListener;

// The modifier keys of a Clutter modifier mask (Clutter.ModifierType, as global.get_pointer() gives it in
// GNOME Shell): Shift, Control, Mod1 (Alt), and Mod4 or Super (the Windows key). The locks and the other
// virtual modifiers count for nothing.
ModifierSet modifiers_in_clutter_mask(std::uint32_t mask);

// The modifier keys held on GNOME Shell, as the project's shell extension reads them: while a program has
// asked it (WatchModifiers) and the extension's option allows it, the extension reads the seat's modifier
// mask at a short interval and sends each change (the ModifiersChanged signal), whatever window has the
// focus. The extension stops reading when the last program that asked leaves the bus. GNOME Shell tells no
// other key, so only changes of the modifiers are reported. Every call is made without waiting; the
// extension coming and going is followed on the bus.
class GnomeModifierWatch final : public ModifierWatch {
public:
    explicit GnomeModifierWatch(QDBusConnection bus = QDBusConnection::sessionBus());
    ~GnomeModifierWatch() override;

    bool sees_modifiers() const override;
    std::string why_not() const override;
    // While a function is given the extension reads the modifiers for this program; it is also told, with
    // the modifiers held, when sees_modifiers() changes.
    void watch(std::function<void(const ModifierEvent&)> event) override;

private:
    enum class Extension : std::uint8_t { absent, outdated, option_off, watching };

    void _ask();
    void _take(bool watching, std::uint32_t mask);
    void _publish();

    QDBusConnection _bus;
    std::unique_ptr<BusSignalListener> _listener;
    QDBusServiceWatcher _watcher;
    Extension _extension = Extension::absent;
    ModifierSet _held;
    ModifierChanges _changes;
    unsigned _asked = 0;
    // The calls in flight go with it.
    QObject _calls;
};

} // namespace quorvia
