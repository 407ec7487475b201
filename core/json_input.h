#pragma once

// The input that read_json hands nlohmann-json's parser; only core/json_reader.cpp uses it.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace quorvia {

// The text as nlohmann-json's lexer reads it, counting bytes, so that each value is known by where it
// begins. Between two tokens it passes over white space itself (the lexer would look at every byte of it),
// and where a number begins that a double or a 64-bit integer cannot hold, which the lexer would refuse or
// round, it hands over a 0 instead and keeps the number's text for the value.
class JsonInput {
public:
    explicit JsonInput(std::string_view text) : _text(text), _next(text.data()), _end(_next + text.size()) {}

    // The lexer's side, through JsonCursor: one byte after another.
    bool at_end() {
        if (_between_tokens) {
            while (_next != _end && (*_next == ' ' || *_next == '\n' || *_next == '\r' || *_next == '\t')) {
                ++_next;
            }
            if (_next != _end && *_next != ',' && *_next != ':') {
                _take_token();
            }
        }
        if (_next != _end) {
            return false;
        }
        // The 0 standing for a kept number is handed over: the text goes on after the number.
        if (!_in_text()) {
            _next = _text.data() + _resume;
            _end = _text.data() + _text.size();
            if (_next != _end) {
                return false;
            }
        }
        _end_read = true;
        return true;
    }
    char current() const { return *_next; }
    void advance() { ++_next; }

    // The handler's side: where the token just read began; the next one is looked for from here on.
    std::size_t token_start() {
        _between_tokens = true;
        return _token_start;
    }
    // The text of the number just read when it was too large to hold.
    std::optional<std::string_view> take_kept_number() {
        auto kept = _kept_number;
        _kept_number.reset();
        return kept;
    }

    // Where the reading stopped: the token that the parser did not expect, or the byte that the lexer
    // refused (the token it was in when the text ended first).
    std::size_t failure_offset(bool lexer_refused) const;
    std::size_t token_start_offset() const { return _token_start; }
    std::string_view text() const { return _text; }

private:
    bool _in_text() const { return _end == _text.data() + _text.size(); }

    // At the first byte of a token after the white space.
    void _take_token();

    std::string_view _text;
    // The bytes being handed over: the text's, or the 0 standing for a kept number.
    const char* _next;
    const char* _end;
    // Where the text goes on after a kept number.
    std::size_t _resume = 0;
    bool _between_tokens = true;
    bool _end_read = false;
    std::size_t _token_start = 0;
    std::optional<std::string_view> _kept_number;
};

// An input iterator over JsonInput, the form of input nlohmann-json's parser takes.
class JsonCursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit JsonCursor(JsonInput* input) : _input(input) {}
    char operator*() const { return _input->current(); }
    JsonCursor& operator++() {
        _input->advance();
        return *this;
    }
    JsonCursor operator++(int) {
        JsonCursor before = *this;
        _input->advance();
        return before;
    }
    // Only ever compared with the end.
    bool operator==(const JsonCursor&) const { return _input->at_end(); }
    bool operator!=(const JsonCursor& other) const { return !(*this == other); }

private:
    JsonInput* _input;
};

} // namespace quorvia
