#include "core/config_manager.h"
#include "core/settings_table.h"
#include "core/settings_location.h"
#include "json_compare.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;

namespace {

// A settings file in its folder, made as needed.
void write_all(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    write_file(path, bytes);
}

// The three keys as the store holds them.
Json held(const ConfigManager& config) {
    Json all = Json::object();
    for (const auto& [key, value] : settings_defaults().items()) {
        all[key] = config.get(key);
    }
    return all;
}

// The files kept beside the settings file before it was replaced.
QStringList kept_aside(const QString& file) {
    const QFileInfo info(file);
    return QDir(info.path()).entryList({info.fileName() + ".unreadable-*"}, QDir::Files | QDir::System);
}

const QByteArray defaults_file = "{\r\n  \"theme\": \"dark\",\r\n  \"window_position\": null,\r\n"
                                 "  \"launch_at_startup\": true,\r\n  \"overlay_display\": \"always\",\r\n  "
                                 "\"search_shortcut\": \"Ctrl+Alt+Maj+K\"\r\n}";

} // namespace

class ConfigManagerTest : public QObject {
    Q_OBJECT

    QTemporaryDir _appdata;
    QString _file;
    QByteArray _home;
    QByteArray _config_home;

private Q_SLOTS:
    void init() {
        QVERIFY(_appdata.isValid());
        QDir(_appdata.path()).removeRecursively();
        QDir().mkpath(_appdata.path());
        qputenv("APPDATA", _appdata.path().toUtf8());
        _file = _appdata.path() + "/Quorvia/config.json";
    }

    void cleanup() {
        qputenv("HOME", _home);
        qputenv("XDG_CONFIG_HOME", _config_home);
    }

    void initTestCase() {
        _home = qgetenv("HOME");
        _config_home = qgetenv("XDG_CONFIG_HOME");
    }

    void location_follows_the_environment() {
        QCOMPARE(QString::fromStdString(ConfigManager().path()->string()), _file);
        qputenv("APPDATA", "");
        qputenv("XDG_CONFIG_HOME", "/xdg/conf");
        QCOMPARE(QString::fromStdString(settings_location()->file.string()),
                 QString("/xdg/conf/Quorvia/config.json"));
        qputenv("XDG_CONFIG_HOME", "relative/conf"); // not absolute: ignored
        qputenv("HOME", "/home/someone");
        QCOMPARE(QString::fromStdString(settings_location()->file.string()),
                 QString("/home/someone/.config/Quorvia/config.json"));
        QCOMPARE(QString::fromStdString(settings_location()->home->string()), QString("/home/someone"));
        // Without HOME, or with a relative one, the account's home from the user database, never the
        // current folder; a relative APPDATA is ignored likewise.
        const passwd* account = getpwuid(getuid());
        QVERIFY(account != nullptr);
        const QString account_file = QString(account->pw_dir) + "/.config/Quorvia/config.json";
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
        QCOMPARE(QString::fromStdString(settings_location()->file.string()), account_file);
        qputenv("HOME", "relative/home");
        qputenv("APPDATA", "relative/appdata");
        QCOMPARE(QString::fromStdString(settings_location()->file.string()), account_file);
    }

