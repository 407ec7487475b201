#include "platform/linux/lock_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvia {
namespace {

bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

LockFile::LockFile(std::filesystem::path path) : _path(std::move(path)) {}

LockFile::~LockFile() {
    release();
}

LockFile::Result LockFile::take() {
    if (_fd >= 0) {
        return Result::taken;
    }
    // Opened for writing only: nothing is ever read from it. A holder that ends removes the file before
    // giving the lock back: a lock taken on the file it removed would be a lock on nothing, so the lock
    // counts only on the file that has the name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            return Result::failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Result::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::held_elsewhere : Result::failed;
        }
        struct stat named {};
        if (::lstat(_path.c_str(), &named) == 0 && same_file(opened, named)) {
            _fd = fd;
            return Result::taken;
        }
        ::close(fd);
    }
    return Result::failed;
}

void LockFile::release() {
    if (_fd < 0) {
        return;
    }
    // Removed while still held, so that nobody takes a lock on a file about to go.
    struct stat held {};
    struct stat named {};
    if (::fstat(_fd, &held) == 0 && ::lstat(_path.c_str(), &named) == 0 && same_file(held, named)) {
        ::unlink(_path.c_str());
    }
    ::close(_fd);
    _fd = -1;
}

} // namespace quorvia
