#pragma once

#include "core/foreground_platform.h"

namespace quorvia {

// A window system in which nothing is ever in front: forced by the user (QUORVIA_BACKEND=none), and what
// stands for the X11 desktop of a session that has none. The overlay keeps what it showed first.
class NullForegroundPlatform final : public ForegroundPlatform {
public:
    std::optional<WindowId> foreground_window() override { return std::nullopt; }
    std::optional<ProcessId> window_process_id(WindowId) override { return std::nullopt; }
    std::optional<WindowId> window_transient_owner(WindowId) override { return std::nullopt; }
    std::vector<std::string> window_application_names(WindowId) override { return {}; }
    void watch_changes(std::function<void()>) override {}
};

} // namespace quorvia
