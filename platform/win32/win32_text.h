#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvia::win32 {

// UTF-16 text from Windows as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view text);
// UTF-8 text as UTF-16 for Windows; nothing when it is not valid UTF-8.
std::optional<std::wstring> to_wide(std::string_view text);

} // namespace quorvia::win32
