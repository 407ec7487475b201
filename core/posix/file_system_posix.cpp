#include "core/file_system.h"

#include "core/environment.h"
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvia {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            _close();
            _fd = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { _close(); }
    int get() const { return _fd; }
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    void _close() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }

    int _fd;
};

ReadFailure failure_of_errno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return ReadFailure::missing;
    default:
        return ReadFailure::unreadable;
    }
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity identity_of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size), nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

// A file opened for reading without waiting on it, and what it is: the one way in for every reading.
struct OpenedFile {
    FileDescriptor fd{-1};
    struct stat info {};
    ReadFailure failure = ReadFailure::missing; // when it is not a regular file within the limit
    bool usable = false;
    bool opened = false;
};

OpenedFile open_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    OpenedFile file;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    file.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd.get() < 0) {
        file.failure = failure_of_errno(errno);
        return file;
    }
    if (::fstat(file.fd.get(), &file.info) != 0) {
        file.failure = ReadFailure::unreadable;
        return file;
    }
    file.opened = true;
    if (!S_ISREG(file.info.st_mode)) {
        file.failure = ReadFailure::not_regular;
    } else if (file.info.st_size < 0 || static_cast<unsigned long long>(file.info.st_size) > max_bytes) {
        file.failure = ReadFailure::too_large;
    } else {
        file.usable = true;
    }
    return file;
}

} // namespace

FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    OpenedFile file = open_regular_file(path, max_bytes);
    const auto refused = [&](ReadFailure failure) {
        return FileContent{std::nullopt, failure,
                           file.opened ? std::optional(identity_of(file.info)) : std::nullopt};
    };
    if (!file.usable) {
        return refused(file.failure);
    }
    std::string bytes(static_cast<std::size_t>(file.info.st_size), '\0');
    std::size_t filled = 0;
    // A file that grows while it is read is still held to the limit: one byte beyond it is enough to know.
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > max_bytes) {
                return refused(ReadFailure::too_large);
            }
            bytes.resize(bytes.size() + 1 + std::min<std::size_t>(bytes.size(), 64 * 1024));
        }
        const ssize_t got = ::read(file.fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return refused(ReadFailure::unreadable);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > max_bytes) {
        return refused(ReadFailure::too_large);
    }
    bytes.resize(filled);
    // The version read: taken after the reading, so that a change made meanwhile shows in a later look.
    (void)::fstat(file.fd.get(), &file.info);
    return {std::move(bytes), ReadFailure::missing, identity_of(file.info)};
}

MappedFile map_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    MappedFile mapped;
    const OpenedFile file = open_regular_file(path, max_bytes);
    if (!file.usable) {
        mapped._failure = file.failure;
        return mapped;
    }
    const auto size = static_cast<std::size_t>(file.info.st_size);
    if (size > 0) {
        void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd.get(), 0);
        if (view == MAP_FAILED) {
            mapped._failure = ReadFailure::unreadable;
            return mapped;
        }
        mapped._view = view;
        mapped._data = static_cast<const char*>(view);
        mapped._size = size;
    }
    mapped._ok = true;
    return mapped;
}

void MappedFile::_release() {
    if (_view != nullptr) {
        ::munmap(_view, _size);
    }
    _view = nullptr;
    _data = nullptr;
    _size = 0;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identity_of(info);
}

std::int64_t file_clock_now_ns() {
    // The clock the kernel stamps files with.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string pattern = (folder / ("." + target.filename().native() + ".XXXXXX")).native();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return Status::failure(errno_text(errno));
    }
    // The new file keeps the permissions of the one it replaces; a new one is private to the user.
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    // fsync before the rename: on a full disk the data may only be refused here, and a rename of a
    // short file over the old one would lose what it held.
    if (!write_all(fd.get(), bytes) || ::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0) {
        const int error = errno;
        ::unlink(temp.data());
        return Status::failure(errno_text(error));
    }
    if (::close(fd.release()) != 0) {
        const int error = errno;
        ::unlink(temp.data());
        return Status::failure(errno_text(error));
    }
    if (::rename(temp.data(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.data());
        return Status::failure(errno_text(error));
    }
    // The rename reaches the disk with its folder; the new file is in place even if this fails.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return Status::success();
}

bool is_private_folder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::filesystem::path> user_home_folder() {
    if (auto home = environment_path("HOME"); home && home->is_absolute()) {
        return home;
    }
    // Services and some login managers start programs without HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

} // namespace quorvia
