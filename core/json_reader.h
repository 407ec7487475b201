#pragma once

#include "core/json_document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// What a JSON text holds, told value by value in the order of the text. `offset` is the byte at which the
// value, or the member name, begins. A string handed over may be moved from.
class JsonHandler {
public:
    virtual ~JsonHandler() = default;
    // An object or an array begins; end() closes the one begun last.
    virtual void start(bool is_object, std::size_t offset) = 0;
    virtual void end() = 0;
    // The name of the member whose value comes next.
    virtual void key(std::string& name, std::size_t offset) = 0;
    virtual void string(std::string& text, std::size_t offset) = 0;
    // null, true, false or a number (one too large to hold arrives as written_number).
    virtual void scalar(Json&& value, std::size_t offset) = 0;
};

// Where and why a text is no JSON value the program reads.
struct JsonReadError {
    enum class Kind { byte_order_mark, too_deep, syntax };
    Kind kind = Kind::syntax;
    // The byte at which the text stops being readable (the text's size when it ends too early).
    std::size_t offset = 0;
    std::string message;
};

// Reads one JSON text the way the program reads every one: UTF-8 without a byte-order mark, exactly one
// value and nothing after it but white space, arrays and objects nested at most max_json_depth deep. The
// handler hears of the values as they come; nothing on success. A repeated member name is told each time:
// the handler decides (the document's builder keeps the last value).
std::optional<JsonReadError> read_json(std::string_view text, JsonHandler& handler);

// Builds the document of a text read by read_json.
class JsonDocumentBuilder : public JsonHandler {
public:
    void start(bool is_object, std::size_t offset) override;
    void end() override;
    void key(std::string& name, std::size_t offset) override;
    void string(std::string& text, std::size_t offset) override;
    void scalar(Json&& value, std::size_t offset) override;

    Json& document() { return _root; }
    const Json& document() const { return _root; }

private:
    Json& _put(Json&& value);

    Json _root;
    std::vector<Json*> _open;
    // Where the value of the member named last goes.
    Json* _member = nullptr;
};

} // namespace quorvia
