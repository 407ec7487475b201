#include "core/config_manager.h"
#include "core/startup_manager.h"
#include "fake_startup_registry.h"
#include "json_compare.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace quorvia;

namespace {

using Calls = std::vector<std::string>;
const std::filesystem::path program = "/opt/quorvia/bin/quorvia";

} // namespace

// The launch-at-login choice: what is stored and what the login list holds move together.
class StartupManagerTest : public QObject {
    Q_OBJECT

    QTemporaryDir _appdata;
    std::unique_ptr<ConfigManager> _config;
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<FakeStartupRegistry> _registry;
    std::unique_ptr<StartupManager> _startup;

    SettingsLocation location() const {
        return SettingsLocation{_appdata.path().toStdString() + "/Quorvia/config.json", std::nullopt};
    }

    void store(const QByteArray& json) {
        QDir(_appdata.path()).mkpath("Quorvia");
        QVERIFY(write_file(_appdata.filePath("Quorvia/config.json"), json));
    }

    void make(std::optional<std::filesystem::path> executable = program) {
        _config = std::make_unique<ConfigManager>(location());
        _settings = std::make_unique<Settings>(*_config);
        _registry = std::make_unique<FakeStartupRegistry>();
        _startup =
            std::make_unique<StartupManager>(*_settings, *_registry, [executable] { return executable; });
    }

    // A file where the settings folder must go: no write can succeed, even as root.
    void block_writes() {
        QDir(_appdata.path()).removeRecursively();
        QDir().mkpath(_appdata.path());
        QFile blocker(_appdata.filePath("Quorvia"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void init() {
        QDir(_appdata.path()).removeRecursively();
        QDir().mkpath(_appdata.path());
    }

    void the_stored_choice_is_applied_at_start_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("no file") << QByteArray() << true;
        for (const char* off : {"false", "null", "0", "0.0", "\"\"", "[]", "{}"}) {
            QTest::addRow("%s", off) << QByteArray(off) << false;
        }
        for (const char* on : {"true", "\"false\"", "1", "-2", "[0]", "\" \""}) {
            QTest::addRow("%s", on) << QByteArray(on) << true;
        }
    }
    void the_stored_choice_is_applied_at_start() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, enabled);
        if (!stored.isEmpty()) {
            store("{\"launch_at_startup\": " + stored + "}");
        }
        make();
        QVERIFY(_startup->apply_stored_choice().ok());
        QCOMPARE(_registry->calls, enabled ? Calls{"enable:" + program.string()} : Calls{"disable"});
        QCOMPARE(_startup->stored_choice(), enabled);
    }

    void a_choice_is_stored_then_applied() {
        make();
        QVERIFY(_startup->choose(false).ok());
        QCOMPARE_JSON(_config->get("launch_at_startup"), Json(false));
        QVERIFY(!_registry->entry);
        QVERIFY(_startup->choose(true).ok());
        QCOMPARE_JSON(_config->get("launch_at_startup"), Json(true));
        QCOMPARE(_registry->entry, std::optional(program));
        QCOMPARE(_registry->calls, (Calls{"disable", "enable:" + program.string()}));
    }

    void a_choice_that_cannot_be_stored_changes_nothing() {
        make();
        block_writes();
        QVERIFY(!_startup->choose(false).ok());
        QVERIFY(_registry->calls.empty());
        QCOMPARE(_startup->stored_choice(), true);
    }

    void a_startup_registry_that_refuses_leaves_the_stored_choice_as_it_was_data() {
        QTest::addColumn<bool>("enable");
        QTest::addRow("turning on") << true;
        QTest::addRow("turning off") << false;
    }
    void a_startup_registry_that_refuses_leaves_the_stored_choice_as_it_was() {
        QFETCH(bool, enable);
        store(enable ? R"({"launch_at_startup": false})" : R"({"launch_at_startup": true})");
        make();
        _registry->fail_enable = _registry->fail_disable = true;
        const Status chosen = _startup->choose(enable);
        QVERIFY(!chosen.ok());
        QCOMPARE(_startup->stored_choice(), !enable);
        QCOMPARE_JSON(ConfigManager(location()).get("launch_at_startup"), Json(!enable));
    }

    void without_an_executable_to_start_enabling_fails() {
        store(R"({"launch_at_startup": false})");
        make(std::nullopt);
        const Status chosen = _startup->choose(true);
        QVERIFY(!chosen.ok());
        QVERIFY(_registry->calls.empty());
        QCOMPARE(_startup->stored_choice(), false);
        QVERIFY(!_startup->apply_stored_choice().ok() || !_startup->stored_choice());
    }

    void the_started_file_counts_while_it_can_still_be_started() {
        QTemporaryDir folder;
        const std::filesystem::path file = folder.filePath("quorvia").toStdString();
        QVERIFY(!startable_executable(file)); // gone
        QVERIFY(write_file(file, ""));
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
        QVERIFY(!startable_executable(file)); // not executable
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        QCOMPARE(startable_executable(file), std::optional(file));
        QVERIFY(!startable_executable(folder.path().toStdString())); // a folder
    }
};

QTEST_GUILESS_MAIN(StartupManagerTest)
#include "test_startup_manager.moc"
