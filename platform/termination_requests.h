#pragma once

#include <functional>

namespace quorvia {

// Has `quit` called from the event loop when the system asks the program to end, so that it ends as the
// tray menu's "Quitter" ends it: the event loop returns and everything the program made is taken down.
// On Linux these are SIGTERM (a logout, a service manager, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (its terminal closed), unless the program was started with one of them ignored. Windows ends a session
// through the messages it sends the program's windows, which Qt answers itself. Called once.
void quit_on_termination_requests(std::function<void()> quit);

} // namespace quorvia
