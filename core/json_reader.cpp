#include "core/json_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace quorvia {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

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

// The text as nlohmann-json's lexer reads it, counting bytes, so that each value is known by where it
// begins. Between two tokens it passes over white space itself (the lexer would look at every byte of it),
// and where a number begins that a double or a 64-bit integer cannot hold, which the lexer would refuse or
// round, it hands over a 0 instead and keeps the number's text for the value.
class JsonInput {
public:
    explicit JsonInput(std::string_view text)
        : _text(text), _next(text.data()), _end(text.data() + text.size()) {}

    // The lexer's side, through JsonCursor: one byte after another.
    bool at_end() {
        if (_between_tokens) {
            _find_token();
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
    std::size_t failure_offset(bool lexer_refused) const {
        const std::size_t read = _in_text() ? std::size_t(_next - _text.data()) : _resume;
        const std::size_t last = read == 0 ? 0 : read - 1;
        if (!lexer_refused) {
            return !_between_tokens ? _token_start : _end_read ? _text.size() : last;
        }
        return !_end_read ? last : _between_tokens ? _text.size() : _token_start;
    }
    std::size_t token_start_offset() const { return _token_start; }
    std::string_view text() const { return _text; }

private:
    bool _in_text() const { return _end == _text.data() + _text.size(); }

    void _find_token() {
        std::size_t pos = std::size_t(_next - _text.data());
        while (pos < _text.size() && is_blank(_text[pos])) {
            ++pos;
        }
        _next = _text.data() + pos;
        if (pos == _text.size() || _text[pos] == ',' || _text[pos] == ':') {
            return;
        }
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

// The text of nlohmann-json's message that says what is wrong, without its position (counted in the
// lexer's bytes, not the file's) and its echo of the bytes read.
std::string error_text(const char* what) {
    std::string_view text(what);
    if (const auto close = text.find("] "); close != std::string_view::npos) {
        text.remove_prefix(close + 2);
    }
    if (text.starts_with("parse error")) {
        if (const auto colon = text.find(": "); colon != std::string_view::npos) {
            text.remove_prefix(colon + 2);
        }
    }
    if (text.starts_with("syntax error")) {
        if (const auto dash = text.find(" - "); dash != std::string_view::npos) {
            text.remove_prefix(dash + 3);
        }
    }
    return std::string(text.substr(0, text.find("; last read: ")));
}

// nlohmann-json's SAX events, turned into JsonHandler's with the program's depth limit and kept numbers.
class SaxBridge {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    SaxBridge(JsonInput& input, JsonHandler& handler) : _input(input), _handler(handler) {}

    bool null() { return _scalar(Json(nullptr)); }
    bool boolean(bool value) { return _scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return _scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return _scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return _scalar(Json(value)); }
    bool string(string_t& text) {
        _handler.string(text, _input.token_start());
        return true;
    }
    bool binary(binary_t& /*bytes*/) { return true; } // JSON text holds none
    bool start_object(std::size_t /*elements*/) { return _start(true); }
    bool start_array(std::size_t /*elements*/) { return _start(false); }
    bool key(string_t& name) {
        _handler.key(name, _input.token_start());
        return true;
    }
    bool end_object() { return _end(); }
    bool end_array() { return _end(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& error) {
        const std::string what = error.what();
        // The lexer's own refusals echo what it read; the parser's name the token it did not expect.
        const bool lexer_refused = what.find("; last read: ") != std::string::npos;
        std::size_t offset = _input.failure_offset(lexer_refused);
        // A broken escape is shown where it begins.
        const bool in_escape = what.find("surrogate") != std::string::npos ||
                               what.find("backslash") != std::string::npos ||
                               what.find("'\\u'") != std::string::npos;
        if (lexer_refused && in_escape) {
            const auto backslash = _input.text().rfind('\\', offset);
            if (backslash != std::string_view::npos && backslash >= _input.token_start_offset()) {
                offset = backslash;
            }
        }
        _error = JsonReadError{JsonReadError::Kind::syntax, offset, error_text(error.what())};
        return false;
    }

    std::optional<JsonReadError>& error() { return _error; }

private:
    bool _scalar(Json&& value) {
        const std::size_t offset = _input.token_start();
        if (const auto kept = _input.take_kept_number()) {
            _handler.scalar(written_number(*kept), offset);
        } else {
            _handler.scalar(std::move(value), offset);
        }
        return true;
    }

    bool _start(bool is_object) {
        const std::size_t offset = _input.token_start();
        if (++_depth > max_json_depth) {
            _error = JsonReadError{JsonReadError::Kind::too_deep, offset,
                                   "more than " + std::to_string(max_json_depth) +
                                       " arrays and objects stand inside one another here"};
            return false;
        }
        _handler.start(is_object, offset);
        return true;
    }

    bool _end() {
        _input.token_start();
        --_depth;
        _handler.end();
        return true;
    }

    JsonInput& _input;
    JsonHandler& _handler;
    std::size_t _depth = 0;
    std::optional<JsonReadError> _error;
};

} // namespace

std::optional<JsonReadError> read_json(std::string_view text, JsonHandler& handler) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        return JsonReadError{JsonReadError::Kind::byte_order_mark, 0,
                             "the text begins with a byte-order mark"};
    }
    // The lexer would take a NUL byte for the end of the text; no JSON text holds one unescaped.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return JsonReadError{JsonReadError::Kind::syntax, nul, "a NUL byte stands in the text"};
    }
    JsonInput input(text);
    SaxBridge bridge(input, handler);
    if (Json::sax_parse(JsonCursor(&input), JsonCursor(&input), &bridge)) {
        return std::nullopt;
    }
    return std::move(bridge.error());
}

void JsonDocumentBuilder::start(bool is_object, std::size_t /*offset*/) {
    Json& container = _put(is_object ? Json::object() : Json::array());
    _open.push_back(&container);
}

void JsonDocumentBuilder::end() {
    _open.pop_back();
}

void JsonDocumentBuilder::key(std::string& name, std::size_t /*offset*/) {
    // A repeated name keeps its first place and takes the last value.
    _member = &(*_open.back())[std::move(name)];
}

void JsonDocumentBuilder::string(std::string& text, std::size_t /*offset*/) {
    _put(Json(std::move(text)));
}

void JsonDocumentBuilder::scalar(Json&& value, std::size_t /*offset*/) {
    _put(std::move(value));
}

// The containers open are never grown while a value inside them is open, so the pointers to them hold.
Json& JsonDocumentBuilder::_put(Json&& value) {
    if (_open.empty()) {
        _root = std::move(value);
        return _root;
    }
    Json& container = *_open.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        return container.back();
    }
    *_member = std::move(value);
    return *_member;
}

} // namespace quorvia
