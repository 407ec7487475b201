#pragma once

#include "core/global_shortcut.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <memory>

namespace quorvia {

class BusSignalListener;

// A global shortcut through KDE's global shortcut service (org.kde.kglobalaccel on the session bus, which
// KWin runs on Plasma, on X11 as on Wayland): the program registers one action of its own component and asks
// for its keys; the service grabs them and signals each press. A combination another component holds comes
// back without keys. Every call is sent without waiting; answers come in the event loop. The action stays
// listed in Plasma's shortcut settings, inactive, once the program is gone, as every KDE program's do.
class KdeGlobalShortcut final : public GlobalShortcut {
public:
    static constexpr const char* service = "org.kde.kglobalaccel";
    static constexpr const char* path = "/kglobalaccel";
    static constexpr const char* interface_name = "org.kde.KGlobalAccel";
    static constexpr const char* component_interface = "org.kde.kglobalaccel.Component";
    // The component and action names the service keeps the shortcut under.
    static constexpr const char* component = "quorvia";
    static constexpr const char* action = "search";
    // Where the service puts the component's signals.
    static constexpr const char* component_path = "/component/quorvia";

    explicit KdeGlobalShortcut(QDBusConnection bus = QDBusConnection::sessionBus());
    ~KdeGlobalShortcut() override;

    std::string why_not() const override;
    void bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) override;
    void unbind() override;
    void watch_presses(std::function<void()> pressed) override;

private:
    QDBusMessage _call(const char* method, const QVariantList& arguments) const;
    void _answered(std::uint64_t request, int key, const QDBusMessage& reply,
                   const std::function<void(ShortcutBinding)>& done);
    void _pressed_signal(const QDBusMessage& message);

    QDBusConnection _bus;
    // Owns the pending answers: none is delivered once this route is gone.
    QObject _calls;
    std::unique_ptr<BusSignalListener> _listener;
    std::function<void()> _pressed;
    // Each bind and unbind makes the answers of earlier binds stale.
    std::uint64_t _request = 0;
    bool _registered = false;
    bool _bound = false;
};

} // namespace quorvia
