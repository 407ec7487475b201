#pragma once

#include "core/status.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvia {

// Why a file could not be read whole.
enum class ReadFailure {
    missing,     // nothing of that name (or a link to nothing)
    not_regular, // a folder, a FIFO, a device or a socket, after following links
    too_large,   // more bytes than the caller accepts
    unreadable,  // no permission, or an error while reading
};

// What tells one version of a file from another: a file replaced, rewritten, resized or touched has
// another identity. Where the system has no inode (Windows) it is 0, and the change time is the
// modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0; // last change of the content
    std::int64_t changed_ns = 0;  // last change of the content or of the entry (permissions, links)

    bool operator==(const FileIdentity&) const = default;
};

// The coarsest step in which the file systems the program may meet record times (FAT: two seconds). A file
// changed again within it after it was read may keep the same times, so only a version read longer than
// this after its last change is known by its identity alone.
inline constexpr std::chrono::nanoseconds kFileTimeStep = std::chrono::seconds(2);

struct FileContent {
    std::optional<std::string> bytes;
    ReadFailure failure = ReadFailure::missing; // only meaningful without bytes
    // The version that was read, or refused for its kind or size; nothing when the file could not be opened.
    std::optional<FileIdentity> identity;
};

// The whole content of a regular file (links followed) of at most `max_bytes`. Opening never blocks: a
// FIFO or a device named like a file is refused without waiting for a writer or reading an endless
// stream, and a file above the limit is refused before any of it is read.
FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// A regular file seen in place, read-only, with the checks of read_regular_file: for large files of which a
// reader looks at a few places (an index), where reading them whole would cost time and memory. Only for
// files the system replaces whole (written anew, then renamed), never for files someone edits in place:
// a file cut short while it is seen could fault on the pages past its new end.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept { _take(other); }
    MappedFile& operator=(MappedFile&& other) noexcept {
        if (this != &other) {
            _release();
            _take(other);
        }
        return *this;
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { _release(); }

    // Empty when the file could not be seen (see failure) or holds nothing.
    std::string_view bytes() const { return {_data, _size}; }
    bool ok() const { return _ok; }
    ReadFailure failure() const { return _failure; }

private:
    friend MappedFile map_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

    void _take(MappedFile& other) {
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _ok = std::exchange(other._ok, false);
        _failure = other._failure;
        _view = std::exchange(other._view, nullptr);
    }
    void _release(); // each system lets go of its own kind of view

    const char* _data = nullptr;
    std::size_t _size = 0;
    bool _ok = false;
    ReadFailure _failure = ReadFailure::missing;
    void* _view = nullptr; // what the system needs to let the view go
};

// `path` as a MappedFile, refused (failure set) as read_regular_file would refuse it.
MappedFile map_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// The identity of what `path` names now, links followed; nothing when it names nothing or cannot be looked
// at.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// Now, on the clock of FileIdentity's times.
std::int64_t file_clock_now_ns();

// Replaces `target` with exactly `bytes`: a new file in the same folder, flushed to the disk, then renamed
// over the old one, so that a crash or a full disk leaves either the old file or the whole new one.
// The target must not exist or be a regular file; links are the caller's business (it passes the file
// the link leads to). A failure comes back as the system's own words for it.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Whether `folder` is a folder of the user's own (not a link to one) that no other user may write in: a
// place where nobody else can have put, replaced or renamed anything. On Windows every existing folder
// counts, the per-user folders the program uses being private there.
bool is_private_folder(const std::filesystem::path& folder);

// The user's home folder: HOME when it names an absolute path, else the account's home from the system's
// user database; nothing when neither names a folder.
std::optional<std::filesystem::path> user_home_folder();

} // namespace quorvia
