#include "core/file_system.h"

#include <QSaveFile>
#include <QString>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quorvia {
namespace {

QString native_name(const std::filesystem::path& path) {
    // Windows paths are UTF-16 and QString holds them without loss.
    return QString::fromStdWString(path.wstring());
}

} // namespace

// Windows has no FIFOs or devices in ordinary folders, so a look at the file before opening it is enough.
FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return {std::nullopt, ReadFailure::missing};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return {std::nullopt, ReadFailure::not_regular};
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return {std::nullopt, ReadFailure::unreadable};
    }
    if (size > max_bytes) {
        return {std::nullopt, ReadFailure::too_large};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, ReadFailure::unreadable};
    }
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        return {std::nullopt, ReadFailure::unreadable};
    }
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > max_bytes) {
        return {std::nullopt, ReadFailure::too_large};
    }
    bytes.resize(got);
    return {std::move(bytes), ReadFailure::missing};
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    QSaveFile file(native_name(target));
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::failure(file.errorString().toStdString());
    }
    // The explicit flush: a write refused only when the buffer is flushed (a full disk) would pass
    // unnoticed through commit(), which then renames the short new file over the old one.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        const std::string error = file.errorString().toStdString();
        file.cancelWriting();
        return Status::failure(error);
    }
    if (!file.commit()) {
        return Status::failure(file.errorString().toStdString());
    }
    return Status::success();
}

std::optional<std::filesystem::path> environment_path(const char* name) {
    // The wide form: the ANSI one cannot hold a user name outside the code page.
    const wchar_t* value = _wgetenv(std::filesystem::path(name).wstring().c_str());
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

bool is_private_folder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::symlink_status(folder, error));
}

std::optional<std::filesystem::path> user_home_folder() {
    if (auto profile = environment_path("USERPROFILE")) {
        return profile;
    }
    return environment_path("HOME");
}

} // namespace quorvia
