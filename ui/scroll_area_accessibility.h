#pragma once

namespace quorvia {

// Qt 6.4's accessible QScrollArea hands out a child for any index without checking it, so a screen reader
// that asks with a child count from before a rendering (the scroll bar comes and goes with the content)
// crashes the program. This gives scroll areas Qt's generic widget interface, which checks the index and
// still exposes the content below. Installed once per process; later calls do nothing.
void guard_scroll_area_accessibility();

} // namespace quorvia
