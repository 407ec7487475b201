#pragma once

#include "platform/wayland/common/reported_focus.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

#include <memory>

class QDBusMessage;

namespace quorvia {

class BusSignalListener;

// The focus window on GNOME Shell, as the project's shell extension exports it on the session bus:
// GetFocus() and the FocusChanged signal give whether a window has the focus, its pid, its wm_class (the
// app_id of a Wayland window) and a key of the window. When the extension is switched off, or was never on,
// only X11 programs can be followed, through Xwayland. GetFocus is answered in the event loop; until then,
// and when the extension does not answer, the X11 desktop is followed.
class GnomeShellForegroundPlatform : public ReportedFocus {
public:
    static constexpr const char* service = "org.quorvia.FocusWindow";
    static constexpr const char* path = "/org/quorvia/FocusWindow";
    static constexpr const char* interface_name = "org.quorvia.FocusWindow";

    explicit GnomeShellForegroundPlatform(QDBusConnection bus = QDBusConnection::sessionBus());
    ~GnomeShellForegroundPlatform() override;

    // Whether the extension answers now.
    bool extension_present() const { return _present; }

private:
    void _take(const QDBusMessage& message);
    void _ask();

    QDBusConnection _bus;
    std::unique_ptr<BusSignalListener> _listener;
    QDBusServiceWatcher _watcher;
    bool _present = false;
    unsigned _asked = 0;
    // The calls in flight go with it.
    QObject _calls;
};

} // namespace quorvia
