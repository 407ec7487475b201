#pragma once

#include "core/foreground_app.h"
#include "core/foreground_platform.h"
#include "core/process_platform.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// Watches which application owns the window in front and reports each change of it.
class ActiveAppDetector : public QObject {
    Q_OBJECT

public:
    ActiveAppDetector(ForegroundPlatform& windows, ProcessPlatform& processes, int interval_ms = 100,
                      QObject* parent = nullptr);
    ~ActiveAppDetector() override;

    // Polls once at once, then every interval and whenever the window system says the front changed.
    void start();
    void stop();

    // One poll: reports the application in front when it differs from the last one reported.
    void poll_foreground_process();

Q_SIGNALS:
    void active_process_changed(const quorvia::ForegroundApp& app);

private:
    // The executable of a window's owner, as found at the last poll.
    struct KnownOwner {
        WindowId window;
        ProcessId pid = 0;
        std::string name;
    };

    std::optional<ForegroundApp> _get_foreground_app();
    WindowIdentity _identity_of(WindowId window);
    // What tells one application in front from another (the change test).
    static std::vector<std::string> _compared_form(const ForegroundApp& app);
    std::optional<std::string> _owner_executable(WindowId window);
    // The executable name of the process that owns `window`.
    std::optional<std::string> _executable_of(WindowId window, ProcessId pid);

    ForegroundPlatform& _windows;
    ProcessPlatform& _processes;
    int _interval_ms;
    // The compared form of the last application reported; nothing before the first report.
    std::optional<std::vector<std::string>> _last_process_lower;
    ProcessId _own_pid;
    // A window's owner keeps its executable for as long as the window exists (a process that ends or
    // becomes another program loses its windows, and a compositor reports a new window), so the owners of
    // the windows asked about at one poll are asked no more at the next one. Forgotten at every notice of
    // the window system, which says when a window's owner may have changed.
    std::vector<KnownOwner> _known_owners;
    std::vector<KnownOwner> _owners_this_poll;
    QTimer* _timer;
    bool _running = false;
};

} // namespace quorvia
