#include "platform/wayland/common/reported_focus_platform.h"

#include "core/environment.h"
#include "platform/linux/proc_executable_name.h"
#include "platform/x11/x11_foreground_platform.h"
#include "platform/xdg/app_id_names.h"

#include <QTimer>

#include <unistd.h>

namespace quorvia {

ReportedFocusPlatform::ReportedFocusPlatform() : _data_folders(xdg_data_folders()) {}

ReportedFocusPlatform::~ReportedFocusPlatform() = default;

std::optional<ForegroundPlatform::WindowId> ReportedFocusPlatform::foreground_window() {
    // X11 windows stand for themselves: the desktop of Xwayland is what is followed, or the report names a
    // window without a pid, which only the X server can tell the owner of.
    if (_x11_only || (_window && !_window->pid)) {
        auto* x11 = _x11();
        const auto window = x11 ? x11->foreground_window() : std::nullopt;
        if (window && !(*window & x11_window_bit)) {
            return *window | x11_window_bit;
        }
        if (_x11_only) {
            return std::nullopt;
        }
    }
    if (!_window) {
        return std::nullopt;
    }
    return _window_id;
}

std::optional<ForegroundPlatform::ProcessId> ReportedFocusPlatform::window_process_id(WindowId window) {
    if (window & x11_window_bit) {
        auto* x11 = _x11();
        return x11 ? x11->window_process_id(window & ~x11_window_bit) : std::nullopt;
    }
    if (!_window || window != _window_id || !_window->pid || *_window->pid <= 0) {
        return std::nullopt;
    }
    return _window->pid;
}

std::optional<std::string> ReportedFocusPlatform::process_executable_name(ProcessId pid) {
    return proc_executable_name(pid);
}

ForegroundPlatform::ProcessId ReportedFocusPlatform::own_process_id() {
    return getpid();
}

std::optional<ForegroundPlatform::WindowId> ReportedFocusPlatform::window_transient_owner(WindowId window) {
    // No compositor here reports the parent of a toplevel; the X server does for its own windows.
    if (!_x11_only || !(window & x11_window_bit)) {
        return std::nullopt;
    }
    auto* x11 = _x11();
    const auto owner = x11 ? x11->window_transient_owner(window & ~x11_window_bit) : std::nullopt;
    return owner ? std::optional(*owner | x11_window_bit) : std::nullopt;
}

std::vector<std::string> ReportedFocusPlatform::window_application_names(WindowId window) {
    if (_x11_only) {
        auto* x11 = _x11();
        return x11 && (window & x11_window_bit) ? x11->window_application_names(window & ~x11_window_bit)
                                                : std::vector<std::string>{};
    }
    // An Xwayland window without a pid is still the window the compositor reports, named by its app_id.
    if (!_window || (window != _window_id && !(window & x11_window_bit))) {
        return {};
    }
    return _names;
}

void ReportedFocusPlatform::watch_changes(std::function<void()> changed) {
    _changed = std::move(changed);
    if (_x11_platform) {
        _x11_platform->watch_changes(_changed);
    }
}

void ReportedFocusPlatform::watch_silence(std::function<void()> silent) {
    _silent = std::move(silent);
}

ForegroundPlatform* ReportedFocusPlatform::_x11() {
    if (!_x11_tried) {
        _x11_tried = true;
        if (!environment_text("DISPLAY").empty()) {
            _x11_platform = std::make_unique<X11ForegroundPlatform>();
            // The X server's own notices, for what is followed there.
            _x11_platform->watch_changes(_changed);
        }
    }
    return _x11_platform.get();
}

void ReportedFocusPlatform::report(const std::optional<ReportedWindow>& window) {
    auto normal = window;
    if (normal && normal->pid && *normal->pid <= 0) {
        normal->pid.reset();
    }
    if (normal == _window) {
        return;
    }
    _window = std::move(normal);
    ++_window_id;
    _names = _window ? app_id_application_names(_window->app_id, _data_folders) : std::vector<std::string>{};
    notify_change();
}

void ReportedFocusPlatform::set_x11_only(bool x11_only) {
    if (x11_only == _x11_only) {
        return;
    }
    _x11_only = x11_only;
    notify_change();
}

void ReportedFocusPlatform::compositor_silent() {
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

void ReportedFocusPlatform::notify_change() {
    if (_changed) {
        _changed();
    }
}

} // namespace quorvia
