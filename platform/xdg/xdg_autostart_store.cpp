#include "platform/xdg/xdg_autostart_store.h"

#include "platform/xdg/desktop_entry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quorvia {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

// The base directory rules: an XDG_CONFIG_HOME that is unset, empty or relative is ignored.
std::optional<fs::path> autostart_folder() {
    if (const auto config = absolute_from_environment("XDG_CONFIG_HOME")) {
        return *config / "autostart";
    }
    if (const auto home = absolute_from_environment("HOME")) {
        return *home / ".config" / "autostart";
    }
    return std::nullopt;
}

std::optional<fs::path> entry_path(const fs::path& folder, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return folder / (name + ".desktop");
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A reader sees either the old entry or the whole new one: the text goes to a fresh file beside the
// target, reaches the disk, and only then takes the target's name.
Status replace_file(const fs::path& target, std::string_view text) {
    const std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return Status::failure("cannot create a file in the autostart folder");
    }
    const bool written = write_all(fd, text) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.data());
        return Status::failure("cannot write the autostart entry");
    }
    if (::rename(temp.data(), target.c_str()) != 0) {
        ::unlink(temp.data());
        return Status::failure("cannot replace the autostart entry");
    }
    // The rename itself reaches the disk with the folder; the entry is in place even if this fails.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return Status::success();
}

std::string unquoted(const std::string& data) {
    if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
        return data.substr(1, data.size() - 2);
    }
    return data;
}

} // namespace

RunKeyStore::OpenResult XdgAutostartStore::open_key(const std::string&, Access access) {
    // Every key path names the one autostart folder; it need not exist until a value is written.
    auto folder = autostart_folder();
    if (!folder) {
        return {std::nullopt, "no home or configuration folder is set"};
    }
    const Handle handle = _next_handle++;
    _open_keys.emplace(handle, OpenKey{std::move(*folder), access});
    return {handle, {}};
}

Status XdgAutostartStore::set_string_value(Handle key, const std::string& name, const std::string& data) {
    const EntryLookup entry = _entry(key, name, Access::SetValue);
    if (!entry.path) {
        return entry.refusal;
    }
    const fs::path& target = *entry.path;
    const auto text = autostart_entry_text(unquoted(data));
    if (!text) {
        return Status::failure("the program path cannot be written in an autostart entry");
    }
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        return Status::failure("cannot create the autostart folder");
    }
    return replace_file(target, *text);
}

Status XdgAutostartStore::delete_value(Handle key, const std::string& name) {
    const EntryLookup entry = _entry(key, name, Access::SetValue);
    if (!entry.path) {
        return entry.refusal;
    }
    const fs::path& target = *entry.path;
    std::error_code error;
    const bool removed = fs::remove(target, error);
    if (error) {
        return Status::failure("cannot remove the autostart entry");
    }
    return removed ? Status::success() : Status::failure("value not found");
}

Status XdgAutostartStore::query_value(Handle key, const std::string& name) {
    const EntryLookup entry = _entry(key, name, Access::Read);
    if (!entry.path) {
        return entry.refusal;
    }
    const fs::path& target = *entry.path;
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    return fs::exists(status) ? Status::success() : Status::failure("value not found");
}

void XdgAutostartStore::close_key(Handle key) {
    _open_keys.erase(key);
}

XdgAutostartStore::EntryLookup XdgAutostartStore::_entry(Handle key, const std::string& name,
                                                         Access needed) const {
    const OpenKey* open = _find(key);
    if (open == nullptr) {
        return {std::nullopt, Status::failure("invalid key handle")};
    }
    if (needed == Access::SetValue && open->access != Access::SetValue) {
        return {std::nullopt, Status::failure("access denied")};
    }
    auto target = entry_path(open->folder, name);
    if (!target) {
        return {std::nullopt, Status::failure("invalid value name")};
    }
    return {std::move(*target), Status::success()};
}

const XdgAutostartStore::OpenKey* XdgAutostartStore::_find(Handle key) const {
    const auto found = _open_keys.find(key);
    return found == _open_keys.end() ? nullptr : &found->second;
}

RunKeyStore& default_run_key_store() {
    static XdgAutostartStore store;
    return store;
}

} // namespace quorvia
