#pragma once

#include "core/json_document.h"

#include <string>

namespace quorvia {

// The settings file's layout: two spaces a level, one member or element a line, ": " after each key,
// CR LF between lines and none after the last, non-ASCII text unescaped.
std::string write_settings_text(const Json& value);

// The same value on one line, without spaces (as nlohmann-json's dump() writes it).
std::string compact_json_text(const Json& value);

} // namespace quorvia
