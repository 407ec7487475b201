#include "core/app_detector.h"

#include "core/text.h"

#include <algorithm>

namespace quorvia {

ActiveAppDetector::ActiveAppDetector(ForegroundPlatform& windows, ProcessPlatform& processes, int interval_ms,
                                     QObject* parent)
    : QObject(parent), _windows(windows), _processes(processes), _interval_ms(interval_ms),
      _own_pid(_processes.own_process_id()), _timer(new QTimer(this)) {
    connect(_timer, &QTimer::timeout, this, &ActiveAppDetector::poll_foreground_process);
    _windows.watch_changes([this] {
        _known_owners.clear();
        if (_running) {
            poll_foreground_process();
        }
    });
}

ActiveAppDetector::~ActiveAppDetector() {
    // The window system outlives the detector: its notices must not reach a detector that is gone.
    _windows.watch_changes({});
}

void ActiveAppDetector::start() {
    _running = true;
    poll_foreground_process();
    _timer->start(_interval_ms);
}

void ActiveAppDetector::stop() {
    _running = false;
    _timer->stop();
}

void ActiveAppDetector::poll_foreground_process() {
    auto app = _get_foreground_app();
    _known_owners = std::move(_owners_this_poll);
    _owners_this_poll.clear();
    if (!app) {
        return;
    }
    auto lower = _compared_form(*app);
    if (lower == _last_process_lower) {
        return;
    }
    _last_process_lower = std::move(lower);
    Q_EMIT active_process_changed(*app);
}

// Names and classes without case; the title as it is, since a module's file matches its exact end.
std::vector<std::string> ActiveAppDetector::_compared_form(const ForegroundApp& app) {
    std::vector<std::string> form;
    const auto lowered = [](const std::string& name) { return unicode_lower(name); };
    std::transform(app.names.begin(), app.names.end(), std::back_inserter(form), lowered);
    // A marker no name can hold separates the parts, so that a class never passes for a name.
    using namespace std::string_literals;
    form.push_back(app.desktop ? "\0desktop"s : "\0window"s);
    std::transform(app.window.classes.begin(), app.window.classes.end(), std::back_inserter(form), lowered);
    form.push_back(app.window.title);
    return form;
}

std::optional<ForegroundApp> ActiveAppDetector::_get_foreground_app() {
    const auto window = _windows.foreground_window();
    const bool desktop = _windows.desktop_in_front(window);
    if (!window) {
        return desktop ? std::optional(ForegroundApp{{}, {}, true}) : std::nullopt;
    }
    const auto pid = _windows.window_process_id(*window);
    if (pid && *pid == _own_pid) {
        return std::nullopt;
    }
    ForegroundApp app;
    app.desktop = desktop;
    app.window = _identity_of(*window);
    app.pid = pid && *pid > 0 ? *pid : 0;
    if (pid && *pid > 0) {
        if (auto name = _executable_of(*window, *pid)) {
            app.names.push_back(std::move(*name));
        }
    }
    if (!app.names.empty()) {
        if (auto owner = _owner_executable(*window)) {
            app.names.push_back(std::move(*owner));
        }
    }
    // The same name twice says nothing more (a window class often repeats the executable's name).
    for (auto& name : _windows.window_application_names(*window)) {
        const std::string lower = unicode_lower(name);
        const bool known = std::any_of(app.names.begin(), app.names.end(), [&](const std::string& other) {
            return unicode_lower(other) == lower;
        });
        if (!name.empty() && !known) {
            app.names.push_back(std::move(name));
        }
    }
    if (app.names.empty() && !app.desktop) {
        return std::nullopt;
    }
    return app;
}

// A dialog is known by the window it belongs to: a module's dialogs carry the program's common class.
WindowIdentity ActiveAppDetector::_identity_of(WindowId window) {
    const auto owner = _windows.window_transient_owner(window);
    return _windows.window_identity(owner && *owner != window ? *owner : window);
}

// A dialog that a helper process shows for an application (a plug-in's, an extension's) belongs to that
// application as far as the user is concerned.
std::optional<std::string> ActiveAppDetector::_owner_executable(WindowId window) {
    const auto owner = _windows.window_transient_owner(window);
    if (!owner || *owner == window) {
        return std::nullopt;
    }
    const auto pid = _windows.window_process_id(*owner);
    const auto own = _windows.window_process_id(window);
    if (!pid || *pid <= 0 || *pid == _own_pid || pid == own) {
        return std::nullopt;
    }
    return _executable_of(*owner, *pid);
}

std::optional<std::string> ActiveAppDetector::_executable_of(WindowId window, ProcessId pid) {
    const auto known = std::find_if(_known_owners.begin(), _known_owners.end(), [&](const KnownOwner& owner) {
        return owner.window == window && owner.pid == pid;
    });
    auto name =
        known != _known_owners.end() ? std::optional(known->name) : _processes.process_executable_name(pid);
    if (name) {
        _owners_this_poll.push_back({window, pid, *name});
    }
    return name;
}

} // namespace quorvia
