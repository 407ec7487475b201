#include "checker_fixtures.h"
#include "core/shortcuts_loader.h"
#include "fixture_folder.h"
#include "tools/shortcuts/located_json.h"
#include "tools/shortcuts/shortcut_file_check.h"
#include "tools/shortcuts/shortcut_folder_check.h"

#include <set>

#include <QTemporaryDir>
#include <QTest>

using namespace quorvia;

class ShortcutCheckerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findings_data() {
        QTest::addColumn<int>("index");
        const auto fixtures = checker_fixtures();
        for (int i = 0; i < static_cast<int>(fixtures.size()); ++i) {
            QTest::addRow("%s", fixtures[static_cast<std::size_t>(i)].name) << i;
        }
    }
    void findings() {
        QFETCH(int, index);
        const auto fixture = checker_fixtures()[static_cast<std::size_t>(index)];
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(), fixture.files));

        const auto report = check_shortcut_folder(dir.path().toStdString());
        QStringList found;
        for (const auto& finding : report.findings) {
            found << finding_summary(finding);
            QVERIFY2(!finding.message.empty(), qPrintable(found.back()));
        }
        QCOMPARE(found, fixture.expected);
        const int json_files =
            static_cast<int>(std::count_if(fixture.files.begin(), fixture.files.end(), [](const auto& f) {
                return f.first.toLower().endsWith(".json") || f.first.toLower().endsWith(".json/");
            }));
        QCOMPARE(report.files_checked, json_files);
    }

    // The checker reads each file as the catalogue does: the names it sees registered are the ones found.
    void claimed_names_are_what_the_catalogue_finds_data() {
        QTest::addColumn<int>("index");
        const auto fixtures = checker_fixtures();
        for (int i = 0; i < static_cast<int>(fixtures.size()); ++i) {
            QTest::addRow("%s", fixtures[static_cast<std::size_t>(i)].name) << i;
        }
    }
    void claimed_names_are_what_the_catalogue_finds() {
        QFETCH(int, index);
        const auto fixture = checker_fixtures()[static_cast<std::size_t>(index)];
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(), fixture.files));

        std::set<std::string> claimed;
        std::vector<std::string> candidates{"demo.exe", "DEMO.EXE", " demo.exe", "other.exe", "  ", ""};
        for (const auto& [name, content] : fixture.files) {
            if (!name.toLower().endsWith(".json")) {
                continue;
            }
            const auto checked = check_shortcut_file(name.toStdString(), content.toStdString());
            for (const auto& claim : checked.names) {
                QCOMPARE(checked.loaded, true);
                // A file for some windows of a process is no sheet for the process as a whole.
                if (!checked.limited_to_windows) {
                    claimed.insert(claim.lower);
                }
                candidates.push_back(claim.written);
            }
        }
        const ShortcutsLoader catalogue({dir.path().toStdString()}, "windows");
        for (const auto& candidate : candidates) {
            QVERIFY2(static_cast<bool>(catalogue.get_shortcuts(candidate)) ==
                         (claimed.count(unicode_lower(candidate)) > 0),
                     candidate.c_str());
        }
    }

    void summary_counts_errors_and_warnings() {
        QTemporaryDir dir;
        QVERIFY(write_fixture(dir.path(),
                              {{"a.json", demo([](DemoFile& f) { f.app_name = R"("")"; })},
                               {"b.json", "[]"},
                               {"c.json", demo([](DemoFile& f) { f.process_names = R"(["c.exe"])"; })}}));
        const auto report = check_shortcut_folder(dir.path().toStdString());
        QCOMPARE(QString::fromStdString(summary_line(report)),
                 QString("3 files checked in %1: 1 error, 1 warning").arg(dir.path()));
    }

    void missing_folder_is_an_error() {
        const auto report = check_shortcut_folder("/nonexistent/quorvia/shortcuts");
        QCOMPARE(report.count(FindingSeverity::error), 1);
        QCOMPARE(report.findings.front().kind, FindingKind::missing_folder);
        QCOMPARE(report.files_checked, 0);
    }

    void findings_read_as_file_line_column() {
        const ShortcutFinding finding{FindingKind::key_notation, "data/a.json", 9, 18, "'ctrl+s' is wrong"};
        QCOMPARE(QString::fromStdString(format_finding(finding)),
                 QString("data/a.json:9:18: error: 'ctrl+s' is wrong [key-notation]"));
        const ShortcutFinding whole{FindingKind::unreadable, "data/x.json", 0, 0, "a folder"};
        QCOMPARE(QString::fromStdString(format_finding(whole)),
                 QString("data/x.json: error: a folder [unreadable]"));
    }

    void values_are_located_by_pointer() {
        const std::string text = "{\"a/b\": [1, {\"~k\": \"v\"}],\n \"é\": \"x\", \"é\": null}";
        const LocatedJson located(text);
        QVERIFY(!located.error());
        QCOMPARE(located.value_offset("/a~1b/1/~0k"), std::optional<std::size_t>(text.find("\"v\"")));
        QCOMPARE(located.value_offset("/é"), std::optional<std::size_t>(text.rfind("null")));
        QCOMPARE(located.value_offset(""), std::optional<std::size_t>(0));
        QCOMPARE(located.repeated_members().size(), std::size_t{1});
        QCOMPARE(located.repeated_members().front().offset, text.rfind("\"é\""));
        QVERIFY(!located.value_offset("/a~1b/2"));
        QVERIFY(located.document().at("é").is_null());
    }
};

QTEST_GUILESS_MAIN(ShortcutCheckerTest)
#include "test_shortcut_checker.moc"
