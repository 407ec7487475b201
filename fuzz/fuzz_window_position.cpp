// The stored `window_position`: its conversion to the overlay's top-left corner, checked against a plain
// second reading of the conversion rules, the written form of the result, and the overlay opening there.
#include "core/settings_writer.h"
#include "core/window_position.h"
#include "fuzz_support.h"
#include "ui/overlay_window.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

using namespace quorvia;

namespace {

std::optional<int> within_int(long double value) {
    if (value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Whole decimal numbers with an optional sign and surrounding ASCII white space; nothing else.
std::optional<int> expected_from_text(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const auto digits = text.find_first_not_of('0');
    if (digits == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(digits);
    if (text.size() > 10) {
        return std::nullopt;
    }
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return within_int(negative ? -value : value);
}

std::optional<int> expected_coordinate(const Json& member) {
    if (member.is_number_integer()) {
        return member.is_number_unsigned() ? within_int(member.get<std::uint64_t>())
                                           : within_int(member.get<std::int64_t>());
    }
    if (member.is_number_float()) {
        return within_int(std::trunc(member.get<double>()));
    }
    if (member.is_boolean()) {
        return member.get<bool>() ? 1 : 0;
    }
    if (member.is_string()) {
        return expected_from_text(member.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<QPoint> expected_position(const Json& stored) {
    if (!stored.is_object() || !stored.contains("x") || !stored.contains("y")) {
        return std::nullopt;
    }
    const auto x = expected_coordinate(stored["x"]);
    const auto y = expected_coordinate(stored["y"]);
    if (!x || !y) {
        return std::nullopt;
    }
    return QPoint(*x, *y);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::offscreen_application(fuzz::private_folder() / "runtime");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto stored = parse_json_document(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!stored) {
        return 0;
    }
    const auto position = saved_position_from(*stored);
    FUZZ_CHECK(position == expected_position(*stored));
    if (!position) {
        return 0;
    }
    // What a drag would store for that corner reads back as the same corner.
    const auto written =
        parse_json_document(write_settings_text(position_value(position->x(), position->y())));
    FUZZ_CHECK(written && saved_position_from(*written) == position);

    const OverlayWindow overlay(nullptr, position);
    return 0;
}
