/*
 * Tests how a running copy of the program is found and asked by later ones: the lock and socket
 * files of UnixInstanceChannel, and the RequestServer that answers one-line requests. Peer is a
 * bare client, Answers records requests and supplies replies, and Served sets up a server in a
 * folder of its own. Server and Peer share one thread, so a test connects and sends first and then
 * lets qWaitFor or a QTRY macro run the event loop in which the server accepts, answers and
 * closes.
 */
#include "platform/linux/local_stream.h"
#include "platform/linux/request_server.h"
#include "platform/linux/unix_instance_channel.h"

#include "time_limit.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;
namespace fs = std::filesystem;

namespace {

// Long enough for a loaded machine; what does not come within it fails the test.
constexpr int wait_limit_ms = 10000;

// A connection of the test's own, made without waiting: the server it talks to runs in this thread.
class Peer {
public:
    // A failed connect leaves _fd at -1, which connected() reports; connect_when_room relies on
    // this to try again with a new Peer.
    explicit Peer(const fs::path& path) {
        const auto socket = new_unix_socket(path.native());
        if (!socket) {
            return;
        }
        _fd = socket->fd;
        if (::connect(_fd, reinterpret_cast<const sockaddr*>(&socket->address), sizeof socket->address) != 0) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~Peer() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool connected() const { return _fd >= 0; }
    bool send(const std::string& bytes) const {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would end the test
        // program with SIGPIPE. A short write counts as a failure.
        return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads what has come; true once the server has closed the connection.
    bool read_to_end() {
        char buffer[512];
        for (;;) {
            const ssize_t got = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // 0 is the server's close. EAGAIN means open with nothing to read yet, so the caller
            // asks again later; another error, such as a reset, ends the connection as well.
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    // Grows over repeated calls of read_to_end, so an answer that comes in pieces is put together
    // here.
    std::string received;

private:
    int _fd = -1;
};

// Answers "show" with "ok" and counts what it was asked.
struct Answers {
    std::vector<std::string> requests;
    // The function points back to this object, so it may be called only while this Answers lives.
    RequestServer::Answerer answerer() {
        return [this](std::string_view request) {
            requests.emplace_back(request);
            return std::string(request == "show" ? "ok" : "unknown");
        };
    }
};

// A connection made once the server's queue has room; nothing when it never has within the limit.
std::unique_ptr<Peer> connect_when_room(const fs::path& path) {
    std::unique_ptr<Peer> peer;
    const bool connected = QTest::qWaitFor(
        [&] {
            // Each try drops the Peer that failed and makes a new one. Between tries qWaitFor runs
            // the event loop, where the server takes connections off its queue and so makes room.
            peer = std::make_unique<Peer>(path);
            return peer->connected();
        },
        wait_limit_ms);
    return connected ? std::move(peer) : nullptr;
}

// The server closes after its answer, so the end of the stream marks the answer as whole. No value
// means that no close came in time; an empty string means closed without an answer.
std::optional<std::string> answer_of(Peer& peer) {
    if (!QTest::qWaitFor([&] { return peer.read_to_end(); }, wait_limit_ms)) {
        return std::nullopt;
    }
    return peer.received;
}

fs::path folder_of(const QTemporaryDir& temporary) {
    const fs::path folder = temporary.path().toStdString();
    ::chmod(folder.c_str(), 0700);
    return folder;
}

// A server listening in a private folder of its own, answering as Answers does.
struct Served {
    explicit Served(RequestServerLimits limits)
        : folder(folder_of(temporary)), path(folder / "server.socket"),
          server(path, answers.answerer(), limits) {}

    // Members are initialized in this order: temporary before the folder made from it, folder
    // before path, and answers before the server that gets a function pointing into it. They are
    // destroyed in reverse, so the server goes first.
    QTemporaryDir temporary;
    fs::path folder;
    fs::path path;
    Answers answers;
    RequestServer server;
};

// User and system time of the whole process: 1 s and 250000 µs give 1 * 1000 + 250000 / 1000 =
// 1250 ms.
long cpu_ms() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

class InstanceChannelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_later_start_finds_the_lock_taken_and_is_answered_by_its_holder() {
        const TimeLimit limit(60);
        QTemporaryDir temporary;
        const fs::path folder = folder_of(temporary);
        Answers answers;
        UnixInstanceChannel holder(folder, "quorvia-test");
        QCOMPARE(holder.take_lock(), InstanceChannel::Lock::taken);
        QVERIFY(holder.serve(answers.answerer()));
        // On Linux connecting needs write permission on the socket file, so 0600 keeps other users
        // out on top of the folder's own mode.
        QCOMPARE(fs::status(folder / "quorvia-test.socket").permissions(),
                 fs::perms::owner_read | fs::perms::owner_write);

        // Stands for a later start though it lives in the same process, so the lock has to
        // conflict inside one process too. A plain fcntl record lock would not: it belongs to the
        // process, and both channels would get it.
        UnixInstanceChannel later(folder, "quorvia-test");
        QCOMPARE(later.take_lock(), InstanceChannel::Lock::held_elsewhere);
        QCOMPARE(later.ask("show", std::chrono::milliseconds(wait_limit_ms)),
                 std::optional<std::string>("ok"));
        QCOMPARE(later.ask("search gimp", std::chrono::milliseconds(wait_limit_ms)),
                 std::optional<std::string>("unknown"));
        // Both requests reached the one holder, in order and without their line ends.
        QCOMPARE(answers.requests, (std::vector<std::string>{"show", "search gimp"}));

        // Another name is another program's, with a lock of its own.
        UnixInstanceChannel other(folder, "quorvia-other");
        QCOMPARE(other.take_lock(), InstanceChannel::Lock::taken);
    }

    void the_end_of_the_holder_removes_its_files_and_frees_the_lock() {
        QTemporaryDir temporary;
        const fs::path folder = folder_of(temporary);
        // On the heap, so that the holder can end in the middle of the test.
        auto holder = std::make_unique<UnixInstanceChannel>(folder, "quorvia-test");
        QCOMPARE(holder->take_lock(), InstanceChannel::Lock::taken);
        QVERIFY(holder->serve(Answers().answerer()));
        QVERIFY(fs::exists(folder / "quorvia-test.lock"));
        QVERIFY(fs::exists(folder / "quorvia-test.socket"));
        holder.reset();
        // An empty folder shows more than two missing files: nothing else was left behind either.
        QVERIFY(fs::is_empty(folder));
        UnixInstanceChannel next(folder, "quorvia-test");
        QCOMPARE(next.take_lock(), InstanceChannel::Lock::taken);
    }

    void without_a_private_folder_there_is_no_lock_and_nobody_to_ask() {
        UnixInstanceChannel channel(std::nullopt, "quorvia-test");
        // Unavailable is kept apart from held_elsewhere, so a caller does not take a missing
        // folder for a running copy.
        QCOMPARE(channel.take_lock(), InstanceChannel::Lock::unavailable);
        QVERIFY(!channel.serve(Answers().answerer()));
        QVERIFY(!channel.ask("show", std::chrono::milliseconds(100)));
    }

    // A copy that holds the lock but does not answer (stopped, hung) is given up on after the limit.
    void a_holder_that_does_not_answer_is_given_up_on() {
        const TimeLimit limit(60);
        QTemporaryDir temporary;
        const fs::path folder = folder_of(temporary);
        UnixInstanceChannel holder(folder, "quorvia-test");
        // The holder takes the lock but never calls serve, so ask has nobody to answer it and must
        // come back empty.
        QCOMPARE(holder.take_lock(), InstanceChannel::Lock::taken);
        UnixInstanceChannel later(folder, "quorvia-test");
        QVERIFY(!later.ask("show", std::chrono::milliseconds(300)));
    }

    // Connections that say nothing neither pile up nor keep a request out, and are closed after their time.
    void idle_connections_do_not_keep_a_request_out() {
        const TimeLimit limit(120);
        RequestServerLimits limits;
        limits.max_connections = 8;
        limits.request_time = std::chrono::milliseconds(1000);
        Served served(limits);
        RequestServer& server = served.server;
        const fs::path& path = served.path;
        QVERIFY(server.listen());

        std::vector<std::unique_ptr<Peer>> idle;
        // 300 silent clients against room for 8. Each must still get a connection, and after each
        // the server must be within its limit.
        while (idle.size() < 300) {
            idle.push_back(connect_when_room(path));
            QVERIFY(idle.back());
            QVERIFY(server.open_connections() <= limits.max_connections);
        }
        const auto asking = connect_when_room(path);
        QVERIFY(asking);
        QVERIFY(asking->send("show\n"));
        QCOMPARE(answer_of(*asking), std::optional<std::string>("ok\n"));
        QVERIFY(server.open_connections() <= limits.max_connections);
        // The silent connections have 1000 ms each, well inside the wait, so the count has to fall
        // to zero without the clients closing anything.
        QTRY_COMPARE_WITH_TIMEOUT(server.open_connections(), std::size_t(0), wait_limit_ms);
        for (auto& peer : idle) {
            // read_to_end is true only when the connection has ended, so this proves that the
            // server dropped each silent client, and the empty text that it sent nothing first.
            QVERIFY(peer->read_to_end());
            QVERIFY(peer->received.empty());
        }
    }

    void a_request_that_breaks_the_rules_is_closed_unanswered_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addRow("a line longer than a request") << QByteArray(300, 'x');
        // The text is a request that Answers knows, but without its line end it is not complete.
        // It must stay unanswered until the 500 ms of request_time close it.
        QTest::addRow("a line that never ends") << QByteArray("show");
    }
    void a_request_that_breaks_the_rules_is_closed_unanswered() {
        QFETCH(QByteArray, sent);
        const TimeLimit limit(60);
        RequestServerLimits limits;
        limits.request_time = std::chrono::milliseconds(500);
        Served served(limits);
        QVERIFY(served.server.listen());
        Peer peer(served.path);
        QVERIFY(peer.connected());
        QVERIFY(peer.send(sent.toStdString()));
        QCOMPARE(answer_of(peer), std::optional<std::string>(""));
        QVERIFY(served.answers.requests.empty());
    }

    // The socket file removed or replaced while the program runs: the server makes it again.
    void the_server_listens_again_when_its_socket_file_goes_data() {
        QTest::addColumn<bool>("replaced");
        QTest::addRow("removed") << false;
        QTest::addRow("replaced by another file") << true;
    }
    void the_server_listens_again_when_its_socket_file_goes() {
        QFETCH(bool, replaced);
        const TimeLimit limit(60);
        RequestServerLimits limits;
        // Short, so that the loss of the file is noticed soon after it happens.
        limits.socket_check = std::chrono::milliseconds(100);
        Served served(limits);
        const fs::path& path = served.path;
        QVERIFY(served.server.listen());
        if (replaced) {
            std::ofstream(served.folder / "other") << "not a socket";
            // rename puts the other file over the socket in one step, so the path is never
            // missing. The server has to see that the file there is not its own, not just that a
            // file is there.
            fs::rename(served.folder / "other", path);
        } else {
            fs::remove(path);
        }
        // symlink_status does not follow links, so only a real socket at the path counts.
        QVERIFY(QTest::qWaitFor([&] { return fs::is_socket(fs::symlink_status(path)); }, wait_limit_ms));
        Peer peer(path);
        QVERIFY(peer.connected());
        QVERIFY(peer.send("show\n"));
        QCOMPARE(answer_of(peer), std::optional<std::string>("ok\n"));
    }

    // With no descriptor left, connections waiting to be accepted do not make the program spin; they are
    // served once descriptors are free again.
    void no_descriptor_left_does_not_spin() {
        const TimeLimit limit(60);
        RequestServerLimits limits;
        limits.accept_pause = std::chrono::milliseconds(200);
        Served served(limits);
        QVERIFY(served.server.listen());
        std::vector<std::unique_ptr<Peer>> waiting;
        for (int i = 0; i < 4; ++i) {
            // The event loop does not run in this loop, so the server has accepted none of the
            // four: they wait in the kernel's queue when the descriptors run out.
            waiting.push_back(std::make_unique<Peer>(served.path));
            QVERIFY(waiting.back()->connected());
        }

        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
        std::vector<int> fillers;
        int highest = 0;
        // The iterator's own descriptor is listed as well; once it is closed it leaves a gap,
        // which the dup loop fills.
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        rlimit exhausted = before;
        // The limit is one more than the highest number in use: with 20 as the highest it becomes
        // 21, so only gaps below 21 are left to fill.
        exhausted.rlim_cur = static_cast<rlim_t>(highest + 1);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
        // dup takes the lowest free number and fails once none is left under the limit.
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
            fillers.push_back(fd);
        }
        // A window to measure in, not a wait for something: a server that asks again and again for a
        // connection it cannot take burns a processor the whole time.
        const long cpu_before = cpu_ms();
        QTest::qWait(1000);
        const long used = cpu_ms() - cpu_before;
        // Descriptors and limit are given back before the time is checked: a failed check leaves
        // the function at once, and later tests would then run without descriptors.
        for (const int fd : fillers) {
            ::close(fd);
        }
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
        // A spinning loop would use close to 1000 ms, so 300 tells the two apart and leaves room
        // for a slow machine.
        QVERIFY2(used < 300, qPrintable(QString("%1 ms of processor time in one second").arg(used)));

        QVERIFY(waiting.front()->send("show\n"));
        QCOMPARE(answer_of(*waiting.front()), std::optional<std::string>("ok\n"));
    }
};

QTEST_GUILESS_MAIN(InstanceChannelTest)
#include "test_instance_channel.moc"
