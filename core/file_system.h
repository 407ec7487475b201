#pragma once

#include "core/status.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// Why a file could not be read whole.
enum class ReadFailure {
    missing,     // nothing of that name (or a link to nothing)
    not_regular, // a folder, a FIFO, a device or a socket, after following links
    too_large,   // more bytes than the caller accepts
    unreadable,  // no permission, or an error while reading
};

struct FileContent {
    std::optional<std::string> bytes;
    ReadFailure failure = ReadFailure::missing; // only meaningful without bytes
};

// The whole content of a regular file (links followed) of at most `max_bytes`. Opening never blocks: a
// FIFO or a device named like a file is refused without waiting for a writer or reading an endless
// stream, and a file above the limit is refused before any of it is read.
FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// Replaces `target` with exactly `bytes`: a new file in the same folder, flushed to the disk, then renamed
// over the old one, so that a crash or a full disk leaves either the old file or the whole new one.
// The target must not exist or be a regular file; links are the caller's business (it passes the file
// the link leads to). A failure comes back as the system's own words for it.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The value of an environment variable as a path, exactly as the system holds it; nothing when the
// variable is unset or empty.
std::optional<std::filesystem::path> environment_path(const char* name);

// Whether `folder` is a folder of the user's own (not a link to one) that no other user may write in: a
// place where nobody else can have put, replaced or renamed anything. On Windows every existing folder
// counts, the per-user folders the program uses being private there.
bool is_private_folder(const std::filesystem::path& folder);

// The user's home folder: HOME when it names an absolute path, else the account's home from the system's
// user database; nothing when neither names a folder.
std::optional<std::filesystem::path> user_home_folder();

} // namespace quorvia
