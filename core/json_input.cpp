#include "core/json_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quorvia {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_number_char(char c) {
    return is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && is_digit(token[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < token.size() && token[i] == '-') {
        ++i;
    }
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == token.size();
}

// Whether a number of the JSON grammar is beyond a 64-bit integer (whole numbers) or a double (others).
bool number_overflows(std::string_view token) {
    const std::string text(token);
    errno = 0;
    char* end = nullptr;
    if (text.find_first_of(".eE") == std::string::npos) {
        if (text.front() == '-') {
            std::strtoll(text.c_str(), &end, 10);
        } else {
            std::strtoull(text.c_str(), &end, 10);
        }
        return errno == ERANGE;
    }
    const double value = std::strtod(text.c_str(), &end);
    return errno == ERANGE && std::isinf(value);
}

} // namespace

std::size_t JsonInput::failure_offset(bool lexer_refused) const {
    const std::size_t read = _in_text() ? std::size_t(_next - _text.data()) : _resume;
    const std::size_t last = read == 0 ? 0 : read - 1;
    if (!lexer_refused) {
        return !_between_tokens ? _token_start : _end_read ? _text.size() : last;
    }
    return !_end_read ? last : _between_tokens ? _text.size() : _token_start;
}

void JsonInput::_take_token() {
    const std::size_t pos = std::size_t(_next - _text.data());
    _between_tokens = false;
    _token_start = pos;
    const char c = _text[pos];
    if (c != '-' && !is_digit(c)) {
        return;
    }
    std::size_t end = pos;
    while (end < _text.size() && is_number_char(_text[end])) {
        ++end;
    }
    const std::string_view number = _text.substr(pos, end - pos);
    // Eighteen digits always fit; an exponent or more digits is looked at closely.
    const bool may_overflow = number.size() > 18 || number.find_first_of("eE") != std::string_view::npos;
    if (may_overflow && is_json_number(number) && number_overflows(number)) {
        static constexpr char zero[] = "0";
        _kept_number = number;
        _resume = end;
        _next = zero;
        _end = zero + 1;
    }
}

} // namespace quorvia
