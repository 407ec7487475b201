#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

class QObject;

namespace quorvia {

// How long a peer on the session bus has to answer before it counts as absent.
constexpr int bus_answer_timeout_ms = 5000;

// Sends a method call and returns at once: `answered` is called later, in the event loop, with the reply,
// or with an error reply when the peer did not answer within `timeout_ms`. Nothing is called once
// `context` is gone. The user-interface thread never waits on another process for an answer.
void call_without_waiting(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
                          std::function<void(const QDBusMessage& reply)> answered,
                          int timeout_ms = bus_answer_timeout_ms);

// Whether a reply says that nobody answered at all (no owner, no reply in time, no bus), rather than
// that the peer answered with an error.
bool nobody_answered(const QDBusMessage& reply);

} // namespace quorvia
