#pragma once

#include "core/foreground_platform.h"

#include <map>

namespace quorvia {

// A window system that tests can arrange: which window is in front, who owns it, whose dialog it is,
// the names it gives, when it says the front changed and what it tells the user.
class FakeForegroundPlatform : public ForegroundPlatform {
public:
    std::optional<WindowId> front;
    std::map<WindowId, ProcessId> owners;
    std::map<WindowId, WindowId> transient_for;
    std::map<WindowId, std::vector<std::string>> application_names;

    // Puts a new window of that process in front and returns it.
    WindowId bring_to_front(ProcessId pid) {
        const WindowId window{next_window++};
        owners[window] = pid;
        front = window;
        return window;
    }

    // Tells the detector, as a window system's notice would, that the front may have changed.
    void notify_change() {
        if (changed) {
            changed();
        }
    }

    // Says something to the user, as a window system that learns what it can follow does.
    void say(const std::string& sentence) {
        if (noticed) {
            noticed(sentence);
        }
    }

    std::optional<WindowId> foreground_window() override { return front; }
    std::optional<ProcessId> window_process_id(WindowId window) override {
        const auto it = owners.find(window);
        return it == owners.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<WindowId> window_transient_owner(WindowId window) override {
        const auto it = transient_for.find(window);
        return it == transient_for.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<std::string> window_application_names(WindowId window) override {
        const auto it = application_names.find(window);
        return it == application_names.end() ? std::vector<std::string>{} : it->second;
    }
    void watch_changes(std::function<void()> notice) override { changed = std::move(notice); }
    bool give_keyboard_to(WindowId window) override {
        given_keyboard.push_back(window);
        return true;
    }
    // Every window given the keyboard, in order.
    std::vector<WindowId> given_keyboard;
    void watch_notices(std::function<void(const std::string&)> notice) override {
        noticed = std::move(notice);
    }

    std::function<void()> changed;
    std::function<void(const std::string&)> noticed;

private:
    std::uint64_t next_window = 1;
};

} // namespace quorvia
