#include "core/shortcuts_loader.h"
#include "tests/support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>

using namespace quorvia;

namespace {

QByteArray entry(const QByteArray& name, const QByteArray& padding = {}) {
    return R"({"app_name": ")" + name + R"(", "process_names": [")" + name + R"("]})" + padding;
}

// A start of the program: the shortcut folder `dir`, its names kept in `cache`.
ShortcutsLoader start(const QTemporaryDir& dir, const QString& cache) {
    return ShortcutsLoader({dir.filePath("shortcuts").toStdString()}, "windows", {}, cache.toStdString());
}

bool shows(const ShortcutsLoader& catalogue, const char* name) {
    return catalogue.get_shortcuts(name) != nullptr;
}

} // namespace

class FileClaimsCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The next start knows the names of the files that did not change without reading them, and still
    // shows their sheets.
    void a_later_start_reads_only_its_cache() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        const QByteArray padding(32 * 1024, ' ');
        for (int i = 0; i < 10; ++i) {
            const QString path = dir.filePath(QString("shortcuts/app-%1.json").arg(i));
            write_file(path, entry("app-" + QByteArray::number(i), padding));
            age(path);
        }
        const QString cache = dir.filePath("cache/file-claims.json");
        { const ShortcutsLoader first = start(dir, cache); }
        QVERIFY(QFile::exists(cache));
        const qint64 before = bytes_read_so_far();
        QVERIFY(before >= 0);
        const ShortcutsLoader second = start(dir, cache);
        const qint64 read = bytes_read_so_far() - before;
        QVERIFY2(read < padding.size(), qPrintable(QString("%1 bytes read").arg(read)));
        for (int i = 0; i < 10; ++i) {
            QVERIFY(shows(second, ("app-" + std::to_string(i)).c_str()));
        }
    }

    // A module of a program and a desktop's own sheet are known from the cache as they were from the files.
    void what_files_claim_besides_names_is_kept() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        const QString common = dir.filePath("shortcuts/office.json");
        const QString writer = dir.filePath("shortcuts/office-writer.json");
        const QString desktop = dir.filePath("shortcuts/desktop-sway.json");
        write_file(common, R"({"app_name": "Office", "process_names": ["soffice.bin"]})");
        write_file(writer, R"({"app_name": "Writer", "process_names": ["soffice.bin"],
                               "windows": [{"class": "Office-Writer"}, {"title_ends_with": " - Writer"}]})");
        write_file(desktop, R"({"app_name": "sway", "desktop": "sway"})");
        for (const QString& path : {common, writer, desktop}) {
            age(path);
        }
        const QString cache = dir.filePath("cache/file-claims.json");
        { const ShortcutsLoader first = start(dir, cache); }
        QVERIFY(file_bytes(cache).contains(R"("desktop":"sway")"));
        const ShortcutsLoader second = start(dir, cache);
        const auto title = [&](const WindowIdentity& window) {
            const auto sheet = second.get_shortcuts("soffice.bin", window);
            return sheet ? sheet->title : QString("<none>");
        };
        QCOMPARE(title(WindowIdentity{{"office-writer"}, "Lettre"}), QString("Writer"));
        QCOMPARE(title(WindowIdentity{{"soffice"}, "Lettre - Writer"}), QString("Writer"));
        QCOMPARE(title(WindowIdentity{{"soffice"}, "Classeur - Calc"}), QString("Office"));
        const auto own = second.desktop_shortcuts("sway");
        QVERIFY(own);
        QCOMPARE(own->title, QString("sway"));
    }

    // What the cache says counts only for the very version of a file it was written for, and only in its
    // own form; anything else is read from the files themselves, and the cache written again.
    void a_cache_that_does_not_fit_is_not_believed_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("change_the_file");
        QTest::addRow("the file changed since") << QByteArray() << QByteArray() << true;
        QTest::addRow("another form") << QByteArray(R"("format":1)") << QByteArray(R"("format":2)") << false;
        QTest::addRow("an identity of strings") << QByteArray(R"("identity":[)") << QByteArray(R"("identity":["1",)")
                                                << false;
        QTest::addRow("not JSON") << QByteArray("{\"format\"") << QByteArray("{\"format") << false;
    }
    void a_cache_that_does_not_fit_is_not_believed() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, change_the_file);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        const QString file = dir.filePath("shortcuts/app.json");
        write_file(file, entry("before"));
        age(file);
        const QString cache = dir.filePath("cache/file-claims.json");
        { const ShortcutsLoader first = start(dir, cache); }
        QByteArray kept = file_bytes(cache);
        QVERIFY(kept.contains(R"("before")"));
        if (change_the_file) {
            write_file(file, entry("after", "  "));
            age(file);
        } else {
            // Believed, this cache would make the file claim a name it does not claim.
            QVERIFY(kept.contains(from));
            kept.replace(R"("names":["before"])", R"("names":["ghost"])").replace(from, to);
            write_file(cache, kept);
        }
        const ShortcutsLoader second = start(dir, cache);
        QCOMPARE(shows(second, change_the_file ? "after" : "before"), true);
        QCOMPARE(shows(second, "ghost"), false);
        QVERIFY(file_bytes(cache).contains(change_the_file ? R"(["after"])" : R"(["before"])"));
    }

    // A file changed a moment ago could change again without its identity showing it: it is read again at
    // the next start. A file that is gone leaves the cache at the next reading.
    void the_cache_holds_the_settled_files_of_the_last_reading() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        write_file(dir.filePath("shortcuts/settled.json"), entry("settled"));
        age(dir.filePath("shortcuts/settled.json"));
        write_file(dir.filePath("shortcuts/fresh.json"), entry("fresh"));
        write_file(dir.filePath("shortcuts/gone.json"), entry("gone"));
        age(dir.filePath("shortcuts/gone.json"));
        const QString cache = dir.filePath("cache/file-claims.json");
        ShortcutsLoader catalogue = start(dir, cache);
        QVERIFY(shows(catalogue, "fresh"));
        QByteArray kept = file_bytes(cache);
        QVERIFY(kept.contains(R"(["settled"])"));
        QVERIFY(kept.contains(R"(["gone"])"));
        QVERIFY(!kept.contains(R"(["fresh"])"));
        QVERIFY(QFile::remove(dir.filePath("shortcuts/gone.json")));
        catalogue.reload();
        kept = file_bytes(cache);
        QVERIFY(kept.contains(R"(["settled"])"));
        QVERIFY(!kept.contains(R"(["gone"])"));
    }

    // A file name that is no UTF-8 cannot be written in the cache: that file is read at each start, the
    // others are cached.
    void a_file_name_that_is_not_utf8_is_read_at_each_start() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        const std::filesystem::path folder = dir.filePath("shortcuts").toStdString();
        const std::filesystem::path odd = folder / "caf\xe9.json";
        QVERIFY(write_file(odd, entry("odd").toStdString()));
        write_file(dir.filePath("shortcuts/plain.json"), entry("plain"));
        std::filesystem::last_write_time(odd, std::filesystem::last_write_time(odd) - std::chrono::hours(1));
        age(dir.filePath("shortcuts/plain.json"));
        const QString cache = dir.filePath("cache/file-claims.json");
        { const ShortcutsLoader first = start(dir, cache); }
        const ShortcutsLoader second = start(dir, cache);
        QVERIFY(shows(second, "odd"));
        QVERIFY(shows(second, "plain"));
        QVERIFY(file_bytes(cache).contains(R"(["plain"])"));
        QVERIFY(!file_bytes(cache).contains(R"(["odd"])"));
    }

    // A cache folder that cannot be made costs only the speed of the next start.
    void a_cache_that_cannot_be_written_changes_nothing() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shortcuts"));
        write_file(dir.filePath("shortcuts/app.json"), entry("app"));
        age(dir.filePath("shortcuts/app.json"));
        write_file(dir.filePath("cache"), "a file where the folder should be");
        const ShortcutsLoader catalogue = start(dir, dir.filePath("cache/file-claims.json"));
        QVERIFY(shows(catalogue, "app"));
        QCOMPARE(file_bytes(dir.filePath("cache")), QByteArray("a file where the folder should be"));
    }
};

QTEST_GUILESS_MAIN(FileClaimsCacheTest)
#include "test_file_claims_cache.moc"
