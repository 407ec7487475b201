#pragma once

#include "platform/instance_channel.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace quorvia {

// One copy of the program per user and desktop session. The first copy holds a lock and answers later
// starts on a channel beside it; a later start finds the lock taken, asks the running copy to show its
// overlay and ends without touching anything else. The system gives the lock back when the copy that
// holds it ends, also when it crashed.
//
// A request is a line with a command word first: "show" asks for the overlay, "search" for its search.
// The answer is "ok", or "unknown" for a request this copy does not know.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        first,        // this copy holds the lock and answers later starts
        handed_over,  // the running copy took the request
        not_answered, // a running copy holds the lock but did not answer in time
        unavailable,  // no lock can be had here: the program runs as it would without one
    };

    explicit SingleInstance(std::unique_ptr<InstanceChannel> channel);
    ~SingleInstance() override;

    // The channel's name for `key`, what may run once (the settings file and the desktop session).
    static std::string channel_name(const QString& key);

    // What a later start asks of the copy that runs.
    enum class Request { show, search };

    // Takes the lock and answers later starts, or hands `request` over to the copy that holds it.
    Role claim(Request request = Request::show);
    // Stops answering and lets go of the lock and its files: at the program's end, before the system
    // may end the process.
    void release();

Q_SIGNALS:
    // A later start asked this copy to show itself.
    void activation_requested();
    // A later start asked this copy to open its search (`quorvia --search`).
    void search_requested();

private:
    std::string _answer(std::string_view request);

    std::unique_ptr<InstanceChannel> _channel;
};

} // namespace quorvia
