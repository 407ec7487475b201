#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvia {

// A place in a text file as editors count it: lines and characters from 1.
struct TextPosition {
    int line = 0;
    int column = 0;
};

// The offset of the first byte that does not belong to well-formed UTF-8, or nothing when the whole text is.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

// The line and column of a byte offset, counting columns in characters; the text before the offset must be
// valid UTF-8.
TextPosition text_position(std::string_view text, std::size_t offset);

// The number of characters of a valid UTF-8 text.
std::size_t character_count(std::string_view utf8);

} // namespace quorvia
