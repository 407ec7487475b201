#pragma once

#include "core/foreground_platform_forwarder.h"
#include "platform/wayland/session_foreground.h"
#include "platform/wayland/session_offer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {

class ReportedFocus;
class SessionBusQuestion;

// The window in front on a Linux desktop, by whichever back-end the session offers (SessionForegroundChooser
// decides), chosen without waiting for anyone: the program starts at once, following the X11 desktop while
// the session bus says who is on it, and each compositor follows X11 itself until it answers. A compositor
// that never answers (a socket or a signature left over from another session) is passed over for the next
// back-end that works, and the user hears of it once. The questions go to the back-end followed now.
class SessionForegroundPlatform : public ForegroundPlatformForwarder {
public:
    explicit SessionForegroundPlatform(SessionOffer offer);
    ~SessionForegroundPlatform() override;

    void watch_changes(std::function<void()> changed) override;
    void watch_notices(std::function<void(const std::string& sentence)> notice) override;

    // The back-end followed now: "sway", "hyprland", "kwin", "gnome-shell", "x11" or "none".
    std::string backend_name() const;
    // Whether the choice is made: the bus has said who is on it, and the chosen compositor has answered.
    bool settled() const;

protected:
    ForegroundPlatform& forwarded() override { return *_current; }

private:
    // Follows what the offer says now, making the back-end when it changes, and says what is new to say.
    void _choose();
    std::unique_ptr<ForegroundPlatform> _make(ForegroundBackend backend);
    void _on_silence(ForegroundBackend backend);
    void _say_notices();

    SessionOffer _offer;
    ForegroundBackend _backend = ForegroundBackend::x11;
    std::unique_ptr<ForegroundPlatform> _current;
    // The compositor of _current, when it follows one.
    ReportedFocus* _compositor = nullptr;
    // A back-end replaced during its own notice, kept until the event loop is back.
    std::unique_ptr<ForegroundPlatform> _retired;
    std::unique_ptr<SessionBusQuestion> _bus_question;
    std::function<void()> _changed;
    std::function<void(const std::string&)> _notice;
    std::vector<std::string> _said;
    QObject _posted;
};

} // namespace quorvia
