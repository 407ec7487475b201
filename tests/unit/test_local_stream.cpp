#include "platform/linux/local_stream.h"

#include "time_limit.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorvia;

namespace {

// Long enough for a loaded machine; what does not come within it fails the test.
constexpr int wait_limit_ms = 10000;

// Both ends of a connected pair: the stream's, and the peer's, which the test writes to.
struct Pair {
    int stream = -1;
    int peer = -1;
    Pair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            stream = fds[0];
            peer = fds[1];
        }
    }
    ~Pair() { close_peer(); }
    void close_peer() {
        if (peer >= 0) {
            ::close(peer);
            peer = -1;
        }
    }
    bool write(const std::string& bytes) const {
        return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
};

// Takes newline-ended lines; a line that starts with '!' breaks the protocol.
LocalStream::Reader line_reader(std::vector<std::string>& lines) {
    return [&lines](std::string_view arrived) -> std::optional<std::size_t> {
        const auto end = arrived.find('\n');
        if (end == std::string_view::npos) {
            return 0;
        }
        if (arrived.front() == '!') {
            return std::nullopt;
        }
        lines.emplace_back(arrived.substr(0, end));
        return end + 1;
    };
}

} // namespace

Q_DECLARE_METATYPE(quorvia::StreamEnd)

class LocalStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whole_messages_are_handed_on_in_order_also_before_the_end() {
        Pair pair;
        QVERIFY(pair.stream >= 0);
        LocalStream stream;
        stream.adopt(pair.stream);
        std::vector<std::string> lines;
        std::optional<StreamEnd> end;
        stream.read_in_event_loop(line_reader(lines), [&](StreamEnd why) { end = why; });
        QVERIFY(pair.write("one\ntw"));
        QVERIFY(pair.write("o\nthree\n"));
        pair.close_peer();
        QTRY_VERIFY_WITH_TIMEOUT(end.has_value(), wait_limit_ms);
        QCOMPARE(*end, StreamEnd::closed);
        QCOMPARE(lines, (std::vector<std::string>{"one", "two", "three"}));
        QVERIFY(!stream.is_open());
    }

    // A peer that breaks a limit or the protocol is dropped, and the program holds nothing of it.
    void a_peer_that_breaks_a_rule_is_dropped_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<StreamEnd>("expected");
        QTest::addRow("a message larger than the limit, never ended")
            << QByteArray(70 * 1024, 'x') << StreamEnd::too_much;
        QTest::addRow("bytes outside the protocol")
            << QByteArray("fine\n!wrong\n") << StreamEnd::not_understood;
    }
    void a_peer_that_breaks_a_rule_is_dropped() {
        QFETCH(QByteArray, sent);
        QFETCH(StreamEnd, expected);
        Pair pair;
        LocalStream stream(StreamLimits{4096, 64 * 1024, 8 * 1024 * 1024, 4096});
        stream.adopt(pair.stream);
        std::vector<std::string> lines;
        std::optional<StreamEnd> end;
        stream.read_in_event_loop(line_reader(lines), [&](StreamEnd why) { end = why; });
        QVERIFY(pair.write(sent.toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(end.has_value(), wait_limit_ms);
        QCOMPARE(*end, expected);
        QVERIFY(!stream.is_open());
        // The peer's end sees the connection closed.
        char byte = 0;
        QTRY_VERIFY_WITH_TIMEOUT(::recv(pair.peer, &byte, 1, MSG_DONTWAIT) == 0, wait_limit_ms);
    }

    // A peer that writes as fast as it can neither keeps the event loop from other work nor stays connected.
    void a_flood_is_cut_off_while_the_loop_goes_on() {
        const TimeLimit limit(60);
        Pair pair;
        LocalStream stream(StreamLimits{16 * 1024, 64 * 1024, 1024 * 1024, 4096});
        stream.adopt(pair.stream);
        std::optional<StreamEnd> end;
        stream.read_in_event_loop(
            [](std::string_view arrived) -> std::optional<std::size_t> { return arrived.size(); },
            [&](StreamEnd why) { end = why; });
        std::atomic<bool> stop{false};
        std::thread flood([&] {
            const std::string block(64 * 1024, 'y');
            while (!stop) {
                if (::send(pair.peer, block.data(), block.size(), MSG_NOSIGNAL) < 0) {
                    break;
                }
            }
        });
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        QTRY_VERIFY_WITH_TIMEOUT(end.has_value(), wait_limit_ms);
        stop = true;
        pair.close_peer();
        flood.join();
        QCOMPARE(*end, StreamEnd::too_much);
        QVERIFY2(ticks > 0, "the event loop ran nothing else while the peer wrote");
    }

    void sending_to_a_peer_that_does_not_read_never_waits() {
        const TimeLimit limit(30);
        Pair pair;
        LocalStream stream(StreamLimits{4096, 4096, 1024 * 1024, 64 * 1024});
        stream.adopt(pair.stream);
        const std::string block(32 * 1024, 'z');
        int accepted = 0;
        while (stream.send(block) && accepted < 10000) {
            ++accepted;
        }
        QVERIFY(accepted < 10000);
        QVERIFY(stream.is_open());
    }

    void a_reader_may_end_the_stream_it_reads() {
        Pair pair;
        auto* stream = new LocalStream;
        stream->adopt(pair.stream);
        bool read = false;
        stream->read_in_event_loop(
            [&](std::string_view) -> std::optional<std::size_t> {
                read = true;
                delete stream;
                return 1;
            },
            [](StreamEnd) { QFAIL("the end of a destroyed stream was told"); });
        QVERIFY(pair.write("a\nb\n"));
        QTRY_VERIFY_WITH_TIMEOUT(read, wait_limit_ms);
        // What the destroyed stream left for the event loop runs without it.
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A peer that answers once and closes: the answer is handed on whole, or not at all when it is too large.
    void an_answer_ended_by_the_peer_closing_is_handed_whole_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("whole");
        QTest::addRow("an answer in pieces") << QByteArray(3000, 'a') << true;
        QTest::addRow("no answer at all") << QByteArray() << true;
        QTest::addRow("an answer larger than the limit") << QByteArray(9000, 'b') << false;
    }
    void an_answer_ended_by_the_peer_closing_is_handed_whole() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, whole);
        Pair pair;
        LocalStream stream(StreamLimits{1024, 8192, 8 * 1024 * 1024, 4096});
        stream.adopt(pair.stream);
        std::optional<std::string> answer;
        std::optional<StreamEnd> end;
        stream.read_one_answer([&](std::string_view whole_answer) { answer = std::string(whole_answer); },
                               [&](StreamEnd why) { end = why; });
        for (qsizetype at = 0; at < sent.size(); at += 1000) {
            QVERIFY(pair.write(sent.mid(at, 1000).toStdString()));
        }
        pair.close_peer();
        QTRY_VERIFY_WITH_TIMEOUT(answer || end, wait_limit_ms);
        QVERIFY(!stream.is_open());
        if (whole) {
            QVERIFY(!end);
            QCOMPARE(QByteArray::fromStdString(*answer), sent);
        } else {
            QVERIFY(!answer);
            QCOMPARE(*end, StreamEnd::too_much);
        }
    }

    void connecting_to_nothing_fails_at_once() {
        LocalStream stream;
        QVERIFY(!stream.connect_to("/nonexistent/quorvia-test.socket"));
        QVERIFY(!stream.connect_to(std::string(200, 'a')));
        QVERIFY(!stream.is_open());
    }
};

QTEST_GUILESS_MAIN(LocalStreamTest)
#include "test_local_stream.moc"
