#include "core/modifier_hold.h"
#include "fake_delay_timer.h"

#include <QTest>

#include <vector>

using namespace quorvia;
using namespace std::chrono_literals;

namespace {

constexpr ModifierSet ctrl = ModifierKey::ctrl;
constexpr ModifierSet maj = ModifierKey::maj;

// A hold over a clock the test moves, and what it said: the bits of each set of held modifiers it reported.
struct Hold {
    FakeDelayTimer clock;
    std::vector<unsigned> said;
    ModifierHold hold{clock, [this](ModifierSet held) { said.push_back(held.bits()); }};

    void down(ModifierSet held) { hold.take({ModifierEvent::Kind::modifiers_changed, held}); }
    void other_key(ModifierSet held) { hold.take({ModifierEvent::Kind::other_key_pressed, held}); }
};

std::vector<unsigned> bits(std::initializer_list<ModifierSet> sets) {
    std::vector<unsigned> all;
    for (const ModifierSet set : sets) {
        all.push_back(set.bits());
    }
    return all;
}

} // namespace

class ModifierHoldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modifiers_count_once_they_stay_for_the_delay() {
        Hold h;
        h.down(ctrl);
        QCOMPARE(h.clock.left(), ModifierHold::default_delay);
        h.clock.advance(ModifierHold::default_delay - 1ms);
        QVERIFY(h.said.empty());
        QVERIFY(h.hold.held().empty());
        h.clock.advance(1ms);
        QCOMPARE(h.said, bits({ctrl}));
        QCOMPARE(h.hold.held(), ctrl);
        // The release counts at once.
        h.down({});
        QCOMPARE(h.said, bits({ctrl, {}}));
        QVERIFY(h.hold.held().empty());
        QVERIFY(!h.clock.running());
    }

    // A shortcut typed in passing: released within the delay, it never counts.
    void a_release_within_the_delay_says_nothing() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(150ms);
        h.down({});
        QVERIFY(!h.clock.running());
        h.clock.advance(1000ms);
        QVERIFY(h.said.empty());
    }

    // Ctrl, then Maj, then Z: each new modifier starts the wait again, from the whole delay.
    void each_change_within_the_delay_starts_it_again() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(200ms);
        h.down(ctrl | maj);
        QCOMPARE(h.clock.left(), ModifierHold::default_delay);
        h.clock.advance(200ms);
        h.down(ctrl); // Maj released first
        h.clock.advance(200ms);
        QVERIFY(h.said.empty());
        h.clock.advance(50ms);
        QCOMPARE(h.said, bits({ctrl}));
    }

    // Once the list follows the held keys, a change shows at once: narrower, wider, then whole.
    void once_counted_changes_count_at_once() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(ModifierHold::default_delay);
        h.down(ctrl | maj);
        h.down(ctrl);
        h.down({});
        QCOMPARE(h.said, bits({ctrl, ctrl | maj, ctrl, {}}));
        QVERIFY(!h.clock.running());
    }

    // Another key during the wait is a shortcut being typed: the wait ends, and the modifiers held on do
    // not count until they change.
    void another_key_during_the_wait_cancels_it() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(100ms);
        h.other_key(ctrl);
        QVERIFY(!h.clock.running());
        h.clock.advance(2000ms);
        QVERIFY(h.said.empty());
        h.down(ctrl | maj);
        h.clock.advance(ModifierHold::default_delay);
        QCOMPARE(h.said, bits({ctrl | maj}));
    }

    // With the list already narrowed, using one of its shortcuts leaves it narrowed.
    void another_key_once_counted_changes_nothing() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(ModifierHold::default_delay);
        h.other_key(ctrl);
        QCOMPARE(h.hold.held(), ctrl);
        h.down({});
        QCOMPARE(h.said, bits({ctrl, {}}));
    }

    // A route may say the same state twice (a key released twice): nothing starts again.
    void the_same_state_again_changes_nothing() {
        Hold h;
        h.down(ctrl);
        h.clock.advance(200ms);
        h.down(ctrl);
        QCOMPARE(h.clock.starts, 1);
        h.clock.advance(50ms);
        QCOMPARE(h.said, bits({ctrl}));
        h.down({});
        h.down({});
        QCOMPARE(h.said, bits({ctrl, {}}));
    }
};

QTEST_GUILESS_MAIN(ModifierHoldTest)
#include "test_modifier_hold.moc"
