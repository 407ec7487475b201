#pragma once

// The test process in a user namespace of its own, where it may lower the kernel's inotify limits for itself
// alone (/proc/sys/user/max_inotify_instances and max_inotify_watches hold per namespace): code under test
// then meets the system's real refusals (EMFILE, ENOSPC) without taking anything from the other programs of
// the machine.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace inotify_limits {

inline bool write_text(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

inline std::string read_text(const std::string& path) {
    char buffer[64] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

// Must run before any other thread exists (first thing in main). The process keeps its user and group ids,
// and, as the namespace's maker, the right to set its limits. Ends the process when that cannot be done: the
// suite fails rather than test less.
inline void enter_own_user_namespace() {
    const auto uid = std::to_string(::geteuid());
    const auto gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER) != 0 || !write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
        !write_text("/proc/self/gid_map", gid + ' ' + gid + " 1")) {
        std::fprintf(stderr,
                     "FAIL!  : no user namespace of its own for the test (%s): the kernel's inotify "
                     "limits cannot be lowered for it alone\n",
                     std::strerror(errno));
        std::exit(1);
    }
}

// One of the limits ("instances", "watches") set to `value` for the life of the object.
class Limit {
public:
    Limit(const char* which, long value)
        : _path(std::string("/proc/sys/user/max_inotify_") + which), _before(read_text(_path)) {
        _set = !_before.empty() && write_text(_path, std::to_string(value));
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;
    ~Limit() {
        if (_set) {
            (void)write_text(_path, _before);
        }
    }
    bool set() const { return _set; }

private:
    std::string _path;
    std::string _before;
    bool _set = false;
};

// The inotify watches this process holds now.
inline int watches_held() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        const std::string info = "/proc/self/fdinfo/" + std::to_string(fd);
        const int file = ::open(info.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(file);
        for (std::size_t at = text.find("inotify wd:"); at != std::string::npos;
             at = text.find("inotify wd:", at + 1)) {
            ++count;
        }
    }
    return count;
}

} // namespace inotify_limits
