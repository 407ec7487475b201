#include "core/sheet_limits.h"
#include "core/shortcuts_loader.h"
#include "tests/support/test_files.h"
#include "time_limit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;

namespace {

QByteArray entry(const QByteArray& names, const QByteArray& app_name = "App") {
    return R"({"app_name": ")" + app_name + R"(", "process_names": )" + names + "}";
}

ShortcutsLoader load(const QTemporaryDir& dir, std::string platform = "windows") {
    return ShortcutsLoader({dir.path().toStdString()}, std::move(platform));
}

QString title_of(const ShortcutsLoader& catalogue, const std::string& name) {
    const auto found = catalogue.get_shortcuts(name);
    return found ? found->title : QString("<none>");
}

// The stems of a folder's shortcut files in the order of its listing, which decides what is read.
QStringList listing_order(const QTemporaryDir& dir) {
    QStringList stems;
    for (const auto& file : std::filesystem::directory_iterator(dir.path().toStdString())) {
        stems << QString::fromStdString(file.path().stem().string());
    }
    return stems;
}

} // namespace

class ShortcutsLoaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missing_folder_gives_empty_catalogue() {
        ShortcutsLoader catalogue({"/nonexistent/quorvia/shortcuts"}, "windows");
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

        const ShortcutsLoader catalogue = load(dir);
        QCOMPARE(title_of(catalogue, "winword.exe"), QString("Word"));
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
        const ShortcutsLoader catalogue = load(dir);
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
        const ShortcutsLoader catalogue = load(dir);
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
        const ShortcutsLoader catalogue = load(dir);
        QCOMPARE(title_of(catalogue, "Code.exe"), QString(last == "one" ? "One" : "Two"));
        QVERIFY(catalogue.get_shortcuts("one-only.exe"));
    }

    void every_name_hands_out_the_same_entry() {
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"), entry(R"(["a.exe", "b.exe", "c"])"));
        const ShortcutsLoader catalogue = load(dir);
        const auto a = catalogue.get_shortcuts("a.exe");
        QVERIFY(a);
        QCOMPARE(catalogue.get_shortcuts("B.EXE").get(), a.get());
        QCOMPARE(catalogue.get_shortcuts("c").get(), a.get());
    }

    void an_entry_with_unusable_shortcuts_is_still_found() {
        QTemporaryDir dir;
        write_file(
            dir.filePath("app.json"),
            R"({"process_names": ["x.exe"], "shortcuts": "not blocks", "extra": 1, "app_name": "A", "app_name": "B"})");
        const ShortcutsLoader catalogue = load(dir);
        const auto found = catalogue.get_shortcuts("x.exe");
        QVERIFY(found);
        QCOMPARE(found->title, QString("B"));
        QVERIFY(found->categories.empty());
    }

    // Items bound to one system show only there; the others everywhere.
    void platform_bound_shortcuts_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("windows") << "windows" << QStringList{"Ctrl+Y", "Ctrl+Z", "F1", "F2"};
        QTest::addRow("linux") << "linux" << QStringList{"Ctrl+Maj+Z", "Ctrl+Z", "F1", "F2"};
    }
    void platform_bound_shortcuts() {
        QFETCH(QString, platform);
        QFETCH(QStringList, keys);
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"),
                   R"({"process_names": ["app"], "shortcuts": [{"category": "C", "items": [
            {"keys": "Ctrl+Y", "platforms": ["windows"]}, {"keys": "Ctrl+Maj+Z", "platforms": ["linux"]},
            {"keys": "Ctrl+Z", "platforms": ["windows", "linux"]}, {"keys": "F1", "platforms": []},
            {"keys": "F2", "platforms": "windows"}, {"keys": "F3", "platforms": ["macos"]}]}]})");
        const ShortcutsLoader catalogue = load(dir, platform.toStdString());
        QStringList shown;
        for (const auto& row : catalogue.get_shortcuts("app")->categories.at(0).rows) {
            shown << row.keys;
        }
        QCOMPARE(shown, keys);
    }

    // A later folder (the user's own) wins a name over an earlier one (the shipped files).
    void a_later_folder_wins_a_name() {
        QTemporaryDir shipped;
        QTemporaryDir own;
        write_file(shipped.filePath("vlc.json"), entry(R"(["vlc", "vlc.exe"])", "Shipped"));
        write_file(own.filePath("mine.json"), entry(R"(["VLC"])", "Mine"));
        const ShortcutsLoader catalogue({shipped.path().toStdString(), own.path().toStdString()}, "linux");
        QCOMPARE(title_of(catalogue, "vlc"), QString("Mine"));
        QCOMPARE(title_of(catalogue, "vlc.exe"), QString("Shipped"));
    }

    // Files that are not regular, or far beyond any shortcut file, are skipped without being waited for or
    // read; a FIFO would block the start for good.
    void files_that_cannot_be_shortcut_files_are_skipped_at_once_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("FIFO") << "fifo";
        QTest::addRow("link to /dev/zero") << "zero";
        QTest::addRow("link to /dev/urandom") << "urandom";
        QTest::addRow("sparse file of 5 GiB") << "sparse";
        QTest::addRow("just over the limit") << "over";
        QTest::addRow("link to nothing") << "dangling";
    }
    void files_that_cannot_be_shortcut_files_are_skipped_at_once() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        write_file(dir.filePath("a.json"), entry(R"(["good.exe"])", "Good"));
        const QByteArray path = QFile::encodeName(dir.filePath("x.json"));
        if (kind == "fifo") {
            QVERIFY(mkfifo(path.constData(), 0600) == 0);
        } else if (kind == "zero" || kind == "urandom" || kind == "dangling") {
            QVERIFY(symlink(kind == "dangling" ? "/nonexistent" : ("/dev/" + kind).toUtf8().constData(),
                            path.constData()) == 0);
        } else {
            const QByteArray start = entry(R"(["bad.exe"])");
            write_file(dir.filePath("x.json"), start);
            const long long size =
                kind == "sparse" ? 5LL << 30 : static_cast<long long>(kMaxShortcutFileBytes) + 1;
            QVERIFY(truncate(path.constData(), size) == 0);
        }
        const TimeLimit limit(20);
        const ShortcutsLoader catalogue = load(dir);
        QCOMPARE(title_of(catalogue, "good.exe"), QString("Good"));
        QVERIFY(!catalogue.get_shortcuts("bad.exe"));
    }

    void a_file_at_the_size_limit_is_read() {
        QTemporaryDir dir;
        QByteArray bytes = entry(R"(["big.exe"])", "Big");
        bytes.append(QByteArray(static_cast<qsizetype>(kMaxShortcutFileBytes) - bytes.size(), ' '));
        write_file(dir.filePath("big.json"), bytes);
        QCOMPARE(title_of(load(dir), "big.exe"), QString("Big"));
    }

    // What one application can make the overlay build is bounded, whatever its file holds.
    void sheets_are_cut_at_their_limits() {
        QTemporaryDir dir;
        QByteArray blocks;
        for (int i = 0; i < 10000; ++i) {
            blocks += QByteArray(i ? "," : "") + "{\"category\": \"C" + QByteArray::number(i) +
                      "\", \"items\": [{\"keys\": \"F1\", \"description\": \"d\"}]}";
        }
        write_file(dir.filePath("many.json"),
                   R"({"process_names": ["many"], "shortcuts": [)" + blocks + "]}");
        // A description of a megabyte, still within the file size limit.
        const QByteArray long_text(1000, 'x');
        const QByteArray huge_text(1000000, 'x');
        write_file(dir.filePath("long.json"),
                   "{\"process_names\": [\"long\"], \"app_name\": \"" + long_text +
                       "\", \"shortcuts\": [{\"category\": \"C\", \"items\": [{\"keys\": \"" + long_text +
                       "\", \"description\": \"" + huge_text + "\"}]}]}");
        const ShortcutsLoader catalogue = load(dir);

        const auto many = catalogue.get_shortcuts("many");
        QVERIFY(many);
        std::size_t lines = 0;
        for (const auto& category : many->categories) {
            lines += 1 + category.rows.size();
        }
        QCOMPARE(lines, kMaxSheetLines);
        QCOMPARE(many->categories.front().name, QString("C0"));

        const auto long_entry = catalogue.get_shortcuts("long");
        QVERIFY(long_entry);
        const QString cut = QString(kMaxTextLength - 1, 'x') + QChar(0x2026);
        QCOMPARE(long_entry->title, cut);
        QCOMPARE(long_entry->categories.at(0).rows.at(0).keys, cut);
        QCOMPARE(long_entry->categories.at(0).rows.at(0).description, cut);
    }

    // File names are bytes on Linux: a name that is not UTF-8 is read under its own name.
    void file_names_that_are_not_utf8_are_read() {
        QTemporaryDir dir;
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "caf\xe9.json";
        QVERIFY(write_file(file, entry(R"(["cafe.exe"])", "Latin-1").toStdString()));
        QCOMPARE(title_of(load(dir), "cafe.exe"), QString("Latin-1"));
    }

    // A process name that is not UTF-8 matches only an entry of the same bytes, and a file cannot hold one.
    void process_names_that_are_not_utf8_match_nothing() {
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"), entry(R"(["café.exe", "caf\ufffd.exe", "caf?.exe"])", "Café"));
        const ShortcutsLoader catalogue = load(dir);
        QCOMPARE(title_of(catalogue, "CAFÉ.EXE"), QString::fromUtf8("Café"));
        QVERIFY(!catalogue.get_shortcuts("caf\xe9.exe"));
        QVERIFY(!catalogue.get_shortcuts("CAF\xc3.EXE"));
    }

    // Only so many files of a folder are read, the first ones of its listing; the folder says it was cut.
    void a_folder_is_read_up_to_its_limits_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("file_bytes");
        QTest::addColumn<int>("read");
        const int count = static_cast<int>(kMaxShortcutFilesPerFolder);
        const int big = static_cast<int>(kMaxShortcutFileBytes);
        const int fit = static_cast<int>(kMaxShortcutFolderBytes / kMaxShortcutFileBytes);
        QTest::addRow("as many files as are read") << count << 0 << count;
        QTest::addRow("five files more than are read") << count + 5 << 0 << count;
        QTest::addRow("as many bytes as are read") << fit << big << fit;
        QTest::addRow("one large file more than the bytes read") << fit + 1 << big << fit;
    }
    void a_folder_is_read_up_to_its_limits() {
        QFETCH(int, files);
        QFETCH(int, file_bytes);
        QFETCH(int, read);
        QTemporaryDir dir;
        for (int i = 0; i < files; ++i) {
            QByteArray bytes =
                entry("[\"app-" + QByteArray::number(i) + "\"]", "App " + QByteArray::number(i));
            bytes.append(QByteArray(std::max<qsizetype>(0, file_bytes - bytes.size()), ' '));
            write_file(dir.filePath(QString("app-%1.json").arg(i)), bytes);
        }
        const QStringList order = listing_order(dir);
        const TimeLimit limit(60);
        const ShortcutsLoader catalogue = load(dir);
        for (int i = 0; i < files; ++i) {
            const std::string name = order.at(i).toStdString();
            QVERIFY2(bool(catalogue.get_shortcuts(name)) == (i < read), name.c_str());
        }
        const auto cut = catalogue.folders_cut_short();
        QCOMPARE(cut.size(), files > read ? std::size_t(1) : std::size_t(0));
        if (!cut.empty()) {
            QCOMPARE(QString::fromStdString(cut.front().string()), dir.path());
        }
    }

    // A change reads again only the files that changed; the sheets of the others stay as they were built.
    void a_reload_reads_again_only_what_changed() {
        QTemporaryDir dir;
        const QByteArray padding(64 * 1024, ' ');
        for (int i = 0; i < 20; ++i) {
            const QString path = dir.filePath(QString("app-%1.json").arg(i));
            write_file(path, entry("[\"app-" + QByteArray::number(i) + "\"]", "App") + padding);
            age(path);
        }
        ShortcutsLoader catalogue = load(dir);
        const auto unchanged = catalogue.get_shortcuts("app-1");
        QVERIFY(unchanged);
        write_file(dir.filePath("app-0.json"), entry(R"(["app-0"])", "Changed") + padding);
        const qint64 before = bytes_read_so_far();
        QVERIFY(before >= 0);
        catalogue.reload();
        const qint64 read = bytes_read_so_far() - before;
        QVERIFY2(read < 2 * padding.size(), qPrintable(QString("%1 bytes read again").arg(read)));
        QCOMPARE(catalogue.get_shortcuts("app-1").get(), unchanged.get());
        QCOMPARE(title_of(catalogue, "app-0"), QString("Changed"));
    }

    // After a change the listing's order still decides, and the later folder still wins, whichever file was
    // read again.
    void a_reload_keeps_the_order_of_the_listing_data() {
        QTest::addColumn<QString>("changed");
        QTest::addRow("the earlier file changed") << "earlier";
        QTest::addRow("the later file changed") << "later";
        QTest::addRow("the shipped file changed") << "shipped";
    }
    void a_reload_keeps_the_order_of_the_listing() {
        QFETCH(QString, changed);
        QTemporaryDir shipped;
        QTemporaryDir own;
        write_file(own.filePath("one.json"), entry(R"(["code.exe", "vlc"])", "one"));
        write_file(own.filePath("two.json"), entry(R"(["CODE.EXE"])", "two"));
        write_file(shipped.filePath("vlc.json"), entry(R"(["vlc", "code.exe"])", "shipped"));
        const QStringList order = listing_order(own);
        ShortcutsLoader catalogue({shipped.path().toStdString(), own.path().toStdString()}, "linux");
        QCOMPARE(title_of(catalogue, "code.exe"), order.last());
        const QString file = changed == "shipped"   ? shipped.filePath("vlc.json")
                             : changed == "earlier" ? own.filePath(order.first() + ".json")
                                                    : own.filePath(order.last() + ".json");
        QFile::remove(file);
        write_file(file, changed == "shipped" ? entry(R"(["vlc", "code.exe", "new.exe"])", "shipped")
                         : QFileInfo(file).baseName() == "one"
                             ? entry(R"(["code.exe", "vlc", "new.exe"])", "one")
                             : entry(R"(["CODE.EXE", "new.exe"])", "two"));
        catalogue.reload();
        QCOMPARE(title_of(catalogue, "code.exe"), order.last());
        QCOMPARE(title_of(catalogue, "vlc"), QString("one"));
        QVERIFY(catalogue.get_shortcuts("new.exe"));
    }

    // Only the sheets of the applications shown last are kept; another is built again, alike, from its file.
    void only_the_sheets_shown_last_are_kept() {
        QTemporaryDir dir;
        const int apps = static_cast<int>(kKeptSheets) + 2;
        for (int i = 0; i < apps; ++i) {
            write_file(dir.filePath(QString("app-%1.json").arg(i)),
                       entry("[\"app-" + QByteArray::number(i) + "\"]", "App " + QByteArray::number(i)));
        }
        const ShortcutsLoader catalogue = load(dir);
        const auto first = catalogue.get_shortcuts("app-0");
        QVERIFY(first);
        QCOMPARE(catalogue.get_shortcuts("app-0").get(), first.get());
        for (int i = 1; i < apps; ++i) {
            QVERIFY(catalogue.get_shortcuts("app-" + std::to_string(i)));
        }
        const auto again = catalogue.get_shortcuts("app-0");
        QVERIFY(again && again.get() != first.get());
        QCOMPARE(*again, *first);
    }

    // A file changed after the catalogue read it, before its application is shown, is shown as it now reads
    // while it still claims the name, and not at all once it no longer does.
    void a_file_changed_since_it_was_read_data() {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QString>("title");
        QTest::addRow("still claims the name") << entry(R"(["app"])", "Now") << "Now";
        QTest::addRow("claims another name") << entry(R"(["other"])", "Now") << "<none>";
        QTest::addRow("no longer parses") << QByteArray("{") << "<none>";
        QTest::addRow("removed") << QByteArray() << "<none>";
    }
    void a_file_changed_since_it_was_read() {
        QFETCH(QByteArray, now);
        QFETCH(QString, title);
        QTemporaryDir dir;
        write_file(dir.filePath("app.json"), entry(R"(["app"])", "Before"));
        const ShortcutsLoader catalogue = load(dir);
        QFile::remove(dir.filePath("app.json"));
        if (!now.isEmpty()) {
            write_file(dir.filePath("app.json"), now);
        }
        QCOMPARE(title_of(catalogue, "app"), title);
    }
};

QTEST_GUILESS_MAIN(ShortcutsLoaderTest)
#include "test_shortcuts_loader.moc"
