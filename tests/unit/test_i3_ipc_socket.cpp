/*
 * Tests a client socket for the i3-ipc protocol against a peer that the test plays itself. The
 * framing test hands byte strings straight to take_message. The other tests bind a Listener to a
 * path, connect an I3IpcSocket to it, accept the other end and write hand-built messages into it.
 * Their waits are QTRY macros, which run the event loop while they check. The socket's handlers
 * write into locals of the test, declared before the socket so that they outlive it.
 */
#include "platform/wayland/sway_ipc/i3_ipc_socket.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorvia;

namespace {

constexpr int wait_limit_ms = 10000;

// The 14 bytes before a payload: the 6 of "i3-ipc", then length and type as 32-bit numbers in the
// machine's own byte order. The length is the caller's word and not measured, so a test can
// announce bytes that never come.
std::string header(std::uint32_t length, std::uint32_t type) {
    std::string bytes = "i3-ipc";
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes;
}

std::string message(std::uint32_t type, const std::string& payload) {
    return header(static_cast<std::uint32_t>(payload.size()), type) + payload;
}

// A listening socket in a private folder, standing for sway's.
struct Listener {
    // Declared before path, whose initializer uses it. The folder goes with the listener, and the
    // socket file in it too.
    QTemporaryDir folder;
    std::string path;
    int fd = -1;
    Listener() : path(folder.filePath("ipc.sock").toStdString()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must be shorter than sun_path, 108 bytes on Linux; the zeroed address supplies
        // the NUL after it.
        std::memcpy(address.sun_path, path.data(), path.size());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Once listen has succeeded the kernel queues connections by itself, so one thread can
        // connect first and accept afterwards.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Listener() { ::close(fd); }
    // Blocks until a connection is queued, so it is called only after connect_to has succeeded.
    int accept() const { return ::accept(fd, nullptr, nullptr); }
};

} // namespace

Q_DECLARE_METATYPE(quorvia::StreamEnd)

class I3IpcSocketTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framing_data() {
        QTest::addColumn<QByteArray>("arrived");
        QTest::addColumn<int>("taken"); // -1: refused
        QTest::addColumn<QByteArray>("payload");
        const std::string whole = message(4, R"({"id":1})");
        // The message is 14 + 8 = 22 bytes. The "i3" after it begins a next message and must be
        // left, so 22 is taken and not 24.
        QTest::addRow("a whole message")
            << QByteArray::fromStdString(whole + "i3") << int(whole.size()) << QByteArray(R"({"id":1})");
        QTest::addRow("a header not whole yet") << QByteArray("i3-ip") << 0 << QByteArray();
        // 17 bytes are the whole header and 3 of the 8 payload bytes.
        QTest::addRow("a payload not whole yet")
            << QByteArray::fromStdString(whole.substr(0, 17)) << 0 << QByteArray();
        // Only 6 bytes, less than a header: the wrong start is enough to refuse without waiting
        // for the rest.
        QTest::addRow("another protocol, from its first bytes") << QByteArray("GET / ") << -1 << QByteArray();
        QTest::addRow("a length above the limit, refused at its header")
            << QByteArray::fromStdString(header(60u << 20, 4)) << -1 << QByteArray();
        // The limit itself is allowed: the payload is waited for, so the result is 0 and not -1.
        QTest::addRow("a length at the limit")
            << QByteArray::fromStdString(header(1024, 4)) << 0 << QByteArray();
    }
    void framing() {
        QFETCH(QByteArray, arrived);
        QFETCH(int, taken);
        QFETCH(QByteArray, payload);
        std::vector<std::string> payloads;
        const I3IpcSocket::MessageHandler keep = [&](std::uint32_t, std::string_view bytes) {
            payloads.emplace_back(bytes);
            return true;
        };
        const auto took =
            I3IpcSocket::take_message(std::string_view(arrived.constData(), arrived.size()), 1024, keep);
        QCOMPARE(took ? int(*took) : -1, taken);
        // An empty expected payload also means that the handler must not have been called.
        QCOMPARE(payloads.size(), payload.isEmpty() ? 0u : 1u);
        if (!payload.isEmpty()) {
            QCOMPARE(QByteArray::fromStdString(payloads.front()), payload);
        }
    }

    // A peer that announces more than the limit is dropped once its header has come, without waiting for the
    // bytes it announced; one that sends what nobody asked for is dropped too.
    void a_peer_outside_the_limits_or_the_conversation_is_dropped_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addRow("a reply that announces 60 MiB")
            << QByteArray::fromStdString(header(60u << 20, 4) + "{");
        QTest::addRow("an answer to nothing asked") << QByteArray::fromStdString(message(4, "{}"));
    }
    void a_peer_outside_the_limits_or_the_conversation_is_dropped() {
        QFETCH(QByteArray, sent);
        Listener listener;
        QVERIFY(listener.fd >= 0);
        std::optional<StreamEnd> end;
        // The largest of these limits is 8 MiB, so 60 MiB is beyond each of them. The handler
        // accepts only types with the event bit, which makes the "{}" of type 4 an answer to
        // nothing.
        I3IpcSocket socket(
            StreamLimits{64 * 1024, 1024 * 1024, 8 * 1024 * 1024, 4096},
            [](std::uint32_t type, std::string_view) { return (type & I3IpcSocket::event_bit) != 0; },
            [&](StreamEnd why) { end = why; });
        QVERIFY(socket.connect_to(listener.path));
        const int peer = listener.accept();
        QVERIFY(peer >= 0);
        QVERIFY(::send(peer, sent.constData(), sent.size(), MSG_NOSIGNAL) == sent.size());
        QTRY_VERIFY_WITH_TIMEOUT(end.has_value(), wait_limit_ms);
        QCOMPARE(*end, StreamEnd::not_understood);
        QVERIFY(!socket.connected());
        char byte = 0;
        // recv gives 0 once the socket has closed its end and -1 while it is open with nothing to
        // read, so this waits for the close itself.
        QTRY_VERIFY_WITH_TIMEOUT(::recv(peer, &byte, 1, MSG_DONTWAIT) == 0, wait_limit_ms);
        ::close(peer);
    }

    void events_are_handed_on_in_order() {
        Listener listener;
        std::vector<std::uint32_t> types;
        I3IpcSocket socket(
            StreamLimits{},
            [&](std::uint32_t type, std::string_view) {
                types.push_back(type);
                return true;
            },
            [](StreamEnd) {});
        QVERIFY(socket.connect_to(listener.path));
        const int peer = listener.accept();
        QVERIFY(socket.send(I3IpcSocket::subscribe, R"(["window"])"));
        // One write carries the answer to the subscription and two events, which the socket has to
        // cut into three messages.
        const std::string events = message(2, R"({"success":true})") +
                                   message(I3IpcSocket::window_event, "{}") +
                                   message(I3IpcSocket::workspace_event, "{}");
        QVERIFY(::send(peer, events.data(), events.size(), MSG_NOSIGNAL) == ssize_t(events.size()));
        QTRY_COMPARE_WITH_TIMEOUT(types.size(), 3u, wait_limit_ms);
        QCOMPARE(types,
                 (std::vector<std::uint32_t>{2, I3IpcSocket::window_event, I3IpcSocket::workspace_event}));
        char request[64] = {};
        // 14 bytes of header and the 10 of ["window"].
        QVERIFY(::recv(peer, request, sizeof request, 0) == 14 + 10);
        QCOMPARE(std::string(request + 14, 10), std::string(R"(["window"])"));
        ::close(peer);
    }
};

QTEST_GUILESS_MAIN(I3IpcSocketTest)
#include "test_i3_ipc_socket.moc"
