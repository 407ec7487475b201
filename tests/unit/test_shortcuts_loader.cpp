#include "core/shortcuts_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace quorvia;

namespace {

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray entry(const QByteArray& names, const QByteArray& app_name = "App") {
    return R"({"app_name": ")" + app_name + R"(", "process_names": )" + names + "}";
}

} // namespace

class ShortcutsLoaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missing_folder_gives_empty_catalogue() {
        ShortcutsLoader catalogue(std::filesystem::path("/nonexistent/quorvia/shortcuts"));
        QVERIFY(!catalogue.get_shortcuts("notepad.exe"));
    }

    void only_json_files_directly_in_the_folder_are_read() {
        QTemporaryDir dir;
        write_file(dir.filePath("Word.JSON"), entry(R"(["winword.exe"])", "Word"));
        write_file(dir.filePath("notes.txt"), entry(R"(["notes.exe"])"));
        write_file(dir.filePath("old.json.bak"), entry(R"(["old.exe"])"));
        QVERIFY(QDir(dir.path()).mkpath("extra.json"));
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        write_file(dir.filePath("sub/inner.json"), entry(R"(["inner.exe"])"));

        ShortcutsLoader catalogue(dir.path().toStdString());
        const auto word = catalogue.get_shortcuts("winword.exe");
        QVERIFY(word);
        QCOMPARE((*word)["app_name"].get<std::string>(), std::string("Word"));
        QVERIFY(!catalogue.get_shortcuts("notes.exe"));
        QVERIFY(!catalogue.get_shortcuts("old.exe"));
        QVERIFY(!catalogue.get_shortcuts("inner.exe"));
    }

    void unreadable_files_are_skipped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + entry(R"(["bad.exe"])");
        QTest::addRow("invalid UTF-8") << entry(R"(["bad.exe"])", "Caf\xE9");
        QTest::addRow("top-level array") << QByteArray(R"([{"process_names": ["bad.exe"]}])");
        QTest::addRow("not JSON") << QByteArray(R"({"process_names": ["bad.exe"],})");
        QTest::addRow("trailing value") << entry(R"(["bad.exe"])") + " {}";
        // Deep enough to exhaust the stack of anything that copies or prints it recursively.
        QTest::addRow("nested too deep") << QByteArray(R"({"process_names": ["bad.exe"], "deep": )") +
                                                QByteArray(20000, '[') + QByteArray(20000, ']') +
                                                R"(, "after": 1})";
    }
    void unreadable_files_are_skipped() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        write_file(dir.filePath("a.json"), entry(R"(["good-a.exe"])"));
        write_file(dir.filePath("bad.json"), bytes);
        write_file(dir.filePath("z.json"), entry(R"(["good-z.exe"])"));
        ShortcutsLoader catalogue(dir.path().toStdString());
        QVERIFY(!catalogue.get_shortcuts("bad.exe"));
        QVERIFY(catalogue.get_shortcuts("good-a.exe"));
        QVERIFY(catalogue.get_shortcuts("good-z.exe"));
    }

    void registration_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<bool>("found");
        QTest::addRow("only valid element")
            << QByteArray(R"([5, "", "   ", null, "ok.exe"])") << "ok.exe" << true;
        QTest::addRow("blank not registered") << QByteArray(R"(["   "])") << "   " << false;
        QTest::addRow("leading space kept") << QByteArray(R"([" notepad.exe"])") << "notepad.exe" << false;
        QTest::addRow("leading space found as written")
            << QByteArray(R"([" notepad.exe"])") << " notepad.exe" << true;
        QTest::addRow("upper in file, lower asked")
            << QByteArray(R"(["Notepad.EXE"])") << "notepad.exe" << true;
        QTest::addRow("all upper asked") << QByteArray(R"(["Notepad.EXE"])") << "NOTEPAD.EXE" << true;
        QTest::addRow("mixed asked") << QByteArray(R"(["Notepad.EXE"])") << "Notepad.exe" << true;
        QTest::addRow("no suffix added") << QByteArray(R"(["Notepad.EXE"])") << "notepad" << false;
        QTest::addRow("empty name") << QByteArray(R"(["Notepad.EXE"])") << "" << false;
        QTest::addRow("non-ASCII case fold") << QByteArray(R"(["ÉDITEUR.EXE"])") << "éditeur.exe" << true;
        QTest::addRow("true registers nothing") << QByteArray("true") << "true" << false;
        QTest::addRow("a string registers nothing") << QByteArray(R"("ok.exe")") << "ok.exe" << false;
        QTest::addRow("an object registers nothing") << QByteArray(R"({"a": "ok.exe"})") << "ok.exe" << false;
    }
    void registration() {
        QFETCH(QByteArray, names);
        QFETCH(QString, lookup);
        QFETCH(bool, found);
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"), entry(names));
        ShortcutsLoader catalogue(dir.path().toStdString());
        QCOMPARE(bool(catalogue.get_shortcuts(lookup.toStdString())), found);
    }

    void later_file_in_listing_wins_a_name() {
        QTemporaryDir dir;
        write_file(dir.filePath("one.json"), entry(R"(["code.exe", "one-only.exe"])", "One"));
        write_file(dir.filePath("two.json"), entry(R"(["CODE.EXE"])", "Two"));
        std::string last;
        for (const auto& file : std::filesystem::directory_iterator(dir.path().toStdString())) {
            last = file.path().stem().string();
        }
        ShortcutsLoader catalogue(dir.path().toStdString());
        QCOMPARE((*catalogue.get_shortcuts("Code.exe"))["app_name"].get<std::string>(),
                 std::string(last == "one" ? "One" : "Two"));
        QVERIFY(catalogue.get_shortcuts("one-only.exe"));
    }

    void every_name_hands_out_the_same_entry() {
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"), entry(R"(["a.exe", "b.exe", "c"])"));
        ShortcutsLoader catalogue(dir.path().toStdString());
        const auto a = catalogue.get_shortcuts("a.exe");
        QVERIFY(a);
        QCOMPARE(catalogue.get_shortcuts("B.EXE").get(), a.get());
        QCOMPARE(catalogue.get_shortcuts("c").get(), a.get());
    }

    void entry_is_kept_whole() {
        QTemporaryDir dir;
        write_file(
            dir.filePath("app.json"),
            R"({"process_names": ["x.exe"], "shortcuts": "not blocks", "extra": 1, "app_name": "A", "app_name": "B"})");
        write_file(dir.filePath("nameless.json"), R"({"app_name": "Nobody", "shortcuts": []})");
        ShortcutsLoader catalogue(dir.path().toStdString());
        const auto found = catalogue.get_shortcuts("x.exe");
        QVERIFY(found);
        QCOMPARE((*found)["shortcuts"].get<std::string>(), std::string("not blocks"));
        QCOMPARE((*found)["extra"].get<int>(), 1);
        QCOMPARE((*found)["app_name"].get<std::string>(), std::string("B"));
    }
};

QTEST_GUILESS_MAIN(ShortcutsLoaderTest)
#include "test_shortcuts_loader.moc"
