#pragma once

#include "core/foreground_platform_forwarder.h"
#include "platform/x11/x11_foreground_platform.h"

namespace quorvia {

// The real X11 platform, recording what the window in front was at the last polls, so that a test can
// wait until the detector has seen a change before it looks at what was reported.
class RecordingPlatform : public ForegroundPlatformForwarder {
public:
    std::optional<WindowId> last_front;
    int polls_with_last_front = 0;

    std::optional<WindowId> foreground_window() override {
        const auto front = _real.foreground_window();
        if (front == last_front) {
            ++polls_with_last_front;
        } else {
            last_front = front;
            polls_with_last_front = 1;
        }
        return front;
    }

protected:
    ForegroundPlatform& forwarded() override { return _real; }

private:
    X11ForegroundPlatform _real;
};

} // namespace quorvia
