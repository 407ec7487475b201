#pragma once

#include "core/foreground_platform.h"

#include <map>

namespace quorvia {

// A window system that tests can arrange: which window is in front, who owns it, whose dialog it is,
// what each process is called, and when it says the front changed. A process without a name behaves
// like one that is gone or cannot be read.
class FakeForegroundPlatform : public ForegroundPlatform {
public:
    static constexpr ProcessId own_pid = 4242;

    std::optional<WindowId> front;
    std::map<WindowId, ProcessId> owners;
    std::map<WindowId, WindowId> transient_for;
    std::map<WindowId, std::vector<std::string>> application_names;
    std::map<ProcessId, std::string> names;
    int queries = 0;

    // Puts a new window of that process in front and returns it.
    WindowId bring_to_front(ProcessId pid, const std::string& name) {
        const WindowId window = next_window++;
        owners[window] = pid;
        names[pid] = name;
        front = window;
        return window;
    }

    // Tells the detector, as a window system's notice would, that the front may have changed.
    void notify_change() {
        if (changed) {
            changed();
        }
    }

    std::optional<WindowId> foreground_window() override {
        ++queries;
        return front;
    }
    std::optional<ProcessId> window_process_id(WindowId window) override {
        ++queries;
        const auto it = owners.find(window);
        return it == owners.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> process_executable_name(ProcessId pid) override {
        ++queries;
        const auto it = names.find(pid);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    }
    ProcessId own_process_id() override { return own_pid; }
    std::optional<WindowId> window_transient_owner(WindowId window) override {
        const auto it = transient_for.find(window);
        return it == transient_for.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<std::string> window_application_names(WindowId window) override {
        const auto it = application_names.find(window);
        return it == application_names.end() ? std::vector<std::string>{} : it->second;
    }
    void watch_changes(std::function<void()> notice) override { changed = std::move(notice); }
    void watch_notices(std::function<void(const std::string&)> notice) override {
        noticed = std::move(notice);
    }

    // Says something to the user, as a window system that learns what it can follow does.
    void say(const std::string& sentence) {
        if (noticed) {
            noticed(sentence);
        }
    }

    std::function<void()> changed;
    std::function<void(const std::string&)> noticed;

private:
    WindowId next_window = 1;
};

} // namespace quorvia
