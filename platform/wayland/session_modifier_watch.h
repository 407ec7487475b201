#pragma once

#include "core/modifier_watch.h"
#include "platform/wayland/session_modifier_choice.h"
#include "platform/wayland/session_offer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace quorvia {

class SessionBusQuestion;

// The held modifier keys on a Linux desktop, by the route SessionModifierChooser picks, made without
// waiting for anyone: while the session bus says who is on it, and whenever the compositor's route does
// not see the modifiers (sway without the program's bars, GNOME Shell without the extension's option), the
// X11 route is followed instead when there is one (on a Wayland desktop it sees only Xwayland programs).
// The compositor's route wins as soon as it sees: it sees every application, Xwayland ones too.
class SessionModifierWatch final : public ModifierWatch {
public:
    // Makes the X11 route, or nothing where there is none.
    using MakeRoute = std::function<std::unique_ptr<ModifierWatch>()>;

    // `sway_bars_file`: the configuration lines that give sway's route its bars.
    SessionModifierWatch(SessionOffer offer, std::filesystem::path sway_bars_file, MakeRoute make_x11 = {});
    ~SessionModifierWatch() override;

    bool sees_modifiers() const override;
    std::string why_not() const override;
    // Also told, with the modifiers held, when sees_modifiers() changes or another route is followed.
    void watch(std::function<void(const ModifierEvent&)> event) override;

    // The route followed now: "sway", "gnome-shell", "x11" or "none".
    std::string route_name() const;
    // Whether the choice is made: the bus has said who is on it.
    bool settled() const;

private:
    enum class Source : std::uint8_t { compositor, x11 };

    void _choose();
    void _watch_routes();
    void _on_event(Source source, const ModifierEvent& event);
    // The route whose modifiers are told now, or nothing.
    const ModifierWatch* _followed() const;
    ModifierSet _held() const;

    SessionOffer _offer;
    std::filesystem::path _sway_bars_file;
    MakeRoute _make_x11;
    ModifierRoute _route = ModifierRoute::none;
    std::unique_ptr<ModifierWatch> _compositor;
    std::unique_ptr<ModifierWatch> _x11;
    ModifierSet _compositor_held;
    ModifierSet _x11_held;
    std::unique_ptr<SessionBusQuestion> _bus_question;
    std::function<void(const ModifierEvent&)> _event;
    bool _published_sees = false;
    ModifierSet _published_held;
};

} // namespace quorvia
