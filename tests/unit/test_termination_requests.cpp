#include "platform/termination_requests.h"

#include "time_limit.h"

#include <QTest>

#include <csignal>

namespace {

int heard = 0;

} // namespace

class TerminationRequestsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        quorvia::quit_on_termination_requests([] { ++heard; });
    }

    // What a logout, Ctrl+C or a closed terminal sends ends the program through its event loop.
    void a_request_to_end_reaches_the_event_loop_data() {
        QTest::addColumn<int>("number");
        QTest::addRow("SIGTERM") << SIGTERM;
        QTest::addRow("SIGINT") << SIGINT;
        QTest::addRow("SIGHUP") << SIGHUP;
    }
    void a_request_to_end_reaches_the_event_loop() {
        QFETCH(int, number);
        const TimeLimit limit(60);
        const int before = heard;
        QCOMPARE(::raise(number), 0);
        // Heard in the event loop, not inside the handler.
        QCOMPARE(heard, before);
        QTRY_COMPARE_WITH_TIMEOUT(heard, before + 1, 10000);
    }
};

QTEST_GUILESS_MAIN(TerminationRequestsTest)
#include "test_termination_requests.moc"
