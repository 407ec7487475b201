#include "platform/termination_requests.h"

namespace quorvia {

// At a logout Windows sends the program's windows WM_QUERYENDSESSION and WM_ENDSESSION; Qt answers them and
// emits the application's aboutToQuit before the system ends the process, which is where the shell lets go
// of what it holds. Nothing to install.
void quit_on_termination_requests(std::function<void()>) {}

} // namespace quorvia
