#include "platform/executable_path.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvia {
namespace {

// A path as UTF-8, for the failure messages.
std::string path_to_utf8(const std::filesystem::path& path) {
    return win32::to_utf8(path.wstring());
}

// ctest starts a second copy of this test from a folder whose path is longer than MAX_PATH.
bool started_from_long_folder() {
    return std::getenv("QUORVIA_EXPECT_LONG_PATH") != nullptr;
}

TEST(OwnExecutablePathTest, names_this_test_executable) {
    const auto path = own_executable_path();

    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->is_absolute()) << path_to_utf8(*path);
    EXPECT_EQ(path->filename().wstring(), QUORVIA_TEST_EXE_NAME);
    EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << path_to_utf8(*path);
    if (started_from_long_folder()) {
        EXPECT_GT(path->wstring().size(), std::size_t{MAX_PATH}) << path_to_utf8(*path);
        EXPECT_NE(path->wstring().find(QUORVIA_LONG_DIR), std::wstring::npos) << path_to_utf8(*path);
    }
}

TEST(ProcessImagePathTest, gives_the_whole_path_and_name_of_this_process) {
    const auto own_path = own_executable_path();
    ASSERT_TRUE(own_path.has_value());

    const auto image = win32::process_image_path(GetCurrentProcessId());
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(*image, *own_path)) << path_to_utf8(*image);
    EXPECT_EQ(win32::process_executable_name(GetCurrentProcessId()),
              std::optional<std::wstring>(QUORVIA_TEST_EXE_NAME));
    if (started_from_long_folder()) {
        EXPECT_GT(image->size(), std::size_t{MAX_PATH}) << path_to_utf8(*image);
    }
}

} // namespace
} // namespace quorvia
