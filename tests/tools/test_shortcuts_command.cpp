#include "checker_fixtures.h"
#include "fixture_folder.h"
#include "tools/shortcuts/shortcut_file_check.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvia;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
};

Run run_tool(const QStringList& args) {
    QProcess process;
    process.start(QUORVIA_SHORTCUTS_TOOL, args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("quorvia-shortcuts did not finish: %s", qPrintable(process.errorString()));
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

QString last_line(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QString::fromUtf8(lines.back());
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

    void wrong_use_prints_usage() {
        QCOMPARE(run_tool({}).status, 2);
        QCOMPARE(run_tool({"new"}).status, 2);
        QCOMPARE(run_tool({"new", "  "}).status, 2);
        QCOMPARE(run_tool({"new", "code.exe "}).status, 2);
        QCOMPARE(run_tool({"check", "a", "b"}).status, 2);
        QCOMPARE(run_tool({"--verbose"}).status, 2);
    }
};

QTEST_GUILESS_MAIN(ShortcutsCommandTest)
#include "test_shortcuts_command.moc"
