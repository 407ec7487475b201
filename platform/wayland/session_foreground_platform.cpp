#include "platform/wayland/session_foreground_platform.h"

#include "core/environment.h"
#include "platform/null_foreground_platform.h"
#include "platform/wayland/common/reported_focus_platform.h"
#include "platform/wayland/gnome_shell/gnome_shell_foreground_platform.h"
#include "platform/wayland/hyprland_ipc/hyprland_foreground_platform.h"
#include "platform/wayland/kwin/kwin_foreground_platform.h"
#include "platform/wayland/session_bus_question.h"
#include "platform/wayland/sway_ipc/sway_foreground_platform.h"
#include "platform/x11/x11_foreground_platform.h"

#include <QTimer>

#include <algorithm>

namespace quorvia {

namespace {

// The X11 desktop of Xwayland beside a compositor, when the session has one.
std::unique_ptr<ForegroundPlatform> x11_beside_compositor() {
    if (environment_text("DISPLAY").empty()) {
        return std::make_unique<NullForegroundPlatform>();
    }
    return std::make_unique<X11ForegroundPlatform>();
}

} // namespace

SessionForegroundPlatform::SessionForegroundPlatform(SessionOffer offer) : _offer(std::move(offer)) {
    _choose();
}

SessionForegroundPlatform::~SessionForegroundPlatform() = default;

void SessionForegroundPlatform::watch_changes(std::function<void()> changed) {
    _changed = std::move(changed);
    _current->watch_changes(_changed);
}

void SessionForegroundPlatform::watch_notices(std::function<void(const std::string&)> notice) {
    _notice = std::move(notice);
    _say_notices();
}

std::string SessionForegroundPlatform::backend_name() const {
    return SessionForegroundChooser(_offer).backend_name();
}

bool SessionForegroundPlatform::settled() const {
    return !SessionForegroundChooser(_offer).waits_for_bus() && (!_compositor || _compositor->has_answered());
}

void SessionForegroundPlatform::_choose() {
    const SessionForegroundChooser chooser(_offer);
    if (chooser.waits_for_bus() && !_bus_question) {
        _bus_question =
            std::make_unique<SessionBusQuestion>([this](const SessionBusQuestion::Answer& answer) {
                _offer.bus_known = true;
                _offer.kwin_on_bus = answer.kwin;
                _offer.gnome_shell_on_bus = answer.gnome_shell;
                _offer.focus_extension_on_bus = answer.focus_extension;
                _choose();
            });
    }
    if (!_current || chooser.backend() != _backend) {
        auto made = _make(chooser.backend());
        if (_current) {
            _current->watch_changes({});
            _retired = std::move(_current);
            QTimer::singleShot(0, &_posted, [this] { _retired.reset(); });
        }
        _backend = chooser.backend();
        _current = std::move(made);
        if (_changed) {
            _current->watch_changes(_changed);
            _changed();
        }
    }
    _say_notices();
}

std::unique_ptr<ForegroundPlatform> SessionForegroundPlatform::_make(ForegroundBackend backend) {
    std::unique_ptr<ReportedFocus> compositor;
    switch (backend) {
    case ForegroundBackend::sway:
        compositor = std::make_unique<SwayForegroundPlatform>(_offer.swaysock);
        break;
    case ForegroundBackend::hyprland:
        compositor = std::make_unique<HyprlandForegroundPlatform>(_offer.hyprland_folder);
        break;
    case ForegroundBackend::kwin:
        compositor = std::make_unique<KWinForegroundPlatform>();
        break;
    case ForegroundBackend::gnome_shell:
        compositor = std::make_unique<GnomeShellForegroundPlatform>();
        break;
    case ForegroundBackend::x11:
        _compositor = nullptr;
        return std::make_unique<X11ForegroundPlatform>();
    case ForegroundBackend::none:
        _compositor = nullptr;
        return std::make_unique<NullForegroundPlatform>();
    }
    compositor->watch_silence([this, backend] { _on_silence(backend); });
    _compositor = compositor.get();
    return std::make_unique<ReportedFocusPlatform>(std::move(compositor), x11_beside_compositor());
}

void SessionForegroundPlatform::_on_silence(ForegroundBackend backend) {
    switch (backend) {
    case ForegroundBackend::sway:
        _offer.sway_silent = true;
        break;
    case ForegroundBackend::hyprland:
        _offer.hyprland_silent = true;
        break;
    case ForegroundBackend::kwin:
        _offer.kwin_silent = true;
        break;
    case ForegroundBackend::gnome_shell:
    case ForegroundBackend::x11:
    case ForegroundBackend::none:
        return;
    }
    _choose();
}

void SessionForegroundPlatform::_say_notices() {
    if (!_notice) {
        return;
    }
    for (const auto& line : SessionForegroundChooser(_offer).notices()) {
        if (std::find(_said.begin(), _said.end(), line) == _said.end()) {
            _said.push_back(line);
            _notice(line);
        }
    }
}

} // namespace quorvia
