#pragma once

#include "core/file_system.h"
#include "core/shortcut_sheet.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The process names that the bytes of a shortcut file claim, in order; nothing when the bytes are no
// shortcut file (not one JSON object as read_json reads it).
std::optional<std::vector<std::string>> claimed_names(std::string_view bytes);

// One shortcut file as the catalogue read it: which version of the file it was, the process names it
// claims, and the sheet built from it once its application is shown. Its bytes are not kept: the sheet is
// built from the file read again, which must still claim the name it is asked for.
class ShortcutFile {
public:
    // Reads the file at `path`. Nothing when nothing is there any more; a file that is no shortcut file is
    // remembered too, so that it is not read again while it stays as it is.
    static std::shared_ptr<const ShortcutFile> read(const std::filesystem::path& path);
    // The file at `path`, known without reading it to be the version of `identity` that claims `names`.
    static std::shared_ptr<const ShortcutFile> known(const std::filesystem::path& path, FileIdentity identity,
                                                     std::vector<std::string> names);

    // Whether the file listed as `listed` is the version read here, for certain: the same identity, read
    // long enough after its last change that another change would have shown in its times.
    bool is_current(const FileIdentity& listed) const;
    const FileIdentity& identity() const { return _identity; }
    // When the version known here was read.
    std::int64_t read_at_ns() const { return _read_at_ns; }
    // The bytes read from the file (none when it was refused unread).
    std::uint64_t bytes_read() const { return _bytes_read; }
    // Empty when the file is no shortcut file.
    const std::vector<std::string>& names() const { return _names; }

    // The sheet for `platform`, built when first asked for and kept until forget_sheet; null when the file
    // no longer gives one that claims `lower_name` (gone, or changed since it was read).
    std::shared_ptr<const ShortcutSheet> sheet(std::string_view platform, std::string_view lower_name) const;
    bool has_sheet() const { return _sheet != nullptr; }
    void forget_sheet() const { _sheet.reset(); }

private:
    ShortcutFile(std::filesystem::path path, FileIdentity identity, std::uint64_t bytes_read,
                 std::vector<std::string> names);

    std::filesystem::path _path;
    FileIdentity _identity;
    std::int64_t _read_at_ns;
    std::uint64_t _bytes_read;
    std::vector<std::string> _names;
    mutable std::shared_ptr<const ShortcutSheet> _sheet;
};

} // namespace quorvia
