#include "main/single_instance.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace quorvia;

namespace {

// A channel told what the lock and the running copy do, recording what it was asked.
class FakeChannel : public InstanceChannel {
public:
    Lock lock = Lock::taken;
    std::optional<std::string> answer;
    Answerer served;
    std::vector<std::string> asked;
    int released = 0;

    Lock take_lock() override { return lock; }
    bool serve(Answerer answerer) override {
        served = std::move(answerer);
        return true;
    }
    std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds) override {
        asked.emplace_back(request);
        return answer;
    }
    void release() override { ++released; }
};

} // namespace

Q_DECLARE_METATYPE(InstanceChannel::Lock)
Q_DECLARE_METATYPE(SingleInstance::Role)

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_start_takes_the_lock_or_hands_over_data() {
        QTest::addColumn<InstanceChannel::Lock>("lock");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<SingleInstance::Role>("role");
        QTest::addRow("the lock is free")
            << InstanceChannel::Lock::taken << "" << SingleInstance::Role::first;
        QTest::addRow("the running copy shows itself")
            << InstanceChannel::Lock::held_elsewhere << "ok" << SingleInstance::Role::handed_over;
        QTest::addRow("the running copy does not answer")
            << InstanceChannel::Lock::held_elsewhere << "" << SingleInstance::Role::not_answered;
        QTest::addRow("the running copy does not know the request")
            << InstanceChannel::Lock::held_elsewhere << "unknown" << SingleInstance::Role::not_answered;
        QTest::addRow("no private place for a lock")
            << InstanceChannel::Lock::unavailable << "" << SingleInstance::Role::unavailable;
    }
    void a_start_takes_the_lock_or_hands_over() {
        QFETCH(InstanceChannel::Lock, lock);
        QFETCH(QString, answer);
        QFETCH(SingleInstance::Role, role);
        auto channel = std::make_unique<FakeChannel>();
        FakeChannel& fake = *channel;
        fake.lock = lock;
        if (!answer.isEmpty()) {
            fake.answer = answer.toStdString();
        }
        SingleInstance instance(std::move(channel));
        QCOMPARE(instance.claim(), role);
        QCOMPARE(bool(fake.served), role == SingleInstance::Role::first);
        const bool asked = lock == InstanceChannel::Lock::held_elsewhere;
        QCOMPARE(fake.asked, asked ? std::vector<std::string>{"show"} : std::vector<std::string>{});
    }

    void the_running_copy_answers_requests_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addRow("show") << "show"
                              << "ok" << true;
        QTest::addRow("show with words after it") << "show now"
                                                  << "ok" << true;
        QTest::addRow("a command this copy does not know") << "find gimp"
                                                           << "unknown" << false;
        QTest::addRow("search") << "search"
                                << "ok" << false;
        QTest::addRow("an empty line") << ""
                                       << "unknown" << false;
        QTest::addRow("a word that only starts like show") << "shows"
                                                           << "unknown" << false;
    }
    void the_running_copy_answers_requests() {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(bool, shown);
        auto channel = std::make_unique<FakeChannel>();
        FakeChannel& fake = *channel;
        SingleInstance instance(std::move(channel));
        QCOMPARE(instance.claim(), SingleInstance::Role::first);
        QSignalSpy activations(&instance, &SingleInstance::activation_requested);
        QSignalSpy searches(&instance, &SingleInstance::search_requested);
        QCOMPARE(QString::fromStdString(fake.served(request.toStdString())), answer);
        QCOMPARE(activations.count(), shown ? 1 : 0);
        QCOMPARE(searches.count(), request == "search" ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
