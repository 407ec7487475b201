#include "platform/wayland/sway_ipc/i3_ipc_socket.h"
#include "platform/wayland/sway_ipc/sway_modifier_bars.h"
#include "platform/wayland/sway_ipc/sway_modifier_watch.h"
#include "sway_stand_in.h"

#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace quorvia;

namespace {

using sway_stand_in::message;
using sway_stand_in::state;
using sway_stand_in::StandIn;
using sway_stand_in::wait_limit_ms;

const std::filesystem::path bars_file = "/usr/share/quorvia/data/sway/quorvia-modifiers.conf";

// What a route told, in order.
struct Told {
    std::vector<ModifierSet> held;
    void operator()(const ModifierEvent& event) {
        QCOMPARE(event.kind, ModifierEvent::Kind::modifiers_changed);
        held.push_back(event.held);
    }
};

// A route connected to the stand-in, subscribed and told the bars `bars` (a JSON list).
struct Conversation {
    StandIn sway;
    std::unique_ptr<SwayModifierWatch> route;
    Told told;

    bool start(const std::string& bars) {
        route = std::make_unique<SwayModifierWatch>(sway.path, bars_file);
        route->watch([this](const ModifierEvent& event) { told(event); });
        if (!sway.accept()) {
            return false;
        }
        const auto subscribe = sway.request();
        const auto bar_list = sway.request();
        return subscribe && subscribe->first == I3IpcSocket::subscribe &&
               subscribe->second == R"(["bar_state_update","barconfig_update"])" && bar_list &&
               *bar_list == std::pair<std::uint32_t, std::string>{I3IpcSocket::get_bar_config, ""} &&
               sway.send(message(I3IpcSocket::subscribe, R"({"success":true})") +
                         message(I3IpcSocket::get_bar_config, bars));
    }
};

const ModifierSet none;
const ModifierSet ctrl = ModifierKey::ctrl;
const ModifierSet maj = ModifierKey::maj;
const ModifierSet alt = ModifierKey::alt;

} // namespace

Q_DECLARE_METATYPE(quorvia::ModifierSet)

class SwayModifierWatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bar_ids_say_their_modifier_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("key"); // 0: not one of the program's bars
        QTest::addRow("Ctrl") << "quorvia-ctrl" << int(ModifierKey::ctrl);
        QTest::addRow("Maj (Shift)") << "quorvia-maj" << int(ModifierKey::maj);
        QTest::addRow("Alt (Mod1)") << "quorvia-alt" << int(ModifierKey::alt);
        QTest::addRow("Win (Mod4)") << "quorvia-win" << int(ModifierKey::win);
        QTest::addRow("the user's own bar") << "bar-0" << 0;
        QTest::addRow("letter case counts") << "Quorvia-Ctrl" << 0;
        QTest::addRow("a longer id") << "quorvia-ctrl-2" << 0;
    }
    void bar_ids_say_their_modifier() {
        QFETCH(QString, id);
        QFETCH(int, key);
        const auto found = sway_modifier_bars::modifier_of(id.toStdString());
        QCOMPARE(found ? int(*found) : 0, key);
    }

    void bar_state_updates_are_read_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("visible");
        QTest::addRow("shown") << QByteArray(R"({"id":"quorvia-ctrl","visible_by_modifier":true})") << true
                               << "quorvia-ctrl" << true;
        QTest::addRow("hidden") << QByteArray(R"({"id":"quorvia-maj","visible_by_modifier":false})") << true
                                << "quorvia-maj" << false;
        QTest::addRow("no state") << QByteArray(R"({"id":"quorvia-ctrl"})") << false << "" << false;
        QTest::addRow("a state that is no boolean")
            << QByteArray(R"({"id":"quorvia-ctrl","visible_by_modifier":1})") << false << "" << false;
        QTest::addRow("an id that is no text")
            << QByteArray(R"({"id":4,"visible_by_modifier":true})") << false << "" << false;
        QTest::addRow("no JSON object") << QByteArray(R"(["quorvia-ctrl",true])") << false << "" << false;
        QTest::addRow("no JSON") << QByteArray("quorvia-ctrl") << false << "" << false;
    }
    void bar_state_updates_are_read() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, read);
        QFETCH(QString, id);
        QFETCH(bool, visible);
        const auto update = sway_modifier_bars::parse_state_update(payload.toStdString());
        QCOMPARE(update.has_value(), read);
        if (update) {
            QCOMPARE(QString::fromStdString(update->id), id);
            QCOMPARE(update->visible_by_modifier, visible);
        }
    }

    void bar_lists_are_read_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("ids");
        QTest::addRow("ids") << QByteArray(R"(["bar-0","quorvia-ctrl"])") << true
                             << QStringList{"bar-0", "quorvia-ctrl"};
        QTest::addRow("no bar") << QByteArray("[]") << true << QStringList{};
        QTest::addRow("a bar's configuration, not the list") << QByteArray(R"({"id":"bar-0"})") << false
                                                            << QStringList{};
        QTest::addRow("an id that is no text") << QByteArray(R"(["bar-0",3])") << false << QStringList{};
    }
    void bar_lists_are_read() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, read);
        QFETCH(QStringList, ids);
        const auto list = sway_modifier_bars::parse_bar_ids(payload.toStdString());
        QCOMPARE(list.has_value(), read);
        if (list) {
            QStringList got;
            for (const auto& id : *list) {
                got << QString::fromStdString(id);
            }
            QCOMPARE(got, ids);
        }
    }

    // Sway's events say each bar's modifier as it is pressed and released, several at once included; the
    // user's own bars in hide mode say nothing of the program's modifiers.
    void the_held_modifiers_follow_the_bars() {
        Conversation c;
        QVERIFY(c.start(R"(["bar-0","quorvia-ctrl","quorvia-maj"])"));
        QTRY_VERIFY_WITH_TIMEOUT(c.route->sees_modifiers(), wait_limit_ms);
        QCOMPARE(c.route->why_not(), std::string());
        QVERIFY(c.sway.send(state("quorvia-ctrl", true) + state("quorvia-maj", true) + state("bar-0", true) +
                            state("quorvia-ctrl", false) + state("quorvia-maj", false)));
        const std::vector<ModifierSet> expected{none, ctrl, ctrl | maj, maj, none};
        QTRY_COMPARE_WITH_TIMEOUT(c.told.held.size(), expected.size(), wait_limit_ms);
        QCOMPARE(c.told.held, expected);
    }

    // Without the program's bars nothing can be seen, and the sentence says which line to include; a
    // reload of sway's configuration (barconfig_update) that brings them, or takes them away, is followed.
    void the_bars_come_and_go_with_the_configuration() {
        Conversation c;
        QVERIFY(c.start(R"(["bar-0"])"));
        const std::string include =
            "Pour que Quorvia voie les touches de modification sous sway, ajoutez la ligne « include "
            "/usr/share/quorvia/data/sway/quorvia-modifiers.conf » à la configuration de sway, puis "
            "rechargez-la.";
        QTRY_COMPARE_WITH_TIMEOUT(c.route->why_not(), include, wait_limit_ms);
        QVERIFY(!c.route->sees_modifiers());

        QVERIFY(c.sway.send(message(I3IpcSocket::barconfig_update_event, R"({"id":"bar-0","mode":"dock"})")));
        QCOMPARE(c.sway.request(), (std::pair<std::uint32_t, std::string>{I3IpcSocket::get_bar_config, ""}));
        QVERIFY(c.sway.send(message(I3IpcSocket::get_bar_config, R"(["bar-0","quorvia-alt"])")));
        QTRY_VERIFY_WITH_TIMEOUT(c.route->sees_modifiers(), wait_limit_ms);
        QVERIFY(c.sway.send(state("quorvia-alt", true)));
        QTRY_COMPARE_WITH_TIMEOUT(c.told.held, (std::vector<ModifierSet>{none, alt}), wait_limit_ms);

        QVERIFY(c.sway.send(message(I3IpcSocket::barconfig_update_event, R"({"id":"bar-0","mode":"dock"})")));
        QCOMPARE(c.sway.request(), (std::pair<std::uint32_t, std::string>{I3IpcSocket::get_bar_config, ""}));
        QVERIFY(c.sway.send(message(I3IpcSocket::get_bar_config, R"(["bar-0"])")));
        QTRY_VERIFY_WITH_TIMEOUT(!c.route->sees_modifiers(), wait_limit_ms);
        QCOMPARE(c.told.held, (std::vector<ModifierSet>{none, alt, none}));
        QCOMPARE(c.route->why_not(), include);
    }

    // A bar that sends its events exists, even when a reload brought it without any bar before it (no
    // barconfig_update then).
    void a_bar_that_speaks_is_known() {
        Conversation c;
        QVERIFY(c.start("[]"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.route->why_not().empty() && c.route->why_not().front() == 'P',
                                 wait_limit_ms);
        QVERIFY(c.sway.send(state("quorvia-ctrl", true)));
        QTRY_COMPARE_WITH_TIMEOUT(c.told.held, (std::vector<ModifierSet>{ctrl}), wait_limit_ms);
        QVERIFY(c.route->sees_modifiers());
    }

    // When sway goes away, nothing is held any more and the route says sway does not answer; what sway sends
    // outside the conversation drops it the same way.
    void a_peer_that_goes_or_breaks_the_conversation_holds_nothing_data() {
        QTest::addColumn<QByteArray>("sent"); // empty: the peer closes
        QTest::addRow("sway closes") << QByteArray();
        QTest::addRow("an answer to nothing asked")
            << QByteArray::fromStdString(message(I3IpcSocket::get_tree, "{}"));
        QTest::addRow("an event not subscribed to")
            << QByteArray::fromStdString(message(I3IpcSocket::window_event, "{}"));
        QTest::addRow("a bar event that is no bar event")
            << QByteArray::fromStdString(message(I3IpcSocket::bar_state_update_event, "[]"));
        QTest::addRow("a message above the limit")
            << QByteArray::fromStdString(message(I3IpcSocket::barconfig_update_event,
                                                 std::string(SwayModifierWatch::max_payload + 1, ' ')));
    }
    void a_peer_that_goes_or_breaks_the_conversation_holds_nothing() {
        QFETCH(QByteArray, sent);
        Conversation c;
        QVERIFY(c.start(R"(["quorvia-ctrl"])"));
        QVERIFY(c.sway.send(state("quorvia-ctrl", true)));
        QTRY_COMPARE_WITH_TIMEOUT(c.told.held, (std::vector<ModifierSet>{none, ctrl}), wait_limit_ms);
        if (sent.isEmpty()) {
            ::close(c.sway.peer);
            c.sway.peer = -1;
        } else {
            QVERIFY(c.sway.send(sent.toStdString()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(c.told.held, (std::vector<ModifierSet>{none, ctrl, none}), wait_limit_ms);
        QVERIFY(!c.route->sees_modifiers());
        QCOMPARE(c.route->why_not(), "sway ne répond pas sur « " + c.sway.path +
                                         " » (SWAYSOCK) : Quorvia ne voit pas les touches de modification.");
    }
};

QTEST_GUILESS_MAIN(SwayModifierWatchTest)
#include "test_sway_modifier_watch.moc"
