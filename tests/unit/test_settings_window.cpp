#include "core/config_manager.h"
#include "fake_startup_registry.h"
#include "offscreen_screen.h"
#include "shell_fixture.h"
#include "tests/support/program_texts.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/shortcut_key_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quorvia;

namespace {

// The theme selector, the one the window does not name.
QComboBox* selector(SettingsWindow& window) {
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (combo->objectName().isEmpty()) {
            return combo;
        }
    }
    return nullptr;
}
QComboBox* display_selector(SettingsWindow& window) {
    return window.findChild<QComboBox*>("OverlayDisplaySelector");
}
QLabel* display_note(SettingsWindow& window) {
    return window.findChild<QLabel*>("SettingsNote");
}
QCheckBox* check_box(SettingsWindow& window) {
    return window.findChild<QCheckBox*>();
}

// A settings window on its own, over the fixture's settings file and fake login list.
struct StandaloneWindow {
    ConfigManager config;
    Settings settings{config};
    StartupManager startup;
    SettingsWindow window;

    explicit StandaloneWindow(ShellFixture& fixture)
        : startup(settings, fixture.registry, [] { return std::optional(ShellFixture::program); }),
          window(settings, startup, kLinuxStartupLabel) {}
};

Theme theme_of(const QList<QVariant>& arguments) {
    return arguments.at(0).value<Theme>();
}

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void window_and_widgets() {
        ShellFixture fixture;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QCOMPARE(window.objectName(), QString("SettingsWindow"));
        QCOMPARE(window.windowTitle(), kSettingsWindowTitle);
        QCOMPARE(window.minimumSize(), QSize(350, 400));
        QCOMPARE(window.maximumSize(), QSize(350, 400));
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(!window.isModal());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.findChild<QLabel*>("SettingsTitle")->text(), kSettingsHeading);
        const auto labels = window.findChildren<QLabel*>("SettingsLabel");
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels.at(0)->text(), QString::fromUtf8("Thème :"));
        QCOMPARE(labels.at(1)->text(), kDisplayLabel);
        QCOMPARE(labels.at(1)->buddy(), display_selector(window));
        QCOMPARE(labels.at(2)->text(), QString::fromUtf8("Raccourci de recherche :"));
        QCOMPARE(window.findChild<QPushButton*>("SettingsCloseBtn")->text(), QString("Fermer"));
        QCOMPARE(check_box(window)->text(), kLinuxStartupLabel);
        QCOMPARE(selector(window)->count(), 2);
        QCOMPARE(selector(window)->itemText(0), kThemeEntries.at(0));
        QCOMPARE(selector(window)->itemData(0).value<Theme>(), Theme::dark);
        QCOMPARE(selector(window)->itemText(1), kThemeEntries.at(1));
        QCOMPARE(selector(window)->itemData(1).value<Theme>(), Theme::light);
        QCOMPARE(display_selector(window)->count(), 2);
        QCOMPARE(display_selector(window)->itemText(0), kDisplayEntries.at(0));
        QCOMPARE(display_selector(window)->itemData(0).value<OverlayDisplay>(), OverlayDisplay::always);
        QCOMPARE(display_selector(window)->itemText(1), kDisplayEntries.at(1));
        QCOMPARE(display_selector(window)->itemData(1).value<OverlayDisplay>(),
                 OverlayDisplay::while_modifier_held);
        // Offered until the shell says the keys cannot be seen.
        QVERIFY(display_selector(window)->isEnabled());
        QVERIFY(display_note(window)->isHidden());
        // Fixed texts are text: none of them may be read as markup.
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void initial_load_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("theme_index");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("display_index");
        QTest::addRow("light, string false")
            << QByteArray(R"({"theme": "light", "launch_at_startup": "false"})") << 1 << true << 0;
        QTest::addRow("Light, 1") << QByteArray(R"({"theme": "Light", "launch_at_startup": 1})") << 0 << true
                                  << 0;
        QTest::addRow("5, false") << QByteArray(R"({"theme": 5, "launch_at_startup": false})") << 0 << false
                                  << 0;
        QTest::addRow("null, null") << QByteArray(R"({"theme": null, "launch_at_startup": null})") << 0
                                    << false << 0;
        QTest::addRow("absent, 0") << QByteArray(R"({"launch_at_startup": 0})") << 0 << false << 0;
        QTest::addRow("empty string") << QByteArray(R"({"launch_at_startup": ""})") << 0 << false << 0;
        QTest::addRow("empty array") << QByteArray(R"({"launch_at_startup": []})") << 0 << false << 0;
        QTest::addRow("empty object") << QByteArray(R"({"launch_at_startup": {}})") << 0 << false << 0;
        QTest::addRow("shown while held")
            << QByteArray(R"({"overlay_display": "while_modifier_held"})") << 0 << true << 1;
        QTest::addRow("display in other letters")
            << QByteArray(R"({"overlay_display": "While_modifier_held"})") << 0 << true << 0;
        QTest::addRow("display not a name") << QByteArray(R"({"overlay_display": true})") << 0 << true << 0;
        QTest::addRow("no file") << QByteArray() << 0 << true << 0;
    }
    void initial_load() {
        QFETCH(QByteArray, stored);
        QFETCH(int, theme_index);
        QFETCH(bool, ticked);
        QFETCH(int, display_index);
        ShellFixture fixture;
        if (!stored.isEmpty()) {
            fixture.store_settings(stored);
        }
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QSignalSpy themes(&window, &SettingsWindow::theme_changed);
        QCOMPARE(selector(window)->currentIndex(), theme_index);
        QCOMPARE(check_box(window)->isChecked(), ticked);
        QCOMPARE(display_selector(window)->currentIndex(), display_index);
        QCOMPARE(themes.count(), 0);
        QVERIFY(fixture.registry.calls.empty());
        QFile file(fixture.settings_path());
        if (stored.isEmpty()) {
            QVERIFY(!file.exists());
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), stored);
        }
    }

    void theme_choices_are_stored_emitted_and_applied() {
        ShellFixture fixture;
        fixture.store_settings(R"({"theme": 5})");
        auto& shell = fixture.start(QStringLiteral("/* start */"));
        SettingsWindow& window = *shell.settings_window();
        QSignalSpy themes(&window, &SettingsWindow::theme_changed);
        QCOMPARE(window.styleSheet(), QString("/* start */"));

        selector(window)->setCurrentIndex(0); // already current: nothing happens
        QCOMPARE(themes.count(), 0);
        QFile file(fixture.settings_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(R"({"theme": 5})"));

        selector(window)->setCurrentIndex(1);
        QCOMPARE(themes.count(), 1);
        QCOMPARE(theme_of(themes.at(0)), Theme::light);
        QCOMPARE_JSON(fixture.config->get("theme"), Json("light"));
        QCOMPARE(window.styleSheet(), QString("QWidget#OverlayRoot { background: #fafafa; }"));
        QCOMPARE(shell.overlay()->styleSheet(), window.styleSheet());

        QVERIFY(QFile::remove(fixture.settings_path()));
        selector(window)->setCurrentIndex(0);
        QCOMPARE(themes.count(), 2);
        QCOMPARE(theme_of(themes.at(1)), Theme::dark);
        QVERIFY(QFile::exists(fixture.settings_path()));
        QCOMPARE(shell.overlay()->styleSheet(), QString("QWidget#OverlayRoot { background: #111111; }"));
        QCOMPARE(window.styleSheet(), shell.overlay()->styleSheet());
    }

    void launch_choice_is_stored_then_applied() {
        ShellFixture fixture;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        check_box(window)->setChecked(false);
        QCOMPARE_JSON(under_test.config.get("launch_at_startup"), Json(false));
        QVERIFY(QFile::exists(fixture.settings_path()));
        QCOMPARE(fixture.registry.calls, std::vector<std::string>{"disable"});

        QVERIFY(QFile::remove(fixture.settings_path()));
        check_box(window)->setChecked(true);
        QCOMPARE_JSON(under_test.config.get("launch_at_startup"), Json(true));
        QVERIFY(QFile::exists(fixture.settings_path()));
        QCOMPARE(fixture.registry.entry, std::optional(ShellFixture::program));
    }

    void display_choices_are_stored_and_emitted() {
        ShellFixture fixture;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QSignalSpy displays(&window, &SettingsWindow::overlay_display_changed);
        display_selector(window)->setCurrentIndex(1);
        QCOMPARE(displays.count(), 1);
        QCOMPARE(displays.at(0).at(0).value<OverlayDisplay>(), OverlayDisplay::while_modifier_held);
        QCOMPARE_JSON(ConfigManager().get("overlay_display"), Json("while_modifier_held"));
        display_selector(window)->setCurrentIndex(1); // already current: nothing happens
        QCOMPARE(displays.count(), 1);
        display_selector(window)->setCurrentIndex(0);
        QCOMPARE(displays.count(), 2);
        QCOMPARE(displays.at(1).at(0).value<OverlayDisplay>(), OverlayDisplay::always);
        QCOMPARE_JSON(ConfigManager().get("overlay_display"), Json("always"));
        QVERIFY(fixture.registry.calls.empty());
    }

    // Where the modifier keys cannot be seen the choice is not offered, and one line under it says why, as
    // a sentence; the stored choice still shows.
    void display_choice_not_offered_where_the_keys_are_not_seen() {
        ShellFixture fixture;
        fixture.store_settings(R"({"overlay_display": "while_modifier_held"})");
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        window.show_modifiers_seen(false,
                                   QString::fromUtf8("les touches de modification ne sont pas suivies ici"));
        QVERIFY(!display_selector(window)->isEnabled());
        QCOMPARE(display_selector(window)->currentIndex(), 1);
        QVERIFY(!display_note(window)->isHidden());
        QCOMPARE(display_note(window)->text(),
                 QString::fromUtf8("Les touches de modification ne sont pas suivies ici."));
        QCOMPARE(display_note(window)->textFormat(), Qt::PlainText);
        QVERIFY(display_note(window)->wordWrap());

        window.show_modifiers_seen(true, {});
        QVERIFY(display_selector(window)->isEnabled());
        QVERIFY(display_note(window)->isHidden());
    }

    // A choice that does not take effect is not shown as made: the control goes back to what is in effect,
    // the store holds what the file holds, and the user hears of it.
    void failed_settings_write_undoes_each_choice() {
        ShellFixture fixture;
        QFile blocker(fixture.appdata.filePath("Quorvia"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QSignalSpy themes(&window, &SettingsWindow::theme_changed);
        QSignalSpy failures(&window, &SettingsWindow::choice_failed);

        selector(window)->setCurrentIndex(1);
        QCOMPARE(themes.count(), 0);
        QCOMPARE(selector(window)->currentIndex(), 0);
        QCOMPARE_JSON(under_test.config.get("theme"), Json("dark"));
        QCOMPARE(failures.count(), 1);
        QVERIFY(failures.at(0).at(0).toString().startsWith(
            QString::fromUtf8("Le thème n'a pas pu être enregistré")));

        QSignalSpy displays(&window, &SettingsWindow::overlay_display_changed);
        display_selector(window)->setCurrentIndex(1);
        QCOMPARE(displays.count(), 0);
        QCOMPARE(display_selector(window)->currentIndex(), 0);
        QCOMPARE_JSON(under_test.config.get("overlay_display"), Json("always"));
        QCOMPARE(failures.count(), 2);
        QVERIFY(failures.at(1).at(0).toString().startsWith(
            QString::fromUtf8("L'affichage de l'overlay n'a pas pu être enregistré")));

        check_box(window)->setChecked(false);
        QVERIFY(fixture.registry.calls.empty());
        QVERIFY(check_box(window)->isChecked());
        QCOMPARE_JSON(under_test.config.get("launch_at_startup"), Json(true));
        QCOMPARE(failures.count(), 3);
        QVERIFY(window.isEnabled());
    }

    void failed_startup_entry_undoes_the_choice_data() {
        QTest::addColumn<bool>("ticking");
        QTest::addRow("ticking") << true;
        QTest::addRow("clearing") << false;
    }
    void failed_startup_entry_undoes_the_choice() {
        QFETCH(bool, ticking);
        ShellFixture fixture;
        fixture.store_settings(ticking ? R"({"launch_at_startup": false})"
                                       : R"({"launch_at_startup": true})");
        fixture.registry.fail_enable = fixture.registry.fail_disable = true;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QSignalSpy failures(&window, &SettingsWindow::choice_failed);
        check_box(window)->setChecked(ticking);
        QCOMPARE(check_box(window)->isChecked(), !ticking);
        QCOMPARE_JSON(under_test.config.get("launch_at_startup"), Json(!ticking));
        QCOMPARE_JSON(ConfigManager().get("launch_at_startup"), Json(!ticking));
        QCOMPARE(failures.count(), 1);
    }

    // Keys pressed in the field are the search's new shortcut, saved and told at once; "Aucun" turns it off;
    // keys that could not be a global shortcut are refused with a line, and the stored ones shown again.
    void the_search_shortcut_is_chosen_or_turned_off() {
        ShellFixture fixture;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        window.show();
        auto* edit = window.findChild<ShortcutKeyField*>("SearchShortcutEdit");
        auto* off = window.findChild<QPushButton*>("SearchShortcutOff");
        QVERIFY(edit && off);
        QCOMPARE(edit->text(), QString("Ctrl+Alt+Maj+K"));
        QSignalSpy changes(&window, &SettingsWindow::search_shortcut_changed);
        QSignalSpy recording(&window, &SettingsWindow::search_shortcut_recording);

        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(recording.count(), 1);
        QTest::keyClick(edit, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(changes.count(), 0);
        QTest::keyClick(edit, Qt::Key_F9, Qt::MetaModifier);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(edit->text(), QString("Win+F9"));
        QCOMPARE_JSON(under_test.config.get("search_shortcut"), Json("Win+F9"));

        QTest::keyClick(edit, Qt::Key_K, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QString("Win+F9"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE_JSON(under_test.config.get("search_shortcut"), Json("Win+F9"));
        bool refused = false;
        for (QLabel* note : window.findChildren<QLabel*>("SettingsNote")) {
            refused = refused || (note->isVisible() &&
                                  note->text().startsWith(QString::fromUtf8("Ce raccourci ne convient pas")));
        }
        QVERIFY(refused);

        off->click();
        QCOMPARE(changes.count(), 2);
        QVERIFY(!changes.at(1).at(0).value<std::optional<KeyCombination>>().has_value());
        QCOMPARE_JSON(under_test.config.get("search_shortcut"), Json(""));
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!off->isEnabled());
        // Escape alone leaves the field as it is and gives up the focus.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(recording.count(), 2);
        QCOMPARE(recording.last().at(0).toBool(), false);
        QCOMPARE(changes.count(), 2);
    }

    void closing_only_hides_and_keeps_state() {
        ShellFixture fixture;
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        window.show();
        selector(window)->setCurrentIndex(1);
        fixture.store_settings(R"({"theme": "dark"})"); // edited by hand meanwhile
        window.findChild<QPushButton*>("SettingsCloseBtn")->click();
        QVERIFY(!window.isVisible());
        window.show();
        QVERIFY(window.close());
        window.show();
        QCOMPARE(selector(window)->currentIndex(), 1);
        QCOMPARE(window.size(), QSize(350, 400));
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(SettingsWindowTest, 1280, 800)
#include "test_settings_window.moc"
