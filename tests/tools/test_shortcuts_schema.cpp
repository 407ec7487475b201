#include "checker_fixtures.h"
#include "fixture_folder.h"
#include "key_notation_cases.h"
#include "tools/shortcuts/key_notation.h"
#include "tools/shortcuts/shortcut_folder_check.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <nlohmann/json.hpp>

using namespace quorvia;

namespace {

const QString schema_path = QStringLiteral(QUORVIA_SOURCE_DIR "/data/shortcuts.schema.json");

// The validator's verdict per file: true for valid. Empty when the validator could not run or judge
// every file (python3-jsonschema missing, a file that is not JSON): the caller fails then.
std::map<QString, bool> validate(const QStringList& files, QString& problem) {
    QProcess process;
    process.start(QUORVIA_PYTHON, QStringList{QUORVIA_SCHEMA_VALIDATOR, schema_path} + files);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        problem = QString("%1 %2 failed (is python3-jsonschema installed?): %3 %4")
                      .arg(QUORVIA_PYTHON, QUORVIA_SCHEMA_VALIDATOR, process.errorString(),
                           QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    std::map<QString, bool> verdicts;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 2) {
            verdicts[QString::fromUtf8(fields[1])] = fields[0] == "valid";
            if (fields[0] != "valid") {
                problem += QString::fromUtf8(line) + '\n';
            }
        }
    }
    if (verdicts.size() != static_cast<std::size_t>(files.size())) {
        problem = "the validator did not judge every file\n" + problem;
        return {};
    }
    return verdicts;
}

bool has_errors(const ShortcutCheckReport& report) {
    return report.count(FindingSeverity::error) > 0;
}

} // namespace

class ShortcutsSchemaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void schema_carries_the_checker_key_notation() {
        QFile file(schema_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto schema = nlohmann::json::parse(file.readAll().toStdString());
        const auto& keys = schema.at("definitions").at("keys");
        QCOMPARE(keys.at("anyOf").at(1).at("pattern").get<std::string>(), key_notation_pattern());
        QCOMPARE(keys.at("maxLength").get<std::size_t>(), key_notation_max_length);
    }

    void shipped_files_follow_the_schema() {
        const QDir shipped(QUORVIA_SOURCE_DIR "/data/shortcuts");
        QStringList files;
        for (const QString& name : shipped.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            files << shipped.filePath(name);
        }
        QVERIFY(!files.isEmpty());
        QString problem;
        const auto verdicts = validate(files, problem);
        QVERIFY2(!verdicts.empty(), qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The schema accepts a file exactly when the checker finds no error in it.
    void schema_agrees_with_the_checker() {
        QTemporaryDir root;
        QStringList files;
        std::map<QString, bool> clean_by_checker;
        const auto add = [&](const QString& name, const QList<QPair<QString, QByteArray>>& content) {
            const QString dir = root.filePath(name);
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(write_fixture(dir, content));
            files << dir + "/a.json";
            clean_by_checker[files.back()] = !has_errors(check_shortcut_folder(dir.toStdString()));
        };
        int n = 0;
        for (const auto& fixture : checker_fixtures()) {
            if (fixture.schema_judges) {
                add(QString("fixture%1").arg(n++), fixture.files);
            }
        }
        for (const auto& c : key_notation_cases()) {
            nlohmann::json keys = c.keys.toStdString();
            const QByteArray item = R"({"keys": )" + QByteArray::fromStdString(keys.dump()) + "}";
            add(QString("keys%1").arg(n++), one_file(demo([&](DemoFile& f) { f.item1 = item; })));
        }
        QString problem;
        const auto verdicts = validate(files, problem);
        QVERIFY2(!verdicts.empty(), qPrintable(problem));
        for (const QString& file : files) {
            QVERIFY2(verdicts.at(file) == clean_by_checker.at(file),
                     qPrintable(QString("%1: schema says %2, checker says %3\n%4")
                                    .arg(file, verdicts.at(file) ? "valid" : "invalid",
                                         clean_by_checker.at(file) ? "no error" : "errors", problem)));
        }
    }
};

QTEST_GUILESS_MAIN(ShortcutsSchemaTest)
#include "test_shortcuts_schema.moc"
