#pragma once

#include "platform/instance_channel.h"

#include <QString>

#include <deque>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace quorvia {

// One copy at a time with Qt's lock file and local sockets (named pipes on Windows, where the Win32 layer
// has no Qt): the same limits as on Linux, a request line of a few hundred bytes, a few connections open
// at once, each given two seconds.
class QtInstanceChannel : public InstanceChannel {
public:
    QtInstanceChannel(const QString& folder, const std::string& name);
    ~QtInstanceChannel() override;

    Lock take_lock() override;
    bool serve(Answerer answer) override;
    std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds limit) override;
    void release() override;

private:
    void _on_new_connection();
    void _on_readable(QLocalSocket* connection);
    void _forget(QLocalSocket* connection);

    QString _lock_path;
    QString _server_name;
    std::unique_ptr<QLockFile> _lock;
    std::unique_ptr<QLocalServer> _server;
    Answerer _answer;
    // Oldest first; owned by the server.
    std::deque<QLocalSocket*> _connections;
};

} // namespace quorvia
