#include "core/startup_manager.h"
#include "fake_run_key_store.h"
#include "platform/executable_path.h"

#include <QTest>

using namespace quorvia;

namespace {

using Calls = std::vector<std::string>;
const std::string open_set = "open:" + std::string(_REG_PATH) + ":SetValue";
const std::string open_read = "open:" + std::string(_REG_PATH) + ":Read";

} // namespace

class StartupManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enable_writes_quoted_own_path_with_set_rights() {
        FakeRunKeyStore store;
        store.values["QuorviaApp"] = {"REG_DWORD", "7"};
        QVERIFY(enable_startup(store).ok());
        QCOMPARE(store.calls, (Calls{open_set, "set:QuorviaApp", "close"}));
        QCOMPARE(store.values["QuorviaApp"].type, std::string("REG_SZ"));
        QCOMPARE(store.values["QuorviaApp"].data, "\"" + path_to_utf8(*own_executable_path()) + "\"");
    }

    void enable_failures_reach_the_caller() {
        FakeRunKeyStore no_key;
        no_key.key_exists = false;
        QVERIFY(!enable_startup(no_key).ok());
        QCOMPARE(no_key.calls, Calls{open_set});
        QVERIFY(no_key.values.empty());

        FakeRunKeyStore refusing;
        refusing.fail_set = true;
        const Status result = enable_startup(refusing);
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), std::string("write refused"));
        QCOMPARE(refusing.calls, (Calls{open_set, "set:QuorviaApp", "close"}));
    }

    void disable_never_fails() {
        FakeRunKeyStore store;
        store.values["QuorviaApp"] = {"REG_SZ", "x"};
        store.values["Other"] = {"REG_SZ", "y"};
        disable_startup(store);
        QCOMPARE(store.calls, (Calls{open_set, "delete:QuorviaApp", "close"}));
        QCOMPARE(store.values.size(), size_t(1));

        disable_startup(store); // no value any more
        QCOMPARE(store.calls.back(), std::string("close"));

        FakeRunKeyStore no_key;
        no_key.key_exists = false;
        disable_startup(no_key);
        QCOMPARE(no_key.calls, Calls{open_set});
    }

    void is_enabled_reads_any_value_and_never_fails() {
        FakeRunKeyStore store;
        QVERIFY(!is_startup_enabled(store));
        store.values["QuorviaApp"] = {"REG_DWORD", "1"};
        QVERIFY(is_startup_enabled(store));
        store.values["QuorviaApp"] = {"REG_SZ", "\"C:\\other.exe\""};
        QVERIFY(is_startup_enabled(store));
        QCOMPARE(store.calls.front(), open_read);
        QCOMPARE(store.calls.back(), std::string("close"));

        FakeRunKeyStore denied;
        denied.fail_open = true;
        QVERIFY(!is_startup_enabled(denied));
    }
};

QTEST_GUILESS_MAIN(StartupManagerTest)
#include "test_startup_manager.moc"
