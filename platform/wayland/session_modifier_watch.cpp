#include "platform/wayland/session_modifier_watch.h"

#include "platform/wayland/gnome_shell/gnome_modifier_watch.h"
#include "platform/wayland/session_bus_question.h"
#include "platform/wayland/sway_ipc/sway_modifier_watch.h"

namespace quorvia {

SessionModifierWatch::SessionModifierWatch(SessionOffer offer, std::filesystem::path sway_bars_file,
                                           MakeRoute make_x11)
    : _offer(std::move(offer)), _sway_bars_file(std::move(sway_bars_file)), _make_x11(std::move(make_x11)) {
    _choose();
}

SessionModifierWatch::~SessionModifierWatch() = default;

bool SessionModifierWatch::sees_modifiers() const {
    return _followed() != nullptr;
}

std::string SessionModifierWatch::why_not() const {
    const auto* followed = _followed();
    if (followed && followed == _compositor.get()) {
        return {};
    }
    // On an X11 desktop the X11 route is the desktop's own, and says best what it lacks.
    if (_offer.wayland_display.empty()) {
        return followed || !_x11 ? std::string() : _x11->why_not();
    }
    const std::string compositor = _compositor ? _compositor->why_not() : SessionModifierChooser(_offer).why_not();
    if (followed) {
        // Xwayland's keyboard extension sees only the keys typed into X11 programs.
        return compositor + " Seules les touches tapées dans les programmes X11 (Xwayland) sont vues.";
    }
    return compositor;
}

void SessionModifierWatch::watch(std::function<void(const ModifierEvent&)> event) {
    _event = std::move(event);
    _watch_routes();
}

std::string SessionModifierWatch::route_name() const {
    const auto* followed = _followed();
    if (followed && followed == _x11.get()) {
        return "x11";
    }
    return followed ? SessionModifierChooser(_offer).route_name() : "none";
}

bool SessionModifierWatch::settled() const {
    return !SessionModifierChooser(_offer).waits_for_bus();
}

void SessionModifierWatch::_choose() {
    const SessionModifierChooser chooser(_offer);
    if (chooser.waits_for_bus() && !_bus_question) {
        _bus_question = std::make_unique<SessionBusQuestion>([this](const SessionBusQuestion::Answer& answer) {
            _offer.bus_known = true;
            _offer.kwin_on_bus = answer.kwin;
            _offer.gnome_shell_on_bus = answer.gnome_shell;
            _offer.focus_extension_on_bus = answer.focus_extension;
            _choose();
        });
    }
    if (!_x11 && chooser.uses_x11() && _make_x11) {
        _x11 = _make_x11();
    }
    if (!_compositor || chooser.route() != _route) {
        _route = chooser.route();
        _compositor_held = {};
        switch (_route) {
        case ModifierRoute::sway:
            _compositor = std::make_unique<SwayModifierWatch>(_offer.swaysock, _sway_bars_file);
            break;
        case ModifierRoute::gnome_shell:
            _compositor = std::make_unique<GnomeModifierWatch>();
            break;
        case ModifierRoute::none:
            _compositor.reset();
            break;
        }
    }
    _watch_routes();
    _on_event(Source::compositor, {ModifierEvent::Kind::modifiers_changed, _compositor_held});
}

void SessionModifierWatch::_watch_routes() {
    // A route is watched only while someone watches this one: the GNOME Shell extension reads the
    // modifiers only for a program that asks.
    const auto forward = [this](Source source) -> std::function<void(const ModifierEvent&)> {
        if (!_event) {
            return {};
        }
        return [this, source](const ModifierEvent& event) { _on_event(source, event); };
    };
    if (_compositor) {
        _compositor->watch(forward(Source::compositor));
    }
    if (_x11) {
        _x11->watch(forward(Source::x11));
    }
}

const ModifierWatch* SessionModifierWatch::_followed() const {
    if (_compositor && _compositor->sees_modifiers()) {
        return _compositor.get();
    }
    if (_x11 && _x11->sees_modifiers()) {
        return _x11.get();
    }
    return nullptr;
}

ModifierSet SessionModifierWatch::_held() const {
    const auto* followed = _followed();
    if (!followed) {
        return {};
    }
    return followed == _compositor.get() ? _compositor_held : _x11_held;
}

void SessionModifierWatch::_on_event(Source source, const ModifierEvent& event) {
    (source == Source::compositor ? _compositor_held : _x11_held) = event.held;
    const auto* from = source == Source::compositor ? _compositor.get() : _x11.get();
    const bool sees = sees_modifiers();
    const auto held = _held();
    if (event.kind == ModifierEvent::Kind::other_key_pressed && from && from == _followed()) {
        _published_sees = sees;
        _published_held = held;
        if (_event) {
            _event(ModifierEvent{event.kind, held});
        }
        return;
    }
    if (sees == _published_sees && held == _published_held) {
        return;
    }
    _published_sees = sees;
    _published_held = held;
    if (_event) {
        _event(ModifierEvent{ModifierEvent::Kind::modifiers_changed, held});
    }
}

} // namespace quorvia
