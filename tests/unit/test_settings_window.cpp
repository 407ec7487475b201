#include "core/config_manager.h"
#include "fake_startup_registry.h"
#include "offscreen_screen.h"
#include "shell_fixture.h"
#include "tests/support/program_texts.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quorvia;

namespace {

QComboBox* selector(SettingsWindow& window) {
    return window.findChild<QComboBox*>();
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
        QCOMPARE(window.minimumSize(), QSize(350, 250));
        QCOMPARE(window.maximumSize(), QSize(350, 250));
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(!window.isModal());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.findChild<QLabel*>("SettingsTitle")->text(), kSettingsHeading);
        QCOMPARE(window.findChild<QLabel*>("SettingsLabel")->text(), QString::fromUtf8("Thème :"));
        QCOMPARE(window.findChild<QPushButton*>("SettingsCloseBtn")->text(), QString("Fermer"));
        QCOMPARE(check_box(window)->text(), kLinuxStartupLabel);
        QCOMPARE(selector(window)->count(), 2);
        QCOMPARE(selector(window)->itemText(0), kThemeEntries.at(0));
        QCOMPARE(selector(window)->itemData(0).value<Theme>(), Theme::dark);
        QCOMPARE(selector(window)->itemText(1), kThemeEntries.at(1));
        QCOMPARE(selector(window)->itemData(1).value<Theme>(), Theme::light);
        // Fixed texts are text: none of them may be read as markup.
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void initial_load_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("theme_index");
        QTest::addColumn<bool>("ticked");
        QTest::addRow("light, string false")
            << QByteArray(R"({"theme": "light", "launch_at_startup": "false"})") << 1 << true;
        QTest::addRow("Light, 1") << QByteArray(R"({"theme": "Light", "launch_at_startup": 1})") << 0 << true;
        QTest::addRow("5, false") << QByteArray(R"({"theme": 5, "launch_at_startup": false})") << 0 << false;
        QTest::addRow("null, null") << QByteArray(R"({"theme": null, "launch_at_startup": null})") << 0
                                    << false;
        QTest::addRow("absent, 0") << QByteArray(R"({"launch_at_startup": 0})") << 0 << false;
        QTest::addRow("empty string") << QByteArray(R"({"launch_at_startup": ""})") << 0 << false;
        QTest::addRow("empty array") << QByteArray(R"({"launch_at_startup": []})") << 0 << false;
        QTest::addRow("empty object") << QByteArray(R"({"launch_at_startup": {}})") << 0 << false;
        QTest::addRow("no file") << QByteArray() << 0 << true;
    }
    void initial_load() {
        QFETCH(QByteArray, stored);
        QFETCH(int, theme_index);
        QFETCH(bool, ticked);
        ShellFixture fixture;
        if (!stored.isEmpty()) {
            fixture.store_settings(stored);
        }
        StandaloneWindow under_test(fixture);
        SettingsWindow& window = under_test.window;
        QSignalSpy themes(&window, &SettingsWindow::theme_changed);
        QCOMPARE(selector(window)->currentIndex(), theme_index);
        QCOMPARE(check_box(window)->isChecked(), ticked);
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

        check_box(window)->setChecked(false);
        QVERIFY(fixture.registry.calls.empty());
        QVERIFY(check_box(window)->isChecked());
        QCOMPARE_JSON(under_test.config.get("launch_at_startup"), Json(true));
        QCOMPARE(failures.count(), 2);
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
        QCOMPARE(window.size(), QSize(350, 250));
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(SettingsWindowTest, 1280, 800)
#include "test_settings_window.moc"
