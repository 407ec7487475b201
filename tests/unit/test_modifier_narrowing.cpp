#include "core/modifier_narrowing.h"

#include <QTest>

using namespace quorvia;

Q_DECLARE_METATYPE(quorvia::ModifierSet)

namespace {

constexpr ModifierSet ctrl = ModifierKey::ctrl;
constexpr ModifierSet maj = ModifierKey::maj;
constexpr ModifierSet alt = ModifierKey::alt;
constexpr ModifierSet win = ModifierKey::win;

} // namespace

class ModifierNarrowingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The modifiers of a key text's first combination, in the notation of the shortcut files and in the
    // notations of files written by hand.
    void first_combination_modifiers_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<ModifierSet>("modifiers");
        QTest::addRow("one modifier") << "Ctrl+S" << ctrl;
        QTest::addRow("two modifiers") << "Ctrl+Maj+S" << (ctrl | maj);
        QTest::addRow("all four") << "Ctrl+Maj+Alt+Win+F" << (ctrl | maj | alt | win);
        QTest::addRow("in another order") << "Maj+Ctrl+Z" << (ctrl | maj);
        QTest::addRow("no modifier") << "F5" << ModifierSet();
        QTest::addRow("a letter alone") << "S" << ModifierSet();
        QTest::addRow("sequence: its first combination") << "Ctrl+K, Ctrl+S" << ctrl;
        QTest::addRow("sequence started without modifier") << "G, Ctrl+S" << ModifierSet();
        QTest::addRow("sequence of two modifiers") << "Ctrl+K, Maj+Alt+S" << ctrl;
        QTest::addRow("the plus key") << "Ctrl++" << ctrl;
        QTest::addRow("the plus key alone") << "+" << ModifierSet();
        QTest::addRow("the minus key") << "Ctrl+-" << ctrl;
        QTest::addRow("the comma key") << "Ctrl+," << ctrl;
        QTest::addRow("the comma key, then a sequence") << "Alt+,, Ctrl+S" << alt;
        QTest::addRow("the comma key alone, then a sequence") << ",, Ctrl+S" << ModifierSet();
        QTest::addRow("a modifier alone") << "Maj" << maj;
        QTest::addRow("modifiers alone") << "Ctrl+Alt" << (ctrl | alt);
        QTest::addRow("Win key") << "Win+Impr. écran" << win;
        QTest::addRow("accented key") << "Ctrl+Maj+Échap" << (ctrl | maj);
        QTest::addRow("named key with a space") << "Ctrl+Pg préc" << ctrl;
        QTest::addRow("English names") << "Shift+Control+Tab" << (ctrl | maj);
        QTest::addRow("Super, Cmd, Meta") << "Super+E, Cmd+Q" << win;
        QTest::addRow("letter case and spaces of a hand-written file") << "ctrl + shift + s" << (ctrl | maj);
        QTest::addRow("no modifier named in a key") << "Altitude+Controle" << ModifierSet();
        QTest::addRow("AltGr is no Alt") << "AltGr+E" << ModifierSet();
        QTest::addRow("empty") << "" << ModifierSet();
        QTest::addRow("cut short") << QString::fromUtf8("Ctrl+Maj+…") << (ctrl | maj);
    }
    void first_combination_modifiers() {
        QFETCH(QString, keys);
        QFETCH(ModifierSet, modifiers);
        QCOMPARE(quorvia::first_combination_modifiers(keys).bits(), modifiers.bits());
    }

    // Holding Ctrl shows Ctrl+S and Ctrl+Maj+S, not Alt+F4; holding Ctrl and Maj only what needs both.
    void made_with_every_held_modifier_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<ModifierSet>("held");
        QTest::addColumn<bool>("kept");
        QTest::addRow("Ctrl: Ctrl+S") << "Ctrl+S" << ctrl << true;
        QTest::addRow("Ctrl: Ctrl+Maj+S") << "Ctrl+Maj+S" << ctrl << true;
        QTest::addRow("Ctrl: Alt+F4") << "Alt+F4" << ctrl << false;
        QTest::addRow("Ctrl: F5") << "F5" << ctrl << false;
        QTest::addRow("Ctrl+Maj: Ctrl+Maj+S") << "Ctrl+Maj+S" << (ctrl | maj) << true;
        QTest::addRow("Ctrl+Maj: Ctrl+S") << "Ctrl+S" << (ctrl | maj) << false;
        QTest::addRow("Ctrl+Maj: Maj+F3") << "Maj+F3" << (ctrl | maj) << false;
        QTest::addRow("Ctrl: a sequence begun with Ctrl") << "Ctrl+K, Ctrl+S" << ctrl << true;
        QTest::addRow("Maj: a sequence whose second step has Maj") << "Ctrl+K, Maj+S" << maj << false;
        QTest::addRow("Win: Win+E") << "Win+E" << win << true;
        QTest::addRow("Alt: Ctrl+Alt+Suppr") << "Ctrl+Alt+Suppr" << alt << true;
    }
    void made_with_every_held_modifier() {
        QFETCH(QString, keys);
        QFETCH(ModifierSet, held);
        QFETCH(bool, kept);
        QCOMPARE(made_with(keys, held), kept);
    }

    // The held keys in the title and in the line shown when nothing is kept, always in the order Ctrl, Maj,
    // Alt, Win, whatever order they were pressed in.
    void held_keys_as_the_overlay_shows_them_data() {
        QTest::addColumn<ModifierSet>("held");
        QTest::addColumn<QString>("names");
        QTest::addRow("Ctrl") << ctrl << "Ctrl";
        QTest::addRow("Maj and Ctrl") << (maj | ctrl) << "Ctrl+Maj";
        QTest::addRow("Win and Alt") << (win | alt) << "Alt+Win";
        QTest::addRow("all four") << (win | alt | maj | ctrl) << "Ctrl+Maj+Alt+Win";
    }
    void held_keys_as_the_overlay_shows_them() {
        QFETCH(ModifierSet, held);
        QFETCH(QString, names);
        QCOMPARE(modifier_names(held), names);
        QCOMPARE(held_title_note(held), QString::fromUtf8(" · ") + names);
        QCOMPARE(nothing_made_with(held), QString::fromUtf8("Aucun raccourci avec ") + names + ".");
    }

    void modifier_names_read_back() {
        QCOMPARE(modifier_key_named(u"Ctrl"), std::optional(ModifierKey::ctrl));
        QCOMPARE(modifier_key_named(u"maj"), std::optional(ModifierKey::maj));
        QCOMPARE(modifier_key_named(u" Alt "), std::optional(ModifierKey::alt));
        QCOMPARE(modifier_key_named(u"WINDOWS"), std::optional(ModifierKey::win));
        QCOMPARE(modifier_key_named(u"S"), std::nullopt);
        QCOMPARE(modifier_key_named(u""), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ModifierNarrowingTest)
#include "test_modifier_narrowing.moc"
