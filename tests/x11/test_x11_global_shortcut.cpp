#include "bare_display.h"

#include "platform/x11/x11_global_shortcut.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

using namespace quorvia;

Q_DECLARE_METATYPE(quorvia::KeyCombination)

namespace {

constexpr int limit_ms = 10000;

const KeyCombination search_keys{ModifierKey::ctrl | ModifierKey::alt | ModifierKey::maj, "K"};

// How one binding ended, once it has.
struct Outcome {
    std::optional<ShortcutBinding> binding;
    int answers = 0;

    std::function<void(ShortcutBinding)> recorder() {
        return [this](ShortcutBinding answer) {
            binding = answer;
            ++answers;
        };
    }
};

} // namespace

// The X11 route of the global shortcut on a private Xvfb, its keys pressed through XTEST as xdotool sends
// them, with a window of another client holding the focus.
class X11GlobalShortcutTest : public QObject {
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
        _display->focus(_display->create_window(_display->root()));
        _display->sync();
    }

    void cleanup() { _display.reset(); }

    // Bound, each press of the combination is told, whatever the lock keys; other keys and the letter
    // alone are not; unbound, nothing is.
    void presses_of_the_bound_keys_are_told() {
        X11GlobalShortcut shortcut(_display->name().toStdString());
        QCOMPARE(shortcut.why_not(), std::string());
        int presses = 0;
        shortcut.watch_presses([&] { ++presses; });
        Outcome outcome;
        shortcut.bind(search_keys, outcome.recorder());
        QCOMPARE(outcome.answers, 0);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.binding, std::optional(ShortcutBinding::bound), limit_ms);
        QVERIFY(xdotool({"key", "ctrl+alt+shift+k"}));
        QTRY_COMPARE_WITH_TIMEOUT(presses, 1, limit_ms);
        QVERIFY(xdotool({"key", "Num_Lock", "ctrl+alt+shift+k", "Num_Lock"}));
        QTRY_COMPARE_WITH_TIMEOUT(presses, 2, limit_ms);
        QVERIFY(xdotool({"key", "k", "ctrl+alt+k", "ctrl+shift+k"}));
        // Told in order: the third press counted proves the keys before it were not.
        QVERIFY(xdotool({"key", "ctrl+alt+shift+k"}));
        QTRY_COMPARE_WITH_TIMEOUT(presses, 3, limit_ms);
        QCOMPARE(outcome.answers, 1);
        shortcut.unbind();
        QVERIFY(xdotool({"key", "ctrl+alt+shift+k"}));
        X11GlobalShortcut second(_display->name().toStdString());
        Outcome after;
        second.bind(search_keys, after.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(after.binding, std::optional(ShortcutBinding::bound), limit_ms);
        QCOMPARE(presses, 3);
    }

    // A combination another client holds is refused as taken, and nothing of it stays bound.
    void a_combination_held_elsewhere_is_taken() {
        X11GlobalShortcut first(_display->name().toStdString());
        Outcome held;
        first.bind(search_keys, held.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(held.binding, std::optional(ShortcutBinding::bound), limit_ms);
        X11GlobalShortcut second(_display->name().toStdString());
        int presses = 0;
        second.watch_presses([&] { ++presses; });
        Outcome refused;
        second.bind(search_keys, refused.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(refused.binding, std::optional(ShortcutBinding::taken_elsewhere), limit_ms);
        // Another combination is free.
        Outcome other;
        second.bind(KeyCombination{ModifierKey::win, "F9"}, other.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(other.binding, std::optional(ShortcutBinding::bound), limit_ms);
        QCOMPARE(presses, 0);
    }

    // A key the notation names but no key of this keyboard gives cannot be bound here.
    void keys_the_keyboard_lacks_cannot_be_bound_data() {
        QTest::addColumn<KeyCombination>("keys");
        QTest::addRow("no such key name") << KeyCombination{ModifierKey::ctrl, "Foo"};
        QTest::addRow("a character no key gives") << KeyCombination{ModifierKey::ctrl, "À"};
    }
    void keys_the_keyboard_lacks_cannot_be_bound() {
        QFETCH(KeyCombination, keys);
        X11GlobalShortcut shortcut(_display->name().toStdString());
        Outcome outcome;
        shortcut.bind(keys, outcome.recorder());
        QCOMPARE(outcome.answers, 0);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.binding, std::optional(ShortcutBinding::unavailable), limit_ms);
    }

    // Without a server, nothing can be bound, and why_not says so.
    void without_a_server_nothing_is_bound() {
        X11GlobalShortcut shortcut(":999");
        QVERIFY(!shortcut.why_not().empty());
        Outcome outcome;
        shortcut.bind(search_keys, outcome.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.binding, std::optional(ShortcutBinding::unavailable), limit_ms);
    }
};

QTEST_GUILESS_MAIN(X11GlobalShortcutTest)
#include "test_x11_global_shortcut.moc"
