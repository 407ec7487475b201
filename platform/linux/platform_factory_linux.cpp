#include "platform/platform_factory.h"

#include "core/app_root.h"
#include "core/environment.h"
#include "platform/executable_path.h"
#include "platform/kde/kde_global_shortcut.h"
#include "platform/kde/kde_session.h"
#include "platform/linux/atspi/atspi_menu_reader.h"
#include "platform/linux/proc_process_platform.h"
#include "platform/null_global_shortcut.h"
#include "platform/wayland/overlay_handling_choice.h"
#include "platform/wayland/session_foreground_platform.h"
#include "platform/wayland/session_modifier_watch.h"
#include "platform/x11/x11_global_shortcut.h"
#include "platform/x11/x11_modifier_watch.h"
#include "platform/xdg/xdg_startup_registry.h"

namespace quorvia {

std::unique_ptr<ForegroundPlatform> make_foreground_platform() {
    return std::make_unique<SessionForegroundPlatform>(SessionOffer::from_environment());
}

std::unique_ptr<ProcessPlatform> make_process_platform() {
    return std::make_unique<ProcProcessPlatform>();
}

std::unique_ptr<StartupRegistry> make_startup_registry() {
    return std::make_unique<XdgStartupRegistry>();
}

std::unique_ptr<MenuReader> make_menu_reader() {
    return std::make_unique<AtSpiMenuReader>();
}

// The one place that picks the route: the compositor's own while it sees the keys (sway's bars, the GNOME
// Shell extension), otherwise X11's keyboard extension wherever there is an X display (on a Wayland desktop,
// Xwayland's, which sees the keys typed into X11 programs only).
std::unique_ptr<ModifierWatch> make_modifier_watch() {
    const auto root = app_root(own_executable_path().value_or(std::filesystem::path()));
    // The X11 route, for X11 desktops and the Xwayland programs of the others.
    SessionModifierWatch::MakeRoute make_x11 = [] { return std::make_unique<X11ModifierWatch>(); };
    return std::make_unique<SessionModifierWatch>(SessionOffer::from_environment(),
                                                  root / "data" / "sway" / "quorvia-modifiers.conf",
                                                  std::move(make_x11));
}

OverlayHandling overlay_handling() {
    return overlay_handling_for(SessionOffer::from_environment());
}

// On KDE Plasma, X11 included, the shortcut goes through KDE's own service: Plasma's shortcut settings then
// list it beside the desktop's, and the service knows every component's keys, also those of programs not
// running, which an X11 grab would only learn of by taking the keys first. Elsewhere a key grab on X11. A
// Wayland compositor gives its keys to no client that asks (a grab on Xwayland would see only the keys typed
// into X11 programs).
std::unique_ptr<GlobalShortcut> make_global_shortcut() {
    if (is_kde_session(environment_text("XDG_CURRENT_DESKTOP"), SessionOffer::from_environment().forced)) {
        return std::make_unique<KdeGlobalShortcut>();
    }
    const std::string why_not = "ce bureau ne laisse aucun programme réserver un raccourci global : "
                                "un raccourci du bureau peut lancer « quorvia --search »";
    if (!environment_text("WAYLAND_DISPLAY").empty() || environment_text("DISPLAY").empty()) {
        return std::make_unique<NullGlobalShortcut>(why_not);
    }
    return std::make_unique<X11GlobalShortcut>();
}

std::optional<std::string> forced_backend_problem() {
    return backend_choice(environment_text(backend_variable), linux_backend_names).problem;
}

const char* platform_name() {
    return "linux";
}

} // namespace quorvia
