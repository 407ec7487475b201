#pragma once

#include "platform/wayland/common/reported_window.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace quorvia {

// What a compositor tells of the focused window: the back-ends of sway, Hyprland, KWin and GNOME Shell
// derive from it and call `report` with each new answer. Each reported change gets a new number, so that a
// number names exactly one report.
//
// Until the compositor reports, and whenever it stops (its connection dropped, its script not loaded, the
// extension switched off), its reports are set aside (`x11_only`): the X11 desktop of Xwayland is followed
// instead (ReportedFocusPlatform).
class ReportedFocus {
public:
    ReportedFocus() = default;
    ReportedFocus(const ReportedFocus&) = delete;
    ReportedFocus& operator=(const ReportedFocus&) = delete;
    virtual ~ReportedFocus() = default;

    // The window now focused; nothing when none is (an empty workspace, the desktop, a panel).
    const std::optional<ReportedWindow>& reported() const { return _window; }
    // A new number for each change of the window reported.
    std::uint64_t report_number() const { return _report_number; }
    // Whether the reports are set aside for the X11 desktop of Xwayland. On from the start.
    bool x11_only() const { return _x11_only; }
    // Whether the compositor has answered since this back-end was made: from then on it is the session's
    // compositor, whatever happens to its connection later.
    bool has_answered() const { return _answered; }
    // Called as soon as what is reported or set aside may have changed.
    void watch_changes(std::function<void()> changed) { _changed = std::move(changed); }
    // Told once, in the event loop, when the compositor never answered (nobody on its socket, or silence
    // until the time it had ran out): the session has no such compositor after all.
    void watch_silence(std::function<void()> silent) { _silent = std::move(silent); }
    // Asks the compositor to give the keyboard to the window it reported under `key`, without waiting for
    // its answer; false when this compositor cannot be asked.
    virtual bool focus_window(const std::string& key) {
        (void)key;
        return false;
    }
    // The same for a window of Xwayland, by its X11 id: a compositor does not let X11 clients move its
    // keyboard by themselves.
    virtual bool focus_x11_window(std::uint32_t window) {
        (void)window;
        return false;
    }

protected:
    void report(const std::optional<ReportedWindow>& window);
    // Tells the watcher that the answers may have changed, without a new report.
    void notify_change();
    void set_x11_only(bool x11_only);
    void compositor_answered() { _answered = true; }
    // The compositor did not answer: tells the watcher of silence, unless it answered before.
    void compositor_silent();

private:
    std::optional<ReportedWindow> _window;
    std::uint64_t _report_number = 0;
    bool _x11_only = true;
    bool _answered = false;
    bool _silence_told = false;
    std::function<void()> _changed;
    std::function<void()> _silent;
    // Lives and dies with this object: what it posts to the event loop goes with it.
    QObject _posted;
};

} // namespace quorvia
