#include "checker_fixtures.h"
#include "fixture_folder.h"
#include "core/menu_sheet.h"
#include "core/modifier_narrowing.h"
#include "core/shortcut_file.h"
#include "core/text.h"
#include "tests/support/overlay_probe.h"
#include "tests/support/test_files.h"
#include "tools/shortcuts/own_starter_file.h"
#include "tools/shortcuts/shortcut_file_check.h"
#include "tools/shortcuts/starter_file.h"
#include "ui/overlay_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvia;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run run_tool(const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QUORVIA_SHORTCUTS_TOOL, args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("quorvia-shortcuts did not finish: %s", qPrintable(process.errorString()));
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The environment of a user whose settings live under `appdata` (APPDATA wins, as for the program).
QProcessEnvironment user_environment(const QString& appdata) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", appdata);
    return env;
}

QString last_line(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QString::fromUtf8(lines.back());
}

// What `sheet` printed: one JSON array of texts on one line.
QStringList printed_texts(const Run& run) {
    QStringList texts;
    const auto printed = nlohmann::json::parse(run.out.toStdString(), nullptr, false);
    if (!run.out.endsWith('\n') || run.out.count('\n') != 1 || !printed.is_array()) {
        return {"<not one JSON array on one line>", QString::fromUtf8(run.out)};
    }
    for (const auto& text : printed) {
        texts << (text.is_string() ? QString::fromStdString(text.get<std::string>()) : "<not a string>");
    }
    return texts;
}

// The texts of `overlay` once it renders the sheet the catalogue builds from `file`, read from its widgets in
// order: the title, then each category heading, and the keys and description of each row.
QStringList overlay_texts_of(OverlayWindow& overlay, const QString& file, const std::string& platform,
                             ModifierSet held = {}) {
    const auto read = ShortcutFile::read(file.toStdString());
    if (!read || (read->names().empty() && read->claims().desktop.empty())) {
        return {"<no shortcut file>"};
    }
    // A desktop's own sheet claims no process name.
    const auto sheet = read->names().empty() ? read->sheet(platform, "", read->claims().desktop)
                                             : read->sheet(platform, unicode_lower(read->names().front()));
    if (!sheet) {
        return {"<no sheet>"};
    }
    overlay.update_shortcuts(*sheet, OverlayWindow::Reveal::never);
    if (!held.empty()) {
        // As the shell narrows it while the keys are held.
        overlay.narrow([held](const ShortcutRow& row) { return made_with(row.keys, held); },
                       held_title_note(held), nothing_made_with(held));
    }
    return overlay_texts(overlay);
}

} // namespace

class ShortcutsCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void check_passes_a_clean_folder() {
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(), {{"a.json", DemoFile().text()}}));
        const Run run = run_tool({"check", dir.path()});
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromUtf8(run.out),
                 QString("1 file checked in %1: 0 errors, 0 warnings\n").arg(dir.path()));
    }

    void check_fails_a_folder_with_errors() {
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(), {{"a.json", DemoFile().text()},
                                           {"b.json", demo([](DemoFile& f) {
                                                f.process_names = R"(["b.exe"])";
                                                f.item1 = R"({"keys": "ctrl+s", "description": ""})";
                                            })}}));
        const Run run = run_tool({"check", dir.path()});
        QCOMPARE(run.status, 1);
        const QStringList lines = QString::fromUtf8(run.out).trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(dir.filePath("b.json") + ":9:18: error: 'ctrl+s'"),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(dir.filePath("b.json") + ":9:43: warning: "), qPrintable(lines[1]));
        QCOMPARE(lines[2], QString("2 files checked in %1: 1 error, 1 warning").arg(dir.path()));
    }

    void check_fails_a_missing_folder() {
        const Run run = run_tool({"check", "/nonexistent/quorvia/shortcuts"});
        QCOMPARE(run.status, 1);
        QCOMPARE(last_line(run.out),
                 QString("0 files checked in /nonexistent/quorvia/shortcuts: 1 error, 0 warnings"));
    }

    void check_defaults_to_the_shipped_folder() {
        const QString shipped = QFileInfo(QUORVIA_SHORTCUTS_TOOL).absoluteDir().filePath("data/shortcuts");
        const auto count = QDir(shipped).entryList({"*.json"}, QDir::Files).size();
        QVERIFY(count > 0);
        const Run run = run_tool({"check"});
        QVERIFY(run.status == 0 || run.status == 1);
        QVERIFY2(last_line(run.out).startsWith(QString("%1 files checked in %2: ").arg(count).arg(shipped)),
                 qPrintable(last_line(run.out)));
    }

    void new_prints_a_starter_file() {
        const Run run = run_tool({"new", "demo.exe", "Démo Pro.EXE"});
        QCOMPARE(run.status, 0);
        const auto checked = check_shortcut_file("new.json", run.out.toStdString());
        QVERIFY(checked.loaded);
        QCOMPARE(checked.names.size(), std::size_t{2});
        QCOMPARE(checked.names[0].written, std::string("demo.exe"));
        QCOMPARE(checked.names[1].written, std::string("Démo Pro.EXE"));
        // Only the placeholders stand between the starter file and a clean check.
        QVERIFY(!checked.findings.empty());
        for (const auto& finding : checked.findings) {
            QVERIFY2(finding.kind == FindingKind::placeholder, format_finding(finding).c_str());
        }
        // The shipped files' layout: these keys in this order, two spaces of indentation.
        const auto entry = nlohmann::ordered_json::parse(run.out.toStdString());
        std::vector<std::string> keys;
        for (const auto& [key, value] : entry.items()) {
            keys.push_back(key);
        }
        QCOMPARE(keys, (std::vector<std::string>{"app_name", "process_names", "source", "shortcuts"}));
        QVERIFY(run.out.startsWith("{\n  \"app_name\": "));
        QCOMPARE(entry["shortcuts"].size(), std::size_t{1});
    }

    // A starter file made from a sheet read from the menus: the sheet's title, categories and rows, without
    // the note; only the source is left to fill in, and the program shows it as it was read.
    void starter_file_from_menus_holds_the_sheet() {
        const auto sheet = sheet_from_menus(
            {"FeatherPad",
             {{"&Fichier", {{"&Nouveau", "Alt+N;Ctrl+N"}, {"Enregistrer &sous", "Alt+S;Ctrl+Shift+S"}}},
              {QString::fromUtf8("É&dition"), {{"Supprimer", "Del"}}}},
             false});
        QVERIFY(sheet);
        const std::string text = starter_file_from_menus({"featherpad"}, *sheet);
        const auto checked = check_shortcut_file("featherpad.json", text);
        QVERIFY(checked.loaded);
        QVERIFY(!checked.findings.empty());
        for (const auto& finding : checked.findings) {
            QVERIFY2(finding.kind == FindingKind::placeholder, format_finding(finding).c_str());
        }
        QTemporaryDir folder;
        const QString path = folder.filePath("featherpad.json");
        QVERIFY(write_file(path, QByteArray::fromStdString(text)));
        const Run run = run_tool({"sheet", path});
        QCOMPARE(run.status, 0);
        const auto shown = nlohmann::json::parse(run.out.toStdString());
        QCOMPARE(
            QString::fromStdString(shown.dump()),
            QString::fromUtf8(R"(["FeatherPad","Fichier","Ctrl+N","Nouveau","Ctrl+Maj+S","Enregistrer sous",)"
                              R"("Édition","Suppr","Supprimer"])"));
    }

    // new --user puts the starter file where the program reads the user's own files, making the folder.
    void new_writes_into_the_user_folder() {
        QTemporaryDir appdata;
        const QString folder = appdata.filePath("Quorvia/shortcuts");
        const Run run = run_tool({"new", "--user", "Demo.EXE", "demo"}, user_environment(appdata.path()));
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromUtf8(run.out), folder + "/Demo.json\n");
        QCOMPARE(file_bytes(folder + "/Demo.json"), run_tool({"new", "Demo.EXE", "demo"}).out);
        QVERIFY(check_shortcut_file("Demo.json", file_bytes(folder + "/Demo.json").toStdString()).loaded);
    }

    // For a process the program ships a file for, the user's own starts as a copy of that file: the user
    // adds to its rows or changes them, and loses none of the shipped ones.
    void new_for_a_shipped_name_starts_from_its_file() {
        QTemporaryDir appdata;
        const Run run = run_tool({"new", "--user", "NOTEPAD.EXE"}, user_environment(appdata.path()));
        QCOMPARE(run.status, 0);
        const QString written = appdata.filePath("Quorvia/shortcuts/NOTEPAD.json");
        QCOMPARE(QString::fromUtf8(run.out), written + '\n');
        QCOMPARE(file_bytes(written), file_bytes(QUORVIA_SHIPPED_FOLDER "/notepad.json"));
    }

    // Windows' editors write CR LF; a file that already has it keeps it as it is.
    void own_files_have_the_line_endings_of_their_system_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("crlf");
        QTest::addRow("a shipped name on Windows") << "windows" << QStringList{"notepad.exe"} << true;
        QTest::addRow("a new name on Windows") << "windows" << QStringList{"demo.exe"} << true;
        QTest::addRow("a shipped name on Linux") << "linux" << QStringList{"notepad.exe"} << false;
        QTest::addRow("several names on Linux") << "linux" << QStringList{"notepad.exe", "demo"} << false;
    }
    void own_files_have_the_line_endings_of_their_system() {
        QFETCH(QString, platform);
        QFETCH(QStringList, names);
        QFETCH(bool, crlf);
        std::vector<std::string> process_names;
        for (const QString& name : names) {
            process_names.push_back(name.toStdString());
        }
        const std::string text = own_file_text(QUORVIA_SHIPPED_FOLDER, process_names, platform.toStdString());
        const QByteArray bytes = QByteArray::fromStdString(text);
        QVERIFY(bytes.count('\n') > 3);
        QCOMPARE(bytes.count("\r\n"), crlf ? bytes.count('\n') : 0);
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QVERIFY(check_shortcut_file("own.json", text).loaded);
        const QByteArray lf = QByteArray(bytes).replace("\r\n", "\n");
        if (names.size() == 1 && names.front() == "notepad.exe") {
            QCOMPARE(lf, file_bytes(QUORVIA_SHIPPED_FOLDER "/notepad.json"));
        } else {
            QVERIFY(lf.contains("TODO"));
        }
    }

    void new_never_replaces_a_file_of_the_user() {
        QTemporaryDir appdata;
        const QString file = appdata.filePath("Quorvia/shortcuts/code.json");
        QVERIFY(QDir().mkpath(appdata.filePath("Quorvia/shortcuts")));
        QVERIFY(write_fixture(appdata.filePath("Quorvia/shortcuts"), {{"code.json", "{\"mine\": 1}"}}));
        const Run run = run_tool({"new", "--user", "code"}, user_environment(appdata.path()));
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains("already exists"), run.err.constData());
        QCOMPARE(file_bytes(file), QByteArray("{\"mine\": 1}"));
    }

    // Below a home folder that is not there nothing is made, as for the settings file.
    void new_makes_no_home_folder() {
        QTemporaryDir root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("APPDATA");
        env.remove("XDG_CONFIG_HOME");
        env.insert("HOME", root.filePath("nobody"));
        const Run run = run_tool({"new", "--user", "code"}, env);
        QCOMPARE(run.status, 1);
        QVERIFY(!QFileInfo::exists(root.filePath("nobody")));
    }

    // sheet prints the texts of the overlay for one file, in order, as a screen reader reads them.
    void sheet_prints_what_the_overlay_shows_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("texts");
        const QByteArray two_systems =
            R"({"app_name": "Bloc-notes", "process_names": ["notepad.exe"], "shortcuts": [
            {"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"},
                {"keys": "Ctrl+Y", "description": "Rétablir", "platforms": ["windows"]},
                {"keys": "Ctrl+Maj+Z", "description": "Rétablir", "platforms": ["linux"]}]},
            {"category": "Aide", "items": [{"keys": "F1", "description": "Aide", "platforms": []}]}]})";
        QTest::addRow("linux") << two_systems << "linux"
                               << QStringList{"Bloc-notes", "Fichier", "Ctrl+S", "Enregistrer", "Ctrl+Maj+Z",
                                              "Rétablir",   "Aide",    "F1",     "Aide"};
        QTest::addRow("windows") << two_systems << "windows"
                                 << QStringList{"Bloc-notes", "Fichier", "Ctrl+S", "Enregistrer", "Ctrl+Y",
                                                "Rétablir",   "Aide",    "F1",     "Aide"};
        QTest::addRow("no name, empty and odd values")
            << QByteArray(
                   R"({"process_names": ["a.exe"], "shortcuts": ["x", {"items": [{"description": "Seule"},
                   {"keys": true, "description": 1.5}]}, {"category": 7, "items": "pas une liste"}]})")
            << "linux" << QStringList{"Application", "", "", "Seule", "true", "1.5", "7"};
        QTest::addRow("no shortcuts") << QByteArray(R"({"app_name": "Vide", "process_names": ["v"]})")
                                      << "linux" << QStringList{"Vide"};
    }
    void sheet_prints_what_the_overlay_shows() {
        QFETCH(QByteArray, file);
        QFETCH(QString, platform);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        QVERIFY(write_file(dir.filePath("app.json"), file));
        const Run run = run_tool({"sheet", dir.filePath("app.json"), "--platform", platform});
        QCOMPARE(run.status, 0);
        QCOMPARE(printed_texts(run), texts);
        OverlayWindow overlay;
        QCOMPARE(overlay_texts_of(overlay, dir.filePath("app.json"), platform.toStdString()), texts);
    }

    // Every shipped file on both systems: what the tool prints is what the overlay shows.
    void sheet_of_every_shipped_file_is_the_overlay() {
        const QDir shipped(QFileInfo(QUORVIA_SHORTCUTS_TOOL).absoluteDir().filePath("data/shortcuts"));
        const QStringList files = shipped.entryList({"*.json"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        OverlayWindow overlay;
        for (const QString& platform : {QString("windows"), QString("linux")}) {
            for (const QString& name : files) {
                const Run run = run_tool({"sheet", shipped.filePath(name), "--platform", platform});
                QVERIFY2(run.status == 0, qPrintable(name + ": " + run.err));
                QCOMPARE(printed_texts(run),
                         overlay_texts_of(overlay, shipped.filePath(name), platform.toStdString()));
            }
        }
    }

    // With --held, what the overlay shows while those modifier keys are held.
    void sheet_while_keys_are_held_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("Ctrl") << "Ctrl" << QStringList{"Éditeur · Ctrl", "Fichier",        "Ctrl+S",
                                                       "Enregistrer",    "Ctrl+Maj+S",     "Enregistrer sous",
                                                       "Édition",        "Ctrl+K, Ctrl+C", "Commenter"};
        QTest::addRow("Maj and Ctrl, in any order")
            << "Maj+Ctrl" << QStringList{"Éditeur · Ctrl+Maj", "Fichier", "Ctrl+Maj+S", "Enregistrer sous"};
        QTest::addRow("Win: none") << "Win" << QStringList{"Éditeur · Win", "Aucun raccourci avec Win."};
    }
    void sheet_while_keys_are_held() {
        QFETCH(QString, held);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        QVERIFY(write_file(dir.filePath("app.json"),
                           R"({"app_name": "Éditeur", "process_names": ["editeur"], "shortcuts": [
            {"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"},
                {"keys": "Ctrl+Maj+S", "description": "Enregistrer sous"},
                {"keys": "Ctrl+Q", "description": "Quitter", "platforms": ["windows"]},
                {"keys": "Alt+F4", "description": "Fermer"}]},
            {"category": "Affichage", "items": [{"keys": "F11", "description": "Plein écran"}]},
            {"category": "Édition", "items": [{"keys": "Ctrl+K, Ctrl+C", "description": "Commenter"}]}]})"));
        const Run run = run_tool({"sheet", dir.filePath("app.json"), "--held", held, "--platform", "linux"});
        QCOMPARE(run.status, 0);
        QCOMPARE(printed_texts(run), texts);
    }

    // Every shipped file, narrowed to each modifier and to two: what the tool prints is the overlay.
    void sheet_while_held_of_every_shipped_file_is_the_overlay() {
        const QDir shipped(QFileInfo(QUORVIA_SHORTCUTS_TOOL).absoluteDir().filePath("data/shortcuts"));
        OverlayWindow overlay;
        const std::pair<const char*, ModifierSet> helds[] = {
            {"Ctrl", ModifierKey::ctrl},
            {"Ctrl+Maj", ModifierKey::ctrl | ModifierKey::maj},
            {"Alt", ModifierKey::alt},
            {"Win", ModifierKey::win}};
        for (const QString& name : shipped.entryList({"*.json"}, QDir::Files)) {
            for (const auto& [names, held] : helds) {
                const Run run =
                    run_tool({"sheet", shipped.filePath(name), "--platform", "linux", "--held", names});
                QVERIFY2(run.status == 0, qPrintable(name + ": " + run.err));
                QCOMPARE(printed_texts(run),
                         overlay_texts_of(overlay, shipped.filePath(name), "linux", held));
            }
        }
    }

    // Without --platform, the system the tool runs on; a file the program shows nothing of is an error.
    void sheet_defaults_to_this_system_and_refuses_what_shows_nothing() {
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(),
                              {{"linux.json", R"({"app_name": "L", "process_names": ["l"], "shortcuts": [
                                               {"category": "C", "items": [{"keys": "F2", "description": "Linux",
                                                "platforms": ["linux"]}]}]})"},
                               {"broken.json", "{\"app_name\": "},
                               {"nameless.json", R"({"app_name": "N", "process_names": ["  "]})"}}));
        const Run here = run_tool({"sheet", dir.filePath("linux.json")});
        QCOMPARE(here.status, 0);
        QCOMPARE(printed_texts(here), (QStringList{"L", "C", "F2", "Linux"}));
        for (const char* name : {"broken.json", "nameless.json", "missing.json"}) {
            const Run run = run_tool({"sheet", dir.filePath(name)});
            QCOMPARE(run.status, 1);
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.startsWith("quorvia-shortcuts sheet: "), run.err.constData());
        }
    }

    void wrong_use_prints_usage() {
        QCOMPARE(run_tool({}).status, 2);
        QCOMPARE(run_tool({"new"}).status, 2);
        QCOMPARE(run_tool({"new", "  "}).status, 2);
        QCOMPARE(run_tool({"new", "code.exe "}).status, 2);
        QCOMPARE(run_tool({"new", "--user"}).status, 2);
        QTemporaryDir appdata;
        for (const char* unusable : {"a/b.exe", ".", "...exe", "c:d"}) {
            QCOMPARE(run_tool({"new", "--user", unusable}, user_environment(appdata.path())).status, 2);
        }
        QVERIFY(!QFileInfo::exists(appdata.filePath("Quorvia")));
        QCOMPARE(run_tool({"check", "a", "b"}).status, 2);
        QCOMPARE(run_tool({"sheet"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "--platform"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "--platform", "macos"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "b.json"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "--held"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "--held", "Ctrl+S"}).status, 2);
        QCOMPARE(run_tool({"sheet", "a.json", "--held", ""}).status, 2);
        QCOMPARE(run_tool({"--verbose"}).status, 2);
        QCOMPARE(run_tool({"new", "--user", "--from-menus", "--delay"}).status, 2);
        QCOMPARE(run_tool({"new", "--user", "--from-menus", "--delay", "-1"}).status, 2);
        QCOMPARE(run_tool({"new", "--user", "--from-menus", "--delay", "soon"}).status, 2);
    }
};

// The overlay that `sheet` is compared with needs the widgets' application (offscreen).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShortcutsCommandTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shortcuts_command.moc"
