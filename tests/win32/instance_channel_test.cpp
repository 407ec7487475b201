#include "message_wait.h"
#include "platform/win32/win32_instance_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using win32_test::wait_until;

const std::string channel = "quorvia-channel-test";
const std::wstring pipe_name = L"\\\\.\\pipe\\quorvia-channel-test";

win32::PipeServerLimits short_limits() {
    win32::PipeServerLimits limits;
    limits.request_time = std::chrono::milliseconds(500);
    return limits;
}

// A client that behaves as the test says, on the raw pipe.
HANDLE connect_raw() {
    return CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

void send_raw(HANDLE pipe, const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

// What the server sends until it closes the connection.
std::string read_until_closed(HANDLE pipe) {
    std::string received;
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        received.append(buffer, got);
    }
    return received;
}

class InstanceChannelTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        folder = std::filesystem::path(temp) / ("quorvia-channel-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The running copy, answering in this thread's message loop.
    void serve(Win32InstanceChannel& running) {
        ASSERT_EQ(running.take_lock(), InstanceChannel::Lock::taken);
        ASSERT_TRUE(running.serve([this](std::string_view request) {
            requests.emplace_back(request);
            return request == "show" ? std::string("ok") : std::string("unknown");
        }));
    }

    // A later start's question, asked on a thread of its own while this one answers.
    std::optional<std::string> ask(const std::string& request) {
        auto answer = std::async(std::launch::async, [this, request] {
            Win32InstanceChannel later(folder, channel);
            return later.ask(request, std::chrono::seconds(5));
        });
        EXPECT_TRUE(wait_until(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }

    std::filesystem::path folder;
    std::vector<std::string> requests;
};

TEST_F(InstanceChannelTest, one_holder_at_a_time_and_its_file_goes_with_its_release) {
    Win32InstanceChannel first(folder, channel);
    Win32InstanceChannel second(folder, channel);
    ASSERT_EQ(first.take_lock(), InstanceChannel::Lock::taken);
    EXPECT_TRUE(std::filesystem::exists(folder / (channel + ".lock")));
    EXPECT_EQ(second.take_lock(), InstanceChannel::Lock::held_elsewhere);
    first.release();
    EXPECT_FALSE(std::filesystem::exists(folder / (channel + ".lock")));
    EXPECT_EQ(second.take_lock(), InstanceChannel::Lock::taken);
}

TEST_F(InstanceChannelTest, a_lock_file_nobody_holds_open_is_taken_over) {
    std::ofstream(folder / (channel + ".lock")) << "4\nquorvia\n";
    Win32InstanceChannel next(folder, channel);
    EXPECT_EQ(next.take_lock(), InstanceChannel::Lock::taken);
}

TEST_F(InstanceChannelTest, without_a_folder_there_is_neither_lock_nor_channel) {
    Win32InstanceChannel nowhere(std::nullopt, channel);
    EXPECT_EQ(nowhere.take_lock(), InstanceChannel::Lock::unavailable);
    EXPECT_FALSE(nowhere.serve([](std::string_view) { return std::string("ok"); }));
    EXPECT_EQ(nowhere.ask("show", std::chrono::milliseconds(100)), std::nullopt);
}

TEST_F(InstanceChannelTest, a_later_start_gets_the_answer_of_the_running_copy) {
    Win32InstanceChannel running(folder, channel);
    serve(running);
    EXPECT_EQ(ask("show"), std::optional<std::string>("ok"));
    EXPECT_EQ(ask("search mot"), std::optional<std::string>("unknown"));
    EXPECT_EQ(requests, (std::vector<std::string>{"show", "search mot"}));
}

TEST_F(InstanceChannelTest, nobody_answers_once_the_running_copy_let_go) {
    Win32InstanceChannel running(folder, channel);
    serve(running);
    running.release();
    Win32InstanceChannel later(folder, channel);
    EXPECT_EQ(later.ask("show", std::chrono::milliseconds(300)), std::nullopt);
}

TEST_F(InstanceChannelTest, a_line_too_long_is_closed_unanswered) {
    Win32InstanceChannel running(folder, channel, short_limits());
    serve(running);
    const HANDLE pipe = connect_raw();
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    send_raw(pipe, std::string(300, 'x'));
    auto received = std::async(std::launch::async, [pipe] { return read_until_closed(pipe); });
    EXPECT_TRUE(
        wait_until([&] { return received.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(received.get(), "");
    CloseHandle(pipe);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceChannelTest, a_client_that_says_nothing_is_closed_after_the_request_time) {
    Win32InstanceChannel running(folder, channel, short_limits());
    serve(running);
    const HANDLE pipe = connect_raw();
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    auto received = std::async(std::launch::async, [pipe] { return read_until_closed(pipe); });
    EXPECT_TRUE(
        wait_until([&] { return received.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(received.get(), "");
    CloseHandle(pipe);
}

TEST_F(InstanceChannelTest, idle_connections_cannot_keep_a_request_out) {
    Win32InstanceChannel running(folder, channel);
    serve(running);
    std::vector<HANDLE> idle;
    for (int i = 0; i < 20; ++i) {
        // Each takes the instance waiting for a client; the server makes the next one in its own time.
        HANDLE pipe = INVALID_HANDLE_VALUE;
        ASSERT_TRUE(wait_until([&] {
            pipe = connect_raw();
            return pipe != INVALID_HANDLE_VALUE;
        }));
        idle.push_back(pipe);
    }
    EXPECT_EQ(ask("show"), std::optional<std::string>("ok"));
    for (HANDLE pipe : idle) {
        CloseHandle(pipe);
    }
}

} // namespace
} // namespace quorvia
