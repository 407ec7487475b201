#pragma once

#include "core/foreground_platform.h"
#include "platform/wayland/common/reported_window.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// The common part of the back-ends whose compositor tells which window is focused (sway, Hyprland, KWin,
// GNOME Shell): they call `report` with each new answer, and the detector's questions are answered from the
// latest one. Each reported change gets a new window id, so the id the detector holds names exactly one
// report; the app_id's other names are looked up once per report.
//
// Until the compositor reports, and whenever it stops (its connection dropped, its script not loaded, the
// extension switched off), the X11 desktop of Xwayland in DISPLAY is followed instead, as on an X11
// desktop. A window reported without a pid is, in practice, an Xwayland client that sets no _NET_WM_PID:
// its owner is then asked of the X server (through the X-Resource extension).
class ReportedFocusPlatform : public ForegroundPlatform {
public:
    ReportedFocusPlatform();
    ~ReportedFocusPlatform() override;

    std::optional<WindowId> foreground_window() override;
    std::optional<ProcessId> window_process_id(WindowId window) override;
    std::optional<std::string> process_executable_name(ProcessId pid) override;
    ProcessId own_process_id() override;
    std::optional<WindowId> window_transient_owner(WindowId window) override;
    std::vector<std::string> window_application_names(WindowId window) override;
    void watch_changes(std::function<void()> changed) override;

    // Whether the compositor has answered since this back-end was made: from then on it is the session's
    // compositor, whatever happens to its connection later.
    bool has_answered() const { return _answered; }
    // Told once, in the event loop, when the compositor never answered (nobody on its socket, or silence
    // until the time it had ran out): the session has no such compositor after all.
    void watch_silence(std::function<void()> silent);

protected:
    // The window now focused; nothing when none is (an empty workspace, the desktop, a panel).
    void report(const std::optional<ReportedWindow>& window);
    const std::optional<ReportedWindow>& reported() const { return _window; }
    // Tells the watcher that the answers may have changed, without a new report.
    void notify_change();
    // While on, reports are set aside and only the X11 desktop of Xwayland is followed. On from the start.
    void set_x11_only(bool x11_only);
    void compositor_answered() { _answered = true; }
    // The compositor did not answer: tells the watcher of silence, unless it answered before.
    void compositor_silent();

private:
    // Window ids of the X11 path carry this bit, so they never meet the ids of reports.
    static constexpr WindowId x11_window_bit = WindowId{1} << 63;
    ForegroundPlatform* _x11();

    std::vector<std::filesystem::path> _data_folders;
    std::unique_ptr<ForegroundPlatform> _x11_platform;
    bool _x11_tried = false;
    bool _x11_only = true;
    bool _answered = false;
    bool _silence_told = false;
    std::optional<ReportedWindow> _window;
    WindowId _window_id = 0;
    std::vector<std::string> _names;
    std::function<void()> _changed;
    std::function<void()> _silent;
    // Lives and dies with this object: what it posts to the event loop goes with it.
    QObject _posted;
};

} // namespace quorvia
