#include "platform/xdg/app_id_names.h"
#include "tests/support/test_files.h"
#include "time_limit.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;

Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

QStringList as_list(const std::vector<std::string>& names) {
    QStringList list;
    for (const auto& name : names) {
        list << QString::fromStdString(name);
    }
    return list;
}

QString shown(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QStringLiteral("<nothing>");
}

// A desktop entry in its folder, made as needed.
void write_entry(const std::filesystem::path& path, const std::string& text) {
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    write_file(path, text);
}

} // namespace

class AppIdNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exec_program_name_data() {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "gedit"
                               << "gedit";
        QTest::newRow("path and field code") << "/usr/bin/gedit %U"
                                             << "gedit";
        QTest::newRow("arguments") << "kate -b --new-window %U"
                                   << "kate";
        QTest::newRow("env prefix") << "env GDK_BACKEND=x11 LANG=C firefox-esr %u"
                                    << "firefox-esr";
        QTest::newRow("env with options") << "/usr/bin/env -u DISPLAY -i A=1 foot"
                                          << "foot";
        QTest::newRow("bare assignment") << "QT_SCALE=2 konsole"
                                         << "konsole";
        QTest::newRow("quoted path with space") << "\"/opt/My Apps/bin/editor\" --open %F"
                                                << "editor";
        QTest::newRow("escaped quote inside") << "\"/opt/a\\\"b/tool\" x"
                                              << "tool";
        QTest::newRow("leading blanks") << "   chromium %U"
                                        << "chromium";
        QTest::newRow("only a field code") << "%F"
                                           << "<nothing>";
        QTest::newRow("only env") << "env A=B"
                                  << "<nothing>";
        QTest::newRow("empty") << ""
                               << "<nothing>";
        QTest::newRow("unclosed quote") << "\"/usr/bin/gedit %U"
                                        << "<nothing>";
        QTest::newRow("trailing slash") << "/usr/bin/ %U"
                                        << "<nothing>";
    }
    void exec_program_name() {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QCOMPARE(shown(quorvia::exec_program_name(exec.toStdString())), program);
    }

    void desktop_entry_exec_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("exec");
        QTest::newRow("main group") << "[Desktop Entry]\nName=Kate\nExec=kate -b %U\n"
                                    << "kate -b %U";
        QTest::newRow("blanks around the equals sign") << "[Desktop Entry]\r\nExec = gedit %U \r\n"
                                                       << "gedit %U";
        QTest::newRow("action groups do not count")
            << "[Desktop Action new]\nExec=other\n[Desktop Entry]\nExec=gedit\n"
            << "gedit";
        QTest::newRow("escaped space") << "[Desktop Entry]\nExec=\"/opt/My\\sApps/ed\"\n"
                                       << "\"/opt/My Apps/ed\"";
        QTest::newRow("localised and commented keys ignored")
            << "[Desktop Entry]\n# Exec=no\nExec[fr]=non\nExec=yes\n"
            << "yes";
        QTest::newRow("no Exec key (D-Bus activated)") << "[Desktop Entry]\nDBusActivatable=true\n"
                                                       << "<nothing>";
        QTest::newRow("no main group") << "Exec=gedit\n"
                                       << "<nothing>";
    }
    void desktop_entry_exec() {
        QFETCH(QString, text);
        QFETCH(QString, exec);
        QCOMPARE(shown(quorvia::desktop_entry_exec(text.toStdString())), exec);
    }

    void data_folders_data() {
        QTest::addColumn<QString>("data_home");
        QTest::addColumn<QString>("data_dirs");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("defaults") << ""
                                  << ""
                                  << QStringList{"/home/u/.local/share", "/usr/local/share", "/usr/share"};
        QTest::newRow("set") << "/d/home"
                             << "/a:/b" << QStringList{"/d/home", "/a", "/b"};
        QTest::newRow("relative entries ignored") << "rel"
                                                  << "x:/b::" << QStringList{"/home/u/.local/share", "/b"};
    }
    void data_folders() {
        QFETCH(QString, data_home);
        QFETCH(QString, data_dirs);
        QFETCH(QStringList, folders);
        const auto home = data_home.toStdString();
        const auto dirs = data_dirs.toStdString();
        QStringList found;
        for (const auto& folder : xdg_data_folders(home.c_str(), dirs.c_str(), "/home/u")) {
            found << QString::fromStdString(folder.string());
        }
        QCOMPARE(found, folders);
    }

    void names_data() {
        QTest::addColumn<QString>("app_id");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain app_id, no desktop file") << "gedit" << QStringList{"gedit"};
        QTest::newRow("reverse domain, no desktop file")
            << "org.kde.kate" << QStringList{"org.kde.kate", "kate"};
        QTest::newRow("desktop file names another program")
            << "org.freedesktop.weston.wayland-terminal"
            << QStringList{"org.freedesktop.weston.wayland-terminal", "wayland-terminal", "weston-terminal"};
        QTest::newRow("the user's folder hides the system's")
            << "org.example.Editor" << QStringList{"org.example.Editor", "Editor", "my-editor"};
        QTest::newRow("program already named, listed once")
            << "org.gnome.gedit" << QStringList{"org.gnome.gedit", "gedit"};
        QTest::newRow("desktop file without Exec")
            << "org.example.Portal" << QStringList{"org.example.Portal", "Portal"};
        QTest::newRow("a path is not looked up") << "sub/evil" << QStringList{"sub/evil"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void names() {
        QFETCH(QString, app_id);
        QFETCH(QStringList, names);
        QTemporaryDir root;
        const std::filesystem::path user = root.filePath("user").toStdString();
        const std::filesystem::path system = root.filePath("system").toStdString();
        write_entry(system / "applications/org.freedesktop.weston.wayland-terminal.desktop",
                    "[Desktop Entry]\nExec=/usr/bin/weston-terminal\n");
        write_entry(system / "applications/org.example.Editor.desktop",
                    "[Desktop Entry]\nExec=system-editor\n");
        write_entry(user / "applications/org.example.Editor.desktop",
                    "[Desktop Entry]\nExec=env A=1 my-editor %F\n");
        write_entry(system / "applications/org.gnome.gedit.desktop", "[Desktop Entry]\nExec=GEDIT --new\n");
        write_entry(system / "applications/org.example.Portal.desktop",
                    "[Desktop Entry]\nDBusActivatable=true\n");
        write_entry(user / "applications/sub/evil.desktop", "[Desktop Entry]\nExec=evil\n");
        QCOMPARE(as_list(app_id_application_names(app_id.toStdString(),
                                                  {user, system, root.filePath("missing").toStdString()})),
                 names);
    }

    // A desktop entry that is no regular file of a desktop entry's size is refused at once, never waited on
    // (a FIFO would hold the first look at the application in front for good), and the next data folder's
    // entry counts.
    void entries_that_cannot_be_read_are_refused_at_once_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("FIFO") << "fifo";
        QTest::addRow("link to a FIFO") << "link to fifo";
        QTest::addRow("link to /dev/zero") << "zero";
        QTest::addRow("larger than any desktop entry") << "large";
    }
    void entries_that_cannot_be_read_are_refused_at_once() {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const std::filesystem::path user = root.filePath("user").toStdString();
        const std::filesystem::path system = root.filePath("system").toStdString();
        write_entry(system / "applications/x.desktop", "[Desktop Entry]\nExec=/usr/bin/x-program\n");
        std::filesystem::create_directories(user / "applications");
        const std::filesystem::path entry = user / "applications/x.desktop";
        if (kind == "fifo") {
            QVERIFY(mkfifo(entry.c_str(), 0600) == 0);
        } else if (kind == "link to fifo") {
            const auto fifo = root.filePath("fifo").toStdString();
            QVERIFY(mkfifo(fifo.c_str(), 0600) == 0);
            QVERIFY(symlink(fifo.c_str(), entry.c_str()) == 0);
        } else if (kind == "zero") {
            QVERIFY(symlink("/dev/zero", entry.c_str()) == 0);
        } else {
            write_entry(entry, "[Desktop Entry]\nExec=huge\n" + std::string(1024 * 1024, '#'));
        }
        const TimeLimit limit(20);
        QCOMPARE(as_list(app_id_application_names("x", {user, system})), (QStringList{"x", "x-program"}));
    }
};

QTEST_GUILESS_MAIN(AppIdNamesTest)
#include "test_app_id_names.moc"
