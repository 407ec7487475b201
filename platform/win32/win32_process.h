#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia::win32 {

// The full path of a process's executable; nothing on any failure (gone, access denied, bad id).
std::optional<std::wstring> process_image_path(DWORD pid);
// The file name of a process's executable, such as notepad.exe; nothing on any failure.
std::optional<std::wstring> process_executable_name(DWORD pid);
// When a running process was created (a FILETIME's count of 100 ns); nothing once it has ended or on any
// failure.
std::optional<std::uint64_t> process_creation_time(DWORD pid);
// Whether the program runs under Wine rather than Windows (Wine's ntdll names its version).
bool running_under_wine();
// The id of the calling process.
DWORD current_process_id();

} // namespace quorvia::win32
