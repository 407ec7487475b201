#include "core/file_system.h"

#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvia {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    int get() const { return _fd; }
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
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

} // namespace

FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {std::nullopt, failure_of_errno(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {std::nullopt, ReadFailure::unreadable};
    }
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, ReadFailure::not_regular};
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > max_bytes) {
        return {std::nullopt, ReadFailure::too_large};
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    // A file that grows while it is read is still held to the limit: one byte beyond it is enough to know.
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > max_bytes) {
                return {std::nullopt, ReadFailure::too_large};
            }
            bytes.resize(bytes.size() + 1 + std::min<std::size_t>(bytes.size(), 64 * 1024));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {std::nullopt, ReadFailure::unreadable};
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > max_bytes) {
        return {std::nullopt, ReadFailure::too_large};
    }
    bytes.resize(filled);
    return {std::move(bytes), ReadFailure::missing};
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

std::optional<std::filesystem::path> environment_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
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
