#include "core/file_system.h"

#include "core/environment.h"

#include <QSaveFile>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quorvia {
namespace {

QString native_name(const std::filesystem::path& path) {
    // Windows paths are UTF-16 and QString holds them without loss.
    return QString::fromStdWString(path.wstring());
}

std::int64_t file_time_ns(std::filesystem::file_time_type time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

// Windows has no FIFOs or devices in ordinary folders, so a look at the file before opening it is enough.
FileContent read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return {std::nullopt, ReadFailure::missing, std::nullopt};
    }
    const auto identity = file_identity(path);
    if (!std::filesystem::is_regular_file(status)) {
        return {std::nullopt, ReadFailure::not_regular, identity};
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return {std::nullopt, ReadFailure::unreadable, identity};
    }
    if (size > max_bytes) {
        return {std::nullopt, ReadFailure::too_large, identity};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, ReadFailure::unreadable, identity};
    }
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        return {std::nullopt, ReadFailure::unreadable, identity};
    }
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > max_bytes) {
        return {std::nullopt, ReadFailure::too_large, identity};
    }
    bytes.resize(got);
    return {std::move(bytes), ReadFailure::missing, file_identity(path)};
}

// The files seen this way are small on Windows (no icon theme caches there): a copy serves.
MappedFile map_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    MappedFile mapped;
    FileContent content = read_regular_file(path, max_bytes);
    if (!content.bytes) {
        mapped._failure = content.failure;
        return mapped;
    }
    auto* copy = new std::string(std::move(*content.bytes));
    mapped._view = copy;
    mapped._data = copy->data();
    mapped._size = copy->size();
    mapped._ok = true;
    return mapped;
}

void MappedFile::_release() {
    delete static_cast<std::string*>(_view);
    _view = nullptr;
    _data = nullptr;
    _size = 0;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    FileIdentity identity;
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(path, error);
        identity.size = error ? 0 : size;
    }
    const auto modified = std::filesystem::last_write_time(path, error);
    identity.modified_ns = error ? 0 : file_time_ns(modified);
    identity.changed_ns = identity.modified_ns;
    return identity;
}

std::int64_t file_clock_now_ns() {
    return file_time_ns(std::filesystem::file_time_type::clock::now());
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
