#include "platform/wayland/common/reported_focus_platform.h"

#include "platform/xdg/app_id_names.h"

#include <algorithm>

namespace quorvia {

namespace {

bool is_report(WindowId window) {
    return window.kind == WindowId::Kind::report;
}

} // namespace

ReportedFocusPlatform::ReportedFocusPlatform(std::unique_ptr<ReportedFocus> compositor,
                                             std::unique_ptr<ForegroundPlatform> x11)
    : _compositor(std::move(compositor)), _x11(std::move(x11)), _data_folders(xdg_data_folders()) {}

std::optional<WindowId> ReportedFocusPlatform::foreground_window() {
    const auto& reported = _compositor->reported();
    // X11 windows stand for themselves: the desktop of Xwayland is what is followed, or the report names a
    // window without a pid, which only the X server can tell the owner of.
    if (_compositor->x11_only() || (reported && !reported->pid)) {
        if (const auto window = _x11->foreground_window(); window && !is_report(*window)) {
            return window;
        }
        if (_compositor->x11_only()) {
            return std::nullopt;
        }
    }
    if (!reported) {
        return std::nullopt;
    }
    const std::uint64_t number = _compositor->report_number();
    if (_fronts.empty() || _fronts.back().first != number) {
        constexpr std::size_t kept = 8;
        if (_fronts.size() == kept) {
            _fronts.erase(_fronts.begin());
        }
        _fronts.emplace_back(number, reported->key);
    }
    return WindowId{_compositor->report_number(), WindowId::Kind::report};
}

bool ReportedFocusPlatform::give_keyboard_to(WindowId window) {
    if (!is_report(window)) {
        const bool x11 = _x11->give_keyboard_to(window);
        const bool compositor = !_compositor->x11_only() && window.number <= UINT32_MAX &&
                                _compositor->focus_x11_window(static_cast<std::uint32_t>(window.number));
        return x11 || compositor;
    }
    const auto front = std::find_if(_fronts.begin(), _fronts.end(),
                                    [&](const auto& known) { return known.first == window.number; });
    return front != _fronts.end() && _compositor->focus_window(front->second);
}

std::optional<ProcessId> ReportedFocusPlatform::window_process_id(WindowId window) {
    if (!is_report(window)) {
        return _x11->window_process_id(window);
    }
    if (!_is_reported(window)) {
        return std::nullopt;
    }
    return _compositor->reported()->pid;
}

std::optional<WindowId> ReportedFocusPlatform::window_transient_owner(WindowId window) {
    // No compositor here reports the parent of a toplevel; the X server does for its own windows.
    if (!_compositor->x11_only() || is_report(window)) {
        return std::nullopt;
    }
    const auto owner = _x11->window_transient_owner(window);
    return owner && !is_report(*owner) ? owner : std::nullopt;
}

std::vector<std::string> ReportedFocusPlatform::window_application_names(WindowId window) {
    if (_compositor->x11_only()) {
        return is_report(window) ? std::vector<std::string>{} : _x11->window_application_names(window);
    }
    // An Xwayland window without a pid is still the window the compositor reports, named by its app_id.
    const auto& reported = _compositor->reported();
    if (!reported || (is_report(window) && !_is_reported(window))) {
        return {};
    }
    if (_names_report != _compositor->report_number()) {
        _names = app_id_application_names(reported->app_id, _data_folders);
        _names_report = _compositor->report_number();
    }
    return _names;
}

void ReportedFocusPlatform::watch_changes(std::function<void()> changed) {
    // The X server's own notices, for what is followed there.
    _x11->watch_changes(changed);
    _compositor->watch_changes(std::move(changed));
}

bool ReportedFocusPlatform::_is_reported(WindowId window) const {
    return is_report(window) && window.number == _compositor->report_number() && _compositor->reported();
}

} // namespace quorvia
