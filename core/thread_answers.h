#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace quorvia {

// Brings what a worker thread found back to the user-interface thread, to an owner that may be gone by the
// time the worker ends: the owner keeps a ThreadAnswers; each worker takes a poster. Once the owner is gone,
// a poster delivers nothing (what it was given is dropped on the worker's thread).
class ThreadAnswers {
    struct Mailbox {
        std::mutex lock;
        QObject* receiver = nullptr;
    };

public:
    class Poster {
    public:
        // Safe from any thread: `answer` runs later on the owner's thread, unless the owner is gone first.
        void post(std::function<void()> answer) const {
            const std::lock_guard hold(_mailbox->lock);
            if (_mailbox->receiver != nullptr) {
                QMetaObject::invokeMethod(_mailbox->receiver, std::move(answer), Qt::QueuedConnection);
            }
        }

    private:
        friend class ThreadAnswers;
        explicit Poster(std::shared_ptr<Mailbox> mailbox) : _mailbox(std::move(mailbox)) {}
        std::shared_ptr<Mailbox> _mailbox;
    };

    ThreadAnswers() { _mailbox->receiver = &_receiver; }
    ThreadAnswers(const ThreadAnswers&) = delete;
    ThreadAnswers& operator=(const ThreadAnswers&) = delete;
    ~ThreadAnswers() {
        // Closed before the receiver goes: an answer posted before is removed with the receiver's events.
        const std::lock_guard hold(_mailbox->lock);
        _mailbox->receiver = nullptr;
    }

    Poster poster() const { return Poster(_mailbox); }

private:
    QObject _receiver;
    std::shared_ptr<Mailbox> _mailbox = std::make_shared<Mailbox>();
};

} // namespace quorvia
