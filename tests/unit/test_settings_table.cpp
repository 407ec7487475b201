#include "core/settings_table.h"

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
        QCOMPARE(keys, (std::vector<std::string>{"theme", "window_position", "launch_at_startup"}));
        QVERIFY(setting_row(setting::theme.key)->read(Json()) == SettingValue(Theme::dark));
        QVERIFY(setting_row(setting::launch_at_startup.key)->read(settings_defaults()["launch_at_startup"]) ==
                SettingValue(true));
        QVERIFY(!setting_row("extra"));
    }
};

QTEST_GUILESS_MAIN(SettingsTableTest)
#include "test_settings_table.moc"
