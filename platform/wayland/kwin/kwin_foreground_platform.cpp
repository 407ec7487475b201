#include "platform/wayland/kwin/kwin_foreground_platform.h"

#include "core/environment.h"
#include "core/file_system.h"
#include "platform/wayland/common/bus_call.h"
#include "platform/wayland/kwin/kwin_report_receiver.h"
#include "platform/wayland/kwin/kwin_script.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDir>

#include <unistd.h>

namespace quorvia {

namespace {

constexpr const char* scripting_path = "/Scripting";
constexpr const char* scripting_interface = "org.kde.kwin.Scripting";
// Each loaded script is an object of its own, whose run answers once KWin has read and started it.
constexpr const char* script_interface = "org.kde.kwin.Script";
// A new KWin owns its name a little before its scripting object answers.
constexpr int retry_interval_ms = 250;
constexpr int retries = 20;

QDBusMessage scripting_call(const QString& method, const QVariantList& arguments = {}) {
    auto call = QDBusMessage::createMethodCall(KWinForegroundPlatform::kwin_service, scripting_path,
                                               scripting_interface, method);
    call.setArguments(arguments);
    return call;
}

// Where the script's file goes: a folder nobody else can look into or change, when the session has one.
QString script_folder() {
    if (const auto runtime = environment_path("XDG_RUNTIME_DIR"); runtime && is_private_folder(*runtime)) {
        return QString::fromStdString(runtime->string());
    }
    return QDir::tempPath();
}

bool is_missing_method(const QDBusMessage& reply) {
    const auto error = QDBusError(reply).type();
    return error == QDBusError::UnknownObject || error == QDBusError::UnknownMethod ||
           error == QDBusError::UnknownInterface;
}

} // namespace

KWinForegroundPlatform::KWinForegroundPlatform(QDBusConnection bus)
    : _bus(std::move(bus)), _plugin_name(QStringLiteral("quorvia-foreground-%1").arg(getpid())),
      _receiver(std::make_unique<KWinReportReceiver>(
          [this](const std::optional<ReportedWindow>& window) { _on_report(window); })),
      _watcher(kwin_service, _bus, QDBusServiceWatcher::WatchForOwnerChange) {
    _first_answer.setSingleShot(true);
    QObject::connect(&_first_answer, &QTimer::timeout, [this] { compositor_silent(); });
    _first_answer.start(first_answer_ms);
    if (!_bus.isConnected() ||
        !_bus.registerVirtualObject(KWinReportReceiver::path, _receiver.get(), QDBusConnection::SingleNode)) {
        compositor_silent();
        return;
    }
    QObject::connect(&_watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& new_owner) {
                         _on_kwin_owner_changed(new_owner);
                     });
    _retry.setSingleShot(true);
    _retry.setInterval(retry_interval_ms);
    QObject::connect(&_retry, &QTimer::timeout, [this] { _load_script(); });
    _retries_left = retries;
    _load_script();
}

KWinForegroundPlatform::~KWinForegroundPlatform() {
    if (_script_running) {
        // Sent, not waited for: a KWin that does not take it keeps a script that calls a name gone.
        _bus.send(scripting_call("unloadScript", {_plugin_name}));
    }
    _bus.unregisterObject(KWinReportReceiver::path);
}

void KWinForegroundPlatform::_call(unsigned attempt, const QDBusMessage& call,
                                   std::function<void(const QDBusMessage&)> then) {
    call_without_waiting(_bus, call, &_calls,
                         [this, attempt, then = std::move(then)](const QDBusMessage& reply) {
                             if (attempt == _attempt) {
                                 then(reply);
                             }
                         });
}

