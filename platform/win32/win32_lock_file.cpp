#include "platform/win32/win32_lock_file.h"

namespace quorvia::win32 {

LockFile::Result LockFile::take() {
    if (_file != INVALID_HANDLE_VALUE) {
        return Result::taken;
    }
    // Once more after deleting a file left by a copy that is gone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HANDLE file = CreateFileW(_path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const std::string content = std::to_string(GetCurrentProcessId()) + "\nquorvia\n";
            DWORD written = 0;
            WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
            _file = file;
            return Result::taken;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return Result::failed;
        }
        if (!DeleteFileW(_path.c_str())) {
            const DWORD refused = GetLastError();
            if (refused == ERROR_FILE_NOT_FOUND) {
                continue; // its holder let go of it meanwhile
            }
            return refused == ERROR_SHARING_VIOLATION || refused == ERROR_ACCESS_DENIED
                       ? Result::held_elsewhere
                       : Result::failed;
        }
    }
    return Result::held_elsewhere;
}

void LockFile::release() {
    if (_file == INVALID_HANDLE_VALUE) {
        return;
    }
    // Deleted as it is closed, so that no later start's new lock of the same name goes with it.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool marked =
        SetFileInformationByHandle(_file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(_file);
    _file = INVALID_HANDLE_VALUE;
    if (!marked) {
        DeleteFileW(_path.c_str());
    }
}

} // namespace quorvia::win32
