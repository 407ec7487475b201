#include "core/thread_answers.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

using namespace quorvia;

class TestThreadAnswers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a worker posts runs later, on the thread that owns the answers.
    void an_answer_runs_on_the_owners_thread() {
        ThreadAnswers answers;
        std::optional<bool> on_owner_thread;
        std::thread worker([poster = answers.poster(), &on_owner_thread, owner = QThread::currentThread()] {
            poster.post([&on_owner_thread, owner] { on_owner_thread = QThread::currentThread() == owner; });
        });
        worker.join();
        QVERIFY(!on_owner_thread);
        QTRY_VERIFY_WITH_TIMEOUT(on_owner_thread.has_value(), 10000);
        QVERIFY(*on_owner_thread);
    }

    // Gone before the worker posts, or between its post and the event loop: nothing runs, what was given
    // is let go.
    void nothing_runs_once_the_owner_is_gone_data() {
        QTest::addColumn<bool>("posted_before");
        QTest::newRow("posted after") << false;
        QTest::newRow("posted before, not delivered yet") << true;
    }
    void nothing_runs_once_the_owner_is_gone() {
        QFETCH(bool, posted_before);
        auto answers = std::make_unique<ThreadAnswers>();
        const auto poster = answers->poster();
        std::atomic<int> ran = 0;
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = held;
        const auto post = [&] {
            std::thread([&poster, &ran, held = std::move(held)] {
                poster.post([&ran, held] { ++ran; });
            }).join();
        };
        if (posted_before) {
            post();
            answers.reset();
        } else {
            answers.reset();
            post();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran.load(), 0);
        QVERIFY(watch.expired());
    }
};

QTEST_GUILESS_MAIN(TestThreadAnswers)
#include "test_thread_answers.moc"
