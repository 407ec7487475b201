#pragma once

#include "platform/foreground_platform.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

namespace quorvia {

// Watches which process owns the window in front and reports each change of its executable name.
class ActiveAppDetector : public QObject {
    Q_OBJECT

public:
    explicit ActiveAppDetector(int interval_ms = 100, QObject* parent = nullptr,
                               std::shared_ptr<ForegroundPlatform> platform = nullptr);

    // Polls once at once, then every interval.
    void start();
    void stop();

Q_SIGNALS:
    void active_process_changed(const QString& process_name);

public Q_SLOTS:
    void _poll_foreground_process();

public:
    std::optional<std::string> _get_foreground_process_name();

private:
    std::shared_ptr<ForegroundPlatform> _platform;
    int _interval_ms;
    std::optional<std::string> _last_process_lower;
    ForegroundPlatform::ProcessId _own_pid;
    QTimer* _timer;
};

} // namespace quorvia
