#include "core/settings_table.h"

#include "core/key_combination.h"

#include <QTest>

using namespace quorvia;

Q_DECLARE_METATYPE(quorvia::SettingValue)

class SettingsTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A value written in its stored form reads back as the same value: no preference changes by being saved.
    void every_value_survives_its_stored_form_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SettingValue>("value");
        QTest::addRow("theme dark") << "theme" << SettingValue(Theme::dark);
        QTest::addRow("theme light") << "theme" << SettingValue(Theme::light);
        QTest::addRow("position") << "window_position"
                                  << SettingValue(std::optional<QPoint>(QPoint(812, -344)));
        QTest::addRow("no position") << "window_position" << SettingValue(std::optional<QPoint>());
        QTest::addRow("launch on") << "launch_at_startup" << SettingValue(true);
        QTest::addRow("launch off") << "launch_at_startup" << SettingValue(false);
        QTest::addRow("overlay always") << "overlay_display" << SettingValue(OverlayDisplay::always);
        QTest::addRow("overlay while held")
            << "overlay_display" << SettingValue(OverlayDisplay::while_modifier_held);
        QTest::addRow("search shortcut") << "search_shortcut"
                                         << SettingValue(std::optional<KeyCombination>(
                                                KeyCombination{ModifierKey::win | ModifierKey::alt, "F12"}));
        QTest::addRow("no search shortcut")
            << "search_shortcut"
            << SettingValue(std::in_place_type<std::optional<KeyCombination>>, std::nullopt);
    }
    void every_value_survives_its_stored_form() {
        QFETCH(QString, key);
        QFETCH(SettingValue, value);
        const SettingRow* row = setting_row(key.toStdString());
        QVERIFY(row);
        QVERIFY(row->read(row->write(value)) == value);
    }

    // The defaults are what each preference reads as when the file says nothing, and stand in the file's
    // order.
    void the_defaults_follow_the_table() {
        std::vector<std::string> keys;
        for (const auto& [key, value] : settings_defaults().items()) {
            keys.push_back(key);
        }
        QCOMPARE(keys, (std::vector<std::string>{"theme", "window_position", "launch_at_startup",
                                                 "overlay_display", "search_shortcut"}));
        QVERIFY(setting_row(setting::theme.key)->read(Json()) == SettingValue(Theme::dark));
        QVERIFY(setting_row(setting::launch_at_startup.key)->read(settings_defaults()["launch_at_startup"]) ==
                SettingValue(true));
        QVERIFY(!setting_row("extra"));
    }

    // Only the exact name shows the overlay while a modifier is held; any other value, or none, keeps it on
    // the screen, as before the choice existed.
    void overlay_display_reads_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("display");
        const int always = int(OverlayDisplay::always);
        const int held = int(OverlayDisplay::while_modifier_held);
        QTest::addRow("missing") << QByteArray() << always;
        QTest::addRow("always") << QByteArray(R"("always")") << always;
        QTest::addRow("while held") << QByteArray(R"("while_modifier_held")") << held;
        QTest::addRow("other letter case") << QByteArray(R"("While_Modifier_Held")") << always;
        QTest::addRow("with a space") << QByteArray(R"("while_modifier_held ")") << always;
        QTest::addRow("unknown name") << QByteArray(R"("sometimes")") << always;
        QTest::addRow("true") << QByteArray("true") << always;
        QTest::addRow("number") << QByteArray("1") << always;
        QTest::addRow("object") << QByteArray(R"({"mode": "while_modifier_held"})") << always;
    }
    void overlay_display_reads() {
        QFETCH(QByteArray, stored);
        QFETCH(int, display);
        const Json value = stored.isEmpty() ? Json() : Json::parse(stored.toStdString());
        QVERIFY(setting_row(setting::overlay_display.key)->read(value) ==
                SettingValue(static_cast<OverlayDisplay>(display)));
    }

    // A combination the notation reads is the one bound; a value that counts as not given turns the shortcut
    // off; anything else reads as the default, as when the file says nothing.
    void search_shortcut_reads_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addRow("missing") << QByteArray() << "";
        QTest::addRow("default") << QByteArray(R"("Ctrl+Alt+Maj+K")") << "Ctrl+Alt+Maj+K";
        QTest::addRow("other order and case") << QByteArray(R"("maj+ctrl+alt+k")") << "Ctrl+Alt+Maj+K";
        QTest::addRow("function key") << QByteArray(R"("Win+F9")") << "Win+F9";
        QTest::addRow("off") << QByteArray(R"("")") << "off";
        QTest::addRow("null") << QByteArray("null") << "off";
        QTest::addRow("false") << QByteArray("false") << "off";
        QTest::addRow("unknown key") << QByteArray(R"("Ctrl+Foo")") << "Ctrl+Alt+Maj+K";
        QTest::addRow("a letter alone") << QByteArray(R"("K")") << "Ctrl+Alt+Maj+K";
        QTest::addRow("number") << QByteArray("12") << "Ctrl+Alt+Maj+K";
    }
    void search_shortcut_reads() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, keys);
        const Json value =
            stored.isEmpty() ? settings_defaults()["search_shortcut"] : Json::parse(stored.toStdString());
        const auto read =
            std::get<std::optional<KeyCombination>>(setting_row(setting::search_shortcut.key)->read(value));
        QCOMPARE(read ? QString::fromStdString(key_combination_text(*read)) : QStringLiteral("off"),
                 keys.isEmpty() ? QStringLiteral("Ctrl+Alt+Maj+K") : keys);
    }
};

QTEST_GUILESS_MAIN(SettingsTableTest)
#include "test_settings_table.moc"
