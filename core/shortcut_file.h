#pragma once

#include "core/file_system.h"
#include "core/foreground_platform.h"
#include "core/shortcut_sheet.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// One entry of a file's "windows": the window's class (compared without case to each of its classes)
// and the end of its title (compared exactly); each one given must match.
struct WindowMatch {
    std::optional<std::string> class_lower;
    std::optional<std::string> title_ends_with;

    bool matches(const WindowIdentity& window) const;
    bool operator==(const WindowMatch&) const = default;
};

// What a shortcut file is for: the process names it claims, in order; the windows of those processes it
// is limited to (a module of a program), when it has a "windows" member; the desktop whose own sheet it is,
// when it claims no process name.
struct FileClaims {
    std::vector<std::string> names;
    bool has_windows = false;
    std::vector<WindowMatch> windows;
    std::string desktop;

    bool operator==(const FileClaims&) const = default;
};

// What the bytes of a shortcut file claim; nothing when the bytes are no shortcut file (not one JSON
// object as read_json reads it). The one quick read of a file's claims.
std::optional<FileClaims> shortcut_file_claims(std::string_view bytes);
// The process names that the bytes of a shortcut file claim, in order.
std::optional<std::vector<std::string>> claimed_names(std::string_view bytes);

// One shortcut file as the catalogue read it: which version of the file it was, the process names it
// claims, and the sheet built from it once its application is shown. Its bytes are not kept: the sheet is
// built from the file read again, which must still claim the name it is asked for.
class ShortcutFile {
public:
    // Reads the file at `path`. Nothing when nothing is there any more; a file that is no shortcut file is
    // remembered too, so that it is not read again while it stays as it is. In a user's own folder
    // (`users_own`) a byte-order mark before the text is dropped, as editors on Windows write one.
    static std::shared_ptr<const ShortcutFile> read(const std::filesystem::path& path,
                                                    bool users_own = false);
    // The file at `path`, known without reading it to be the version of `identity` that claims `claims`
    // and that the catalogue can use.
    static std::shared_ptr<const ShortcutFile> known(const std::filesystem::path& path, FileIdentity identity,
                                                     FileClaims claims, bool users_own);

    // Whether the file listed as `listed` is the version read here, for certain: the same identity, read
    // long enough after its last change that another change would have shown in its times.
    bool is_current(const FileIdentity& listed) const;
    // When the version known here was read.
    std::int64_t read_at_ns() const { return _read_at_ns; }
    // The bytes read from the file (none when it was refused unread).
    std::uint64_t bytes_read() const { return _bytes_read; }
    // Empty when the file is no shortcut file.
    const std::vector<std::string>& names() const { return _claims.names; }
    const FileClaims& claims() const { return _claims; }
    const std::filesystem::path& path() const { return _path; }
    const FileIdentity& identity() const { return _identity; }
    // Why the catalogue cannot use the file, in French for the user ("ligne 2 : ce n'est pas de l'UTF-8");
    // nothing when it can.
    const std::optional<std::string>& problem() const { return _problem; }

    // The sheet for `platform`, built when first asked for and kept until forget_sheet; null when the file
    // no longer gives one that claims `lower_name` (gone, or changed since it was read), or, for an empty
    // `lower_name`, the desktop `lower_desktop`.
    std::shared_ptr<const ShortcutSheet> sheet(std::string_view platform, std::string_view lower_name,
                                               std::string_view lower_desktop = {}) const;
    bool has_sheet() const { return _sheet != nullptr; }
    void forget_sheet() const { _sheet.reset(); }

private:
    ShortcutFile(std::filesystem::path path, FileIdentity identity, std::uint64_t bytes_read,
                 FileClaims claims);

    std::filesystem::path _path;
    FileIdentity _identity;
    std::int64_t _read_at_ns;
    std::uint64_t _bytes_read;
    FileClaims _claims;
    bool _users_own = false;
    std::optional<std::string> _problem;
    mutable std::shared_ptr<const ShortcutSheet> _sheet;
};

} // namespace quorvia
