#pragma once

#include <functional>

class QWidget;

namespace quorvia {

// Runs `work` once in the event loop after `window` has painted its first picture, so that what that
// picture does not need does not hold it back; at the next turn of the loop when the window is not shown,
// and at the latest a second later whatever it paints. Nothing runs once the window is gone.
void after_first_picture(QWidget& window, std::function<void()> work);

} // namespace quorvia
