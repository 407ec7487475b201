#pragma once

#include "core/json_document.h"

#include <QPoint>

#include <optional>

namespace quorvia {

// The overlay's saved top-left corner from the stored `window_position`, or nothing when the value
// is not an object whose `x` and `y` both convert to 32-bit integers.
std::optional<QPoint> saved_position_from(const Json& stored);

// One member converted: integers as they are, other numbers truncated toward zero, true/false as 1/0,
// strings holding a whole decimal number with optional sign and surrounding white space.
std::optional<int> position_coordinate(const Json& member);

// The stored form of a position: an object with `x` then `y`.
Json position_value(int x, int y);

} // namespace quorvia
