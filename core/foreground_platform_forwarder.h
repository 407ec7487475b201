#pragma once

#include "core/foreground_platform.h"

namespace quorvia {

// A window system that passes every question on to another one: a decorator derives from it, names the
// one it decorates and overrides only what it changes.
class ForegroundPlatformForwarder : public ForegroundPlatform {
public:
    std::optional<WindowId> foreground_window() override { return forwarded().foreground_window(); }
    std::optional<ProcessId> window_process_id(WindowId window) override {
        return forwarded().window_process_id(window);
    }
    std::optional<WindowId> window_transient_owner(WindowId window) override {
        return forwarded().window_transient_owner(window);
    }
    std::vector<std::string> window_application_names(WindowId window) override {
        return forwarded().window_application_names(window);
    }
    WindowIdentity window_identity(WindowId window) override { return forwarded().window_identity(window); }
    bool desktop_in_front(std::optional<WindowId> front) override {
        return forwarded().desktop_in_front(front);
    }
    void watch_changes(std::function<void()> changed) override {
        forwarded().watch_changes(std::move(changed));
    }
    void watch_notices(std::function<void(const std::string& sentence)> notice) override {
        forwarded().watch_notices(std::move(notice));
    }
    bool give_keyboard_to(WindowId window) override { return forwarded().give_keyboard_to(window); }

protected:
    // The window system the questions go to now.
    virtual ForegroundPlatform& forwarded() = 0;
};

} // namespace quorvia
