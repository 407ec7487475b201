#include "core/shortcut_folders_watcher.h"
#include "inotify_limits.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>

using namespace quorvia;

namespace {

// Long enough for a loaded machine; a report that does not come within it fails the test.
constexpr int report_limit_ms = 10000;

using Step = std::function<bool(const QString& folder)>;
using Steps = QList<Step>;

bool rename_path(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Steps)

class ShortcutFoldersWatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every way a folder's files can come to read differently is reported; `folder` is
    // <tmp>/Quorvia/shortcuts.
    void changes_are_reported_data() {
        QTest::addColumn<Step>("before");
        QTest::addColumn<Step>("change");
        const Step with_file = [](const QString& folder) {
            return QDir().mkpath(folder) && write_file(folder + "/a.json", "{}");
        };
        const Step nothing = [](const QString&) { return true; };
        const Step without_parent = [](const QString& folder) {
            return QDir(folder + "/..").removeRecursively();
        };
        QTest::addRow("a file added")
            << with_file << Step([](const QString& f) { return write_file(f + "/b.json", "{}"); });
        QTest::addRow("a file changed in place")
            << with_file << Step([](const QString& f) { return write_file(f + "/a.json", "{\"x\": 1}"); });
        QTest::addRow("a file replaced by a rename") << with_file << Step([](const QString& f) {
            return write_file(f + "/a.json.new", "{\"x\": 2}") && QFile::remove(f + "/a.json") &&
                   QFile::rename(f + "/a.json.new", f + "/a.json");
        });
        QTest::addRow("a file removed")
            << with_file << Step([](const QString& f) { return QFile::remove(f + "/a.json"); });
        QTest::addRow("the folder created")
            << nothing << Step([](const QString& f) { return QDir().mkpath(f); });
        QTest::addRow("the folder and the one above it created")
            << without_parent << Step([](const QString& f) { return QDir().mkpath(f); });
        QTest::addRow("the folder removed")
            << with_file << Step([](const QString& f) { return QDir(f).removeRecursively(); });
        QTest::addRow("the folder renamed away")
            << with_file << Step([](const QString& f) { return QDir().rename(f, f + ".old"); });
    }
    void changes_are_reported() {
        QFETCH(Step, before);
        QFETCH(Step, change);
        QTemporaryDir root;
        const QString folder = root.filePath("Quorvia/shortcuts");
        QVERIFY(QDir().mkpath(root.filePath("Quorvia")));
        QVERIFY(before(folder));
        ShortcutFoldersWatcher watcher({folder.toStdString()});
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        QVERIFY(change(folder));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() > 0, report_limit_ms);
    }

    // After a report the watcher follows what is there now: a folder created later, then its files.
    void what_came_later_is_watched_too() {
        QTemporaryDir root;
        const QString folder = root.filePath("Quorvia/shortcuts");
        ShortcutFoldersWatcher watcher({folder.toStdString()});
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        QVERIFY(QDir().mkpath(folder));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 1, report_limit_ms);
        QVERIFY(write_file(folder + "/a.json", "{}"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 2, report_limit_ms);
        QVERIFY(write_file(folder + "/a.json", "{\"x\": 1}"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 3, report_limit_ms);
        // A file put in the place of another is a new file: a change made to it in place is seen too.
        QVERIFY(write_file(folder + "/a.json.new", "{\"x\": 2}"));
        QVERIFY(std::rename(QFile::encodeName(folder + "/a.json.new").constData(),
                            QFile::encodeName(folder + "/a.json").constData()) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 4, report_limit_ms);
        QVERIFY(write_file(folder + "/a.json", "{\"x\": 3}"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 5, report_limit_ms);
    }

    // Changes made all at once (an editor saving, a copy of many files) are one report, so one reading.
    void a_burst_of_changes_is_reported_once() {
        QTemporaryDir root;
        const QString folder = root.filePath("shortcuts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(write_file(folder + "/a.json", "{}"));
        ShortcutFoldersWatcher watcher({folder.toStdString()});
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(write_file(folder + QString("/f%1.json").arg(i), "{}"));
        }
        QVERIFY(write_file(folder + "/a.json", "{\"x\": 1}"));
        QVERIFY(QFile::remove(folder + "/f3.json"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() > 0, report_limit_ms);
        // Room for a second report, were the burst split.
        QTest::qWait(static_cast<int>(ShortcutFoldersWatcher::kSettleTime.count()) * 3);
        QCOMPARE(reported.count(), 1);
    }

    // Two folders, the shipped one and the user's: a change in either is reported.
    void every_folder_is_watched() {
        QTemporaryDir shipped;
        QTemporaryDir own;
        ShortcutFoldersWatcher watcher({shipped.path().toStdString(), own.path().toStdString()});
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        QVERIFY(write_file(shipped.filePath("a.json"), "{}"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 1, report_limit_ms);
        QVERIFY(write_file(own.filePath("b.json"), "{}"));
        QTRY_VERIFY_WITH_TIMEOUT(reported.count() == 2, report_limit_ms);
    }

    // The folder is followed by its path: whatever folder the path names after a change is the one watched,
    // so that each step, changes in the new folder included, is reported. `folder` is
    // <tmp>/Quorvia/shortcuts.
    void the_folder_is_followed_by_its_path_data() {
        QTest::addColumn<Steps>("steps");
        const Step write_a = [](const QString& f) { return write_file(f + "/a.json", "{\"x\": 1}"); };
        const Step add_b = [](const QString& f) { return write_file(f + "/b.json", "{}"); };
        QTest::addRow("replaced by another folder")
            << Steps{[](const QString& f) {
                         return QDir().mkpath(f + ".new") && write_file(f + ".new/a.json", "{\"x\": 2}") &&
                                rename_path(f, f + ".old") && rename_path(f + ".new", f);
                     },
                     add_b, write_a};
        QTest::addRow("renamed away, then made again")
            << Steps{[](const QString& f) { return rename_path(f, f + ".old"); },
                     [](const QString& f) { return QDir().mkpath(f); }, write_a, add_b};
        QTest::addRow("removed, then made again") << Steps{
            [](const QString& f) { return QDir(f).removeRecursively(); },
            [](const QString& f) { return QDir().mkpath(f) && write_file(f + "/a.json", "{}"); }, write_a};
        QTest::addRow("the folder above replaced")
            << Steps{[](const QString& f) {
                         const QString above = QFileInfo(f).path();
                         return rename_path(above, above + ".old") && QDir().mkpath(f);
                     },
                     add_b, write_a};
    }
    void the_folder_is_followed_by_its_path() {
        QFETCH(Steps, steps);
        QTemporaryDir root;
        const QString folder = root.filePath("Quorvia/shortcuts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(write_file(folder + "/a.json", "{}"));
        ShortcutFoldersWatcher watcher({folder.toStdString()});
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        for (const Step& step : steps) {
            const auto before = reported.count();
            QVERIFY(step(folder));
            QTRY_VERIFY_WITH_TIMEOUT(reported.count() > before, report_limit_ms);
        }
        QVERIFY(!watcher.polling());
    }

    // The number of watches depends on the folders' paths, never on how many files they hold.
    void watches_do_not_grow_with_the_files() {
        QTemporaryDir shipped;
        const auto watches_over = [&](int files) {
            QTemporaryDir own;
            for (int i = 0; i < files; ++i) {
                (void)write_file(own.filePath(QString("f%1.json").arg(i)), "{}");
            }
            const ShortcutFoldersWatcher watcher({shipped.path().toStdString(), own.path().toStdString()});
            return inotify_limits::watches_held();
        };
        const int with_one = watches_over(1);
        QVERIFY(with_one > 0);
        QCOMPARE(watches_over(2000), with_one);
    }

    // Out of inotify instances or watches, the watcher says so once and looks at the folders on a timer:
    // a change still shows. The limits are the kernel's own, lowered for this process alone.
    void without_watches_the_folders_are_looked_at_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("from_the_start");
        QTest::addRow("no inotify instance left") << "instances" << true;
        QTest::addRow("no watch left") << "watches" << true;
        QTest::addRow("no watch left for the folder put in its place") << "watches" << false;
    }
    void without_watches_the_folders_are_looked_at() {
        QFETCH(QString, limit);
        QFETCH(bool, from_the_start);
        QTemporaryDir root;
        const QString folder = root.filePath("shortcuts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(write_file(folder + "/a.json", "{}"));
        std::optional<inotify_limits::Limit> lowered;
        if (from_the_start) {
            lowered.emplace(qPrintable(limit), 0);
            QVERIFY(lowered->set());
        }
        ShortcutFoldersWatcher watcher({folder.toStdString()});
        QSignalSpy unavailable(&watcher, &ShortcutFoldersWatcher::watching_unavailable);
        QSignalSpy reported(&watcher, &ShortcutFoldersWatcher::folders_changed);
        if (!from_the_start) {
            QVERIFY(!watcher.polling());
            lowered.emplace(qPrintable(limit), 0);
            QVERIFY(lowered->set());
            QVERIFY(QDir().mkpath(folder + ".new") && write_file(folder + ".new/a.json", "{\"x\": 2}"));
            QVERIFY(rename_path(folder, folder + ".old") && rename_path(folder + ".new", folder));
            QTRY_VERIFY_WITH_TIMEOUT(reported.count() > 0, report_limit_ms);
        }
        lowered.reset(); // the watcher does not try again: it goes on looking
        QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, report_limit_ms);
        QVERIFY(watcher.polling());
        QVERIFY(!unavailable.at(0).at(0).toString().isEmpty());
        for (const char* change : {"{\"x\": 3}", "{\"x\": 30}"}) {
            const auto before = reported.count();
            QVERIFY(write_file(folder + "/a.json", change));
            QTRY_VERIFY_WITH_TIMEOUT(reported.count() > before, report_limit_ms);
        }
        QCOMPARE(unavailable.count(), 1);
    }
};

int main(int argc, char** argv) {
    // Before Qt starts any thread: a namespace can only be entered by a process of one thread.
    inotify_limits::enter_own_user_namespace();
    QCoreApplication app(argc, argv);
    ShortcutFoldersWatcherTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_shortcut_folders_watcher.moc"
