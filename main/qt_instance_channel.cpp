#include "main/qt_instance_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace quorvia {
namespace {

constexpr qint64 longest_line = 256;
constexpr std::size_t max_connections = 16;
constexpr int request_time_ms = 2000;
constexpr int retry_pause_ms = 50;

std::optional<std::string> line_of(QLocalSocket& socket) {
    if (!socket.canReadLine()) {
        return std::nullopt;
    }
    QByteArray line = socket.readLine(longest_line + 2);
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return line.toStdString();
}

} // namespace

QtInstanceChannel::QtInstanceChannel(const QString& folder, const std::string& name)
    : _lock_path(QDir(folder).filePath(QString::fromStdString(name) + ".lock")),
      _server_name(QDir(folder).filePath(QString::fromStdString(name) + ".socket")) {}

QtInstanceChannel::~QtInstanceChannel() {
    release();
}

InstanceChannel::Lock QtInstanceChannel::take_lock() {
    if (!QDir::isAbsolutePath(_lock_path) || !QDir().mkpath(QFileInfo(_lock_path).path())) {
        return Lock::unavailable;
    }
    auto lock = std::make_unique<QLockFile>(_lock_path);
    // Only a dead holder makes a lock stale, however long the first copy has been running.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        _lock = std::move(lock);
        return Lock::taken;
    }
    // A holder keeps its lock file open without sharing its deletion, until it ends however it ends: a file
    // that can be deleted was left by a copy that is gone, even when Windows has given its process id to
    // another process since (which the lock's own staleness test takes for the holder).
    if (lock->error() == QLockFile::LockFailedError && QFile::remove(_lock_path) && lock->tryLock(0)) {
        _lock = std::move(lock);
        return Lock::taken;
    }
    return lock->error() == QLockFile::LockFailedError ? Lock::held_elsewhere : Lock::unavailable;
}

bool QtInstanceChannel::serve(Answerer answer) {
    _answer = std::move(answer);
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _server->setMaxPendingConnections(static_cast<int>(max_connections));
    // A name left by a copy that crashed would be refused.
    QLocalServer::removeServer(_server_name);
    if (!_server->listen(_server_name)) {
        _server.reset();
        return false;
    }
    QObject::connect(_server.get(), &QLocalServer::newConnection, [this] { _on_new_connection(); });
    return true;
}

void QtInstanceChannel::_on_new_connection() {
    while (QLocalSocket* connection = _server->nextPendingConnection()) {
        // Idle connections cannot keep a request out: one more closes the oldest.
        if (_connections.size() >= max_connections) {
            QLocalSocket* oldest = _connections.front();
            _connections.pop_front();
            oldest->abort();
            oldest->deleteLater();
        }
        _connections.push_back(connection);
        connection->setReadBufferSize(longest_line + 2);
        QObject::connect(connection, &QLocalSocket::readyRead, connection,
                         [this, connection] { _on_readable(connection); });
        QObject::connect(connection, &QLocalSocket::disconnected, connection,
                         [this, connection] { _forget(connection); });
        QTimer::singleShot(request_time_ms, connection, [connection] { connection->abort(); });
    }
}

void QtInstanceChannel::_on_readable(QLocalSocket* connection) {
    if (const auto request = line_of(*connection)) {
        connection->write(QByteArray::fromStdString(_answer(*request) + "\n"));
        connection->disconnectFromServer();
    } else if (connection->bytesAvailable() > longest_line) {
        connection->abort();
    }
}

void QtInstanceChannel::_forget(QLocalSocket* connection) {
    _connections.erase(std::remove(_connections.begin(), _connections.end(), connection), _connections.end());
    connection->deleteLater();
}

std::optional<std::string> QtInstanceChannel::ask(std::string_view request, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    const QByteArray line = QByteArray(request.data(), static_cast<qsizetype>(request.size())) + "\n";
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.setReadBufferSize(longest_line + 2);
        socket.connectToServer(_server_name);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(line);
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   !deadline.hasExpired() &&
                   socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            }
            if (auto answer = line_of(socket)) {
                return answer;
            }
        }
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(retry_pause_ms, deadline.remainingTime())));
    }
    return std::nullopt;
}

void QtInstanceChannel::release() {
    _connections.clear();
    if (_server) {
        // Closing the server closes its connections, which must not call back into this object meanwhile.
        for (QLocalSocket* connection : _server->findChildren<QLocalSocket*>()) {
            connection->disconnect();
        }
        _server.reset();
    }
    if (_lock) {
        _lock->unlock();
        _lock.reset();
    }
}

std::unique_ptr<InstanceChannel> make_instance_channel(const std::string& name) {
    return std::make_unique<QtInstanceChannel>(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), name);
}

} // namespace quorvia
