#include "core/sheet_limits.h"
#include "json_compare.h"
#include "offscreen_screen.h"
#include "tests/support/overlay_probe.h"
#include "shell_fixture.h"
#include "stderr_capture.h"
#include "tests/support/test_files.h"
#include "time_limit.h"
#include "ui/overlay_window.h"
#include "ui/tray_icon.h"

#include <QPushButton>
#include <QSystemTrayIcon>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;

namespace {

const QByteArray own_notepad =
    R"({"app_name": "Mon Bloc-notes", "process_names": ["Notepad.exe"],
        "shortcuts": [{"category": "Fichier", "items": [{"keys": "Ctrl+Maj+S", "description": "Enregistrer sous"}]}]})";
const QByteArray own_tool = R"({"app_name": "Mon outil", "process_names": ["outil"]})";

// Long enough for a loaded machine; a change of the files that does not show within it fails the test.
constexpr int change_limit_ms = 10000;

QString title_for(ShellController& shell, const char* name) {
    shell.on_process_changed({{name}});
    return overlay_title(*shell.overlay());
}

} // namespace

class ShellControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void application_in_front_at_start_is_routed_at_once() {
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "NOTEPAD.EXE");
        auto& shell = fixture.start();
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
        QCOMPARE(overlay_content(*shell.overlay()), (QStringList{"C:Fichier", "R:Ctrl+S|Enregistrer"}));
        QVERIFY(!QFile::exists(fixture.settings_path()));
    }

    void nothing_in_front_keeps_initial_state() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        QVERIFY(shell.overlay()->isVisible());
        QCOMPARE(overlay_title(*shell.overlay()), QString("Quorvia"));
        QVERIFY(overlay_content(*shell.overlay()).isEmpty());
    }

    void routing_follows_the_catalogue() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        shell.on_process_changed({{"inconnu.exe"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Quorvia"));
        QCOMPARE(overlay_content(*shell.overlay()).size(), 1);
        QVERIFY(overlay_content(*shell.overlay()).first().startsWith("W:"));
        shell.on_process_changed({{"Notepad.Exe"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
    }

    void routing_takes_the_first_name_the_catalogue_knows_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        QTest::addRow("the executable's own file first") << QStringList{"vlc", "notepad.exe"} << "VLC";
        QTest::addRow("a helper's dialog: its application's")
            << QStringList{"script-fu", "notepad.exe"} << "Bloc-notes";
        QTest::addRow("a name the window system gives")
            << QStringList{"python3.11", "org.x.Vlc", "vlc"} << "VLC";
        QTest::addRow("none known") << QStringList{"a", "b"} << "Quorvia";
    }
    void routing_takes_the_first_name_the_catalogue_knows() {
        QFETCH(QStringList, names);
        QFETCH(QString, title);
        ShellFixture fixture;
        fixture.write("data/shortcuts/vlc.json", R"({"app_name": "VLC", "process_names": ["vlc"]})");
        auto& shell = fixture.start();
        ForegroundApp app;
        for (const QString& name : names) {
            app.names.push_back(name.toStdString());
        }
        shell.on_process_changed(app);
        QCOMPARE(overlay_title(*shell.overlay()), title);
    }

    // The user's own folder is read after the shipped one: a name it claims wins, the others stay.
    void own_files_win_over_the_shipped_ones() {
        ShellFixture fixture;
        fixture.write_own("bloc-notes.json", own_notepad);
        fixture.write_own("Outil.JSON", own_tool);
        fixture.write("data/shortcuts/vlc.json", R"({"app_name": "VLC", "process_names": ["vlc"]})");
        auto& shell = fixture.start();
        QCOMPARE(title_for(shell, "NOTEPAD.EXE"), QString("Mon Bloc-notes"));
        QCOMPARE(overlay_content(*shell.overlay()),
                 (QStringList{"C:Fichier", "R:Ctrl+Maj+S|Enregistrer sous"}));
        QCOMPARE(title_for(shell, "outil"), QString("Mon outil"));
        QCOMPARE(title_for(shell, "vlc"), QString("VLC"));
    }

    // Beside the settings file wherever that lives: under XDG_CONFIG_HOME when APPDATA is not set.
    void own_folder_is_beside_the_settings_file() {
        ShellFixture fixture;
        QTemporaryDir config_home;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("APPDATA", "");
        qputenv("XDG_CONFIG_HOME", config_home.path().toUtf8());
        QDir().mkpath(config_home.filePath("Quorvia/shortcuts"));
        QVERIFY(write_file(config_home.filePath("Quorvia/shortcuts/outil.json"), own_tool));
        fixture.write_own("bloc-notes.json", own_notepad); // under APPDATA, which is not in use now
        auto& shell = fixture.start();
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(title_for(shell, "outil"), QString("Mon outil"));
        QCOMPARE(title_for(shell, "notepad.exe"), QString("Bloc-notes"));
    }

    // The user's files are untrusted input: what the shipped folder skips, the user's folder skips too,
    // without waiting on it and without losing the files around it.
    void own_files_follow_the_rules_of_the_shipped_ones_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"invalid UTF-8", "not JSON", "top-level array", "over the size limit",
                                 "FIFO", "link to /dev/zero", "folder named .json", "other suffix"}) {
            QTest::addRow("%s", kind) << QString(kind);
        }
    }
    void own_files_follow_the_rules_of_the_shipped_ones() {
        QFETCH(QString, kind);
        ShellFixture fixture;
        fixture.write_own("a.json", own_tool);
        const QString bad =
            fixture.own_folder() + (kind == "other suffix" ? "/bloc-notes.txt" : "/bloc-notes.json");
        const QByteArray path = QFile::encodeName(bad);
        if (kind == "invalid UTF-8") {
            fixture.write_own("bloc-notes.json", QByteArray(own_notepad).replace("Mon", "M\xF6n"));
        } else if (kind == "not JSON") {
            fixture.write_own("bloc-notes.json", own_notepad + ",");
        } else if (kind == "top-level array") {
            fixture.write_own("bloc-notes.json", "[" + own_notepad + "]");
        } else if (kind == "over the size limit") {
            fixture.write_own("bloc-notes.json", own_notepad);
            QVERIFY(truncate(path.constData(), static_cast<off_t>(kMaxShortcutFileBytes) + 1) == 0);
        } else if (kind == "FIFO") {
            QVERIFY(mkfifo(path.constData(), 0600) == 0);
        } else if (kind == "link to /dev/zero") {
            QVERIFY(symlink("/dev/zero", path.constData()) == 0);
        } else if (kind == "folder named .json") {
            QVERIFY(QDir().mkpath(bad));
        } else {
            fixture.write_own("bloc-notes.txt", own_notepad);
        }
        const TimeLimit limit(20);
        auto& shell = fixture.start();
        QCOMPARE(title_for(shell, "notepad.exe"), QString("Bloc-notes"));
        QCOMPARE(title_for(shell, "outil"), QString("Mon outil"));
    }

    // Windows' Notepad saves "UTF-8 avec BOM": the user's folder reads such a file.
    void own_files_with_a_byte_order_mark_are_read() {
        ShellFixture fixture;
        fixture.write_own("bloc-notes.json", "\xEF\xBB\xBF" + own_notepad);
        StderrCapture capture;
        auto& shell = fixture.start();
        QCOMPARE(title_for(shell, "notepad.exe"), QString("Mon Bloc-notes"));
        QCOMPARE(capture.lines(), QStringList());
    }

    // A file of the user's that the catalogue cannot use is told of once for each version of it: at the
    // start, or when it changes, never at a reading that leaves it as it is.
    void own_files_skipped_are_told_once_per_change() {
        ShellFixture fixture;
        const QByteArray latin1 = QByteArray(own_notepad).replace("Mon", "M\xF6n");
        fixture.write_own("bloc-notes.json", latin1);
        const QString told =
            "quorvia : Fichier de raccourcis ignoré : bloc-notes.json, ligne 1 : ce n'est pas de "
            "l'UTF-8";
        auto capture = std::make_unique<StderrCapture>();
        auto& shell = fixture.start();
        QCOMPARE(title_for(shell, "notepad.exe"), QString("Bloc-notes"));
        QCOMPARE(capture->lines(), QStringList{told});

        // Another file changes: the same version of this one is not told again; a new version of it is.
        capture = std::make_unique<StderrCapture>();
        fixture.write_own("a.json", own_tool);
        QTRY_COMPARE_WITH_TIMEOUT(title_for(shell, "outil"), QString("Mon outil"), change_limit_ms);
        fixture.write_own("bloc-notes.json", latin1 + "\n");
        const auto read_again = [&] {
            const auto refused = shell.catalogue()->refused_files();
            return refused.size() == 1 && refused.front().identity.size == std::uint64_t(latin1.size()) + 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(read_again(), change_limit_ms);
        QCOMPARE(capture->lines(), QStringList{told});

        // Mended, then broken again: told again.
        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_COMPARE_WITH_TIMEOUT(title_for(shell, "notepad.exe"), QString("Mon Bloc-notes"),
                                  change_limit_ms);
        capture = std::make_unique<StderrCapture>();
        fixture.write_own("bloc-notes.json", own_notepad + ",");
        QTRY_COMPARE_WITH_TIMEOUT(title_for(shell, "notepad.exe"), QString("Bloc-notes"), change_limit_ms);
        QCOMPARE(
            capture->lines(),
            QStringList{"quorvia : Fichier de raccourcis ignoré : bloc-notes.json, ligne 2 : ce n'est pas du "
                        "JSON valide"});
    }

    // The module's file for the window in front, and the desktop's own sheet for the session's desktop;
    // the desktop without a sheet of its own leaves the last application's in view.
    void routing_chooses_the_module_and_the_desktop() {
        ShellFixture fixture;
        fixture.write("data/shortcuts/writer.json",
                      R"({"app_name": "Writer", "process_names": ["soffice.bin"],
                          "windows": [{"class": "libreoffice-writer"}]})");
        fixture.write("data/shortcuts/office.json",
                      R"({"app_name": "LibreOffice", "process_names": ["soffice.bin"]})");
        fixture.write("data/shortcuts/windows.json", R"({"app_name": "Windows", "desktop": "windows"})");
        auto& shell = fixture.start();
        shell.on_process_changed({{"soffice.bin"}, {{"libreoffice", "libreoffice-writer"}, "Sans nom 1"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Writer"));
        shell.on_process_changed({{"soffice.bin"}, {{"libreoffice", "libreoffice-calc"}, "Sans nom 2"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("LibreOffice"));
        shell.on_process_changed({{"explorer.exe"}, {}, true});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Windows"));

        // The shell runs on Windows: another desktop's sheet is not its own.
        ShellFixture elsewhere;
        elsewhere.write("data/shortcuts/xfce.json", R"({"app_name": "Xfce", "desktop": "xfce"})");
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        auto& other = elsewhere.start();
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(title_for(other, "notepad.exe"), QString("Bloc-notes"));
        other.on_process_changed({{"explorer.exe"}, {}, true});
        QCOMPARE(overlay_title(*other.overlay()), QString("Bloc-notes"));
    }

    // A file added, changed or removed in either folder shows in the overlay without a restart.
    void the_overlay_follows_the_files_as_they_change() {
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        const OverlayWindow& overlay = *shell.overlay();
        QCOMPARE(overlay_title(overlay), QString("Bloc-notes"));

        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(overlay), QString("Mon Bloc-notes"), change_limit_ms);
        fixture.write_own("bloc-notes.json",
                          QByteArray(own_notepad).replace("Enregistrer sous", "Tout enregistrer"));
        QTRY_COMPARE_WITH_TIMEOUT(overlay_content(overlay),
                                  (QStringList{"C:Fichier", "R:Ctrl+Maj+S|Tout enregistrer"}),
                                  change_limit_ms);
        QVERIFY(QFile::remove(fixture.own_folder() + "/bloc-notes.json"));
        QTRY_COMPARE_WITH_TIMEOUT(overlay_content(overlay),
                                  (QStringList{"C:Fichier", "R:Ctrl+S|Enregistrer"}), change_limit_ms);
        QCOMPARE(overlay_title(overlay), QString("Bloc-notes"));

        // The shipped folder is watched as well (a package upgrade replaces its files).
        QVERIFY(QFile::remove(fixture.root.filePath("data/shortcuts/notepad.json")));
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(overlay), QString("Quorvia"), change_limit_ms);
        QCOMPARE(overlay_content(overlay).size(), 1);
        QVERIFY(overlay_content(overlay).front().startsWith("W:"));
        QVERIFY(overlay.isVisible());
    }

    // The user's folder may come into being, and go, while the program runs.
    void the_own_folder_made_and_removed_later() {
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        QVERIFY(!QFileInfo::exists(fixture.appdata.filePath("Quorvia")));
        fixture.write_own("bloc-notes.json", own_notepad); // makes Quorvia/shortcuts, then the file
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(*shell.overlay()), QString("Mon Bloc-notes"),
                                  change_limit_ms);
        QVERIFY(QDir(fixture.own_folder()).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(*shell.overlay()), QString("Bloc-notes"), change_limit_ms);
        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(*shell.overlay()), QString("Mon Bloc-notes"),
                                  change_limit_ms);
    }

    // Only a change of what the overlay shows renders it again: the rows of an untouched entry stay.
    void files_that_change_nothing_shown_leave_the_overlay_alone() {
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        QSignalSpy reloaded(shell.shortcut_watcher(), &ShortcutFoldersWatcher::folders_changed);
        // A rendering shows the whole sheet again: a narrowed list tells whether one came.
        shell.overlay()->narrow([](const ShortcutRow& row) { return row.keys.contains("Ctrl"); }, " · Ctrl",
                                "Aucun");
        QVERIFY(shell.overlay()->is_narrowed());

        fixture.write_own("outil.json", own_tool);
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, change_limit_ms);
        QFile shipped(fixture.root.filePath("data/shortcuts/notepad.json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        fixture.write("data/shortcuts/notepad.json", shipped.readAll()); // the same bytes again
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 2, change_limit_ms);
        QVERIFY(shell.overlay()->is_narrowed());

        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_VERIFY_WITH_TIMEOUT(!shell.overlay()->is_narrowed(), change_limit_ms);
        QCOMPARE(overlay_title(*shell.overlay()), QString("Mon Bloc-notes"));
        QCOMPARE(title_for(shell, "outil"), QString("Mon outil"));
    }

    // Before any application is routed the overlay keeps its first, empty state whatever the files do.
    void files_changed_before_any_routing_show_nothing() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        QSignalSpy reloaded(shell.shortcut_watcher(), &ShortcutFoldersWatcher::folders_changed);
        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, change_limit_ms);
        QCOMPARE(overlay_title(*shell.overlay()), QString("Quorvia"));
        QVERIFY(overlay_content(*shell.overlay()).isEmpty());
        shell.on_process_changed({{"notepad.exe"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Mon Bloc-notes"));
    }

    // A change of the files updates a hidden overlay without bringing it back, and one closed with its
    // button stays closed.
    void files_changed_under_a_hidden_overlay_do_not_reveal_it_data() {
        QTest::addColumn<bool>("closed");
        QTest::addRow("hidden from the tray icon") << false;
        QTest::addRow("closed with its button") << true;
    }
    void files_changed_under_a_hidden_overlay_do_not_reveal_it() {
        QFETCH(bool, closed);
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        OverlayWindow& overlay = *shell.overlay();
        if (closed) {
            overlay.findChild<QPushButton*>("CloseBtn")->click();
        } else {
            overlay.hide();
        }
        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(overlay), QString("Mon Bloc-notes"), change_limit_ms);
        QVERIFY(!overlay.isVisible());
        overlay.show_overlay();
        QCOMPARE(overlay_content(overlay), (QStringList{"C:Fichier", "R:Ctrl+Maj+S|Enregistrer sous"}));
    }

    // A change of the files during a drag is shown once the overlay is let go, not lost.
    void files_changed_during_a_drag_show_after_it() {
        ShellFixture fixture;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        QSignalSpy reloaded(shell.shortcut_watcher(), &ShortcutFoldersWatcher::folders_changed);
        QWidget* title = shell.overlay()->findChild<QLabel*>("AppTitle");
        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        fixture.write_own("bloc-notes.json", own_notepad);
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, change_limit_ms);
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(*shell.overlay()), QString("Mon Bloc-notes"),
                                  change_limit_ms);
    }

    void saved_position_at_start_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QPoint>("expected");
        const QPoint fallback(800 - 340, 560 - 510);
        QTest::addRow("string x") << QByteArray(R"({"x": "150", "y": 20})") << QPoint(150, 20);
        QTest::addRow("fractions truncated") << QByteArray(R"({"x": 150.9, "y": -20.5})") << QPoint(150, -20);
        QTest::addRow("fraction string") << QByteArray(R"({"x": "150.5", "y": 20})") << fallback;
        QTest::addRow("no y") << QByteArray(R"({"x": 150})") << fallback;
        QTest::addRow("booleans") << QByteArray(R"({"x": true, "y": false})") << QPoint(1, 0);
        QTest::addRow("null x") << QByteArray(R"({"x": null, "y": 20})") << fallback;
        QTest::addRow("null") << QByteArray("null") << fallback;
        QTest::addRow("array") << QByteArray("[150, 20]") << fallback;
        QTest::addRow("x beyond 32 bits") << QByteArray(R"({"x": 2147483648, "y": 20})") << fallback;
        QTest::addRow("x beyond a double") << QByteArray(R"({"x": 1e400, "y": 20})") << fallback;
        QTest::addRow("signs and spaces") << QByteArray(R"({"x": " +7 ", "y": "\t-40 "})") << QPoint(7, -40);
        QTest::addRow("extra members ignored") << QByteArray(R"({"y": 3, "z": "?", "x": 4})") << QPoint(4, 3);
        QTest::addRow("x a letter string") << QByteArray(R"({"x": "abc", "y": 20})") << fallback;
        QTest::addRow("x an empty string") << QByteArray(R"({"x": "", "y": 20})") << fallback;
        QTest::addRow("x an object") << QByteArray(R"({"x": {}, "y": 20})") << fallback;
    }
    void saved_position_at_start() {
        QFETCH(QByteArray, stored);
        QFETCH(QPoint, expected);
        ShellFixture fixture;
        fixture.store_settings(R"({"window_position": )" + stored + "}");
        auto& shell = fixture.start();
        QCOMPARE(shell.overlay()->pos(), expected);
    }

    void drag_writes_position_once_at_release() {
        ShellFixture fixture;
        fixture.store_settings(R"({"window_position": {"x": 100, "y": 100}})");
        auto& shell = fixture.start();
        QWidget* title = shell.overlay()->findChild<QLabel*>("AppTitle");

        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE_JSON(fixture.config->get("window_position"), (Json{{"x", 100}, {"y", 100}}));
        QFile file(fixture.settings_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("\"x\": 100,\r\n"));
        file.close();

        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(title, QPoint(25, 15));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(25, 15));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(
            file.readAll().contains("\"window_position\": {\r\n    \"x\": 120,\r\n    \"y\": 110\r\n  },"));
    }

    void startup_entry_follows_the_stored_choice_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("registered");
        QTest::addRow("no file") << QByteArray() << true;
        for (const char* off : {"false", "null", "0", "\"\"", "[]", "{}", "0.0"}) {
            QTest::addRow("%s", off) << QByteArray(off) << false;
        }
        for (const char* on : {"true", "\"false\"", "1", "-2", "[0]", "\" \""}) {
            QTest::addRow("%s", on) << QByteArray(on) << true;
        }
    }
    void startup_entry_follows_the_stored_choice() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, registered);
        ShellFixture fixture;
        if (!stored.isEmpty()) {
            fixture.store_settings(R"({"launch_at_startup": )" + stored + "}");
        }
        fixture.registry.entry = "/elsewhere/old-quorvia";
        fixture.start();
        QCOMPARE(fixture.registry.entry, registered ? std::optional(ShellFixture::program) : std::nullopt);
    }

    // What the window system finds out after start-up (a compositor that does not answer) stays in the tray
    // icon's tooltip; the shell stops listening when it goes.
    void notices_of_the_window_system_stay_in_the_tooltip() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        QCOMPARE(shell.tray()->tray()->toolTip(), QString("QuorviaApp"));
        fixture.desktop.windows.say("Sur ce bureau, Quorvia ne peut suivre que les programmes X11.");
        QCOMPARE(shell.tray()->tray()->toolTip(),
                 QString("QuorviaApp\nSur ce bureau, Quorvia ne peut suivre que les programmes X11."));
        fixture.shell.reset();
        QVERIFY(!fixture.desktop.windows.noticed);
    }

    void failed_startup_entry_does_not_stop_start_up() {
        ShellFixture fixture;
        fixture.registry.fail_enable = true;
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = fixture.start();
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(ShellControllerTest, 800, 560)
#include "test_shell_controller.moc"
