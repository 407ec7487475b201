#include "core/config_manager.h"
#include "json_compare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

using namespace quorvia;

namespace {

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write_all(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray defaults_file = "{\r\n  \"theme\": \"dark\",\r\n  \"window_position\": null,\r\n"
                                 "  \"launch_at_startup\": true\r\n}";

} // namespace

class ConfigManagerTest : public QObject {
    Q_OBJECT

    QTemporaryDir _appdata;
    QString _file;

private Q_SLOTS:
    void init() {
        QVERIFY(_appdata.isValid());
        QDir(_appdata.path()).removeRecursively();
        QDir().mkpath(_appdata.path());
        qputenv("APPDATA", _appdata.path().toUtf8());
        _file = _appdata.path() + "/Quorvia/config.json";
    }

    void location_follows_the_environment() {
        QCOMPARE(QString::fromStdString(ConfigManager().path().string()), _file);
        qputenv("APPDATA", "");
        qputenv("XDG_CONFIG_HOME", "/xdg/conf");
        QCOMPARE(QString::fromStdString(ConfigManager::_config_path().string()),
                 QString("/xdg/conf/Quorvia/config.json"));
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", "/home/someone");
        QCOMPARE(QString::fromStdString(ConfigManager::_config_path().string()),
                 QString("/home/someone/.config/Quorvia/config.json"));
    }

    void defaults_without_a_file_and_nothing_written() {
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json("dark"));
        QVERIFY(config.get("window_position").is_null());
        QCOMPARE_JSON(config.get("launch_at_startup"), Json(true));
        QVERIFY(config.get("unknown").is_null());
        QVERIFY(!QFile::exists(_file));
    }

    void golden_files() {
        ConfigManager config;
        QVERIFY(config.set("launch_at_startup", true).ok());
        QCOMPARE(read_all(_file), defaults_file);

        QVERIFY(config.set("theme", "light").ok());
        QVERIFY(config.set("launch_at_startup", false).ok());
        QVERIFY(config.set("window_position", Json{{"x", 812}, {"y", 344}}).ok());
        QCOMPARE(read_all(_file), QByteArray("{\r\n  \"theme\": \"light\",\r\n  \"window_position\": {\r\n"
                                             "    \"x\": 812,\r\n    \"y\": 344\r\n  },\r\n"
                                             "  \"launch_at_startup\": false\r\n}"));
    }

    void values_are_written_back_unchanged() {
        write_all(
            _file,
            "{\"launch_at_startup\": [1, {\"b\": 2, \"a\": []}, {}], \"theme\": \"caf\xC3\xA9 \\\" \\\\ "
            "\\u0001\x7F\xC2\x85\", \"window_position\": {\"y\": 1.5, \"x\": -3, \"z\": "
            "123456789012345678901234567890}}");
        ConfigManager config;
        QVERIFY(config.set("theme", config.get("theme")).ok());
        QCOMPARE(read_all(_file),
                 QByteArray(
                     "{\r\n  \"theme\": \"caf\xC3\xA9 \\\" \\\\ \\u0001\x7F\xC2\x85\",\r\n"
                     "  \"window_position\": {\r\n    \"y\": 1.5,\r\n    \"x\": -3,\r\n"
                     "    \"z\": 123456789012345678901234567890\r\n  },\r\n"
                     "  \"launch_at_startup\": [\r\n    1,\r\n    {\r\n      \"b\": 2,\r\n      \"a\": []\r\n"
                     "    },\r\n    {}\r\n  ]\r\n}"));
    }

