#include "core/window_position.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quorvia {
namespace {

template <typename Number> std::optional<int> in_int_range(Number value) {
    if (value < static_cast<Number>(std::numeric_limits<int>::min()) ||
        value > static_cast<Number>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<int> from_text(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char d : text) {
        if (d < '0' || d > '9') {
            return std::nullopt;
        }
        value = value * 10 + (d - '0');
        if (value > std::int64_t{1} << 32) {
            return std::nullopt;
        }
    }
    return in_int_range(negative ? -value : value);
}

} // namespace

std::optional<int> position_coordinate(const Json& member) {
    switch (member.type()) {
    case Json::value_t::number_integer:
        return in_int_range(member.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return member.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<int>::max()}
                   ? std::nullopt
                   : std::optional<int>(static_cast<int>(member.get<std::uint64_t>()));
    case Json::value_t::number_float:
        return in_int_range(std::trunc(member.get<double>()));
    case Json::value_t::boolean:
        return member.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return from_text(member.get_ref<const std::string&>());
    default:
        // null, arrays, objects, and a number too large to hold (kept as written).
        return std::nullopt;
    }
}

std::optional<QPoint> saved_position_from(const Json& stored) {
    const Json* x = json_member(stored, "x");
    const Json* y = json_member(stored, "y");
    if (!x || !y) {
        return std::nullopt;
    }
    const auto px = position_coordinate(*x);
    const auto py = position_coordinate(*y);
    if (!px || !py) {
        return std::nullopt;
    }
    return QPoint(*px, *py);
}

Json position_value(int x, int y) {
    Json value = Json::object();
    value["x"] = x;
    value["y"] = y;
    return value;
}

} // namespace quorvia