    void a_home_that_does_not_exist_is_not_created() {
        qputenv("APPDATA", "");
        qunsetenv("XDG_CONFIG_HOME");
        const QString home = _appdata.path() + "/nobody/home";
        qputenv("HOME", home.toUtf8());
        ConfigManager config;
        const Status written = config.set("theme", "light");
        QVERIFY(!written.ok());
        QVERIFY(QString::fromStdString(written.error()).contains(home));
        QVERIFY(!QFileInfo::exists(_appdata.path() + "/nobody"));
        // Below a home that exists, the program's own folders are made.
        QVERIFY(QDir().mkpath(home));
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(file_bytes(home + "/.config/Quorvia/config.json"),
                 QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
    }

    void folder_names_that_are_not_utf8_are_kept_as_they_are() {
        // File names are bytes on Linux: a home folder named in Latin-1 must work like any other.
        const std::filesystem::path appdata =
            std::filesystem::path(_appdata.path().toStdString()) / "caf\xe9";
        std::filesystem::create_directories(appdata);
        qputenv("APPDATA", QByteArray::fromStdString(appdata.native()));
        {
            ConfigManager config;
            QVERIFY(config.set("theme", "light").ok());
        }
        QVERIFY(std::filesystem::is_regular_file(appdata / "Quorvia" / "config.json"));
        QCOMPARE_JSON(ConfigManager().get("theme"), Json("light"));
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
        QCOMPARE(file_bytes(_file), defaults_file);

        QVERIFY(config.set("theme", "light").ok());
        QVERIFY(config.set("launch_at_startup", false).ok());
        QVERIFY(config.set("window_position", Json{{"x", 812}, {"y", 344}}).ok());
        QCOMPARE(file_bytes(_file),
                 QByteArray(
                     "{\r\n  \"theme\": \"light\",\r\n  \"window_position\": {\r\n"
                     "    \"x\": 812,\r\n    \"y\": 344\r\n  },\r\n"
                     "  \"launch_at_startup\": false,\r\n"
                     "  \"overlay_display\": \"always\",\r\n  \"search_shortcut\": \"Ctrl+Alt+Maj+K\"\r\n}"));
    }

    void values_are_written_back_unchanged() {
        write_all(
            _file,
            "{\"launch_at_startup\": [1, {\"b\": 2, \"a\": []}, {}], \"theme\": \"caf\xC3\xA9 \\\" \\\\ "
            "\\u0001\x7F\xC2\x85\", \"window_position\": {\"y\": 1.5, \"x\": -3, \"z\": "
            "123456789012345678901234567890}, \"overlay_display\": \"Always\"}");
        ConfigManager config;
        QVERIFY(config.set("theme", config.get("theme")).ok());
        QCOMPARE(file_bytes(_file),
                 QByteArray(
                     "{\r\n  \"theme\": \"caf\xC3\xA9 \\\" \\\\ \\u0001\x7F\xC2\x85\",\r\n"
                     "  \"window_position\": {\r\n    \"y\": 1.5,\r\n    \"x\": -3,\r\n"
                     "    \"z\": 123456789012345678901234567890\r\n  },\r\n"
                     "  \"launch_at_startup\": [\r\n    1,\r\n    {\r\n      \"b\": 2,\r\n      \"a\": []\r\n"
                     "    },\r\n    {}\r\n  ],\r\n  \"overlay_display\": \"Always\",\r\n  "
                     "\"search_shortcut\": \"Ctrl+Alt+Maj+K\"\r\n}"));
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
        QCOMPARE_JSON(held(config), settings_defaults());
        QCOMPARE(file_bytes(_file), bytes);
        QVERIFY(kept_aside(_file).isEmpty());
        // The first write replaces the file, which is kept beside it first: the user's choices are not lost.
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(file_bytes(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
        const QStringList aside = kept_aside(_file);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(file_bytes(QFileInfo(_file).path() + "/" + aside.front()), bytes);
        // Only once: the new file is the program's own.
        QVERIFY(config.set("theme", "dark").ok());
        QCOMPARE(kept_aside(_file).size(), 1);
    }

    void folder_in_place_of_the_file_leaves_defaults_and_is_not_replaced() {
        QVERIFY(QDir().mkpath(_file));
        ConfigManager config;
        QCOMPARE_JSON(held(config), settings_defaults());
        QVERIFY(!config.set("theme", "light").ok());
        QVERIFY(QFileInfo(_file).isDir());
        QCOMPARE_JSON(config.get("theme"), Json("dark"));
    }

    void a_fifo_is_neither_waited_for_nor_replaced() {
        QDir().mkpath(QFileInfo(_file).path());
        QVERIFY(mkfifo(QFile::encodeName(_file).constData(), 0600) == 0);
        // Opening a FIFO for reading waits for a writer: the test would hang here, and its time limit end it.
        ConfigManager config;
        QCOMPARE_JSON(held(config), settings_defaults());
        QVERIFY(!config.set("theme", "light").ok());
        struct stat info {};
        QVERIFY(lstat(QFile::encodeName(_file).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    }

    void a_file_too_large_to_be_settings_is_not_read_and_is_kept_aside() {
        // A sparse file of 5 GiB: reading it whole would exhaust the memory.
        write_all(_file, "{}");
        QVERIFY(truncate(QFile::encodeName(_file).constData(), 5LL << 30) == 0);
        ConfigManager config;
        QCOMPARE_JSON(held(config), settings_defaults());
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(file_bytes(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
        const QStringList aside = kept_aside(_file);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(QFileInfo(_file).path() + "/" + aside.front()).size(), 5LL << 30);
    }

    void a_link_to_a_regular_file_is_written_through_data() {
        QTest::addColumn<bool>("relative");
        QTest::addRow("absolute link") << false;
        QTest::addRow("relative link") << true;
    }
    void a_link_to_a_regular_file_is_written_through() {
        QFETCH(bool, relative);
        // Settings kept in a folder of dotfiles, linked from the usual place.
        const QString dotfiles = _appdata.path() + "/dotfiles/quorvia.json";
        write_all(dotfiles, R"({"theme": "light"})");
        QDir().mkpath(QFileInfo(_file).path());
        QVERIFY(QFile::link(relative ? "../dotfiles/quorvia.json" : dotfiles, _file));
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json("light"));
        QVERIFY(config.set("launch_at_startup", false).ok());
        QVERIFY(QFileInfo(_file).isSymLink());
        QCOMPARE(file_bytes(dotfiles),
                 QByteArray(defaults_file).replace("\"dark\"", "\"light\"").replace("true", "false"));
        QCOMPARE(QDir(_appdata.path() + "/dotfiles").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"quorvia.json"});
    }

    void a_link_to_anything_else_is_refused_data() {
        QTest::addColumn<QString>("target");
        QTest::addRow("a device") << "/dev/null";
        QTest::addRow("a folder") << "/tmp";
        QTest::addRow("nothing") << "/nonexistent/quorvia.json";
    }
    void a_link_to_anything_else_is_refused() {
        QFETCH(QString, target);
        QDir().mkpath(QFileInfo(_file).path());
        QVERIFY(QFile::link(target, _file));
        struct stat before {};
        const bool target_exists = stat(QFile::encodeName(target).constData(), &before) == 0;
        ConfigManager config;
        const Status written = config.set("theme", "light");
        QVERIFY(!written.ok());
        QVERIFY(QString::fromStdString(written.error()).contains("lien"));
        QCOMPARE(QFileInfo(_file).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        struct stat after {};
        QCOMPARE(stat(QFile::encodeName(target).constData(), &after) == 0, target_exists);
        if (target_exists) {
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
        }
        QCOMPARE_JSON(config.get("theme"), Json("dark"));
    }

    void changes_made_by_another_program_are_taken_in() {
        ConfigManager config;
        QVERIFY(config.set("window_position", Json{{"x", 1}, {"y", 2}}).ok());
        // Written by hand (or by a second copy) while the program runs.
        write_all(_file,
                  R"({"theme": "light", "launch_at_startup": false, "window_position": {"x": 1, "y": 2}})");
        QVERIFY(config.set("window_position", Json{{"x", 5}, {"y", 6}}).ok());
        QCOMPARE(file_bytes(_file),
                 QByteArray(
                     "{\r\n  \"theme\": \"light\",\r\n  \"window_position\": {\r\n"
                     "    \"x\": 5,\r\n    \"y\": 6\r\n  },\r\n"
                     "  \"launch_at_startup\": false,\r\n"
                     "  \"overlay_display\": \"always\",\r\n  \"search_shortcut\": \"Ctrl+Alt+Maj+K\"\r\n}"));
        QCOMPARE_JSON(config.get("theme"), Json("light"));
        // A key removed by hand goes back to its default; a file replaced by something unreadable is kept.
        write_all(_file, R"({"window_position": null})");
        QVERIFY(config.set("theme", "dark").ok());
        QCOMPARE(file_bytes(_file), defaults_file);
        write_all(_file, "not json");
        QVERIFY(config.set("theme", "dark").ok());
        QCOMPARE(kept_aside(_file).size(), 1);
        QCOMPARE(file_bytes(_file), defaults_file);
    }

    void members_are_taken_dropped_and_reordered() {
        write_all(_file,
                  "{\n\"extra\": 1,\n      \"launch_at_startup\": null, \"theme\": \"light\", \"theme\": 5}");
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json(5));
        QVERIFY(config.get("launch_at_startup").is_null());
        QVERIFY(config.get("extra").is_null());
        QVERIFY(config.set("window_position", "texte").ok());
        QCOMPARE(file_bytes(_file),
                 QByteArray(
                     "{\r\n  \"theme\": 5,\r\n  \"window_position\": \"texte\",\r\n"
                     "  \"launch_at_startup\": null,\r\n"
                     "  \"overlay_display\": \"always\",\r\n  \"search_shortcut\": \"Ctrl+Alt+Maj+K\"\r\n}"));
    }

    void a_number_beyond_a_double_keeps_the_rest_of_the_file() {
        write_all(_file, R"({"theme": "light", "window_position": {"x": 1e400, "y": 2}})");
        ConfigManager config;
        QCOMPARE_JSON(config.get("theme"), Json("light"));
        QVERIFY(config.set("launch_at_startup", false).ok());
        QVERIFY(file_bytes(_file).contains("\"x\": 1e400,"));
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
        QVERIFY(file_bytes(_file).startsWith("{\r\n  \"theme\": " + stored + ",\r\n"));
        QCOMPARE_JSON(ConfigManager().get("theme"), theme);
    }

    void nesting_too_deep_to_hold_leaves_defaults() {
        // Copying or writing a value goes down one level at a time; a hand-made file must not exhaust
        // the stack at every start.
        const int depth = 100000;
        write_all(_file, "{\"theme\": \"light\", \"window_position\": " + QByteArray(depth, '[') +
                             QByteArray(depth, ']') + "}");
        ConfigManager config;
        QCOMPARE_JSON(held(config), settings_defaults());
        QVERIFY(config.set("theme", "light").ok());
        QCOMPARE(file_bytes(_file), QByteArray(defaults_file).replace("\"dark\"", "\"light\""));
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
        QCOMPARE(file_bytes(_file), defaults_file);
    }

    void failed_write_is_reported_and_the_value_not_held() {
        // A file where the folder must go: even root cannot create the settings file below it.
        write_all(_appdata.path() + "/Quorvia", "not a folder");
        ConfigManager config;
        const Status written = config.set("theme", "light");
        QVERIFY(!written.ok());
        QVERIFY(!written.error().empty());
        // What memory holds is what is in effect: a later write must not store the refused choice.
        QCOMPARE_JSON(config.get("theme"), Json("dark"));
        QVERIFY(!config.set("later", 1).ok());
        QVERIFY(config.get("later").is_null());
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
        QCOMPARE(file_bytes(_file), defaults_file);
        QCOMPARE(QDir(QFileInfo(_file).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"config.json"});
        QCOMPARE_JSON(config.get("theme"), Json("dark"));
        QVERIFY(config.set("launch_at_startup", false).ok());
        QCOMPARE(file_bytes(_file), QByteArray(defaults_file).replace("true", "false"));
    }

    void unknown_key_is_added_at_the_end() {
        ConfigManager config;
        QVERIFY(config.set("later", 1).ok());
        QVERIFY(
            file_bytes(_file).endsWith("\"search_shortcut\": \"Ctrl+Alt+Maj+K\",\r\n  \"later\": 1\r\n}"));
    }
};

QTEST_GUILESS_MAIN(ConfigManagerTest)
#include "test_config_manager.moc"
