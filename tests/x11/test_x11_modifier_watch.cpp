#include "bare_display.h"

#include "platform/x11/x11_modifier_watch.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

using namespace quorvia;

namespace {

constexpr int limit_ms = 10000;

// What the watch told, one entry per event: the bits of the held modifiers, or -1 for another key.
struct Told {
    std::vector<int> events;

    std::function<void(const ModifierEvent&)> recorder() {
        return [this](const ModifierEvent& event) {
            events.push_back(event.kind == ModifierEvent::Kind::other_key_pressed ? -1 : event.held.bits());
        };
    }
};

int bits(ModifierSet set) {
    return set.bits();
}

} // namespace

// The X11 route on a private Xvfb, its keys pressed through XTEST as xdotool sends them: the route reads the
// keyboard extension's state, with no window of its own and no grab.
class X11ModifierWatchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BareDisplay> _display;

    bool xdotool(const QStringList& arguments) { return _display->xdotool(arguments); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing");
        QVERIFY2(!QStandardPaths::findExecutable("Xvfb").isEmpty(), "Xvfb is missing");
    }

    void init() {
        _display = std::make_unique<BareDisplay>();
        QVERIFY2(_display->ready(), qPrintable("Xvfb is not ready: " + _display->problem()));
    }

    void cleanup() { _display.reset(); }

    // Each modifier key under its name, the four together, and the release of all.
    void held_modifiers_are_told_as_they_change() {
        X11ModifierWatch watch(_display->name().toStdString());
        QVERIFY(watch.sees_modifiers());
        QCOMPARE(watch.why_not(), std::string());
        Told told;
        watch.watch(told.recorder());
        QVERIFY(xdotool({"keydown", "Control_L"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events, std::vector<int>{bits(ModifierKey::ctrl)}, limit_ms);
        QVERIFY(xdotool({"keydown", "Shift_L"}));
        QVERIFY(xdotool({"keydown", "Alt_L"}));
        QVERIFY(xdotool({"keydown", "Super_L"}));
        const int all = bits(ModifierKey::ctrl | ModifierKey::maj | ModifierKey::alt | ModifierKey::win);
        QTRY_COMPARE_WITH_TIMEOUT(told.events.back(), all, limit_ms);
        QCOMPARE(told.events.size(), std::size_t{4});
        QVERIFY(xdotool({"keyup", "Super_L", "Alt_L", "Shift_L", "Control_L"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events.back(), 0, limit_ms);
        // Left and right keys are one.
        QVERIFY(xdotool({"keydown", "Control_R"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events.back(), bits(ModifierKey::ctrl), limit_ms);
        QVERIFY(xdotool({"keyup", "Control_R"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events.back(), 0, limit_ms);
    }

    // Keys that are no modifier of the four change nothing told: a letter, Caps Lock held and locked.
    void other_keys_tell_nothing() {
        X11ModifierWatch watch(_display->name().toStdString());
        Told told;
        watch.watch(told.recorder());
        QVERIFY(xdotool({"key", "a", "Caps_Lock"}));
        QVERIFY(xdotool({"keydown", "Control_L"}));
        // The first thing told is Ctrl: nothing came before it.
        QTRY_COMPARE_WITH_TIMEOUT(told.events, std::vector<int>{bits(ModifierKey::ctrl)}, limit_ms);
        QVERIFY(xdotool({"keyup", "Control_L"}));
        QVERIFY(xdotool({"key", "Caps_Lock"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events, (std::vector<int>{bits(ModifierKey::ctrl), 0}), limit_ms);
    }

    // A modifier already held when the watch starts is told at once.
    void modifiers_held_before_the_start_are_told() {
        QVERIFY(xdotool({"keydown", "Shift_L"}));
        X11ModifierWatch watch(_display->name().toStdString());
        Told told;
        watch.watch(told.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(told.events, std::vector<int>{bits(ModifierKey::maj)}, limit_ms);
        QVERIFY(xdotool({"keyup", "Shift_L"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events.back(), 0, limit_ms);
    }

    // The server goes away: what was held is let go, and the route says it sees nothing any more.
    void a_lost_server_lets_go_of_the_keys() {
        X11ModifierWatch watch(_display->name().toStdString());
        Told told;
        watch.watch(told.recorder());
        QVERIFY(xdotool({"keydown", "Control_L"}));
        QTRY_COMPARE_WITH_TIMEOUT(told.events, std::vector<int>{bits(ModifierKey::ctrl)}, limit_ms);
        _display->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.sees_modifiers(), limit_ms);
        QCOMPARE(told.events.back(), 0);
        QCOMPARE(watch.why_not(), std::string("la connexion au serveur X est perdue"));
    }

    void no_server_sees_nothing() {
        // A display number no server has.
        X11ModifierWatch watch(":65000");
        QVERIFY(!watch.sees_modifiers());
        QCOMPARE(watch.why_not(), std::string("le serveur X ne répond pas"));
        watch.watch([](const ModifierEvent&) { QFAIL("a route that sees nothing told something"); });
    }
};

QTEST_GUILESS_MAIN(X11ModifierWatchTest)
#include "test_x11_modifier_watch.moc"
