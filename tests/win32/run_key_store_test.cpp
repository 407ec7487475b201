#include "platform/run_key_store.h"
#include "platform/win32/win32_run_key_store.h"
#include "raw_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvia {
namespace {

using win32_test::RawValue;

const std::wstring test_key = L"Software\\QuorviaTest\\RunKeyStore";
const std::string test_key_utf8 = "Software\\QuorviaTest\\RunKeyStore";
const std::wstring value_name = L"QuorviaApp";

class Win32RunKeyStoreTest : public testing::Test {
protected:
    void SetUp() override {
        win32_test::delete_tree(test_key);
        ASSERT_TRUE(win32_test::create_key(test_key));
    }
    void TearDown() override { win32_test::delete_tree(test_key); }

    RunKeyStore::Handle open(RunKeyStore::Access access) {
        const auto result = _store.open_key(test_key_utf8, access);
        EXPECT_TRUE(result.handle.has_value()) << result.error;
        return result.handle.value_or(0);
    }

    Win32RunKeyStore _store;
};

TEST_F(Win32RunKeyStoreTest, set_string_value_writes_reg_sz_with_its_terminator) {
    const auto key = open(RunKeyStore::Access::SetValue);
    const Status written = _store.set_string_value(
        key, "QuorviaApp", "\"C:\\Program Files\\Quorvia \xc3\xa9t\xc3\xa9\\quorvia.exe\"");
    _store.close_key(key);

    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(win32_test::read_value(test_key, value_name),
              win32_test::string_value(L"\"C:\\Program Files\\Quorvia \u00e9t\u00e9\\quorvia.exe\""));
}

class ValueOfAnotherTypeTest : public Win32RunKeyStoreTest, public testing::WithParamInterface<RawValue> {};

TEST_P(ValueOfAnotherTypeTest, set_string_value_replaces_it_with_reg_sz) {
    ASSERT_TRUE(win32_test::write_value(test_key, value_name, GetParam()));
    const auto key = open(RunKeyStore::Access::SetValue);
    const Status written = _store.set_string_value(key, "QuorviaApp", "\"C:\\quorvia.exe\"");
    _store.close_key(key);

    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(win32_test::read_value(test_key, value_name), win32_test::string_value(L"\"C:\\quorvia.exe\""));
}

TEST_P(ValueOfAnotherTypeTest, query_value_finds_it) {
    ASSERT_TRUE(win32_test::write_value(test_key, value_name, GetParam()));
    const auto key = open(RunKeyStore::Access::Read);
    const Status found = _store.query_value(key, "QuorviaApp");
    _store.close_key(key);

    EXPECT_TRUE(found.ok()) << found.error();
}

TEST_P(ValueOfAnotherTypeTest, delete_value_removes_it) {
    ASSERT_TRUE(win32_test::write_value(test_key, value_name, GetParam()));
    const auto key = open(RunKeyStore::Access::SetValue);
    const Status deleted = _store.delete_value(key, "QuorviaApp");
    _store.close_key(key);

    EXPECT_TRUE(deleted.ok()) << deleted.error();
    EXPECT_EQ(win32_test::read_value(test_key, value_name), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Types, ValueOfAnotherTypeTest,
                         testing::ValuesIn(win32_test::values_of_other_types()));

TEST_F(Win32RunKeyStoreTest, query_and_delete_fail_for_a_missing_value) {
    const auto reading = open(RunKeyStore::Access::Read);
    const Status found = _store.query_value(reading, "QuorviaApp");
    _store.close_key(reading);
    const auto writing = open(RunKeyStore::Access::SetValue);
    const Status deleted = _store.delete_value(writing, "QuorviaApp");
    _store.close_key(writing);

    EXPECT_FALSE(found.ok());
    EXPECT_NE(found.error().find("Win32 error 2"), std::string::npos) << found.error();
    EXPECT_FALSE(deleted.ok());
    EXPECT_NE(deleted.error().find("Win32 error 2"), std::string::npos) << deleted.error();
}

TEST_F(Win32RunKeyStoreTest, keys_open_with_exactly_the_rights_asked_for) {
    ASSERT_TRUE(win32_test::write_value(test_key, value_name, win32_test::string_value(L"kept")));
    const auto reading = open(RunKeyStore::Access::Read);
    const Status written = _store.set_string_value(reading, "QuorviaApp", "replaced");
    const Status deleted = _store.delete_value(reading, "QuorviaApp");
    _store.close_key(reading);
    const auto writing = open(RunKeyStore::Access::SetValue);
    const Status found = _store.query_value(writing, "QuorviaApp");
    _store.close_key(writing);

    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error().find("Win32 error 5"), std::string::npos) << written.error();
    EXPECT_FALSE(deleted.ok());
    EXPECT_FALSE(found.ok());
    EXPECT_NE(found.error().find("Win32 error 5"), std::string::npos) << found.error();
    EXPECT_EQ(win32_test::read_value(test_key, value_name), win32_test::string_value(L"kept"));
}

class MissingKeyTest : public Win32RunKeyStoreTest,
                       public testing::WithParamInterface<RunKeyStore::Access> {};

TEST_P(MissingKeyTest, open_key_fails_and_creates_nothing) {
    const auto result = _store.open_key(test_key_utf8 + "\\Missing\\Run", GetParam());

    EXPECT_EQ(result.handle, std::nullopt);
    EXPECT_NE(result.error.find("Win32 error 2"), std::string::npos) << result.error;
    EXPECT_FALSE(win32_test::key_exists(test_key + L"\\Missing"));
}

INSTANTIATE_TEST_SUITE_P(Rights, MissingKeyTest,
                         testing::Values(RunKeyStore::Access::SetValue, RunKeyStore::Access::Read));

TEST_F(Win32RunKeyStoreTest, text_that_is_not_utf8_is_refused) {
    EXPECT_EQ(_store.open_key("Software\\\xff", RunKeyStore::Access::Read).handle, std::nullopt);
    const auto key = open(RunKeyStore::Access::SetValue);
    const Status written = _store.set_string_value(key, "QuorviaApp", "\xc3(");
    const Status cut_name = _store.set_string_value(key, std::string("Quorvia\0App", 11), "data");
    _store.close_key(key);

    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(cut_name.ok());
    EXPECT_EQ(win32_test::read_value(test_key, value_name), std::nullopt);
    EXPECT_EQ(win32_test::read_value(test_key, L"Quorvia"), std::nullopt);
}

TEST(DefaultRunKeyStoreTest, is_one_registry_store_for_the_process) {
    RunKeyStore& store = default_run_key_store();
    EXPECT_EQ(&store, &default_run_key_store());
    EXPECT_NE(dynamic_cast<Win32RunKeyStore*>(&store), nullptr);
}

} // namespace
} // namespace quorvia
