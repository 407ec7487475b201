#pragma once

#include <filesystem>

namespace quorvia {

// A lock on a file that one process holds at a time; the system gives it back when that process ends,
// however it ends, so a copy that crashed leaves nothing that stands in the way of the next.
class LockFile {
public:
    enum class Result { taken, held_elsewhere, failed };

    explicit LockFile(std::filesystem::path path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock without waiting, making the file when it is missing.
    Result take();
    // Removes the file and gives the lock back.
    void release();

private:
    std::filesystem::path _path;
    int _fd = -1;
};

} // namespace quorvia
