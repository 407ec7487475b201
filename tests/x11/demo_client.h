#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quorvia {

// One running demo_window: a real X client with one window, ended by its pid when this goes away.
class DemoClient {
public:
    DemoClient(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        _process.setProcessEnvironment(environment);
        _process.setProgram(program);
        _process.setArguments(arguments);
        _process.setStandardErrorFile(QProcess::nullDevice());
        _process.start();
        if (!_process.waitForStarted(10000)) {
            return;
        }
        _pid = _process.processId();
        // The client prints its window's id once the window is mapped.
        while (!_process.canReadLine() && _process.waitForReadyRead(10000)) {
        }
        bool ok = false;
        const quint64 id = QString::fromLatin1(_process.readLine()).trimmed().toULongLong(&ok);
        if (ok) {
            _window = id;
        }
    }
    DemoClient(const DemoClient&) = delete;
    DemoClient& operator=(const DemoClient&) = delete;
    ~DemoClient() { end(); }

    // Whether the client runs and its window is mapped.
    bool started() const { return _window != 0; }
    quint64 window() const { return _window; }
    qint64 pid() const { return _pid; }

    void end() {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(10000);
        }
    }

private:
    QProcess _process;
    qint64 _pid = 0;
    quint64 _window = 0;
};

} // namespace quorvia
