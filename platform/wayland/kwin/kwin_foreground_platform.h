#pragma once

#include "platform/wayland/common/reported_focus.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

class QDBusMessage;

namespace quorvia {

class KWinReportReceiver;

// The active window on KWin (Plasma 5.27 and 6) under Wayland. A small KWin script, loaded over D-Bus
// (org.kde.KWin /Scripting loadScript, then run), calls a D-Bus object of this program at every activation
// with the window's pid and names. KWin forgets its scripts when it restarts, so the script is loaded again
// whenever org.kde.KWin gets a new owner.
//
// No call waits for KWin: each is answered in the event loop, or not within its time and then counts as
// unanswered, and the X11 desktop of Xwayland is followed until the script reports. A KWin that has not
// run the script within first_answer_ms of the start counts as absent. The script's file lives only until
// KWin has read it, in the user's private runtime folder when there is one.
class KWinForegroundPlatform : public ReportedFocus {
public:
    static constexpr const char* kwin_service = "org.kde.KWin";
    static constexpr int first_answer_ms = 10000;

    explicit KWinForegroundPlatform(QDBusConnection bus = QDBusConnection::sessionBus());
    ~KWinForegroundPlatform() override;

    // Whether the script is loaded and running in the current KWin.
    bool script_running() const { return _script_running; }

private:
    void _load_script();
    void _load_file(unsigned attempt);
    void _run(unsigned attempt, int id);
    void _start(unsigned attempt);
    // `file_read`: KWin has read the script's file, which can go.
    void _script_started(bool file_read);
    // A step that KWin refused; a KWin that did not answer at all is left alone until it changes.
    void _failed(const QDBusMessage& reply);
    // Calls `then` with KWin's reply to `method`, unless a later attempt has begun meanwhile.
    void _call(unsigned attempt, const QDBusMessage& call, std::function<void(const QDBusMessage&)> then);
    bool _write_script_file();
    void _on_kwin_owner_changed(const QString& new_owner);
    void _on_report(const std::optional<ReportedWindow>& window);

    QDBusConnection _bus;
    // One script per running program (two instances, or the program and a tool, must not unload each
    // other's); one that an ended program left behind only calls a name that is gone.
    QString _plugin_name;
    std::unique_ptr<KWinReportReceiver> _receiver;
    std::unique_ptr<QTemporaryFile> _script_file;
    QDBusServiceWatcher _watcher;
    QTimer _retry;
    QTimer _first_answer;
    int _retries_left = 0;
    unsigned _attempt = 0;
    bool _script_running = false;
    // The calls in flight go with it.
    QObject _calls;
};

} // namespace quorvia
