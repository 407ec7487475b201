#include "core/startup_manager.h"
#include "platform/win32/win32_run_key_store.h"
#include "raw_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvia {
namespace {

using win32_test::RawValue;

const std::wstring run_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::wstring value_name = L"QuorviaApp";
const std::wstring missing_key_parent = L"Software\\QuorviaTest\\StartupManager";
const std::wstring missing_key = missing_key_parent + L"\\Missing\\Run";

std::wstring quoted_own_path() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return L"\"" + path + L"\"";
}

// The real registry store, but with the Run key moved to a key that does not exist.
class MissingRunKeyStore final : public RunKeyStore {
public:
    OpenResult open_key(const std::string& key_path, Access access) override {
        EXPECT_EQ(key_path, _REG_PATH);
        return _store.open_key("Software\\QuorviaTest\\StartupManager\\Missing\\Run", access);
    }
    Status set_string_value(Handle key, const std::string& name, const std::string& data) override {
        return _store.set_string_value(key, name, data);
    }
    Status delete_value(Handle key, const std::string& name) override {
        return _store.delete_value(key, name);
    }
    Status query_value(Handle key, const std::string& name) override { return _store.query_value(key, name); }
    void close_key(Handle key) override { _store.close_key(key); }

private:
    Win32RunKeyStore _store;
};

class StartupManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(win32_test::key_exists(run_key)) << "the Wine prefix has no Run key";
        win32_test::delete_value(run_key, value_name);
        win32_test::delete_tree(missing_key_parent);
    }
    void TearDown() override {
        win32_test::delete_value(run_key, value_name);
        win32_test::delete_tree(missing_key_parent);
    }
};

TEST_F(StartupManagerTest, enable_writes_the_quoted_path_of_this_executable) {
    const Status enabled = enable_startup();

    ASSERT_TRUE(enabled.ok()) << enabled.error();
    const auto value = win32_test::read_value(run_key, value_name);
    EXPECT_EQ(value, win32_test::string_value(quoted_own_path()));
    EXPECT_TRUE(quoted_own_path().ends_with(std::wstring(L"\\") + QUORVIA_TEST_EXE_NAME + L"\""));
    EXPECT_TRUE(is_startup_enabled());
}

TEST_F(StartupManagerTest, enable_replaces_a_value_of_another_type) {
    ASSERT_TRUE(win32_test::write_value(run_key, value_name, {REG_DWORD, {1, 0, 0, 0}}));

    const Status enabled = enable_startup();

    ASSERT_TRUE(enabled.ok()) << enabled.error();
    EXPECT_EQ(win32_test::read_value(run_key, value_name), win32_test::string_value(quoted_own_path()));
}

TEST_F(StartupManagerTest, disable_removes_the_value_and_then_finds_nothing_to_remove) {
    ASSERT_TRUE(enable_startup().ok());

    disable_startup();
    EXPECT_EQ(win32_test::read_value(run_key, value_name), std::nullopt);
    EXPECT_FALSE(is_startup_enabled());

    disable_startup();
    EXPECT_EQ(win32_test::read_value(run_key, value_name), std::nullopt);
    EXPECT_TRUE(win32_test::key_exists(run_key));
}

class RegisteredValueTest : public StartupManagerTest, public testing::WithParamInterface<RawValue> {};

TEST_P(RegisteredValueTest, counts_as_enabled_whatever_it_holds) {
    ASSERT_TRUE(win32_test::write_value(run_key, value_name, GetParam()));

    EXPECT_TRUE(is_startup_enabled());
}

std::vector<RawValue> registered_values() {
    auto values = win32_test::values_of_other_types();
    values.push_back(win32_test::string_value(L"\"C:\\Other\\other.exe\""));
    return values;
}

INSTANTIATE_TEST_SUITE_P(Values, RegisteredValueTest, testing::ValuesIn(registered_values()));

TEST_F(StartupManagerTest, without_the_run_key_enable_fails_and_creates_no_key) {
    MissingRunKeyStore store;

    const Status enabled = enable_startup(store);

    EXPECT_FALSE(enabled.ok());
    EXPECT_NE(enabled.error().find("Win32 error 2"), std::string::npos) << enabled.error();
    EXPECT_FALSE(win32_test::key_exists(missing_key_parent));
}

TEST_F(StartupManagerTest, without_the_run_key_disable_returns_and_nothing_is_enabled) {
    MissingRunKeyStore store;

    disable_startup(store);

    EXPECT_FALSE(is_startup_enabled(store));
    EXPECT_FALSE(win32_test::key_exists(missing_key_parent));
}

} // namespace
} // namespace quorvia
