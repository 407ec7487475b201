#pragma once

#include "core/json_document.h"

#include <string>

namespace quorvia {

// The settings file's layout: two spaces a level, one member or element a line, ": " after each key,
// CR LF between lines and none after the last, non-ASCII text unescaped.
std::string write_settings_text(const Json& value);

} // namespace quorvia
