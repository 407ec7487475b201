#include "platform/wayland/common/reported_focus.h"

#include <QTimer>

namespace quorvia {

void ReportedFocus::report(const std::optional<ReportedWindow>& window) {
    auto normal = window;
    if (normal && normal->pid && *normal->pid <= 0) {
        normal->pid.reset();
    }
    if (normal == _window) {
        return;
    }
    _window = std::move(normal);
    ++_report_number;
    notify_change();
}

void ReportedFocus::set_x11_only(bool x11_only) {
    if (x11_only == _x11_only) {
        return;
    }
    _x11_only = x11_only;
    notify_change();
}

void ReportedFocus::compositor_silent() {
    if (_answered || _silence_told) {
        return;
    }
    _silence_told = true;
    // Never inside the caller's own step: the watcher may replace this back-end.
    QTimer::singleShot(0, &_posted, [this] {
        if (_silent) {
            _silent();
        }
    });
}

void ReportedFocus::notify_change() {
    if (_changed) {
        _changed();
    }
}

} // namespace quorvia
