#pragma once

#include <functional>

namespace quorvia {

// One question at a time to a compositor whose answer tells the state at the moment it answers (sway's
// tree, Hyprland's active window), beside events that announce changes. An event that comes while the
// question is on its way may be newer than the answer: that answer is then set aside and the question
// asked again, so that the answer taken is never older than the latest event.
class FreshAnswer {
public:
    // `send` sends the question; false when it could not be sent (it may drop the connection).
    explicit FreshAnswer(std::function<bool()> send);

    // Asks now, or, while the question is on its way, once its answer has come.
    void ask();
    // The state may have changed since the question on its way was sent: its answer will be set aside.
    void changed();
    // The answer has come: true when it is to be taken, false when it was set aside and the question sent
    // again.
    bool answered();
    bool waiting() const { return _waiting; }
    // The connection is gone, and with it the question and its answer.
    void forget();

private:
    std::function<bool()> _send;
    bool _waiting = false;
    bool _stale = false;
};

} // namespace quorvia
