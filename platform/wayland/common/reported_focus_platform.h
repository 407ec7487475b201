#pragma once

#include "core/foreground_platform.h"
#include "platform/wayland/common/reported_focus.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvia {

// The window in front on a desktop whose compositor reports the focused window (sway, Hyprland, KWin,
// GNOME Shell), with the X11 desktop of Xwayland beside it: the detector's questions are answered from the
// compositor's latest report, and from the X11 desktop while the reports are set aside. The windows of a
// report are of the report kind, those of the X11 desktop handles, so neither is ever taken for the other.
// The app_id's other names are looked up once per report.
//
// A window reported without a pid is, in practice, an Xwayland client that sets no _NET_WM_PID: its owner
// is then asked of the X server (through the X-Resource extension).
class ReportedFocusPlatform final : public ForegroundPlatform {
public:
    // `x11`: the X11 desktop of Xwayland, or one where nothing is in front when the session has none.
    ReportedFocusPlatform(std::unique_ptr<ReportedFocus> compositor, std::unique_ptr<ForegroundPlatform> x11);

    std::optional<WindowId> foreground_window() override;
    std::optional<ProcessId> window_process_id(WindowId window) override;
    std::optional<WindowId> window_transient_owner(WindowId window) override;
    std::vector<std::string> window_application_names(WindowId window) override;
    void watch_changes(std::function<void()> changed) override;
    // A window of the X11 desktop is given the keyboard there; a reported window by the compositor, when it
    // can.
    bool give_keyboard_to(WindowId window) override;

private:
    // Whether `window` is the window of the latest report.
    bool _is_reported(WindowId window) const;

    std::unique_ptr<ReportedFocus> _compositor;
    std::unique_ptr<ForegroundPlatform> _x11;
    std::vector<std::filesystem::path> _data_folders;
    // The app_id's names, for the report of that number.
    std::vector<std::string> _names;
    std::uint64_t _names_report = 0;
    // The last reports handed out as the window in front, with their compositor's keys, latest last: the
    // windows the keyboard may be given back to once the compositor has reported others (the search's own).
    std::vector<std::pair<std::uint64_t, std::string>> _fronts;
};

} // namespace quorvia
