#include "core/app_detector.h"
#include "core/modifier_hold.h"
#include "offscreen_screen.h"
#include "shell_fixture.h"
#include "tests/support/overlay_probe.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using namespace quorvia;

namespace {

const QByteArray viewer = R"({"app_name": "Visionneuse", "process_names": ["visionneuse.exe"], "shortcuts": [
    {"category": "Fichier", "items": [
        {"keys": "Ctrl+O", "description": "Ouvrir"},
        {"keys": "Ctrl+P", "description": "Imprimer"}]},
    {"category": "Affichage", "items": [
        {"keys": "F11", "description": "Plein écran"},
        {"keys": "Ctrl+Maj+O", "description": "Ouvrir un écran de démarrage"}]}]})";

struct Shell {
    ShellFixture fixture;
    ShellController* shell = nullptr;
    WindowId front;

    explicit Shell(const QByteArray& settings = {}) {
        fixture.write("data/shortcuts/visionneuse.json", viewer);
        if (!settings.isEmpty()) {
            fixture.store_settings(settings);
        }
    }
    Shell& start(const std::string& in_front = "visionneuse.exe") {
        front = fixture.desktop.bring_to_front(100, in_front);
        shell = &fixture.start();
        return *this;
    }
    OverlayWindow& overlay() { return *shell->overlay(); }
    QLineEdit* field() { return overlay().findChild<QLineEdit*>("SearchField"); }
    void type(const QString& text) { field()->setText(text); }
    QString settings_note() {
        for (QLabel* note : shell->settings_window()->findChildren<QLabel*>("SettingsNote")) {
            if (note->isVisibleTo(shell->settings_window()) && !note->text().isEmpty()) {
                return note->text();
            }
        }
        return {};
    }
};

const QStringList whole_viewer{"C:Fichier",         "R:Ctrl+O|Ouvrir",
                               "R:Ctrl+P|Imprimer", "C:Affichage",
                               "R:F11|Plein écran", "R:Ctrl+Maj+O|Ouvrir un écran de démarrage"};

} // namespace

class ShellSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each text narrows the list of the application in front to the rows holding every word, under the
    // categories that keep one; a line when none does.
    void typing_narrows_the_list_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("content");
        QTest::addRow("accent left out")
            << "ecran"
            << QStringList{"C:Affichage", "R:F11|Plein écran", "R:Ctrl+Maj+O|Ouvrir un écran de démarrage"};
        QTest::addRow("capitals and two words")
            << "OUVRIR Écran" << QStringList{"C:Affichage", "R:Ctrl+Maj+O|Ouvrir un écran de démarrage"};
        QTest::addRow("keys") << "ctrl+o" << QStringList{"C:Fichier", "R:Ctrl+O|Ouvrir"};
        QTest::addRow("nothing") << "zzz" << QStringList{"W:Aucun raccourci ne correspond à « zzz »."};
        QTest::addRow("spaces only") << "  " << whole_viewer;
    }
    void typing_narrows_the_list() {
        QFETCH(QString, typed);
        QFETCH(QStringList, content);
        Shell s;
        s.start();
        QVERIFY(!s.overlay().is_searching());
        QVERIFY(s.field()->isHidden());
        s.shell->open_search();
        QVERIFY(s.overlay().is_searching());
        QVERIFY(!s.field()->isHidden());
        QCOMPARE(overlay_content(s.overlay()), whole_viewer);
        s.type(typed);
        QCOMPARE(overlay_content(s.overlay()), content);
    }

    // Escape and a second press of the shortcut end the search with the whole list back, and give the
    // keyboard back to the window that had it; going to another window ends it and leaves the keyboard there.
    void ending_the_search_gives_the_keyboard_back_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("given_back");
        QTest::addRow("Escape") << 0 << true;
        QTest::addRow("the shortcut again") << 1 << true;
        QTest::addRow("another window") << 2 << false;
    }
    void ending_the_search_gives_the_keyboard_back() {
        QFETCH(int, how);
        QFETCH(bool, given_back);
        Shell s;
        s.start();
        QVERIFY(s.fixture.search_shortcut.bound.has_value());
        QVERIFY(s.overlay().windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        s.fixture.search_shortcut.press();
        QVERIFY(s.overlay().is_searching());
        // Only while the user searches may the overlay have the keyboard.
        QVERIFY(!s.overlay().windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // The overlay asked for the keyboard for itself, first.
        QCOMPARE(s.fixture.desktop.windows.given_keyboard.size(), std::size_t(1));
        s.type("imprimer");
        QCOMPARE(overlay_content(s.overlay()), (QStringList{"C:Fichier", "R:Ctrl+P|Imprimer"}));
        if (how == 0) {
            QTest::keyClick(s.field(), Qt::Key_Escape);
        } else if (how == 1) {
            s.fixture.search_shortcut.press();
        } else {
            s.fixture.desktop.bring_to_front(200, "autre.exe");
            s.shell->detector()->poll_foreground_process();
        }
        QVERIFY(!s.overlay().is_searching());
        QVERIFY(s.field()->isHidden());
        QVERIFY(s.overlay().windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        if (how != 2) {
            QCOMPARE(overlay_content(s.overlay()), whole_viewer);
        }
        const auto& given = s.fixture.desktop.windows.given_keyboard;
        QCOMPARE(given.size(), std::size_t(given_back ? 2 : 1));
        if (given_back) {
            QVERIFY(given.back() == s.front);
        }
        QVERIFY(s.overlay().isVisible());
    }

    // Shown only while a modifier is held, the overlay opened by the keys of the shortcut stays through the
    // search, its list the search's, and goes once the search ends with the keys let go.
    void shown_while_held_the_overlay_stays_for_the_search() {
        Shell s(R"({"overlay_display": "while_modifier_held"})");
        s.start();
        QVERIFY(!s.overlay().isVisible());
        s.fixture.keyboard.hold(ModifierKey::ctrl | ModifierKey::alt | ModifierKey::maj);
        s.fixture.hold_timer.advance(ModifierHold::default_delay);
        QVERIFY(s.overlay().isVisible());
        s.fixture.search_shortcut.press();
        QVERIFY(s.overlay().is_searching());
        s.fixture.keyboard.release();
        QVERIFY(s.overlay().isVisible());
        s.type("imprimer");
        QCOMPARE(overlay_content(s.overlay()), (QStringList{"C:Fichier", "R:Ctrl+P|Imprimer"}));
        QTest::keyClick(s.field(), Qt::Key_Escape);
        QVERIFY(!s.overlay().is_searching());
        QVERIFY(!s.overlay().isVisible());
    }

    // With no application known, every application is searched, each row under its application's name;
    // the waiting message is back at the end.
    void without_an_application_every_one_is_searched() {
        Shell s;
        s.fixture.write("data/shortcuts/autre.json", R"({"app_name": "Autre", "process_names": ["autre.exe"],
            "shortcuts": [{"category": "Vue", "items": [{"keys": "F11", "description": "Plein ecran"}]}]})");
        s.start("inconnu.exe");
        const QStringList waiting = overlay_content(s.overlay());
        Q_EMIT s.shell->tray()->search_requested();
        QVERIFY(s.overlay().is_searching());
        s.type(QString::fromUtf8("plein écran"));
        QCOMPARE(overlay_content(s.overlay()),
                 (QStringList{"C:Autre", "R:F11|Plein ecran", "C:Visionneuse", "R:F11|Plein écran"}));
        QTest::keyClick(s.field(), Qt::Key_Escape);
        QCOMPARE(overlay_content(s.overlay()), waiting);
    }

    // The stored shortcut is bound at the start; the settings window says when another program holds it,
    // and why no shortcut can be bound where none can.
    void the_settings_window_says_how_binding_ended_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("note");
        QTest::addRow("bound") << QByteArray() << int(ShortcutBinding::bound) << ""
                               << "";
        QTest::addRow("taken") << QByteArray() << int(ShortcutBinding::taken_elsewhere) << ""
                               << QString::fromUtf8("Ce raccourci est déjà pris par un autre programme");
        QTest::addRow("no route") << QByteArray() << int(ShortcutBinding::unavailable) << "aucun moyen ici"
                                  << "aucun moyen ici";
        QTest::addRow("turned off") << QByteArray(R"({"search_shortcut": ""})")
                                    << int(ShortcutBinding::taken_elsewhere) << ""
                                    << "";
    }
    void the_settings_window_says_how_binding_ended() {
        QFETCH(QByteArray, settings);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        QFETCH(QString, note);
        Shell s(settings);
        s.fixture.search_shortcut.answer = ShortcutBinding(answer);
        s.fixture.search_shortcut.refusal = refusal.toStdString();
        s.start();
        QCOMPARE(s.settings_note(), note);
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(ShellSearchTest, 1280, 800)
#include "test_shell_search.moc"
