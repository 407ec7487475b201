#pragma once

#include "core/status.h"
#include "platform/run_key_store.h"

#include <string_view>

namespace quorvia {

// Where the login entry lives, below the current user's root, and the name it goes by.
inline constexpr std::string_view _REG_PATH = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view _APP_NAME = "QuorviaApp";

// Registers the running executable, in quotation marks, to start at login. Every failure is returned.
Status enable_startup(RunKeyStore& store = default_run_key_store());
// Removes the registration; a missing key or value, or any other failure, is ignored.
void disable_startup(RunKeyStore& store = default_run_key_store());
// Whether a registration of that name exists, whatever it holds; false on any failure.
bool is_startup_enabled(RunKeyStore& store = default_run_key_store());

} // namespace quorvia
