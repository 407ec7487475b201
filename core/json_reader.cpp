#include "core/json_reader.h"

#include "core/json_input.h"

namespace quorvia {
namespace {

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
