#pragma once

#include "platform/win32/win32_api.h"

#include <string>

namespace quorvia::win32 {

// A lock file its holder keeps open without sharing its deletion, until it ends however it ends: a file of
// that name that can be deleted was left by a copy that is gone, even when Windows has given that copy's
// process id to another process since. The file names the holder's process id, for whoever looks.
class LockFile {
public:
    enum class Result { taken, held_elsewhere, failed };

    explicit LockFile(std::wstring path) : _path(std::move(path)) {}
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() { release(); }

    Result take();
    // Removes the file if this object holds it.
    void release();

private:
    std::wstring _path;
    HANDLE _file = INVALID_HANDLE_VALUE;
};

} // namespace quorvia::win32
