#pragma once

namespace quorvia {

// The settings window's launch-at-login label, in the words of the system the program runs on (UTF-8).
const char* launch_at_login_label();

} // namespace quorvia
