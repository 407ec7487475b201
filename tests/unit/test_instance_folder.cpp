/*
 * Tests instance_folder, which picks the folder for the lock and the socket from a runtime folder,
 * a cache folder and a home. Each row of one table names a state of the runtime folder, a state of
 * the cache and the expected choice. The test builds that state under a temporary root, calls the
 * function once, and checks the path and its mode. Taken together the rows fix the order: a
 * private runtime folder first, then Quorvia/run in the cache folder, and nothing when that cannot
 * be the user's own.
 */
#include "platform/linux/instance_folder.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvia;
namespace fs = std::filesystem;

namespace {

// What XDG_RUNTIME_DIR names.
enum class Runtime { own, unset, missing, open_to_all, open_to_group, of_another_user, relative, link };
// What the cache folder is made of.
enum class Cache {
    home,
    xdg_cache,
    relative_xdg_cache,
    no_home,
    missing_home,
    taken_by_another_user,
    run_is_a_link,
    run_left_readable
};
// Where the lock and the socket are expected.
enum class Expected { runtime, home_cache, xdg_cache, nothing };

// Used only when the test runs as root, so it differs from the test's own id.
constexpr uid_t another_user = 65534;

// A relative path is read against the current folder: the test's own, given back at its end.
class CurrentFolder {
public:
    // The old folder is read before the change. The destructor goes back to it even when a failed
    // check leaves the test early.
    explicit CurrentFolder(const fs::path& folder) : _before(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(_before); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path _before;
};

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    // lstat looks at a link itself and not at its target. A missing path gives 0, which can never
    // pass for the 0700 that the checks expect.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(Cache)
Q_DECLARE_METATYPE(Expected)

class InstanceFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_folder_is_one_only_the_user_can_enter_data() {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<Cache>("cache");
        QTest::addColumn<Expected>("expected");
        // The rows down to XDG_CACHE_HOME vary only the runtime folder, and those after leave it
        // unset so that the cache decides. A refused runtime folder must lead on to the cache, not
        // to nothing.
        QTest::addRow("runtime folder of the user's own, 0700")
            << Runtime::own << Cache::home << Expected::runtime;
        QTest::addRow("no runtime folder given") << Runtime::unset << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder missing") << Runtime::missing << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder others may enter (0755)")
            << Runtime::open_to_all << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder the group may write (0770)")
            << Runtime::open_to_group << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder of another user")
            << Runtime::of_another_user << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder as a relative path")
            << Runtime::relative << Cache::home << Expected::home_cache;
        QTest::addRow("runtime folder is a link to a private folder")
            << Runtime::link << Cache::home << Expected::home_cache;
        QTest::addRow("XDG_CACHE_HOME given") << Runtime::unset << Cache::xdg_cache << Expected::xdg_cache;
        QTest::addRow("XDG_CACHE_HOME relative, so the home's")
            << Runtime::unset << Cache::relative_xdg_cache << Expected::home_cache;
        QTest::addRow("no home and no cache folder") << Runtime::unset << Cache::no_home << Expected::nothing;
        QTest::addRow("a home that does not exist")
            << Runtime::unset << Cache::missing_home << Expected::nothing;
        QTest::addRow("the Quorvia cache folder made first by another user")
            << Runtime::unset << Cache::taken_by_another_user << Expected::nothing;
        QTest::addRow("the run folder is a link elsewhere")
            << Runtime::unset << Cache::run_is_a_link << Expected::nothing;
        // An open runtime folder is passed over, but the program's own run folder is set back to
        // 0700 and used.
        QTest::addRow("the run folder the user left readable to others is closed again")
            << Runtime::unset << Cache::run_left_readable << Expected::home_cache;
    }
    void the_folder_is_one_only_the_user_can_enter() {
        QFETCH(Runtime, runtime);
        QFETCH(Cache, cache);
        QFETCH(Expected, expected);
        const bool needs_root = runtime == Runtime::of_another_user || cache == Cache::taken_by_another_user;
        if (needs_root && ::geteuid() != 0) {
            QSKIP("only root can give a folder to another user");
        }
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const fs::path root = temporary.path().toStdString();
        const fs::path home = root / "home";
        const fs::path own_runtime = root / "runtime";
        const fs::path elsewhere = root / "elsewhere";
        fs::create_directories(home);
        fs::create_directories(elsewhere);
        // Made with its mode given: create_directories would leave it 0755 under the usual umask,
        // and every row would then see a folder open to others.
        QCOMPARE(::mkdir(own_runtime.c_str(), 0700), 0);
        // Declared after temporary and so destroyed before it: the process leaves the folder
        // before it is removed.
        const CurrentFolder current(root);

        InstanceFolderSources sources;
        sources.home = home;
        switch (runtime) {
        case Runtime::own:
            sources.runtime = own_runtime;
            break;
        case Runtime::unset:
            break;
        case Runtime::missing:
            sources.runtime = root / "gone";
            break;
        case Runtime::open_to_all:
            // The path stays right and the owner the same, so only the mode can speak against it.
            QCOMPARE(::chmod(own_runtime.c_str(), 0755), 0);
            sources.runtime = own_runtime;
            break;
        case Runtime::open_to_group:
            QCOMPARE(::chmod(own_runtime.c_str(), 0770), 0);
            sources.runtime = own_runtime;
            break;
        case Runtime::of_another_user:
            // The mode is still 0700, so only the owner can speak against it.
            QCOMPARE(::chown(own_runtime.c_str(), another_user, another_user), 0);
            sources.runtime = own_runtime;
            break;
        case Runtime::relative:
            // Read against the current folder this names the private folder made above, so it can
            // be refused only for being relative.
            sources.runtime = fs::path("runtime");
            break;
        case Runtime::link:
            // The link leads to the user's own 0700 folder, so a check that followed it would
            // accept it.
            fs::create_directory_symlink(own_runtime, root / "runtime-link");
            sources.runtime = root / "runtime-link";
            break;
        }
        const fs::path home_run = home / ".cache" / "Quorvia" / "run";
        const fs::path xdg_run = root / "xdg-cache" / "Quorvia" / "run";
        switch (cache) {
        case Cache::home:
            break;
        case Cache::xdg_cache:
            sources.cache = root / "xdg-cache";
            break;
        case Cache::relative_xdg_cache:
            // Read against the current folder this would be root/xdg-cache, which the last check
            // finds missing.
            sources.cache = fs::path("xdg-cache");
            break;
        case Cache::no_home:
            sources.home.reset();
            break;
        case Cache::missing_home:
            sources.home = root / "nobody-home";
            break;
        case Cache::taken_by_another_user:
            fs::create_directories(home_run);
            // Quorvia is given away while run inside it stays the user's. The owner of a parent
            // folder can rename or replace what is in it, so a private run is not enough.
            QCOMPARE(::chown(home_run.parent_path().c_str(), another_user, another_user), 0);
            break;
        case Cache::run_is_a_link:
            fs::create_directories(home_run.parent_path());
            // With the target private as well, the link alone is the reason to refuse.
            QCOMPARE(::chmod(elsewhere.c_str(), 0700), 0);
            fs::create_directory_symlink(elsewhere, home_run);
            break;
        case Cache::run_left_readable:
            fs::create_directories(home_run);
            // The folder exists already, so creating it cannot set the mode; it has to be changed.
            QCOMPARE(::chmod(home_run.c_str(), 0755), 0);
            break;
        }

        const auto folder = instance_folder(sources);
        switch (expected) {
        case Expected::runtime:
            QCOMPARE(folder, std::optional<fs::path>(own_runtime));
            break;
        case Expected::home_cache:
            QCOMPARE(folder, std::optional<fs::path>(home_run));
            break;
        case Expected::xdg_cache:
            QCOMPARE(folder, std::optional<fs::path>(xdg_run));
            break;
        case Expected::nothing:
            QVERIFY(!folder);
            break;
        }
        if (folder) {
            QVERIFY(folder->is_absolute());
            // Holds for each folder returned, also for the run folder that was 0755 a moment ago.
            QCOMPARE(mode_of(*folder), 0700u);
        }
        // In these rows the test made neither .cache nor Quorvia, so both come from
        // instance_folder and must be private too. For run_left_readable the test made them
        // itself, with the mode the umask left.
        if (cache == Cache::home && expected == Expected::home_cache) {
            QCOMPARE(mode_of(home / ".cache"), 0700u);
            QCOMPARE(mode_of(home_run.parent_path()), 0700u);
        }
        // Nothing was made in the current folder.
        QVERIFY(!fs::exists(root / "xdg-cache") || expected == Expected::xdg_cache);
    }
};

QTEST_GUILESS_MAIN(InstanceFolderTest)
#include "test_instance_folder.moc"
