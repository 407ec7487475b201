#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a document may have; shortcut and settings files need a handful.
inline constexpr size_t max_json_depth = 512;

// Parses one whole JSON document the way the program reads every JSON text (read_json in
// core/json_reader.h): UTF-8 without a byte-order mark, exactly one value, a repeated key counting with its
// last value, nesting at most max_json_depth deep. Nothing on failure.
std::optional<Json> parse_json_document(std::string_view bytes);

// Reads a whole regular file of at most `max_bytes` and parses it as above; nothing when it cannot be read
// or parsed.
std::optional<Json> read_json_file(const std::filesystem::path& path, std::size_t max_bytes);

// A number that a double or a 64-bit integer cannot hold is kept as written, so that the settings store
// writes it back unchanged; it is neither a string nor a number to whoever reads the value (nlohmann-json's
// binary type, which JSON text never produces, holds its text).
Json written_number(std::string_view text);
// The text of such a number, or nothing for any other value.
std::optional<std::string_view> written_number_text(const Json& value);

// The member of an object, or nullptr when the value is no object or lacks the key.
const Json* json_member(const Json& object, std::string_view key);

// Whether the member `key` of an object is true (not just a value that counts as given).
bool json_true(const Json& object, std::string_view key);
// The member `key` of an object when it is a string, or "" (missing, or another value).
std::string json_text(const Json& object, std::string_view key);
// The member `key` of an object when it is a whole number that a signed 64-bit integer holds, or 0.
std::int64_t json_integer(const Json& object, std::string_view key);

// A value that counts as not given: missing (nullptr), null, false, zero, "", [] or {}.
bool is_empty_value(const Json* value);

// The text shown for a value: strings unchanged, whole numbers as their digits, other numbers in their
// shortest exact decimal form, true/false as words, arrays and objects as compact JSON.
std::string display_text(const Json& value);

} // namespace quorvia