void KWinForegroundPlatform::_load_script() {
    const unsigned attempt = ++_attempt;
    _script_running = false;
    // A script of an earlier KWin session of this process goes first.
    _call(attempt, scripting_call("isScriptLoaded", {_plugin_name}),
          [this, attempt](const QDBusMessage& reply) {
              if (reply.type() != QDBusMessage::ReplyMessage) {
                  _failed(reply);
                  return;
              }
              if (!reply.arguments().value(0).toBool()) {
                  _load_file(attempt);
                  return;
              }
              _call(attempt, scripting_call("unloadScript", {_plugin_name}),
                    [this, attempt](const QDBusMessage& reply) {
                        if (nobody_answered(reply)) {
                            _failed(reply);
                            return;
                        }
                        _load_file(attempt);
                    });
          });
}

void KWinForegroundPlatform::_load_file(unsigned attempt) {
    if (!_write_script_file()) {
        return;
    }
    const auto load = scripting_call("loadScript", {_script_file->fileName(), _plugin_name});
    _call(attempt, load, [this, attempt](const QDBusMessage& reply) {
        bool is_number = false;
        const int id = reply.arguments().value(0).toInt(&is_number);
        if (reply.type() != QDBusMessage::ReplyMessage || !is_number || id < 0) {
            _failed(reply);
            return;
        }
        _run(attempt, id);
    });
}

void KWinForegroundPlatform::_run(unsigned attempt, int id) {
    const auto run = QDBusMessage::createMethodCall(
        kwin_service, QStringLiteral("/Scripting/Script%1").arg(id), script_interface, "run");
    _call(attempt, run, [this, attempt](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage) {
            _script_started(true);
        } else if (is_missing_method(reply)) {
            _start(attempt); // a KWin without an object for each script
        } else {
            _failed(reply);
        }
    });
}

void KWinForegroundPlatform::_start(unsigned attempt) {
    _call(attempt, scripting_call("start"), [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage) {
            _script_started(false);
        } else {
            _failed(reply);
        }
    });
}

void KWinForegroundPlatform::_script_started(bool file_read) {
    _script_running = true;
    compositor_answered();
    _first_answer.stop();
    // Started by start, KWin reads the file a moment after answering: it goes at the script's first report.
    if (file_read) {
        _script_file.reset();
    }
}

void KWinForegroundPlatform::_failed(const QDBusMessage& reply) {
    // Without a bus there is nobody to ask again. A KWin that owns its name but does not answer in time is
    // asked again like one that refuses: a KWin starting on a busy machine answers late.
    const auto error = reply.type() == QDBusMessage::ErrorMessage ? QDBusError(reply).type() : QDBusError::NoError;
    if (error == QDBusError::Disconnected || error == QDBusError::NoServer) {
        return;
    }
    if (_retries_left > 0) {
        --_retries_left;
        _retry.start();
    }
}

bool KWinForegroundPlatform::_write_script_file() {
    _script_file = std::make_unique<QTemporaryFile>(
        QStringLiteral("%1/quorvia-kwin-%2-XXXXXX.js").arg(script_folder()).arg(getpid()));
    if (!_script_file->open()) {
        _script_file.reset();
        return false;
    }
    const QString text = kwin_script_text(_bus.baseService(), KWinReportReceiver::path,
                                          KWinReportReceiver::interface_name, KWinReportReceiver::method);
    const QByteArray bytes = text.toUtf8();
    const bool written = _script_file->write(bytes) == bytes.size() && _script_file->flush();
    _script_file->close();
    if (!written) {
        _script_file.reset();
    }
    return written;
}

void KWinForegroundPlatform::_on_kwin_owner_changed(const QString& new_owner) {
    _retry.stop();
    ++_attempt;
    _script_running = false;
    _script_file.reset();
    set_x11_only(true);
    report(std::nullopt);
    if (new_owner.isEmpty()) {
        return;
    }
    _retries_left = retries;
    _load_script();
}

void KWinForegroundPlatform::_on_report(const std::optional<ReportedWindow>& window) {
    // The script runs, so KWin has read its file.
    _script_file.reset();
    report(window);
    set_x11_only(false);
}

} // namespace quorvia