    void unreadable_files_leave_defaults_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("array") << QByteArray("[1, 2]");
        QTest::addRow("not JSON") << QByteArray("theme = light");
        QTest::addRow("Latin-1 accent") << QByteArray("{\"theme\": \"l\xE9ger\"}");
        QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"theme\": \"light\"}");
    }
    void unreadable_files_leave_defaults() {
        QFETCH(QByteArray, bytes);
        write_all(_file, bytes);
        ConfigManager config;
        QCOMPARE_JSON(config.get_all(), _DEFAULTS);
        QCOMPARE(read_all(_file), bytes);
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(read_all(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
    }

    void folder_in_place_of_the_file_leaves_defaults() {
        QVERIFY(QDir().mkpath(_file));
        ConfigManager config;
        QCOMPARE_JSON(config.get_all(), _DEFAULTS);
    }

    void members_are_taken_dropped_and_reordered() {
        write_all(_file,
                  "{\n\"extra\": 1,\n      \"launch_at_startup\": null, \"theme\": \"light\", \"theme\": 5}");
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json(5));
        QVERIFY(config.get("launch_at_startup").is_null());
        QVERIFY(config.get("extra").is_null());
        QVERIFY(config.set("window_position", "texte").ok());
        QCOMPARE(read_all(_file), QByteArray("{\r\n  \"theme\": 5,\r\n  \"window_position\": \"texte\",\r\n"
                                             "  \"launch_at_startup\": null\r\n}"));
    }

    void a_number_beyond_a_double_keeps_the_rest_of_the_file() {
        write_all(_file, R"({"theme": "light", "window_position": {"x": 1e400, "y": 2}})");
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json("light"));
        QVERIFY(config.set("launch_at_startup", false).ok());
        QVERIFY(read_all(_file).contains("\"x\": 1e400,"));
    }

    void strings_that_look_like_kept_numbers_survive_data() {
        QTest::addColumn<QByteArray>("stored");
        // An oversized number is held as text starting with a NUL character and '#'; a string of the
        // file may start the same way and must still be written back as the same string.
        QTest::addRow("letters") << QByteArray("\"\\u0000#abc\"");
        QTest::addRow("a small number") << QByteArray("\"\\u0000#1\"");
        QTest::addRow("nothing after the mark") << QByteArray("\"\\u0000#\"");
    }
    void strings_that_look_like_kept_numbers_survive() {
        QFETCH(QByteArray, stored);
        write_all(_file, "{\"theme\": " + stored + "}");
        const Json theme = ConfigManager().get("theme");
        QVERIFY(theme.is_string());
        QVERIFY(ConfigManager().set("launch_at_startup", false).ok());
        QVERIFY(read_all(_file).startsWith("{\r\n  \"theme\": " + stored + ",\r\n"));
        QCOMPARE_JSON(ConfigManager().get("theme"), theme);
    }

    void nesting_too_deep_to_hold_leaves_defaults() {
        // Copying or writing a value goes down one level at a time; a hand-made file must not exhaust
        // the stack at every start.
        const int depth = 100000;
        write_all(_file, "{\"theme\": \"light\", \"window_position\": " + QByteArray(depth, '[') +
                             QByteArray(depth, ']') + "}");
        ConfigManager config;
        QCOMPARE_JSON(config.get_all(), _DEFAULTS);
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(read_all(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
    }

    void nesting_of_a_few_hundred_levels_is_read() {
        const int depth = 500;
        const QByteArray nested = QByteArray(depth, '[') + QByteArray(depth, ']');
        write_all(_file, "{\"window_position\": " + nested + "}");
        ConfigManager config;
        QVERIFY(config.get("window_position").is_array());
        QVERIFY(config.set("theme", "dark").ok());
        QCOMPARE_JSON(ConfigManager().get("window_position"), config.get("window_position"));
    }

    void every_set_writes() {
        ConfigManager config;
        QVERIFY(config.set("theme", "dark").ok());
        QVERIFY(QFile::remove(_file));
        QVERIFY(config.set("theme", "dark").ok());
        QCOMPARE(read_all(_file), defaults_file);
    }

    void failed_write_is_reported_and_value_kept() {
        // A file where the folder must go: even root cannot create the settings file below it.
        write_all(_appdata.path() + "/Quorvia", "not a folder");
        ConfigManager config;
        const Status written = config.set("theme", "light");
        QVERIFY(!written.ok());
        QVERIFY(!written.error().empty());
        QCOMPARE_JSON(config.get("theme"), Json("light"));
    }

    void write_refused_by_the_file_system_keeps_the_old_file() {
        // A full disk, as far as one process can make one: files may not grow past 16 bytes.
        write_all(_file, defaults_file);
        ConfigManager config;
        rlimit normal{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &normal) == 0);
        rlimit small = normal;
        small.rlim_cur = 16;
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const Status written = config.set("theme", "light");
        setrlimit(RLIMIT_FSIZE, &normal);
        std::signal(SIGXFSZ, old_handler);
        QVERIFY(!written.ok());
        QCOMPARE(read_all(_file), defaults_file);
        QCOMPARE(QDir(QFileInfo(_file).path()).entryList(QDir::Files), QStringList{"config.json"});
        QCOMPARE_JSON(config.get("theme"), Json("light"));
        QVERIFY(config.set("launch_at_startup", true).ok());
        QCOMPARE(read_all(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
    }

    void unknown_key_is_added_at_the_end() {
        ConfigManager config;
        QVERIFY(config.set("later", 1).ok());
        QVERIFY(read_all(_file).endsWith("\"launch_at_startup\": true,\r\n  \"later\": 1\r\n}"));
    }
};

QTEST_GUILESS_MAIN(ConfigManagerTest)
#include "test_config_manager.moc"
