#include "core/modifier_hold.h"
#include "offscreen_screen.h"
#include "shell_fixture.h"
#include "tests/support/overlay_probe.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace quorvia;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(quorvia::ModifierSet)

namespace {

constexpr ModifierSet ctrl = ModifierKey::ctrl;
constexpr ModifierSet maj = ModifierKey::maj;
constexpr ModifierSet win = ModifierKey::win;

// An editor whose shortcuts use every kind of key text: one modifier, two, none, a sequence, and one that
// holds only on Linux (the fixture's system is Windows).
const QByteArray editor = R"({"app_name": "Éditeur", "process_names": ["editeur.exe"], "shortcuts": [
    {"category": "Fichier", "items": [
        {"keys": "Ctrl+S", "description": "Enregistrer"},
        {"keys": "Ctrl+Maj+S", "description": "Enregistrer sous"},
        {"keys": "Ctrl+Q", "description": "Quitter", "platforms": ["linux"]},
        {"keys": "Alt+F4", "description": "Fermer"}]},
    {"category": "Affichage", "items": [{"keys": "F11", "description": "Plein écran"}]},
    {"category": "Édition", "items": [
        {"keys": "Ctrl+K, Ctrl+C", "description": "Commenter"},
        {"keys": "Ctrl+Maj+Z", "description": "Rétablir"}]}]})";

const QStringList whole_editor{"C:Fichier",
                               "R:Ctrl+S|Enregistrer",
                               "R:Ctrl+Maj+S|Enregistrer sous",
                               "R:Alt+F4|Fermer",
                               "C:Affichage",
                               "R:F11|Plein écran",
                               "C:Édition",
                               "R:Ctrl+K, Ctrl+C|Commenter",
                               "R:Ctrl+Maj+Z|Rétablir"};

struct Shell {
    ShellFixture fixture;
    ShellController* shell = nullptr;

    explicit Shell(const QByteArray& settings = {}) {
        fixture.write("data/shortcuts/editeur.json", editor);
        if (!settings.isEmpty()) {
            fixture.store_settings(settings);
        }
        fixture.desktop.bring_to_front(100, "editeur.exe");
    }
    Shell& start() {
        shell = &fixture.start();
        return *this;
    }
    OverlayWindow& overlay() { return *shell->overlay(); }
    // Holds the modifiers long enough for them to count.
    void hold(ModifierSet held) {
        fixture.keyboard.hold(held);
        fixture.hold_timer.advance(ModifierHold::default_delay);
    }
    void click_icon() { Q_EMIT shell->tray()->tray()->activated(QSystemTrayIcon::Trigger); }
    QComboBox* display_selector() {
        return shell->settings_window()->findChild<QComboBox*>("OverlayDisplaySelector");
    }
};

} // namespace

class ShellModifiersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Held long enough, the modifiers narrow the list to the shortcuts made with all of them, in the file's
    // order, under the categories that keep one, with the held keys after the title; at the release the
    // whole list is back.
    void held_modifiers_narrow_the_list_data() {
        QTest::addColumn<ModifierSet>("held");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("content");
        QTest::addRow("Ctrl")
            << ctrl << QString::fromUtf8("Éditeur · Ctrl")
            << QStringList{"C:Fichier", "R:Ctrl+S|Enregistrer",       "R:Ctrl+Maj+S|Enregistrer sous",
                           "C:Édition", "R:Ctrl+K, Ctrl+C|Commenter", "R:Ctrl+Maj+Z|Rétablir"};
        QTest::addRow("Ctrl and Maj") << (maj | ctrl) << QString::fromUtf8("Éditeur · Ctrl+Maj")
                                      << QStringList{"C:Fichier", "R:Ctrl+Maj+S|Enregistrer sous",
                                                     "C:Édition", "R:Ctrl+Maj+Z|Rétablir"};
        QTest::addRow("Win: none") << win << QString::fromUtf8("Éditeur · Win")
                                   << QStringList{"W:Aucun raccourci avec Win."};
    }
    void held_modifiers_narrow_the_list() {
        QFETCH(ModifierSet, held);
        QFETCH(QString, title);
        QFETCH(QStringList, content);
        Shell s;
        s.start();
        QVERIFY(s.fixture.keyboard.watched());
        QCOMPARE(overlay_content(s.overlay()), whole_editor);

        s.fixture.keyboard.hold(held);
        s.fixture.hold_timer.advance(ModifierHold::default_delay - 1ms);
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Éditeur"));
        s.fixture.hold_timer.advance(1ms);
        QCOMPARE(overlay_title(s.overlay()), title);
        QCOMPARE(overlay_content(s.overlay()), content);

        s.fixture.keyboard.release();
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Éditeur"));
        QCOMPARE(overlay_content(s.overlay()), whole_editor);
        QVERIFY(s.overlay().isVisible());
        QVERIFY(!QFile::exists(s.fixture.settings_path()));
    }

    // Ctrl, then Maj added: narrower at once; Maj let go: back to Ctrl's rows.
    void a_change_of_the_held_keys_shows_at_once() {
        Shell s;
        s.start();
        s.hold(ctrl);
        s.fixture.keyboard.hold(ctrl | maj);
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Éditeur · Ctrl+Maj"));
        s.fixture.keyboard.hold(ctrl);
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Éditeur · Ctrl"));
        QCOMPARE(overlay_content(s.overlay()).size(), 6);
    }

    // A shortcut typed in passing: another key during the wait, or a release before its end, narrows
    // nothing.
    void shortcuts_typed_in_passing_narrow_nothing() {
        Shell s;
        s.start();
        s.fixture.keyboard.hold(ctrl);
        s.fixture.hold_timer.advance(100ms);
        s.fixture.keyboard.press_other_key(ctrl);
        s.fixture.hold_timer.advance(10s);
        QVERIFY(!s.overlay().is_narrowed());
        s.fixture.keyboard.release();
        s.fixture.keyboard.hold(ctrl | maj);
        s.fixture.hold_timer.advance(200ms);
        s.fixture.keyboard.release();
        s.fixture.hold_timer.advance(10s);
        QVERIFY(!s.overlay().is_narrowed());
        QCOMPARE(overlay_content(s.overlay()), whole_editor);
    }

    // Another application comes to the front while the keys are held: its list is narrowed too.
    void a_new_application_while_held_is_narrowed_too() {
        Shell s;
        s.start();
        s.hold(ctrl);
        s.shell->on_process_changed({{"notepad.exe"}});
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Bloc-notes · Ctrl"));
        QCOMPARE(overlay_content(s.overlay()), (QStringList{"C:Fichier", "R:Ctrl+S|Enregistrer"}));
        s.shell->on_process_changed({{"inconnu.exe"}});
        QCOMPARE(overlay_title(s.overlay()), QString("Quorvia"));
        QCOMPARE(overlay_content(s.overlay()), QStringList{"W:" + kWaitingMessage});
        s.shell->on_process_changed({{"editeur.exe"}});
        QCOMPARE(overlay_title(s.overlay()), QString::fromUtf8("Éditeur · Ctrl"));
        s.fixture.keyboard.release();
        QCOMPARE(overlay_content(s.overlay()), whole_editor);
    }

    // Shown only while a modifier is held: hidden at start and at changes of application, shown with the
    // held keys' rows (also after its close button), hidden again at the release.
    void shown_only_while_a_modifier_is_held() {
        Shell s(R"({"overlay_display": "while_modifier_held"})");
        s.start();
        OverlayWindow& overlay = s.overlay();
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString::fromUtf8("Éditeur"));
        s.shell->on_process_changed({{"notepad.exe"}});
        QVERIFY(!overlay.isVisible());

        s.fixture.keyboard.hold(ctrl);
        QVERIFY(!overlay.isVisible());
        s.fixture.hold_timer.advance(ModifierHold::default_delay);
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString::fromUtf8("Bloc-notes · Ctrl"));
        s.fixture.keyboard.release();
        QVERIFY(!overlay.isVisible());
        QVERIFY(!overlay.is_narrowed());

        s.hold(ctrl);
        overlay.findChild<QPushButton*>("CloseBtn")->click();
        s.fixture.keyboard.release();
        s.hold(ctrl);
        QVERIFY(overlay.isVisible());
        s.fixture.keyboard.release();
        QVERIFY(!overlay.isVisible());
    }

    // The tray icon still shows and hides it by hand; shown by hand, it stays at the release.
    void the_tray_icon_still_shows_and_hides_it() {
        Shell s(R"({"overlay_display": "while_modifier_held"})");
        s.start();
        OverlayWindow& overlay = s.overlay();
        s.click_icon();
        QVERIFY(overlay.isVisible());
        s.hold(ctrl);
        QCOMPARE(overlay_title(overlay), QString::fromUtf8("Éditeur · Ctrl"));
        s.fixture.keyboard.release();
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_content(overlay), whole_editor);
        s.click_icon();
        QVERIFY(!overlay.isVisible());
        s.shell->on_process_changed({{"notepad.exe"}});
        QVERIFY(!overlay.isVisible());
    }

    // The choice made in the settings window takes effect at once, both ways.
    void the_choice_takes_effect_at_once() {
        Shell s;
        s.start();
        OverlayWindow& overlay = s.overlay();
        QVERIFY(s.display_selector()->isEnabled());
        s.display_selector()->setCurrentIndex(1);
        QVERIFY(!overlay.isVisible());
        s.hold(ctrl);
        QVERIFY(overlay.isVisible());
        s.fixture.keyboard.release();
        QVERIFY(!overlay.isVisible());
        s.display_selector()->setCurrentIndex(0);
        QVERIFY(overlay.isVisible());
        s.hold(ctrl);
        s.fixture.keyboard.release();
        QVERIFY(overlay.isVisible());
        QCOMPARE_JSON(s.fixture.config->get("overlay_display"), Json("always"));
    }

    // Where the keys cannot be seen the choice is not offered, and the overlay stays on the screen whatever
    // is stored; a route that starts seeing them later offers it, and the stored choice takes effect.
    void the_choice_waits_for_a_route_that_sees_the_keys() {
        Shell s(R"({"overlay_display": "while_modifier_held"})");
        s.fixture.keyboard.seen = false;
        s.fixture.keyboard.reason = "les touches de modification ne sont pas encore suivies sur ce bureau";
        s.start();
        OverlayWindow& overlay = s.overlay();
        QVERIFY(overlay.isVisible());
        QVERIFY(!s.display_selector()->isEnabled());
        QCOMPARE(s.display_selector()->currentIndex(), 1);
        QCOMPARE(s.shell->settings_window()->findChild<QLabel*>("SettingsNote")->text(),
                 QString::fromUtf8("Les touches de modification ne sont pas encore suivies sur ce bureau."));

        s.fixture.keyboard.partial = "seules les touches tapées dans les programmes X11 (Xwayland) sont vues";
        s.fixture.keyboard.become_seen(true);
        QVERIFY(s.display_selector()->isEnabled());
        auto* note = s.shell->settings_window()->findChild<QLabel*>("SettingsNote");
        QCOMPARE(note->text(), QString::fromUtf8("Seules les touches tapées dans les programmes X11 (Xwayland) sont vues."));
        QVERIFY(!note->isHidden());
        QVERIFY(!overlay.isVisible());
        s.hold(ctrl);
        QVERIFY(overlay.isVisible());
        // A route that comes to see every program's keys says nothing more.
        s.fixture.keyboard.partial.clear();
        s.hold(ctrl);
        QVERIFY(note->isHidden());
    }

    void the_shell_stops_watching_at_its_end() {
        Shell s;
        s.start();
        QVERIFY(s.fixture.keyboard.watched());
        s.fixture.shell.reset();
        QVERIFY(!s.fixture.keyboard.watched());
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(ShellModifiersTest, 1280, 800)
#include "test_shell_modifiers.moc"
