#pragma once

#include <QObject>

#include <functional>

namespace quorvia {

// Who of the desktops the program can follow is on the session bus: KWin, GNOME Shell, the project's GNOME
// Shell extension. Asked of the bus without waiting; the answer comes in the event loop, and a name the
// bus did not answer about in time counts as absent.
class SessionBusQuestion {
public:
    struct Answer {
        bool kwin = false;
        bool gnome_shell = false;
        bool focus_extension = false;
    };

    explicit SessionBusQuestion(std::function<void(const Answer&)> answered);
    SessionBusQuestion(const SessionBusQuestion&) = delete;
    SessionBusQuestion& operator=(const SessionBusQuestion&) = delete;

private:
    void _ask(const char* name, bool Answer::*field);

    std::function<void(const Answer&)> _answered;
    Answer _answer;
    int _waiting = 0;
    // The calls in flight go with it.
    QObject _calls;
};

} // namespace quorvia
